// index.newindex: a new index is made beside its place and seen there only
// once complete; of two made at once, the one put in place first is kept
// whole; one never completed leaves nothing behind, and a file that a
// killed process left is removed by the next open.
#include "index/factindex.h"
#include "keysasis.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fileindex::KeyOrder& order = vxpfixture::keysAsIs;

class NewIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string dir = (fs::temp_directory_path() / "vxp-newindex-XXXXXX").string();
        ASSERT_NE(::mkdtemp(dir.data()), nullptr);
        m_dir = dir;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string file() const { return m_dir + "/index.sqlite"; }

    std::unique_ptr<fileindex::FactIndex> open() const
    {
        std::string problem, notice;
        auto index = fileindex::FactIndex::open(file(), order, problem, notice);
        EXPECT_TRUE(index) << problem;
        EXPECT_EQ(problem, "");
        EXPECT_EQ(notice, "");
        return index;
    }

    // The names in the folder, sorted.
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(m_dir))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    static void storeMessage(fileindex::FactIndex& index, const std::string& key, const std::string& message)
    {
        fileindex::Row row;
        row.stamp = {1, 2, 3, 4, 5};
        row.message = message;
        index.store(key, row);
    }

    // The message of key's row in the index at file(), opened anew.
    std::optional<std::string> messageOf(const std::string& key) const
    {
        auto index = open();
        if (!index)
            return std::nullopt;
        auto lookup = index->lookup();
        if (!lookup)
            return std::nullopt;
        std::optional<fileindex::Row> row = lookup->find(key);
        if (!row || !row->message)
            return std::nullopt;
        return row->message;
    }

    std::string m_dir;
};

TEST_F(NewIndexTest, ItIsSeenInItsPlaceOnlyOnceComplete)
{
    auto index = open();
    ASSERT_TRUE(index);
    storeMessage(*index, "/t/a.vxp", "first");
    ASSERT_EQ(index->flush(), std::nullopt);
    index->markRefreshed("/t", 7);
    // Every row is committed, yet nothing is where searches look.
    EXPECT_FALSE(fs::exists(file()));
    ASSERT_EQ(names().size(), 1u);
    EXPECT_EQ(names()[0].rfind("index.sqlite.", 0), 0u) << names()[0];

    bool lost = true;
    EXPECT_EQ(index->complete(lost), std::nullopt);
    EXPECT_FALSE(lost);
    EXPECT_TRUE(fs::exists(file()));
    for (const std::string& name : names())
        EXPECT_EQ(name.find(".filling-"), std::string::npos) << name;
    // In use in place: the search's own index reads and writes the placed file.
    EXPECT_EQ(index->refreshedAt("/t"), 7);
    storeMessage(*index, "/t/b.vxp", "second");
    ASSERT_EQ(index->flush(), std::nullopt);
    index.reset();
    EXPECT_EQ(names(), std::vector<std::string>{"index.sqlite"});
    // Marked for write-ahead logging, which other searches read it with
    // while one writes: the file format's read and write versions are 2.
    std::ifstream in(file(), std::ios::binary);
    char header[20] = {};
    ASSERT_TRUE(in.read(header, sizeof header));
    EXPECT_EQ(header[18], 2);
    EXPECT_EQ(header[19], 2);
    EXPECT_EQ(messageOf("/t/a.vxp"), "first");
    EXPECT_EQ(messageOf("/t/b.vxp"), "second");
}

TEST_F(NewIndexTest, OfTwoMadeAtOnceTheFirstInPlaceIsKept)
{
    auto first = open();
    auto second = open();
    ASSERT_TRUE(first && second);
    storeMessage(*first, "/t/a.vxp", "by the first");
    storeMessage(*second, "/t/a.vxp", "by the second");
    storeMessage(*second, "/t/b.vxp", "by the second");
    bool lost = true;
    EXPECT_EQ(second->complete(lost), std::nullopt);
    EXPECT_FALSE(lost);
    EXPECT_EQ(first->complete(lost), std::nullopt);
    EXPECT_TRUE(lost);
    // The first now uses the second's index, and writes into it.
    storeMessage(*first, "/t/c.vxp", "by the first");
    first.reset();
    second.reset();
    EXPECT_EQ(names(), std::vector<std::string>{"index.sqlite"});
    EXPECT_EQ(messageOf("/t/a.vxp"), "by the second");
    EXPECT_EQ(messageOf("/t/b.vxp"), "by the second");
    EXPECT_EQ(messageOf("/t/c.vxp"), "by the first");
}

TEST_F(NewIndexTest, OneNeverCompletedLeavesNothing)
{
    {
        auto index = open();
        ASSERT_TRUE(index);
        storeMessage(*index, "/t/a.vxp", "lost");
        ASSERT_EQ(index->flush(), std::nullopt);
    }
    EXPECT_TRUE(names().empty());
}

TEST_F(NewIndexTest, TheFileOfAKilledProcessIsRemovedByTheNextOpen)
{
    const auto make = [](const std::string& path) {
        const int fd = ::open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::write(fd, "x", 1), 1);
        return fd;
    };
    // Left as a process killed midway leaves it: nobody holds its lock.
    ::close(make(file() + ".filling-Abc123"));
    // One that another process is still making holds the lock on its first
    // byte, taken on a descriptor of its own.
    const int making = make(file() + ".filling-Def456");
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = 0;
    l.l_len = 1;
    ASSERT_EQ(::fcntl(making, F_OFD_SETLK, &l), 0);
    // A file of another name is no index's.
    ::close(make(file() + ".other"));

    auto index = open();
    ASSERT_TRUE(index);
    std::vector<std::string> now = names();
    // The one left is gone; the one being made, the other file and the new
    // index's own are there.
    ASSERT_EQ(now.size(), 3u);
    EXPECT_EQ(std::count(now.begin(), now.end(), "index.sqlite.filling-Abc123"), 0);
    EXPECT_EQ(std::count(now.begin(), now.end(), "index.sqlite.filling-Def456"), 1);
    EXPECT_EQ(std::count(now.begin(), now.end(), "index.sqlite.other"), 1);
    index.reset();
    ::close(making);
    now = names();
    EXPECT_EQ(now, (std::vector<std::string>{"index.sqlite.filling-Def456", "index.sqlite.other"}));
}

} // namespace
