// run.scanorder: the order of a folder's entries and of the paths below a
// folder, the same whatever the file system lists.
#include "run/scanorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each list in the order the scan must give; every earlier entry comes
// before every later one, and none before itself.
struct Case {
    const char* name;
    std::vector<std::string> ordered;
};

const Case kNameCases[] = {
    {"case ignored", {"a.vxp", "B.vxp", "c.vxp", "D.VXP"}},
    {"same letters: by the exact bytes", {"A.vxp", "a.vxP", "a.vxp"}},
    {"folded, not raw ASCII: '_' before every letter", {"_x.vxp", "a.vxp", "B.vxp"}},
    {"characters, not numbers", {"10.vxp", "2.vxp", "9b.vxp"}},
    {"a name before its own extensions", {"lens", "lens.vxp", "lens2.vxp", "LENS3.vxp"}},
    {"Cyrillic without regard to case, after Latin",
     {"zoom.vxp", "\xD0\xB0\xD0\xBB\xD1\x8C\xD1\x84\xD0\xB0.vxp" /* альфа */,
      "\xD0\x91\xD0\xB5\xD1\x82\xD0\xB0.vxp" /* Бета */, "\xD0\xB2\xD0\xB5\xD0\xB3\xD0\xB0.vxp" /* вега */,
      "\xD0\xAF.vxp" /* Я */}},
    {"accented letters by their folded code point",
     {"e.vxp", "\xC3\x89t\xC3\xA9.vxp" /* Été */, "\xC3\xA9t\xC3\xA9.vxp" /* été */, "\xC3\xAA.vxp" /* ê */}},
    {"bytes outside UTF-8 after every character, by their value",
     {"\xE4\xB8\xAD.vxp" /* 中 */, "\xC0.vxp", "\xCB\xE8\xED\xE7\xE0.vxp" /* Линза in Windows-1251 */,
      "\xE9t\xE9.vxp" /* été in Latin-1 */, "\xFF.vxp"}},
    {"a broken sequence is bytes, the rest still folded", {"x\xE2\x82.vxp", "X\xE2\x82z.vxp", "x\xFF.vxp"}},
    {"signs that fold to plain letters, among them",
     {"j.vxp", "k.vxp", "\xE2\x84\xAA.vxp" /* Kelvin sign */, "l.vxp", "s", "\xC5\xBF" /* long s */, "t"}},
    {"alike in the first sixteen bytes",
     {"Project-Report-2", "project-report-2", "project-report-2.vxp", "PROJECT-REPORT-20",
      "project-report-20", "project-report-3", "project-report-\xC3\xA9", "project-report\xE2\x84\xAA"}},
};

const Case kPathCases[] = {
    {"a folder's files, then its subfolders, depth first",
     {"r/a.vxp", "r/Z.vxp", "r/A/x.vxp", "r/b/y.vxp", "r/b/C/z.vxp", "r/b/d/w.vxp", "r/C/v.vxp"}},
    {"a file before a folder of a name before its own",
     {"/m/a b/z.vxp", "/m/a b/a/a.vxp", "/m/a-b/a.vxp", "/m/ab/a.vxp"}},
    {"a root that ends in a separator", {"//a.vxp", "//b.vxp", "//a/c.vxp"}},
};

void expectOrdered(const Case& c, bool (*less)(std::string_view, std::string_view))
{
    for (std::size_t i = 0; i < c.ordered.size(); ++i) {
        EXPECT_FALSE(less(c.ordered[i], c.ordered[i])) << c.name << ": " << c.ordered[i] << " before itself";
        for (std::size_t j = i + 1; j < c.ordered.size(); ++j) {
            EXPECT_TRUE(less(c.ordered[i], c.ordered[j]))
                << c.name << ": " << c.ordered[i] << " not before " << c.ordered[j];
            EXPECT_FALSE(less(c.ordered[j], c.ordered[i]))
                << c.name << ": " << c.ordered[j] << " before " << c.ordered[i];
        }
    }
}

TEST(ScanOrder, Names)
{
    for (const Case& c : kNameCases)
        expectOrdered(c, run::nameOrderLess);
}

TEST(ScanOrder, Paths)
{
    for (const Case& c : kPathCases)
        expectOrdered(c, run::pathOrderLess);
}

// Sorting needs a strict weak order: over names that mix every kind of
// character above, any three must be ordered consistently.
TEST(ScanOrder, TransitiveOverMixedNames)
{
    std::vector<std::string> names;
    for (const Case& c : kNameCases)
        names.insert(names.end(), c.ordered.begin(), c.ordered.end());
    for (const std::string& a : names) {
        for (const std::string& b : names) {
            if (!run::nameOrderLess(a, b))
                continue;
            EXPECT_FALSE(run::nameOrderLess(b, a)) << a << " and " << b;
            for (const std::string& c : names) {
                if (run::nameOrderLess(b, c)) {
                    EXPECT_TRUE(run::nameOrderLess(a, c)) << a << " < " << b << " < " << c;
                }
            }
        }
    }
}

// The prefixes a folder's sort compares first decide as nameOrderLess does,
// over names of every kind above, of up to sixteen bytes and past them.
TEST(ScanOrder, NamePrefixesOrderAsTheNames)
{
    std::vector<std::string> names{"",
                                   std::string("a\0", 2),
                                   "abcdefghijklmnop",
                                   "ABCDEFGHIJKLMNOP",
                                   "abcdefghijklmno\xC3\xA9",
                                   "abcdefghijklmnopq"};
    for (const Case& c : kNameCases)
        names.insert(names.end(), c.ordered.begin(), c.ordered.end());
    int plain = 0;
    for (const std::string& a : names) {
        const run::NamePrefix pa = run::namePrefix(a);
        plain += pa.plain ? 1 : 0;
        for (const std::string& b : names) {
            const run::NamePrefix pb = run::namePrefix(b);
            EXPECT_EQ(run::prefixedNameOrderLess(pa, a, pb, b), run::nameOrderLess(a, b))
                << a << " and " << b;
        }
    }
    // Most names decide by their prefixes, or the test shows nothing.
    EXPECT_GT(plain, static_cast<int>(names.size()) / 2);
}

// Paths of up to four levels over names of every kind above (and names
// that are prefixes of one another, hold a 0 byte or fold alike at one
// level and differ at the next).
std::vector<std::string> mixedPaths()
{
    std::vector<std::string> names{"",
                                   "a",
                                   "A",
                                   "a.vxp",
                                   "a0",
                                   "ab",
                                   "B",
                                   "_",
                                   std::string("x\0y", 3),
                                   std::string("x\0", 2),
                                   "\xC3\x89t\xC3\xA9",
                                   "\xC3\xA9t\xC3\xA9",
                                   "\xE9t\xE9",
                                   "\xFF",
                                   "\xE2\x82",
                                   "\xF0\x9F\x94\xAD",
                                   "\xD0\xAF",
                                   "\xD1\x8F",
                                   "\x7F\x01",
                                   "~\x01",
                                   "\xC2\x80"};
    std::vector<std::string> paths;
    for (const std::string& a : names) {
        paths.push_back(a);
        for (const std::string& b : {std::string("a"), std::string("A"), std::string("\xC3\xA9t\xC3\xA9"),
                                     std::string(""), std::string("ab")}) {
            paths.push_back(a + "/" + b);
            paths.push_back(b + "/" + a);
            paths.push_back("/r/" + a + "/" + b + "/f.vxp");
        }
    }
    return paths;
}

int sign(int v)
{
    return (v > 0) - (v < 0);
}

TEST(ScanOrder, TheKeysBytesAreInPathOrder)
{
    const std::vector<std::string> paths = mixedPaths();
    std::vector<std::string> keys;
    for (const std::string& p : paths)
        keys.push_back(run::scanOrderKey(p));
    for (std::size_t i = 0; i < paths.size(); ++i) {
        for (std::size_t j = 0; j < paths.size(); ++j) {
            const int want = run::pathOrderLess(paths[i], paths[j])   ? -1
                             : run::pathOrderLess(paths[j], paths[i]) ? 1
                                                                      : 0;
            ASSERT_EQ(sign(keys[i].compare(keys[j])), want)
                << "'" << paths[i] << "' and '" << paths[j] << "'";
        }
    }
}

TEST(ScanOrder, AFolderKeyStartsTheKeysBelowItAndNoOthers)
{
    const std::vector<std::string> paths = mixedPaths();
    for (const std::string& folder : {std::string(""), std::string("/r"), std::string("a"), std::string("A"),
                                      std::string("/r/a"), std::string("/r/\xC3\xA9t\xC3\xA9")}) {
        const std::string prefix = run::scanOrderFolderKey(folder);
        for (const std::string& p : paths) {
            const bool below = p.size() > folder.size() && p.compare(0, folder.size(), folder) == 0 &&
                               p[folder.size()] == '/';
            const std::string key = run::scanOrderKey(p);
            EXPECT_EQ(key.compare(0, prefix.size(), prefix) == 0 && key.size() > prefix.size(), below)
                << "'" << p << "' below '" << folder << "'";
            if (below) {
                EXPECT_NE(static_cast<unsigned char>(key[prefix.size()]), 0xff) << p;
            }
        }
    }
}

TEST(ScanOrder, AFilesKeyFromItsFoldersKeyIsItsWholeKey)
{
    for (const std::string& p : mixedPaths()) {
        const std::size_t slash = p.rfind('/');
        if (slash == std::string::npos)
            continue;
        const std::string folder = p.substr(0, slash);
        EXPECT_EQ(run::scanOrderKeyIn(run::scanOrderFolderKey(folder), p.substr(slash + 1)),
                  run::scanOrderKey(p))
            << "'" << p << "'";
    }
}

// Every folder level of the mixed paths, its key made from its parent's.
TEST(ScanOrder, AFoldersKeyFromItsParentsKeyIsItsWholeKey)
{
    int checked = 0;
    for (const std::string& p : mixedPaths()) {
        for (std::size_t end = p.find('/', 1); end != std::string::npos; end = p.find('/', end + 1)) {
            const std::string folder = p.substr(0, end);
            const std::size_t slash = folder.rfind('/');
            if (slash == std::string::npos)
                continue;
            EXPECT_EQ(run::scanOrderFolderKeyIn(run::scanOrderFolderKey(folder.substr(0, slash)),
                                                folder.substr(slash + 1)),
                      run::scanOrderFolderKey(folder))
                << "'" << folder << "'";
            ++checked;
        }
    }
    EXPECT_GT(checked, 10);
}

} // namespace
