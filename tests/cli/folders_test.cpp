// Several FOLDER arguments: searched one after the other, each in its own
// order, as one search, in every format; --sort, --closest and --stats take
// them all.

#include "tests/cli/runprogram.h"
#include "tests/cli/samplefolder.h"
#include "tests/cli/sharedfolder.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace clitest {
namespace {

class SeveralFolders : public SharedFolderTest<SampleFolder> {
protected:
    static QString sub(const char* name) { return folder->root() + QLatin1Char('/') + QLatin1String(name); }

    static ProgramRun run(QStringList options, const QStringList& folders)
    {
        options += folders;
        return runProgram(options);
    }
};

std::string joined(const QStringList& lines)
{
    std::string text;
    for (const QString& line : lines)
        text += line.toStdString() + '\n';
    return text;
}

// Each folder's own run, one after the other, is what the run of them all
// writes: the formats that stream and --explain, with the TSV header once.
TEST_F(SeveralFolders, EachInTurnInEveryFormat)
{
    ASSERT_TRUE(folder->valid());
    struct Case {
        const char* name;
        QStringList options;
        bool header; // the first line of each run is a header, written once
        // The dialog's text closes as its box does when nothing matched:
        // once, after every folder, so here each folder has a match.
        bool everyFolderMatches = false;
    };
    const Case cases[] = {
        {"paths", {QStringLiteral("advanced")}, false},
        {"paths, a criterion", {QStringLiteral("photo"), QStringLiteral("--f-number=1.5:6")}, false},
        {"dialog", {QStringLiteral("advanced"), QStringLiteral("--format=dialog")}, false, true},
        {"jsonl", {QStringLiteral("telescope"), QStringLiteral("--format=jsonl")}, false},
        {"tsv", {QStringLiteral("advanced"), QStringLiteral("--format=tsv")}, true},
        {"explain", {QStringLiteral("micro"), QStringLiteral("--explain")}, false},
        {"explain, jsonl",
         {QStringLiteral("advanced"), QStringLiteral("--explain"), QStringLiteral("--format=jsonl")},
         false},
        {"explain, tsv",
         {QStringLiteral("advanced"), QStringLiteral("--explain"), QStringLiteral("--format=tsv")},
         true},
        {"one job", {QStringLiteral("advanced"), QStringLiteral("--jobs=1")}, false},
    };
    // The same folder twice is searched twice.
    const QStringList some{sub("photo"), sub("bad"), sub("telescope"), sub("micro"), sub("photo")};
    const QStringList matching{sub("photo"), sub("telescope"), sub("sub"), sub("photo")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList& folders = c.everyFolderMatches ? matching : some;
        QStringList out;
        QByteArray err;
        for (const QString& f : folders) {
            const ProgramRun one = run(c.options, {f});
            QStringList part = outputLines(one.out);
            if (c.header && !out.isEmpty())
                part.removeFirst();
            out += part;
            err += one.err;
        }
        const ProgramRun all = run(c.options, folders);
        EXPECT_EQ(all.exitCode, 0);
        EXPECT_EQ(all.out.toStdString(), joined(out));
        EXPECT_EQ(all.err.toStdString(), err.toStdString());
        EXPECT_GE(out.size(), 4);
    }
}

// --index-only answers for each folder from the index in turn; a folder the
// index never saw whole among them stops the command before any answer.
TEST_F(SeveralFolders, IndexOnlyTakesThemInTurn)
{
    ASSERT_TRUE(folder->valid());
    QTemporaryDir cache;
    ASSERT_TRUE(cache.isValid());
    const QString index = cache.path() + QStringLiteral("/index.sqlite");
    const QStringList folders{sub("photo"), sub("telescope"), sub("photo")};
    ASSERT_EQ(runProgram(
                  {QStringLiteral("index"), QStringLiteral("--index"), index, sub("photo"), sub("telescope")})
                  .exitCode,
              0);
    const QStringList options{QStringLiteral("advanced"), QStringLiteral("--index-only"),
                              QStringLiteral("--index"), index};
    std::string each;
    for (const QString& f : folders)
        each += run(options, {f}).out.toStdString();
    const ProgramRun all = run(options, folders);
    EXPECT_EQ(all.exitCode, 0);
    EXPECT_EQ(all.out.toStdString(), each);
    EXPECT_EQ(outputLines(all.err).size(), 3) << "one age line per folder";
    const ProgramRun refused = run(options, {sub("photo"), sub("micro")});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.out.isEmpty());
}

TEST_F(SeveralFolders, StatsCountThemAll)
{
    ASSERT_TRUE(folder->valid());
    // photo: two matches and a decentred file; bad: two unreadable files;
    // telescope: four matches.
    const ProgramRun all = run({QStringLiteral("advanced"), QStringLiteral("--stats")},
                               {sub("photo"), sub("bad"), sub("telescope")});
    EXPECT_EQ(all.exitCode, 0);
    ASSERT_FALSE(outputLines(all.err).isEmpty());
    EXPECT_EQ(outputLines(all.err).back().toStdString(),
              "searched 9 files: 6 matched, 2 could not be read, 1 skipped as not coaxial");
    // Nothing matched in any of them: 1, as for one folder.
    const ProgramRun none =
        run({QStringLiteral("advanced"), QStringLiteral("--lenses=5:6")}, {sub("photo"), sub("telescope")});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.out.isEmpty());
}

double valueOf(const QString& json, const char* key)
{
    const QJsonValue v = QJsonDocument::fromJson(json.toUtf8()).object().value(QLatin1String(key));
    return v.isDouble() ? v.toDouble() : std::numeric_limits<double>::quiet_NaN();
}

// --sort and --closest order the files of every folder together: what each
// folder's own run gives, merged by the value, ties in search order.
TEST_F(SeveralFolders, SortAndClosestOverAll)
{
    ASSERT_TRUE(folder->valid());
    const QStringList folders{sub("photo"), sub("micro"), sub("telescope"), sub("sub")};
    struct Case {
        const char* name;
        QStringList options;
        const char* key;
        bool reverse;
        qsizetype keep; // the first so many; -1 for all
    };
    const Case cases[] = {
        {"sort",
         {QStringLiteral("advanced"), QStringLiteral("--format=jsonl"),
          QStringLiteral("--sort=backFocalLength")},
         "backFocalLength",
         false,
         -1},
        {"sort reversed",
         {QStringLiteral("advanced"), QStringLiteral("--format=jsonl"), QStringLiteral("--sort=axialLength"),
          QStringLiteral("--reverse")},
         "axialLength",
         true,
         -1},
        {"closest",
         {QStringLiteral("photo"), QStringLiteral("--format=jsonl"), QStringLiteral("--f-number=4:5"),
          QStringLiteral("--closest=2")},
         "distance",
         false,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList each;
        for (const QString& f : folders)
            each += outputLines(run(c.options, {f}).out);
        // Values that cannot be computed last, whatever the direction.
        std::stable_sort(each.begin(), each.end(), [&](const QString& a, const QString& b) {
            const double x = valueOf(a, c.key);
            const double y = valueOf(b, c.key);
            if (std::isnan(x) || std::isnan(y))
                return !std::isnan(x) && std::isnan(y);
            return c.reverse ? y < x : x < y;
        });
        EXPECT_GE(each.size(), 3) << "too few files to order";
        if (c.keep >= 0)
            each = each.mid(0, c.keep);
        const ProgramRun all = run(c.options, folders);
        EXPECT_EQ(all.out.toStdString(), joined(each));
    }
}

} // namespace
} // namespace clitest
