// --format, --sort and --reverse of the searches, run as a user runs them on
// the sample folder: what each format writes for the matching files, what
// goes to standard error, and the order of the records.

#include "tests/cli/runprogram.h"
#include "tests/cli/samplefolder.h"
#include "tests/cli/sharedfolder.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace clitest {
namespace {

// Runs the search program on a shared sample folder and compares what it prints, format by format.
// A test hands its options to search(), which adds the folder and gives back the exit code and
// both output streams; path() turns a sample's key into the path expected in them. The JSON Lines
// and TSV tests take their expected values from described(), the program's own describe command
// run on the same file, so they show that the two commands agree, not that the numbers are right.
// The sorting tests check the order of the records instead. No test here writes to the folder, so
// their order does not matter.
class Formats : public SharedFolderTest<SampleFolder> {
protected:
    // The search of `args` (the folder last) on the sample folder.
    static ProgramRun search(QStringList args)
    {
        // The list is a copy, so a test can pass the same criteria to several searches without
        // folders piling up in it.
        args.append(folder->root());
        return runProgram(args);
    }

    // Paths are compared as exact strings, so a doubled separator or a "." left in the sample's
    // path would make a correct output look wrong. Cleaning takes these out.
    static QString path(const char* key) { return QDir::cleanPath(folder->path(QString::fromUtf8(key))); }

    // What describe --json says of one file.
    static QJsonObject described(const QString& file)
    {
        // describe --json writes an array even for one file, so the record is its first element.
        // If the output is no such array, the chain ends in an empty object, and the comparison
        // with a real record fails instead of the test crashing.
        const ProgramRun run = runProgram({QStringLiteral("describe"), QStringLiteral("--json"), file});
        return QJsonDocument::fromJson(run.out).array().at(0).toObject();
    }

    static QString errorLines()
    {
        // This is the whole of standard error, byte for byte: damaged first, then unsupported,
        // each line ended by a newline. Comparing against it therefore also catches a further
        // message or a changed order.
        return QStringLiteral("vxpsearch: ") + path("damaged") + QStringLiteral(": ") + damagedMessage() +
               QStringLiteral("\nvxpsearch: ") + path("unsupported") + QStringLiteral(": ") +
               unsupportedMessage() + QLatin1Char('\n');
    }
};

TEST_F(Formats, PathsIsTheDefault)
{
    ASSERT_TRUE(folder->valid());
    const ProgramRun plain = search({QStringLiteral("photo")});
    const ProgramRun paths =
        search({QStringLiteral("photo"), QStringLiteral("--format"), QStringLiteral("paths")});
    EXPECT_EQ(paths.exitCode, 0);
    EXPECT_EQ(paths.out, plain.out);
    EXPECT_EQ(paths.err, plain.err);
    // Two empty outputs would pass the comparison above as well, so one file known to match has to
    // be among the paths.
    EXPECT_TRUE(outputLines(paths.out).contains(path("fast50")));
}

TEST_F(Formats, JsonLinesCarryTheDescribeKeysOfEachMatch)
{
    ASSERT_TRUE(folder->valid());
    const ProgramRun run = search({QStringLiteral("photo"), QStringLiteral("--format=jsonl")});
    EXPECT_EQ(run.exitCode, 0);
    // Standard output holds JSON only; the unreadable files are on standard
    // error.
    EXPECT_EQ(QString::fromUtf8(run.err), errorLines());
    // A set, because this test is about which files are written and what their records say, not
    // about the order.
    QSet<QString> seen;
    for (const QString& l : outputLines(run.out)) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(l.toUtf8(), &error);
        // Fatal, unlike the checks of the values: a line that does not parse would give an empty
        // object, and the failures after it would only hide the cause.
        ASSERT_EQ(error.error, QJsonParseError::NoError) << l.toStdString();
        ASSERT_TRUE(doc.isObject()) << l.toStdString();
        const QJsonObject o = doc.object();
        const QString file = o.value(QStringLiteral("path")).toString();
        seen.insert(file);
        // Every key and value of describe --json, nothing else.
        EXPECT_EQ(o, described(file)) << file.toStdString();
    }
    // With no criterion given, photo still leaves files out: these four match, while the
    // telescopes and the micro objective do not.
    EXPECT_EQ(seen, (QSet<QString>{path("fast50"), path("slow100"), path("asph80"), path("telecentric")}));
}

TEST_F(Formats, ExplainedJsonLinesCarryEveryFileWithItsVerdict)
{
    ASSERT_TRUE(folder->valid());
    const QStringList criteria{QStringLiteral("photo"), QStringLiteral("--explain"),
                               QStringLiteral("--f-number"), QStringLiteral("1.5:2.5")};
    // The text form of the same search is the reference for the order and the reasons; only the
    // format differs between the two runs.
    const ProgramRun text = search(criteria);
    const ProgramRun json =
        search(criteria + QStringList{QStringLiteral("--format"), QStringLiteral("jsonl")});
    EXPECT_EQ(json.exitCode, text.exitCode);
    // With --explain an unreadable file is a record of its own on standard output, so the two
    // messages that a plain search writes to standard error must not appear.
    EXPECT_TRUE(json.err.isEmpty()) << json.err.toStdString();
    const QStringList explained = outputLines(text.out);
    const QStringList objects = outputLines(json.out);
    ASSERT_EQ(objects.size(), 14); // every project file of the folder
    // The loop reads both lists with one index, and at() must not run past the end of the shorter
    // one, hence a fatal check before it.
    ASSERT_EQ(objects.size(), explained.size());
    QMap<QString, int> verdicts;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        const QJsonObject o = QJsonDocument::fromJson(objects.at(i).toUtf8()).object();
        const QString file = o.value(QStringLiteral("path")).toString();
        const QString verdict = o.value(QStringLiteral("verdict")).toString();
        // A verdict seen for the first time starts at 0 in the map, so an unexpected word gets an
        // entry too and makes the final comparison fail.
        ++verdicts[verdict];
        // The reason is what --explain writes after the path, in the same order.
        EXPECT_EQ(file + QStringLiteral(": ") + o.value(QStringLiteral("reason")).toString(),
                  explained.at(i));
        if (verdict == QLatin1String("unreadable")) {
            EXPECT_EQ(o.value(QStringLiteral("error")).toString(),
                      o.value(QStringLiteral("reason")).toString());
            // isNull() is false for a key that is absent, so this asks for the key to be there
            // with null as its value.
            EXPECT_TRUE(o.value(QStringLiteral("backFocalLength")).isNull()) << file.toStdString();
        } else if (verdict == QLatin1String("not coaxial")) {
            // Compared as a JSON value, because toBool() would turn a missing key into false and
            // let it pass.
            EXPECT_EQ(o.value(QStringLiteral("coaxial")), QJsonValue(false)) << file.toStdString();
            EXPECT_TRUE(o.value(QStringLiteral("error")).isNull()) << file.toStdString();
        } else {
            // A tested file: describe's keys and values besides the verdict.
            QJsonObject rest = o;
            // What is left after taking out the two keys that --explain adds must equal the
            // describe record exactly; a third added key would show here.
            rest.remove(QStringLiteral("verdict"));
            rest.remove(QStringLiteral("reason"));
            EXPECT_EQ(rest, described(file)) << file.toStdString();
        }
    }
    // The counts add up to the 14 records: 1 + 10 + 1 + 2.
    EXPECT_EQ(verdicts, (QMap<QString, int>{{QStringLiteral("match"), 1},
                                            {QStringLiteral("rejected"), 10},
                                            {QStringLiteral("not coaxial"), 1},
                                            {QStringLiteral("unreadable"), 2}}));
}

TEST_F(Formats, TsvHasAHeaderAndOneRowPerMatch)
{
    ASSERT_TRUE(folder->valid());
    const ProgramRun run =
        search({QStringLiteral("micro"), QStringLiteral("--format"), QStringLiteral("tsv")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(run.err), errorLines());
    const QStringList rows = outputLines(run.out);
    ASSERT_EQ(rows.size(), 3); // the header, objective10x and relay1x
    const QStringList header = rows.at(0).split(QLatin1Char('\t'));
    EXPECT_EQ(header.first(), QStringLiteral("path"));
    EXPECT_TRUE(header.contains(QStringLiteral("backFocalLength")));
    EXPECT_TRUE(header.contains(QStringLiteral("magnification")));
    EXPECT_TRUE(header.contains(QStringLiteral("lensCount")));
    QSet<QString> seen;
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QStringList cells = rows.at(r).split(QLatin1Char('\t'));
        // split() keeps empty cells, so a row with missing values still has as many cells as the
        // header. The check is fatal because the columns are read by the header's index below.
        ASSERT_EQ(cells.size(), header.size()) << rows.at(r).toStdString();
        seen.insert(cells.at(0));
        const QJsonObject truth = described(cells.at(0));
        // Each column is the describe key of its name, with its value.
        for (qsizetype c = 1; c < header.size(); ++c) {
            const QJsonValue want = truth.value(header.at(c));
            // Undefined means that describe has no such key, so the column's name is wrong. Null
            // is different: the key exists and the file has no value for it, which the branches
            // below accept.
            ASSERT_FALSE(want.isUndefined()) << header.at(c).toStdString() << " is no describe key";
            // The cell is read back as a number, so 50 and 50.0 count as the same; the comparison
            // allows for the last few bits of rounding.
            if (want.isDouble()) {
                EXPECT_DOUBLE_EQ(cells.at(c).toDouble(), want.toDouble()) << header.at(c).toStdString();
            } else if (want.isBool()) {
                EXPECT_EQ(cells.at(c), want.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
            } else if (want.isNull()) {
                EXPECT_EQ(cells.at(c), QString()) << header.at(c).toStdString();
            } else {
                EXPECT_EQ(cells.at(c), want.toString()) << header.at(c).toStdString();
            }
        }
    }
    EXPECT_EQ(seen, (QSet<QString>{path("objective10x"), path("relay1x")}));
}

TEST_F(Formats, ExplainedTsvHasARowPerFile)
{
    ASSERT_TRUE(folder->valid());
    const ProgramRun run = search({QStringLiteral("telescope"), QStringLiteral("--explain"),
                                   QStringLiteral("--format"), QStringLiteral("tsv")});
    const QStringList rows = outputLines(run.out);
    // The header and the 14 project files, whether they match or not.
    ASSERT_EQ(rows.size(), 15);
    const QStringList header = rows.at(0).split(QLatin1Char('\t'));
    EXPECT_EQ(header.mid(header.size() - 2),
              (QStringList{QStringLiteral("verdict"), QStringLiteral("reason")}));
    // A row of n columns has n - 1 tabs. A tab inside a reason would raise the count, so this also
    // checks that the free text keeps to its cell.
    for (const QString& row : rows.mid(1))
        EXPECT_EQ(row.count(QLatin1Char('\t')), header.size() - 1) << row.toStdString();
}

// The order by a characteristic. The sample folder's lens systems, mirrors
// excluded, have f' 50 (fast50, relay1x, telecentric), 80 (asph80) and 100
// (slow100, objective10x, collimator); the two afocal telescopes have none
// (null in JSON).
TEST_F(Formats, SortByAValueKeepsTiesInSearchOrderAndPutsMissingValuesLast)
{
    ASSERT_TRUE(folder->valid());
    const QStringList criteria{QStringLiteral("advanced"), QStringLiteral("--mirrors"), QStringLiteral("no")};
    // The reference order comes from the program itself, so the test does not depend on how the
    // folder is walked, only on sorting being stable against it.
    const QStringList searchOrder = outputLines(search(criteria).out);
    const QMap<QString, std::optional<double>> focal = {
        {path("fast50"), 50.0},      {path("relay1x"), 50.0},        {path("telecentric"), 50.0},
        {path("asph80"), 80.0},      {path("slow100"), 100.0},       {path("objective10x"), 100.0},
        {path("collimator"), 100.0}, {path("kepler"), std::nullopt}, {path("galilean"), std::nullopt},
    };
    // The expected orders, built from the search order by hand: each group of
    // equal values in search order, the groups by value, the missing last.
    const auto grouped = [&](const std::vector<std::optional<double>>& groups) {
        // Goes through the whole search order once for each group. For 50.0 it picks fast50,
        // relay1x and telecentric as they come there, and for nullopt the two telescopes, since an
        // empty optional equals only another empty one.
        QStringList out;
        for (const std::optional<double>& g : groups) {
            for (const QString& p : searchOrder) {
                // Without contains(), a path absent from the table would give a default value, an
                // empty optional, and slip into the group of missing values.
                if (focal.contains(p) && focal.value(p) == g)
                    out.append(p);
            }
        }
        return out;
    };
    struct Case {
        const char* name;
        QStringList options;
        QStringList want;
    };
    const Case cases[] = {
        {"ascending",
         {QStringLiteral("--sort"), QStringLiteral("backFocalLength")},
         grouped({50.0, 80.0, 100.0, std::nullopt})},
        {"descending",
         {QStringLiteral("--sort=backFocalLength"), QStringLiteral("--reverse")},
         grouped({100.0, 80.0, 50.0, std::nullopt})},
        {"by path is the search order", {QStringLiteral("--sort"), QStringLiteral("path")}, searchOrder},
    };
    // Nine is also the number of entries in the table above. A path outside it would be dropped
    // from the expected groups, so the count has to hold first.
    ASSERT_EQ(searchOrder.size(), 9); // the 2 unreadable files are named on standard error
    for (const Case& c : cases) {
        const ProgramRun run =
            search(criteria + c.options + QStringList{QStringLiteral("--format"), QStringLiteral("paths")});
        EXPECT_EQ(run.exitCode, 0) << c.name;
        EXPECT_EQ(outputLines(run.out), c.want) << c.name;
        // Not held back for the order: they have no value to be sorted by.
        EXPECT_EQ(outputLines(run.err), (QStringList{QStringLiteral("vxpsearch: ") + path("damaged") +
                                                         QStringLiteral(": ") + damagedMessage(),
                                                     QStringLiteral("vxpsearch: ") + path("unsupported") +
                                                         QStringLiteral(": ") + unsupportedMessage()}))
            << c.name;
    }
    // --reverse alone turns the search order round.
    QStringList reversed = searchOrder;
    // Here ties turn round as well. With --sort and --reverse together, as in the descending case,
    // equal values stay in search order and missing ones stay last.
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(outputLines(search(criteria + QStringList{QStringLiteral("--reverse")}).out), reversed);
}

TEST_F(Formats, SortedJsonLinesAreInTheOrderOfTheirValues)
{
    ASSERT_TRUE(folder->valid());
    const ProgramRun run =
        search({QStringLiteral("advanced"), QStringLiteral("--format"), QStringLiteral("jsonl"),
                QStringLiteral("--sort"), QStringLiteral("magnification")});
    std::vector<double> values;
    int nulls = 0;
    for (const QString& l : outputLines(run.out)) {
        const QJsonValue v =
            QJsonDocument::fromJson(l.toUtf8()).object().value(QStringLiteral("magnification"));
        if (v.isNull()) {
            ++nulls;
            continue;
        }
        // Once a null has been counted, a number after it breaks the rule that missing values come
        // last.
        ASSERT_EQ(nulls, 0) << "a value after a null";
        values.push_back(v.toDouble());
    }
    // The 14 files less the 2 unreadable ones and the one that is not coaxial. Mirrors are
    // included here, so it is two more than in the test above.
    EXPECT_EQ(values.size() + static_cast<std::size_t>(nulls), 11u);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    // A list of equal values is sorted too; the ends must differ for the order to mean something.
    EXPECT_LT(values.front(), values.back());
}

} // namespace
} // namespace clitest
