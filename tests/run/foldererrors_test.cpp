// Folders that cannot be read: each is handed over at its place in scan
// order, among the files, by the scan and by the search run on one thread
// or many, and the run goes on past it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <any>
#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "run/filescan.h"
#include "run/filesearch.h"
#include "search/match.h"
#include "scratchtree.h"

namespace run {
namespace {

namespace fs = std::filesystem;
using testing::ScratchTree;

constexpr uid_t nobody = 65534;

// Root opens every folder: as root the test takes the user nobody's rights
// for the scan, and gives them back after.
class Unprivileged {
public:
    Unprivileged()
    {
        if (::geteuid() != 0)
            return;
        m_dropped = ::setegid(nobody) == 0 && ::seteuid(nobody) == 0;
        m_failed = !m_dropped;
    }
    ~Unprivileged()
    {
        if (m_dropped) {
            [[maybe_unused]] const int user = ::seteuid(0);
            [[maybe_unused]] const int group = ::setegid(0);
        }
    }
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;
    bool failed() const { return m_failed; }

private:
    bool m_dropped = false;
    bool m_failed = false;
};

// Each event of a scan or a run as a line: "file PATH" or "folder PATH
// ERRNO", PATH below the root.
struct Recorder {
    std::string root;
    std::vector<std::string> events;
    void file(const std::string& path) { events.push_back("file " + path.substr(root.size())); }
    void folder(const FolderError& e)
    {
        events.push_back("folder " + e.path.substr(root.size()) + " " + std::to_string(e.error));
    }
};

// A tree whose locked folders get their permissions back at the end.
class LockedTree {
public:
    LockedTree()
    {
        // The user nobody must reach the tree.
        if (tree.valid())
            fs::permissions(tree.rootPath(),
                            fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    }
    ~LockedTree()
    {
        for (const std::string& relative : m_locked)
            fs::permissions(tree.rootPath() / relative, fs::perms::owner_all);
    }
    LockedTree(const LockedTree&) = delete;
    LockedTree& operator=(const LockedTree&) = delete;

    void lock(const std::string& relative)
    {
        fs::permissions(tree.rootPath() / relative, fs::perms::none);
        m_locked.push_back(relative);
    }

    ScratchTree tree;

private:
    std::vector<std::string> m_locked;
};

// Every way the run library hands the folder over: the scan, and the
// search on one and on several threads.
void expectEverywhere(const ScratchTree& tree, const std::vector<std::string>& expected)
{
    const std::string root = tree.rootBytes();
    Unprivileged user;
    ASSERT_FALSE(user.failed()) << "cannot take the rights of nobody";
    {
        Recorder r{root, {}};
        scanFiles(
            root, [&](const std::string& path) { r.file(path); }, [&](const FolderError& e) { r.folder(e); });
        EXPECT_EQ(r.events, expected) << "the scan";
    }
    const SystemTest none = [](const search::Facts& s) {
        return search::explainAdvanced(search::AdvancedCriteria{}, s);
    };
    IndexChoice noIndex;
    noIndex.use = IndexChoice::Use::Off;
    for (const int jobs : {1, 2, 8}) {
        Recorder r{root, {}};
        searchFolder(
            root, none, jobs, [&](int, const std::string& path, const FileResult&) { r.file(path); }, {},
            nullptr, noIndex, [&](const FolderError& e) { r.folder(e); });
        EXPECT_EQ(r.events, expected) << "jobs " << jobs;
    }
    // The texts made on the workers, their files' records coming together.
    const NotingTest noting = [&none](const search::Facts& s, std::any&) { return none(s); };
    const MakeText makeText = [](const std::string& path, const FileResult&, ResultText& text) {
        text.out = path + '\n';
    };
    for (const int jobs : {1, 2, 8}) {
        Recorder r{root, {}};
        const TextOutput output{[&](std::string_view records) {
                                    for (std::size_t end;
                                         (end = records.find('\n')) != std::string_view::npos;) {
                                        r.file(std::string(records.substr(0, end)));
                                        records.remove_prefix(end + 1);
                                    }
                                    EXPECT_TRUE(records.empty()) << "a record cut in two";
                                },
                                [](std::string_view) { ADD_FAILURE() << "no message expected"; }};
        searchFolderText(root, noting, jobs, makeText, output, {}, nullptr, noIndex,
                         [&](const FolderError& e) { r.folder(e); });
        EXPECT_EQ(r.events, expected) << "texts, jobs " << jobs;
    }
}

TEST(FolderErrors, EachAtItsPlaceAmongTheFiles)
{
    LockedTree t;
    ASSERT_TRUE(t.tree.valid());
    for (const char* file : {"z.vxp", "a/one.vxp", "b/hidden.vxp", "b/deeper/more.vxp", "c/two.vxp",
                             "c/d/inside.vxp", "c/e/three.vxp", "g/last.vxp"})
        t.tree.addFile(file);
    t.tree.addFolder("c/f");
    t.lock("b");
    t.lock("c/d");
    t.lock("c/f");
    const std::string denied = std::to_string(EACCES);
    expectEverywhere(t.tree, {
                                 "file /z.vxp",
                                 "file /a/one.vxp",
                                 "folder /b " + denied,
                                 "file /c/two.vxp",
                                 "folder /c/d " + denied,
                                 "file /c/e/three.vxp",
                                 "folder /c/f " + denied,
                                 "file /g/last.vxp",
                             });
}

TEST(FolderErrors, TheFolderGivenAndTheLastFolders)
{
    struct Case {
        const char* name;
        std::vector<std::string> files;
        std::vector<std::string> locks; // "" for the folder given
        std::vector<std::string> expected;
    };
    const std::string denied = std::to_string(EACCES);
    const Case cases[] = {
        {"the folder given", {"a/one.vxp"}, {""}, {"folder  " + denied}},
        {"the last folder, after every file",
         {"a/one.vxp", "b/two.vxp"},
         {"b"},
         {"file /a/one.vxp", "folder /b " + denied}},
        {"no folder readable but the one given",
         {"a/one.vxp", "b/two.vxp"},
         {"a", "b"},
         {"folder /a " + denied, "folder /b " + denied}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LockedTree t;
        ASSERT_TRUE(t.tree.valid());
        for (const std::string& f : c.files)
            t.tree.addFile(f);
        for (const std::string& l : c.locks)
            t.lock(l);
        expectEverywhere(t.tree, c.expected);
    }
}

} // namespace
} // namespace run
