// index.lookup: the rows of a run of keys read in one pass are the rows a
// lookup of each key finds, whatever rows lie between, before or after them.
#include "index/factindex.h"
#include "indexfolder.h"
#include "keysasis.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Stores a handful of rows in a fresh index and checks that findRun, which takes a sorted run of
// keys in one call, agrees with find, which takes one key. SetUp opens the index inside the folder
// made by the base fixture, and each test stores its rows, flushes them and only then takes a
// lookup. Rows are built from a single number, so a row handed over for the wrong key shows in its
// stamp, times and title.
class IndexLookup : public vxpfixture::IndexFolderTest {
protected:
    void SetUp() override
    {
        IndexFolderTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so without this check
        // the index would be opened with m_folder still empty.
        if (HasFatalFailure())
            return;
        std::string problem, notice;
        m_index =
            fileindex::FactIndex::open(m_folder + "/index.sqlite", vxpfixture::keysAsIs, problem, notice);
        ASSERT_TRUE(m_index) << problem;
    }
    void TearDown() override
    {
        // The index goes before the base class removes the folder that its file lies in.
        m_index.reset();
        IndexFolderTest::TearDown();
    }

    // A row told apart by its size; with a message when message is set.
    static fileindex::Row rowOfSize(std::int64_t size, bool message)
    {
        fileindex::Row row;
        // Size 4 gives the stamp {7, 104, 4, 1004, 2004}: all but the first value differ from row
        // to row.
        row.stamp = {7, static_cast<std::uint64_t>(100 + size), size, 1000 + size, 2000 + size};
        row.writtenNs = 5000 + size;
        row.readerUid = 42;
        if (message)
            row.message = "bad " + std::to_string(size);
        else
            row.facts.title = "design " + std::to_string(size);
        return row;
    }

    std::unique_ptr<fileindex::FactIndex> m_index;
};

TEST_F(IndexLookup, ARunFindsWhatEachKeyFindsOnItsOwn)
{
    // Rows below two folders, a gap of rows nobody asks for between them,
    // and one with the reader's message.
    const std::map<std::string, std::int64_t> stored{{"k/a", 1}, {"k/b", 2}, {"k/b0", 3}, {"k/d", 4},
                                                     {"k/e", 5}, {"l/a", 6}, {"l/c", 7}};
    // Only k/d gets a message instead of a title, so both kinds of row are compared below.
    for (const auto& [key, size] : stored)
        m_index->store(key, rowOfSize(size, key == "k/d"));
    ASSERT_FALSE(m_index->flush().has_value());
    const std::unique_ptr<fileindex::FactIndex::Lookup> lookup = m_index->lookup();
    ASSERT_TRUE(lookup);

    struct Case {
        const char* name;
        std::vector<std::string> keys; // in increasing order
    };
    const Case cases[] = {
        {"every row and a key without one", {"k/a", "k/b", "k/b0", "k/c", "k/d", "k/e"}},
        {"rows between the keys not asked for", {"k/a", "k/e"}},
        {"keys without rows on either side", {"a", "k/b", "k/c", "z"}},
        {"across folders", {"k/e", "l/a", "l/b", "l/c"}},
        {"a key that starts another", {"k/b"}},
        {"no row at all", {"k/c", "m/a"}},
        {"one key", {"l/c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These views point into c.keys, which outlives the call.
        std::vector<std::string_view> ords(c.keys.begin(), c.keys.end());
        std::map<std::size_t, fileindex::Row> found;
        // The callback gets the key's position in the run, not the key; emplace refuses a position
        // already there, which exposes a row handed over twice.
        ASSERT_TRUE(lookup->findRun(ords, [&](std::size_t i, fileindex::Row&& row) {
            EXPECT_TRUE(found.emplace(i, std::move(row)).second) << "key " << i << " twice";
        }));
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            SCOPED_TRACE(c.keys[i]);
            const std::optional<fileindex::Row> alone = lookup->find(c.keys[i]);
            ASSERT_EQ(found.count(i) == 1, alone.has_value());
            // Checking against what was stored as well catches a mistake that find and findRun
            // share.
            ASSERT_EQ(alone.has_value(), stored.count(c.keys[i]) == 1);
            if (!alone)
                continue;
            const fileindex::Row& row = found.at(i);
            EXPECT_EQ(row.stamp, alone->stamp);
            EXPECT_EQ(row.stamp.size, stored.at(c.keys[i]));
            EXPECT_EQ(row.writtenNs, alone->writtenNs);
            EXPECT_EQ(row.readerUid, alone->readerUid);
            EXPECT_EQ(row.message, alone->message);
            EXPECT_EQ(row.facts.title, alone->facts.title);
        }
    }
}

TEST_F(IndexLookup, ARunOutOfOrderOrEmptyHandsNothingOver)
{
    m_index->store("k/a", rowOfSize(1, false));
    m_index->store("k/b", rowOfSize(2, false));
    ASSERT_FALSE(m_index->flush().has_value());
    const std::unique_ptr<fileindex::FactIndex::Lookup> lookup = m_index->lookup();
    ASSERT_TRUE(lookup);
    // One counter runs through all the calls: it must still be 0 after the refused run and the
    // empty one, then 2 once the same lookup reads a sorted run.
    int handed = 0;
    const auto count = [&](std::size_t, fileindex::Row&&) { ++handed; };
    // Not even the row of k/b, the first key, may be handed over before the run is refused.
    EXPECT_FALSE(lookup->findRun({"k/b", "k/a"}, count));
    EXPECT_TRUE(lookup->findRun({}, count));
    EXPECT_EQ(handed, 0);
    EXPECT_TRUE(lookup->findRun({"k/a", "k/b"}, count));
    EXPECT_EQ(handed, 2);
}

} // namespace
