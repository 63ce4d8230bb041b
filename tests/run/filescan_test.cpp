// run.filescan: which project files the folder scan lists, and in what order.
#include "run/filescan.h"

#include <QDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "index/filestamp.h"
#include "run/scanorder.h"
#include "scratchtree.h"

namespace {
namespace fs = std::filesystem;
using run::testing::ScratchTree;

struct Link {
    std::string at;
    std::string target;
};

// One file the scan must list: under exactly one of these relative paths
// (several when links offer more than one way to it), and under the one met
// first in depth-first scan order.
using ExpectedFile = std::vector<std::string>;

struct Case {
    const char* name;
    std::vector<std::string> files;
    std::vector<std::string> emptyFolders;
    std::vector<Link> links;
    std::vector<ExpectedFile> expected;
    bool needsUnreadableFolder = false; // every folder named "closed" is made unreadable
};

const Case kCases[] = {
    {"only in a sub-subfolder", {"one/two/deep.vxp", "one/readme.txt"}, {}, {}, {{"one/two/deep.vxp"}}},
    {"mask ignores case",
     {"a.vxp", "B.VXP", "c.Vxp", "d.txt", "e.vxp.bak", "fvxp", "g.vx"},
     {},
     {},
     {{"a.vxp"}, {"B.VXP"}, {"c.Vxp"}}},
    {"files before subfolders",
     {"x/s/g.vxp", "x/f.vxp", "x/s/t/h.vxp", "x/z.vxp", "x/r/k.vxp", "x/s/m.vxp"},
     {},
     {},
     {{"x/f.vxp"}, {"x/z.vxp"}, {"x/s/g.vxp"}, {"x/s/m.vxp"}, {"x/s/t/h.vxp"}, {"x/r/k.vxp"}}},
    {"hidden files and folders not listed",
     {".hidden.vxp", "shown.vxp", ".cache/inside.vxp", "sub/.h.VXP"},
     {},
     {},
     {{"shown.vxp"}}},
    {"no project files", {"readme.txt", "sub/notes.doc", "sub/vxp"}, {"empty", "sub/deeper"}, {}, {}},
    {"a folder named like a project file", {"lens.vxp/inner.vxp"}, {}, {}, {{"lens.vxp/inner.vxp"}}},
    {"link back up the tree",
     {"top.vxp", "sub/in.vxp", "sub/deeper/low.vxp"},
     {},
     {{"sub/deeper/up", "../.."}, {"sub/self", "."}},
     {{"top.vxp"}, {"sub/in.vxp"}, {"sub/deeper/low.vxp"}}},
    {"two ways into one folder",
     {"real/one.vxp", "real/inner/two.vxp"},
     {},
     {{"alias", "real"}, {"other/toinner", "../real/inner"}},
     {{"real/one.vxp", "alias/one.vxp"},
      {"real/inner/two.vxp", "alias/inner/two.vxp", "other/toinner/two.vxp"}}},
    {"dangling links", {"kept.vxp"}, {}, {{"gone", "nowhere"}, {"gone.vxp", "missing.vxp"}}, {{"kept.vxp"}}},
    {"Cyrillic names",
     {"Линзы/Объектив Гелиос.vxp", "Линзы/ОКУЛЯР.VXP"},
     {},
     {},
     {{"Линзы/Объектив Гелиос.vxp"}, {"Линзы/ОКУЛЯР.VXP"}}},
    {"names alike in their first sixteen bytes, and a sign that folds to a letter",
     {"d/Report-Of-Lens-2.vxp", "d/report-of-lens-10.vxp", "d/report-of-lens-1.vxp", "d/REPORT-OF-LENS-.vxp",
      "d/k.vxp", "d/\xE2\x84\xAA.vxp", "d/l.vxp"},
     {},
     {},
     {{"d/k.vxp"},
      {"d/\xE2\x84\xAA.vxp"},
      {"d/l.vxp"},
      {"d/REPORT-OF-LENS-.vxp"},
      {"d/report-of-lens-1.vxp"},
      {"d/report-of-lens-10.vxp"},
      {"d/Report-Of-Lens-2.vxp"}}},
    {"deep and wide, entered twice by a link and once by a link inside",
     {"real/top.vxp", "real/a/b/c/one.vxp", "real/a/b/c/d/e/two.vxp", "real/a/b2/three.vxp",
      "real/a3/four.vxp", "real/a3/x/y/five.vxp", "w/six.vxp"},
     {"real/a/b/empty", "real/a3/x/y/z"},
     {{"alias", "real"}, {"real/a/b2/back", "../../a3"}},
     {{"alias/top.vxp", "real/top.vxp"},
      {"alias/a/b/c/one.vxp", "real/a/b/c/one.vxp"},
      {"alias/a/b/c/d/e/two.vxp", "real/a/b/c/d/e/two.vxp"},
      {"alias/a/b2/three.vxp", "real/a/b2/three.vxp"},
      {"alias/a3/four.vxp", "real/a3/four.vxp", "alias/a/b2/back/four.vxp", "real/a/b2/back/four.vxp"},
      {"alias/a3/x/y/five.vxp", "real/a3/x/y/five.vxp", "alias/a/b2/back/x/y/five.vxp",
       "real/a/b2/back/x/y/five.vxp"},
      {"w/six.vxp"}}},
    {"unreadable folder deep inside, and its siblings listed around it",
     {"p/q/r/a.vxp", "p/q/closed/b.vxp", "p/q/s/c.vxp", "p/t/d.vxp", "closed/e.vxp", "u.vxp"},
     {},
     {},
     {{"u.vxp"}, {"p/q/r/a.vxp"}, {"p/q/s/c.vxp"}, {"p/t/d.vxp"}},
     true},
    {"unreadable folder passed over",
     {"open/a.vxp", "closed/b.vxp", "z.vxp"},
     {},
     {},
     {{"z.vxp"}, {"open/a.vxp"}},
     true},
};

// The folders named "closed" that hold the case's files, at any depth.
std::vector<std::string> closedFolders(const Case& c)
{
    std::vector<std::string> closed;
    for (const std::string& f : c.files) {
        for (fs::path p = fs::path(f).parent_path(); !p.empty(); p = p.parent_path()) {
            if (p.filename() == "closed" &&
                std::find(closed.begin(), closed.end(), p.string()) == closed.end())
                closed.push_back(p.string());
        }
    }
    return closed;
}

std::string joined(const std::vector<std::string>& paths)
{
    std::string text;
    for (const std::string& p : paths)
        text += p + '\n';
    return text;
}

// In what order folders listed side by side are handed back.
enum class Handback {
    NewestFirst, // the last claimed first: folders finish out of scan order
    OldestFirst, // in the order claimed: a folder passed over is finished before what was claimed below it
    EvenFirst,   // every other one, then the rest
};

// The scan as several threads drive it, made repeatable: up to maxAhead
// folders claimed and listed at once, handed back in the order given. With
// asRuns, the files come as runs (FolderScan::finish into runs), which must
// not be empty. Every folder claimed is taken back, so none is left over.
std::vector<std::string> scanOutOfOrder(const std::string& root, int maxAhead, bool asRuns = false,
                                        Handback handback = Handback::NewestFirst)
{
    run::FolderScan scan(root);
    std::deque<std::string> out;
    std::vector<std::vector<run::ListedFile>> runs;
    std::vector<run::FolderScan::Folder*> claimed;
    while (!scan.done()) {
        while (run::FolderScan::Folder* folder = scan.claim(maxAhead)) {
            run::FolderScan::listFolder(*folder);
            claimed.push_back(folder);
        }
        if (claimed.empty())
            break; // nothing to list although the scan is not done: a fault
        std::vector<run::FolderScan::Folder*> order;
        switch (handback) {
            case Handback::NewestFirst:
                order.assign(claimed.rbegin(), claimed.rend());
                break;
            case Handback::OldestFirst:
                order = claimed;
                break;
            case Handback::EvenFirst:
                for (int odd = 0; odd < 2; ++odd)
                    for (std::size_t i = static_cast<std::size_t>(odd); i < claimed.size(); i += 2)
                        order.push_back(claimed[i]);
                break;
        }
        // Only the first is handed back in each round, and the others are
        // kept, listed, for the next: the scan then claims more below those
        // listed ahead of their turn, up to maxAhead.
        run::FolderScan::Folder* first = order.front();
        if (asRuns)
            scan.finish(*first, runs);
        else
            scan.finish(*first, out);
        claimed.erase(std::find(claimed.begin(), claimed.end(), first));
    }
    for (run::FolderScan::Folder* folder : claimed) {
        if (asRuns)
            scan.finish(*folder, runs);
        else
            scan.finish(*folder, out);
    }
    if (scan.droppedInListing() != 0 || scan.unclaimed() != 0)
        out.push_back("(folders left over)");
    for (const std::vector<run::ListedFile>& files : runs) {
        if (files.empty())
            out.push_back("(an empty run)");
        for (const run::ListedFile& file : files)
            out.push_back(file.path);
    }
    return std::vector<std::string>(out.begin(), out.end());
}

TEST(FileScan, Scenarios)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        if (c.needsUnreadableFolder && geteuid() == 0)
            continue; // root reads every folder
        ScratchTree tree;
        ASSERT_TRUE(tree.valid());
        for (const std::string& f : c.files)
            tree.addFile(f);
        for (const std::string& d : c.emptyFolders)
            tree.addFolder(d);
        for (const Link& l : c.links)
            tree.addLink(l.at, l.target);
        if (c.needsUnreadableFolder)
            for (const std::string& closed : closedFolders(c))
                fs::permissions(tree.rootPath() / closed, fs::perms::none);

        // Each expected file under the way the scan meets first, all in scan order.
        std::vector<std::pair<ScratchTree::ScanKey, std::string>> wanted;
        for (const ExpectedFile& ways : c.expected) {
            std::vector<std::pair<ScratchTree::ScanKey, std::string>> keyed;
            for (const std::string& w : ways)
                keyed.emplace_back(tree.scanKey(w), w);
            wanted.push_back(*std::min_element(keyed.begin(), keyed.end()));
        }
        std::sort(wanted.begin(), wanted.end());
        std::vector<std::string> expected;
        for (const auto& w : wanted)
            expected.push_back(tree.pathBytes(w.second));

        std::vector<std::string> files;
        run::collectFiles(tree.rootBytes(), files);
        // Folders listed side by side, as many as 1 to 16 at once, handed
        // back in three orders, with the files one by one and in runs.
        std::vector<std::pair<std::string, std::vector<std::string>>> sideBySide;
        for (const int maxAhead : {1, 2, 4, 16}) {
            for (const Handback handback :
                 {Handback::NewestFirst, Handback::OldestFirst, Handback::EvenFirst}) {
                for (const bool asRuns : {false, true}) {
                    sideBySide.emplace_back("folders listed side by side: " + std::to_string(maxAhead) +
                                                ", hand-back " + std::to_string(static_cast<int>(handback)) +
                                                (asRuns ? ", files in runs" : ""),
                                            scanOutOfOrder(tree.rootBytes(), maxAhead, asRuns, handback));
                }
            }
        }

        if (c.needsUnreadableFolder)
            for (const std::string& closed : closedFolders(c))
                fs::permissions(tree.rootPath() / closed, fs::perms::owner_all);
        EXPECT_EQ(files, expected) << c.name;
        for (const auto& [how, listed] : sideBySide)
            EXPECT_EQ(listed, expected) << c.name << ", " << how;
        for (const std::string& f : files)
            EXPECT_TRUE(fs::exists(fs::path(f))) << c.name << ": " << f;
    }
}

TEST(FileScan, AppendsToTheListAndJoinsWithOneSlash)
{
    ScratchTree tree;
    ASSERT_TRUE(tree.valid());
    tree.addFile("s/a.vxp");
    std::vector<std::string> files{"earlier"};
    // A folder given with a trailing separator (a drive root, say) keeps it:
    // the joined path has a doubled one, which only the result line cleans.
    run::collectFiles(tree.rootBytes() + '/', files);
    EXPECT_EQ(files, (std::vector<std::string>{"earlier", tree.rootBytes() + "//s/a.vxp"}));
}

TEST(FileScan, MissingOrEmptyFolderListsNothing)
{
    ScratchTree tree;
    ASSERT_TRUE(tree.valid());
    struct Folder {
        const char* name;
        std::string path;
    };
    const Folder folders[] = {
        {"missing folder", tree.pathBytes("does-not-exist")},
        {"a file, not a folder", tree.pathBytes("plain.vxp")},
    };
    tree.addFile("plain.vxp");
    for (const Folder& f : folders) {
        std::vector<std::string> files;
        run::collectFiles(f.path, files);
        EXPECT_TRUE(files.empty()) << f.name;
    }

    // An empty path (what a cancelled folder dialog returns) is no folder at
    // all, not the working directory.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(tree.root()));
    std::vector<std::string> files;
    run::collectFiles(std::string(), files);
    QDir::setCurrent(before);
    EXPECT_TRUE(files.empty()) << joined(files);
}

// A chain of links that each lead one level deeper into the same real tree
// must not multiply the listing: every real folder once.
TEST(FileScan, ManyLinksToOneFolderListItOnce)
{
    ScratchTree tree;
    ASSERT_TRUE(tree.valid());
    tree.addFile("real/lens.vxp");
    for (int i = 0; i < 20; ++i) {
        tree.addLink("links/l" + std::to_string(i), "../real");
        tree.addLink("real/back" + std::to_string(i), "..");
    }
    std::vector<std::string> files;
    run::collectFiles(tree.rootBytes(), files);
    ASSERT_EQ(files.size(), 1u) << joined(files);
    EXPECT_TRUE(files.front().ends_with("/lens.vxp")) << files.front();
}

// Names made in an order that the file system lists otherwise than by name:
// the scan gives them by name without regard to case, the same on every
// file system.
TEST(FileScan, ByNameWhateverTheFileSystemLists)
{
    ScratchTree tree;
    ASSERT_TRUE(tree.valid());
    for (const char* name : {"b.vxp", "sub/x.vxp", "A.vxp", "Sub0/y.vxp", "c.vxp", "_u.vxp", "D.VXP", "a.vxp",
                             "sub1/z.vxp", "SUB/w.vxp", "B.vxp", "10.vxp", "9.vxp"})
        tree.addFile(name);
    const QStringList byName{"10.vxp", "9.vxp", "_u.vxp",    "A.vxp",     "a.vxp",      "B.vxp",     "b.vxp",
                             "c.vxp",  "D.VXP", "SUB/w.vxp", "sub/x.vxp", "Sub0/y.vxp", "sub1/z.vxp"};
    QStringList listed;
    for (const fs::directory_entry& e : fs::directory_iterator(tree.rootPath()))
        listed.append(QString::fromStdString(e.path().filename().string()));
    QStringList topByName;
    for (const QString& name : byName) {
        const QString top = name.section(QLatin1Char('/'), 0, 0);
        if (!topByName.contains(top))
            topByName.append(top);
    }
    ASSERT_NE(listed, topByName) << "the file system lists by name here: the test shows nothing";

    std::vector<std::string> expected;
    for (const QString& name : byName)
        expected.push_back(tree.pathBytes(name.toStdString()));
    std::vector<std::string> files;
    run::collectFiles(tree.rootBytes(), files);
    EXPECT_EQ(files, expected);
    EXPECT_EQ(scanOutOfOrder(tree.rootBytes(), 4), expected) << "folders listed side by side";
}

// The stamps the scan takes as it lists, and those stampFiles takes for a
// listing without them, are the stamps of the files the paths open (a link
// followed), taken after the moment they carry; a file gone since the
// listing has none.
TEST(FileScan, StampsAreThoseOfTheFilesThePathsOpen)
{
    ScratchTree tree;
    ASSERT_TRUE(tree.valid());
    tree.addFile("a.vxp", "1");
    tree.addFile("sub/b.vxp", "22");
    tree.addFile("sub/c.vxp", "333");
    tree.addFile("sub/deeper/d.vxp", "4444");
    tree.addFile("other/e.vxp", "55555");
    tree.addFile("other/gone.vxp", "666666");
    tree.addLink("sub/link.vxp", "../a.vxp");
    for (const std::string& root : {tree.rootBytes(), tree.rootBytes() + "/"}) {
        SCOPED_TRACE(root);
        const std::int64_t before = fileindex::nowNs();
        std::vector<run::ListedFile> stamped, unstamped;
        run::scanListedFiles(root, true, [&](const run::ListedFile& f) { stamped.push_back(f); });
        run::scanListedFiles(root, false, [&](const run::ListedFile& f) { unstamped.push_back(f); });
        ASSERT_EQ(stamped.size(), 7u);
        ASSERT_EQ(unstamped.size(), stamped.size());
        std::vector<std::optional<fileindex::FileStamp>> want;
        for (const run::ListedFile& f : stamped)
            want.push_back(fileindex::stampOf(f.path));
        const std::string gone = tree.pathBytes("other/gone.vxp").substr(tree.rootBytes().size());
        ASSERT_TRUE(fs::remove(tree.rootPath() / "other/gone.vxp"));
        run::stampFiles(unstamped);
        const std::int64_t after = fileindex::nowNs();
        for (std::size_t i = 0; i < stamped.size(); ++i) {
            const std::string& path = stamped[i].path;
            SCOPED_TRACE(path);
            ASSERT_TRUE(want[i].has_value());
            EXPECT_EQ(unstamped[i].path, path);
            for (const run::ListedFile* f : {&stamped[i], &unstamped[i]}) {
                EXPECT_TRUE(f->stamped);
                EXPECT_GE(f->stampedNs, before);
                EXPECT_LE(f->stampedNs, after);
            }
            EXPECT_EQ(stamped[i].stamp, want[i]);
            if (path.ends_with(gone)) {
                EXPECT_FALSE(unstamped[i].stamp.has_value()) << "a file gone since the listing";
            } else {
                EXPECT_EQ(unstamped[i].stamp, want[i]);
            }
            // Each file its own, told apart by its size; a link is its target.
            const std::string name = path.substr(path.rfind('/') + 1);
            const std::map<std::string, std::int64_t> sizes{{"a.vxp", 1},   {"b.vxp", 2}, {"c.vxp", 3},
                                                            {"d.vxp", 4},   {"e.vxp", 5}, {"gone.vxp", 6},
                                                            {"link.vxp", 1}};
            ASSERT_EQ(sizes.count(name), 1u);
            EXPECT_EQ(stamped[i].stamp->size, sizes.at(name));
            if (name == "link.vxp") {
                EXPECT_EQ(stamped[i].stamp->inode, stamped[0].stamp->inode) << "not a.vxp's";
            }
        }
        tree.addFile("other/gone.vxp", "666666");
    }
}

} // namespace

namespace {

// A scan asked to key its files gives each the key of the index's path for
// it (the folder's key, then the part below the folder), makes each
// subfolder's from its parent's, and lists in the same order as a scan that
// compares names: over names that differ in case only, that fold alike
// outside ASCII, that are not UTF-8, and folders at several levels.
TEST(FileScan, KeyedFilesHaveTheirWholeKeysAndTheScansOrder)
{
    ScratchTree tree;
    ASSERT_TRUE(tree.valid());
    for (const char* file :
         {"b.vxp", "B.vxp", "a.vxp", "\xC3\x89t\xC3\xA9.vxp", "\xC3\xA9t\xC3\xA9.vxp", "z/A.vxp", "z/a.vxp",
          "Z2/x.vxp", "z/deep/er/\xD0\xAF.vxp", "z/deep/er/\xD1\x8F.vxp", "z/deep/f.vxp", "\xC3\x89/g.vxp"})
        tree.addFile(file);
    // A name that is not UTF-8 (Windows-1251), made by its bytes.
    {
        const fs::path odd = tree.rootPath() / fs::path(std::string("\xCB\xE8\xED\xE7\xE0.vxp"));
        FILE* f = std::fopen(odd.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    const std::string key = "/indexed/as\xC3\x89";
    for (const std::string& root : {tree.rootBytes(), tree.rootBytes() + "/"}) {
        SCOPED_TRACE(root);
        std::vector<std::string> plain;
        run::collectFiles(root, plain);
        run::ListingOptions options;
        options.folderOrd = run::scanOrderFolderKey(key);
        std::vector<run::ListedFile> keyed;
        run::scanListedFiles(root, options, [&](run::ListedFile& f) { keyed.push_back(f); });
        ASSERT_EQ(keyed.size(), 13u);
        ASSERT_EQ(keyed.size(), plain.size());
        for (std::size_t i = 0; i < keyed.size(); ++i) {
            EXPECT_EQ(keyed[i].path, plain[i]) << i;
            // The part below the folder as given, as the index's key takes it.
            const std::string below = keyed[i].path.substr(root.size());
            EXPECT_EQ(keyed[i].ord, run::scanOrderKey(key + below)) << keyed[i].path;
            EXPECT_FALSE(keyed[i].stamped);
        }
        std::vector<run::ListedFile> unkeyed;
        run::scanListedFiles(root, run::ListingOptions{}, [&](run::ListedFile& f) { unkeyed.push_back(f); });
        ASSERT_EQ(unkeyed.size(), plain.size());
        for (const run::ListedFile& f : unkeyed)
            EXPECT_TRUE(f.ord.empty()) << f.path;
    }
}

} // namespace

// A folder listed ahead of its turn makes its subfolders known at once: they
// may be claimed before it is entered, first in scan order, and its files
// still come after those of the folders before it.
TEST(FileScan, SubfoldersOfAFolderListedAheadAreClaimedBeforeItIsEntered)
{
    ScratchTree tree;
    ASSERT_TRUE(tree.valid());
    for (const char* f : {"x/x1/f.vxp", "y/k.vxp", "y/y1/g.vxp", "y/y2/h.vxp"})
        tree.addFile(f);
    run::FolderScan scan(tree.rootBytes());
    std::deque<std::string> out;
    const auto claimed = [&] {
        run::FolderScan::Folder* folder = scan.claim(8);
        if (folder)
            run::FolderScan::listFolder(*folder);
        return folder;
    };
    const auto finishAll = [&](std::vector<run::FolderScan::Folder*> folders) {
        for (run::FolderScan::Folder* folder : folders)
            scan.finish(*folder, out);
    };
    run::FolderScan::Folder* root = claimed();
    ASSERT_NE(root, nullptr);
    finishAll({root});
    run::FolderScan::Folder* x = claimed();
    run::FolderScan::Folder* y = claimed();
    ASSERT_TRUE(x && y);
    EXPECT_EQ(claimed(), nullptr); // every known folder is claimed
    EXPECT_EQ(scan.unclaimed(), 0);
    finishAll({y}); // listed, not entered: x comes first
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(scan.unclaimed(), 2);
    EXPECT_EQ(scan.claimable(8), 2);
    run::FolderScan::Folder* y1 = claimed();
    run::FolderScan::Folder* y2 = claimed();
    ASSERT_TRUE(y1 && y2);
    EXPECT_EQ(claimed(), nullptr);
    finishAll({y2, y1});
    EXPECT_TRUE(out.empty());
    finishAll({x}); // x is entered, and x1 is next in scan order
    EXPECT_TRUE(out.empty());
    run::FolderScan::Folder* x1 = claimed();
    ASSERT_NE(x1, nullptr);
    EXPECT_EQ(claimed(), nullptr);
    finishAll({x1});
    EXPECT_TRUE(scan.done());
    EXPECT_EQ(std::vector<std::string>(out.begin(), out.end()),
              (std::vector<std::string>{tree.pathBytes("x/x1/f.vxp"), tree.pathBytes("y/k.vxp"),
                                        tree.pathBytes("y/y1/g.vxp"), tree.pathBytes("y/y2/h.vxp")}));
}

// A folder met again under another path is passed over when its turn comes,
// with what was claimed below it while it waited: those still being listed
// are taken back later and dropped, and nothing of them is listed.
TEST(FileScan, FoldersClaimedBelowOneMetTwiceAreDropped)
{
    ScratchTree tree;
    ASSERT_TRUE(tree.valid());
    for (const char* f : {"real/one.vxp", "real/in/two.vxp", "real/in2/three.vxp"})
        tree.addFile(f);
    tree.addLink("alias", "real");
    run::FolderScan scan(tree.rootBytes());
    std::deque<std::string> out;
    run::FolderScan::Folder* root = scan.claim(8);
    ASSERT_NE(root, nullptr);
    run::FolderScan::listFolder(*root);
    scan.finish(*root, out);
    run::FolderScan::Folder* alias = scan.claim(8);
    run::FolderScan::Folder* real = scan.claim(8);
    ASSERT_TRUE(alias && real);
    run::FolderScan::listFolder(*real);
    scan.finish(*real, out); // listed ahead: in and in2 are known
    run::FolderScan::Folder* in = scan.claim(8);
    run::FolderScan::Folder* in2 = scan.claim(8);
    ASSERT_TRUE(in && in2);
    run::FolderScan::listFolder(*in2);
    scan.finish(*in2, out); // listed, waiting for its turn
    run::FolderScan::listFolder(*alias);
    scan.finish(*alias, out); // entered: its own in and in2 come before real
    EXPECT_EQ(scan.unclaimed(), 2);
    while (run::FolderScan::Folder* folder = scan.claim(8)) {
        run::FolderScan::listFolder(*folder);
        scan.finish(*folder, out);
    }
    // real's turn came: passed over, with in2 and in, which is still being listed.
    EXPECT_EQ(scan.droppedInListing(), 1);
    EXPECT_EQ(scan.unclaimed(), 0);
    EXPECT_EQ(scan.claimable(1), 0);
    run::FolderScan::listFolder(*in);
    scan.finish(*in, out);
    EXPECT_EQ(scan.droppedInListing(), 0);
    EXPECT_EQ(scan.claimable(1), 0);
    EXPECT_TRUE(scan.done());
    EXPECT_EQ(std::vector<std::string>(out.begin(), out.end()),
              (std::vector<std::string>{tree.pathBytes("alias/one.vxp"), tree.pathBytes("alias/in/two.vxp"),
                                        tree.pathBytes("alias/in2/three.vxp")}));
}
