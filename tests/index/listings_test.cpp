// index.listings: of two writers of one index, the one whose listing began
// later decides, whatever order their commits come in. Its row is not
// replaced by the earlier one's; once it marks a folder, the earlier one
// neither writes nor drops a row below that folder, nor moves its mark; and
// the earlier one's end drops no row the later one stored.
#include "index/factindex.h"
#include "keysasis.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fileindex::KeyOrder& order = vxpfixture::keysAsIs;

// A folder with an index in place, as after a first search: every writer
// opens it there.
class PlacedIndex {
public:
    PlacedIndex()
    {
        std::string dir = (fs::temp_directory_path() / "vxp-listings-XXXXXX").string();
        if (::mkdtemp(dir.data()) == nullptr)
            return;
        m_dir = dir;
        std::unique_ptr<fileindex::FactIndex> first = open();
        bool lost = true;
        m_valid = first && !first->complete(lost) && !lost;
    }
    ~PlacedIndex()
    {
        if (!m_dir.empty())
            fs::remove_all(m_dir);
    }
    bool valid() const { return m_valid; }

    std::unique_ptr<fileindex::FactIndex> open() const
    {
        std::string problem, notice;
        auto index = fileindex::FactIndex::open(m_dir + "/index.sqlite", order, problem, notice);
        EXPECT_TRUE(index) << problem;
        return index;
    }

    // The message of key's row, or "none".
    std::string messageOf(const std::string& key) const
    {
        auto index = open();
        auto lookup = index ? index->lookup() : nullptr;
        if (!lookup)
            return "no lookup";
        const std::optional<fileindex::Row> row = lookup->find(key);
        return row && row->message ? *row->message : "none";
    }

private:
    std::string m_dir;
    bool m_valid = false;
};

void store(fileindex::FactIndex& index, const std::string& key, const std::string& message)
{
    fileindex::Row row;
    row.stamp = {1, 2, 3, 4, 5};
    row.message = message;
    index.store(key, row);
    ASSERT_EQ(index.flush(), std::nullopt);
}

// A listing that lists these keys.
fileindex::FactIndex::ListAll listing(std::vector<std::string> keys)
{
    return [keys](const std::function<void(const std::string&)>& keep) {
        for (const std::string& k : keys)
            keep(k);
    };
}

TEST(Listings, TheRowsOfTheListingBegunLaterStay)
{
    struct Case {
        const char* name;
        const char* marked; // by the later writer after its row, before the earlier one's; null for none
        const char* key;    // the earlier writer's row, stored last
        const char* kept;   // what the row of key says then
    };
    const Case cases[] = {
        {"the later row of the same file, nothing marked", nullptr, "/t/a", "later"},
        {"a file the later one did not store, nothing marked", nullptr, "/t/b", "earlier"},
        {"below the folder it marked", "/t", "/t/b", "none"},
        {"below a subfolder of the folder it marked", "/t", "/t/s/b", "none"},
        {"in the subfolder it marked", "/t/s", "/t/s/b", "none"},
        {"beside the subfolder it marked", "/t/s", "/t/b", "earlier"},
        {"below another folder", "/u", "/t/b", "earlier"},
        {"a folder whose name begins with the marked one's", "/t", "/tt/b", "earlier"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlacedIndex placed;
        ASSERT_TRUE(placed.valid());
        std::unique_ptr<fileindex::FactIndex> earlier = placed.open();
        std::unique_ptr<fileindex::FactIndex> later = placed.open();
        ASSERT_TRUE(earlier && later);
        EXPECT_LT(earlier->listing(), later->listing());
        store(*later, "/t/a", "later");
        if (c.marked)
            later->markRefreshed(c.marked, 100);
        store(*earlier, c.key, "earlier");
        earlier.reset();
        later.reset();
        EXPECT_EQ(placed.messageOf(c.key), c.kept);
        EXPECT_EQ(placed.messageOf("/t/a"), "later");
    }
}

TEST(Listings, TheEndOfTheListingBegunEarlierLeavesTheLaterOnes)
{
    const PlacedIndex placed;
    ASSERT_TRUE(placed.valid());
    std::unique_ptr<fileindex::FactIndex> oldest = placed.open();
    ASSERT_TRUE(oldest);
    store(*oldest, "/t/gone", "oldest");
    store(*oldest, "/t/s/gone", "oldest");
    oldest.reset();
    // Neither sees the files gone; the earlier one lists nothing at all.
    const fileindex::FactIndex::ListAll seenLater = listing({"/t/new", "/t/s/new", "/t/other"});
    const fileindex::FactIndex::ListAll seenEarlier = listing({});
    const auto leftOver = [] { return true; };

    std::unique_ptr<fileindex::FactIndex> earlier = placed.open();
    std::unique_ptr<fileindex::FactIndex> later = placed.open();
    ASSERT_TRUE(earlier && later);
    store(*later, "/t/new", "later");
    store(*later, "/t/s/new", "later");
    // The later one ends for a subfolder first: the earlier one's end for
    // the whole folder, whatever its counts say, drops what it did not see
    // outside that subfolder, and of that only the rows of listings begun
    // before its own.
    EXPECT_EQ(later->endListing("/t/s", 200, leftOver, seenLater).dropped, 1);
    const fileindex::FactIndex::Ending ending = earlier->endListing(
        "/t", 100, [] { return false; }, seenEarlier);
    EXPECT_FALSE(ending.superseded);
    EXPECT_EQ(ending.dropped, 1);
    EXPECT_EQ(earlier->refreshedAt("/t"), 100);
    EXPECT_EQ(earlier->refreshedAt("/t/s"), 200);
    // The later one then ends for the whole folder; the earlier one, ending
    // for the subfolder, finds it decided: nothing dropped, the later mark kept.
    store(*later, "/t/other", "later");
    EXPECT_EQ(later->endListing("/t", 300, leftOver, seenLater).dropped, 0);
    const fileindex::FactIndex::Ending again = earlier->endListing("/t/s", 150, leftOver, seenEarlier);
    EXPECT_TRUE(again.superseded);
    EXPECT_EQ(again.dropped, 0);
    EXPECT_EQ(earlier->refreshedAt("/t/s"), 300);
    earlier.reset();
    later.reset();

    EXPECT_EQ(placed.messageOf("/t/gone"), "none");
    EXPECT_EQ(placed.messageOf("/t/s/gone"), "none");
    EXPECT_EQ(placed.messageOf("/t/new"), "later");
    EXPECT_EQ(placed.messageOf("/t/s/new"), "later");
    EXPECT_EQ(placed.messageOf("/t/other"), "later");
}

} // namespace
