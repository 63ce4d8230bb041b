// run.resultline: the text the front ends show for a searched file, made
// from the file system's bytes.
#include "run/resultline.h"

#include <QString>

#include <gtest/gtest.h>

#include <string>

#include "run/localpath.h"
#include "tests/support/utf8.h"

namespace {
using run::FileOutcome;
using run::FileResult;
using vxptest::u8;

TEST(ShownPath, CleanedAndDecoded)
{
    struct Case {
        const char* name;
        std::string path;
        QString shown;
    };
    const Case cases[] = {
        {"clean already", "/x/lenses/a.vxp", u8("/x/lenses/a.vxp")},
        {"dot and dot-dot parts", "/x/./b//y/../a.vxp", u8("/x/b/a.vxp")},
        {"a root given with its separator", "/x//s/a.vxp", u8("/x/s/a.vxp")},
        {"relative, leading dot", "./x/a.vxp", u8("x/a.vxp")},
        {"relative, past its start", "../x/../../a.vxp", u8("../../a.vxp")},
        {"Cyrillic, as UTF-8", "/x/\xD0\x9B\xD0\xB8\xD0\xBD\xD0\xB7\xD0\xB0.vxp", u8("/x/Линза.vxp")},
        {"not UTF-8: one escape per byte", "/x/\xFF.vxp", u8("/x/") + QChar(0xDCFF) + u8(".vxp")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run::shownPath(c.path), c.shown) << c.name;
    }
}

// A shown path names the file it was made from, whatever the bytes of its
// name: nothing is lost on the way to the text.
TEST(ShownPath, KeepsEveryByteOfACleanPath)
{
    const std::string paths[] = {
        "/x/\xFF\xFElens.vxp",
        "/x/\xE9t\xE9/\xCB\xE8\xED\xE7\xE0.vxp",
        "/x/a\xD0/b.vxp",
    };
    for (const std::string& path : paths)
        EXPECT_EQ(run::toLocalPath(run::shownPath(path)), path) << path;
}

TEST(ResultLine, OnlyMatchesAndFailuresLeaveALine)
{
    struct Case {
        const char* name;
        FileOutcome outcome;
        std::string path;
        QString message;
        QString text;
    };
    const Case cases[] = {
        {"match: the shown path", FileOutcome::Matched, "/x/./a.vxp", QString(), u8("/x/a.vxp\n")},
        {"failure: the shown path and the message", FileOutcome::Failed, "/x/./a.vxp", u8("файл поврежден"),
         u8("/x/a.vxp: файл поврежден\n")},
        {"failure over two lines", FileOutcome::Failed, "/x/a.vxp", u8("two\nlines"),
         u8("/x/a.vxp: two\nlines\n")},
        {"no match", FileOutcome::NotMatched, "/x/a.vxp", QString(), QString()},
        {"not coaxial", FileOutcome::NotCoaxial, "/x/a.vxp", QString(), QString()},
    };
    for (const Case& c : cases) {
        FileResult r;
        r.outcome = c.outcome;
        r.message = c.message;
        EXPECT_EQ(run::resultLine(c.path, r), c.text) << c.name;
    }
}

} // namespace
