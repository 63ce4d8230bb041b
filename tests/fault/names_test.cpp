// File and folder names that are not UTF-8 under the command line.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/fault/frontends.h"
#include "tests/fault/scratchfolder.h"

namespace faulttest {
namespace {

const std::string damagedMessage = "Ошибка при чтении файла: файл поврежден";

// Names in another encoding than UTF-8 (Windows-1251 or DOS names copied
// from an old drive): the files and folders are still searched.
TEST(OddNames, NonUtf8FileAndFolderNamesAreSearched)
{
    ScratchFolder t;
    ASSERT_TRUE(t.valid());
    const std::string cp1251Name = "\xCB\xE8\xED\xE7\xE0.vxp"; // "Линза" in Windows-1251
    const std::string cp1251Folder = "\xC0\xF0\xF5\xE8\xE2";   // "Архив"
    t.file("plain.vxp");
    t.file(cp1251Name);
    t.file(cp1251Folder + "/inner.vxp");
    t.file("\xFF\xFE.vxp", {'V', 'X', 'P'}); // damaged, under a name of bytes no encoding uses
    const std::map<std::string, int> expected{
        {"plain", 1}, {"odd file", 1}, {"in odd folder", 1}, {"damaged", 1}};
    for (const FrontEnd& frontEnd : frontEnds()) {
        SCOPED_TRACE(frontEnd.name);
        const ProgramRun run = frontEnd.search(t.root());
        ASSERT_TRUE(run.finished && !run.crashed) << describe(run);
        std::map<std::string, int> kinds;
        for (const std::string& line : splitLines(run.out).lines) {
            // The dialog shows the name, which is not UTF-8, as it can.
            if (line.rfind(t.root() + "/", 0) == 0 && line.size() > damagedMessage.size() &&
                line.substr(line.size() - damagedMessage.size() - 6) == ".vxp: " + damagedMessage)
                ++kinds["damaged"];
            else if (line == t.path("plain.vxp"))
                ++kinds["plain"];
            else if (line.rfind(t.root() + "/", 0) == 0 && line.find("inner.vxp") != std::string::npos)
                ++kinds["in odd folder"];
            else if (line.rfind(t.root() + "/", 0) == 0 && line.size() > 4 &&
                     line.substr(line.size() - 4) == ".vxp")
                ++kinds["odd file"];
            else
                ++kinds["other: " + line];
        }
        EXPECT_EQ(kinds, expected) << run.out.toStdString();
    }
}

} // namespace
} // namespace faulttest
