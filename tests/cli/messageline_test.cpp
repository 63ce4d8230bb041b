// cli.messageline: a reader's message kept as UTF-8 is made into its line
// without a result of it, and a result's record is appended in place, only
// where that gives the bytes record() gives.
#include <gtest/gtest.h>

#include <QString>

#include <string>

#include "cli/options.h"
#include "cli/resultformat.h"
#include "run/filesearch.h"
#include "run/localpath.h"

namespace {

TEST(CliMessageLine, TheLineIsRecordsWhereverItIsMade)
{
    // A folder written with a trailing slash, and one whose text has no
    // bytes of its own (a lone surrogate), whose paths are made as text.
    const QString plainFolder = QStringLiteral("archive/");
    const QString textFolder = QStringLiteral("arch") + QChar(0xD800);
    struct Message {
        const char* name;
        std::string bytes;
    };
    const Message messages[] = {
        {"ASCII", "file is damaged"},
        {"Cyrillic", "\xD0\xA4\xD0\xB0\xD0\xB9\xD0\xBB "
                     "\xD0\xBF\xD0\xBE\xD0\xB2\xD1\x80\xD0\xB5\xD0\xB6\xD0\xB4\xD0\xB5\xD0\xBD"},
        {"a byte-order mark first", "\xEF\xBB\xBF"
                                    "damaged"},
        {"bytes that are not UTF-8", "bad \xFF\xFE"},
    };
    struct Format {
        cli::OutputFormat format;
        bool explain;
        bool made; // the line is made of the bytes alone
    };
    const Format formats[] = {
        {cli::OutputFormat::Paths, false, true}, {cli::OutputFormat::Jsonl, false, true},
        {cli::OutputFormat::Tsv, false, true},   {cli::OutputFormat::Dialog, false, false},
        {cli::OutputFormat::Paths, true, false}, {cli::OutputFormat::Jsonl, true, false},
    };
    for (const QString& folder : {plainFolder, textFolder}) {
        for (const Format& f : formats) {
            cli::SearchOptions options;
            options.folders = {folder};
            options.format = f.format;
            options.explain = f.explain;
            const cli::ResultFormat format(options);
            const std::string path = run::toLocalPath(folder) + "/sub/\xD0\x9B.vxp";
            // Each message twice in a row: what was seen to decode back is
            // known the second time, and nothing else is.
            for (const Message& m : messages) {
                for (int again = 0; again < 2; ++again) {
                    SCOPED_TRACE(m.name);
                    SCOPED_TRACE(again);
                    SCOPED_TRACE(static_cast<int>(f.format) * 2 + (f.explain ? 1 : 0));
                    run::FileResult failed;
                    failed.outcome = run::FileOutcome::Failed;
                    failed.message =
                        QString::fromUtf8(m.bytes.data(), static_cast<qsizetype>(m.bytes.size()));
                    const cli::RecordText record = format.record(path, failed);
                    std::string line = "before ";
                    const bool made = format.appendMessage(line, path, m.bytes);
                    const bool plain = m.bytes.find('\xFF') == std::string::npos && m.bytes[0] != '\xEF';
                    EXPECT_EQ(made, f.made && folder == plainFolder && plain);
                    if (made) {
                        EXPECT_TRUE(record.out.isEmpty());
                        EXPECT_EQ(line, "before " + record.err.toStdString());
                    } else {
                        EXPECT_EQ(line, "before ");
                    }
                }
            }
        }
    }
}

// A result's record appended in place is the record record() gives, where
// it is made so: the path's bytes in the paths format, and none for a file
// that does not match.
TEST(CliMessageLine, ARecordAppendedIsTheRecord)
{
    const QString plainFolder = QStringLiteral("archive/");
    const QString textFolder = QStringLiteral("arch") + QChar(0xD800);
    struct Format {
        cli::OutputFormat format;
        bool explain;
        bool made; // made in place for the plain folder but for a message
    };
    const Format formats[] = {
        {cli::OutputFormat::Paths, false, true}, {cli::OutputFormat::Jsonl, false, false},
        {cli::OutputFormat::Tsv, false, false},  {cli::OutputFormat::Dialog, false, false},
        {cli::OutputFormat::Paths, true, false}, {cli::OutputFormat::Dialog, true, false},
    };
    const run::FileOutcome outcomes[] = {run::FileOutcome::Matched, run::FileOutcome::NotMatched,
                                         run::FileOutcome::NotCoaxial, run::FileOutcome::Failed};
    for (const QString& folder : {plainFolder, textFolder}) {
        for (const Format& f : formats) {
            cli::SearchOptions options;
            options.folders = {folder};
            options.format = f.format;
            options.explain = f.explain;
            const cli::ResultFormat format(options);
            for (const std::string& below : {std::string("/sub/\xD0\x9B.vxp"), std::string("/a.vxp")}) {
                const std::string path = run::toLocalPath(folder) + below;
                for (const run::FileOutcome outcome : outcomes) {
                    SCOPED_TRACE(static_cast<int>(outcome));
                    SCOPED_TRACE(static_cast<int>(f.format) * 2 + (f.explain ? 1 : 0));
                    run::FileResult result;
                    result.outcome = outcome;
                    result.verdict.matched = outcome == run::FileOutcome::Matched;
                    if (outcome == run::FileOutcome::Failed)
                        result.message = QStringLiteral("file is damaged");
                    const cli::RecordText record = format.record(path, result);
                    std::string to = "before ";
                    const bool made = format.appendRecord(to, path, result);
                    EXPECT_EQ(made, f.made && folder == plainFolder && outcome != run::FileOutcome::Failed);
                    if (made) {
                        EXPECT_TRUE(record.err.isEmpty());
                        EXPECT_EQ(to, "before " + record.out.toStdString());
                    } else {
                        EXPECT_EQ(to, "before ");
                    }
                }
            }
        }
    }
}

} // namespace
