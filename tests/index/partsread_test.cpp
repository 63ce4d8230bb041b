// index.partsread: the rows a search from the index alone reads on several
// threads, part after part, are the rows its filter selects, each once and in
// key order, whatever the number of threads, the rows in the range looked up
// and where they lie; with the indexes made for such searches and without.
#include "index/factindex.h"
#include "index/searchcolumns.h"
#include "index/sharedmapping.h"
#include "indexfolder.h"
#include "keysasis.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What a stored row is: a reader's message, or a system of the photographic
// tab's kind or of another, with a focal length or none.
struct Stored {
    bool message = false;
    bool photoKind = true;
    double focal = 0.0; // NaN for none
};

// The keys of a read in parts, put together as a search from the index
// alone puts its parts' lines together: each slot's keys, in the order the
// parts end.
struct PartsRead {
    explicit PartsRead(int inHand) : slots(static_cast<std::size_t>(inHand)) {}
    // With m held.
    void add(int slot, std::string_view key) { slots.at(static_cast<std::size_t>(slot)).emplace_back(key); }
    void partDone(int slot)
    {
        const std::lock_guard lock(m);
        std::vector<std::string>& part = slots.at(static_cast<std::size_t>(slot));
        read.insert(read.end(), part.begin(), part.end());
        part.clear();
    }
    std::mutex m;
    std::vector<std::vector<std::string>> slots;
    std::vector<std::string> read;
};

class IndexPartsRead : public vxpfixture::IndexFolderTest {
protected:
    // An index of `rows` rows below "t", in folders of unlike sizes; every
    // inRangeEvery-th row with facts has a focal length of 50, the others
    // lie outside 40 to 60 or have none.
    std::unique_ptr<fileindex::FactIndex> make(const std::string& name, int rows, int inRangeEvery,
                                               bool forQueries)
    {
        std::string problem, notice;
        std::unique_ptr<fileindex::FactIndex> index =
            fileindex::FactIndex::open(m_folder + "/" + name, vxpfixture::keysAsIs, problem, notice);
        EXPECT_TRUE(index) << problem;
        if (!index)
            return nullptr;
        m_stored.clear();
        for (int i = 0; i < rows; ++i) {
            // Folders of 1 to 40 rows, a few levels deep.
            const int folder = i / 40 + (i % 40 < i / 40 % 7 ? 0 : 1000);
            const std::string key = "t/" + std::to_string(folder % 5) + "/" + std::to_string(folder) + "/" +
                                    std::to_string(100000 + i);
            Stored s;
            s.message = i % 9 == 4;
            s.photoKind = i % 13 != 6;
            s.focal = i % 11 == 3             ? std::numeric_limits<double>::quiet_NaN()
                      : i % inRangeEvery == 0 ? 50.0
                                              : (i % 2 == 0 ? 10.0 : 90.0) + i % 17;
            fileindex::Row row;
            row.stamp = {1, static_cast<std::uint64_t>(i), i, 1000 + i, 2000 + i};
            if (s.message) {
                row.message = "bad " + std::to_string(i);
            } else {
                row.facts.title = "design " + std::to_string(i);
                row.facts.hasEnds = true;
                row.facts.imageFinite = s.photoKind;
                row.facts.paraxial.backFocalLength = s.focal;
            }
            index->store(key, std::move(row));
            m_stored.emplace(key, s);
        }
        EXPECT_FALSE(index->flush().has_value());
        if (forQueries)
            index->indexForQueries();
        return index;
    }

    // The keys below `folder` the photographic tab's rows with a focal
    // length from 40 to 60 can be: its kind with that length or none, and
    // the reader's messages.
    std::vector<std::string> expected(const std::string& folder) const
    {
        std::vector<std::string> keys;
        for (const auto& [key, s] : m_stored) {
            if (key.compare(0, folder.size() + 1, folder + "/") != 0)
                continue;
            if (s.message || (s.photoKind && (std::isnan(s.focal) || (s.focal >= 40 && s.focal <= 60))))
                keys.push_back(key);
        }
        return keys;
    }

    std::map<std::string, Stored> m_stored; // in key order
};

TEST_F(IndexPartsRead, EveryThreadCountReadsTheSelectedRowsInKeyOrder)
{
    const fileindex::RowFilter filter =
        *fileindex::rowFilter(search::Criteria{search::PhotoCriteria{search::Range{40.0, 60.0}, {}, {}}});
    ASSERT_TRUE(filter.lookup);
    struct Case {
        const char* name;
        int rows;
        int inRangeEvery;
        bool forQueries;
    };
    // Ranges of a few rows, fewer than the parts of several threads and
    // about as many, and of most rows; an index made by a search, without
    // the indexes the lookup reads.
    const Case cases[] = {
        {"few in the range", 600, 97, true},
        {"about as many as the parts", 700, 23, true},
        {"many in the range", 900, 3, true},
        {"most in the range", 500, 1, true},
        {"without the indexes", 700, 3, false},
        {"one row", 1, 1, true},
        // Ranges of rows enough for several threads, few of them selected,
        // with the indexes and without.
        {"few in a range of many rows", 9000, 97, true},
        {"without the indexes, many rows", 9000, 3, false},
        // More than a lookup holds the keys of: the threads started for
        // them read parts cut otherwise.
        {"more in the range than are held", 22000, 1, true},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<fileindex::FactIndex> db =
            make("index" + std::to_string(index++) + ".sqlite", c.rows, c.inRangeEvery, c.forQueries);
        ASSERT_TRUE(db);
        for (const std::string& folder : {std::string("t"), std::string("t/2")}) {
            SCOPED_TRACE(folder);
            const std::vector<std::string> want = expected(folder);
            std::vector<std::string> alone;
            db->forEachBelow(
                folder, [&](std::string_view key, fileindex::Row*) { alone.emplace_back(key); }, &filter);
            EXPECT_EQ(alone, want);
            for (const int threads : {2, 3, 4, 8, 15}) {
                SCOPED_TRACE(threads);
                const int inHand = 4 * threads;
                PartsRead parts(inHand);
                bool rowsRight = true;
                db->forEachBelowInParts(
                    folder,
                    [&](int slot, std::string_view key, fileindex::Row* row) {
                        const std::lock_guard lock(parts.m);
                        const Stored& s = m_stored.at(std::string(key));
                        rowsRight = rowsRight && row && row->message.has_value() == s.message;
                        parts.add(slot, key);
                    },
                    [&](int slot) { parts.partDone(slot); }, threads, inHand, &filter);
                EXPECT_TRUE(rowsRight);
                EXPECT_EQ(parts.read, want);
            }
        }
    }
}

// Threads pay off only for a thousand rows or so each: a range of a few
// hundred rows is read on the calling thread alone, one of many rows on
// others too; with a filter that looks its rows up and with none.
TEST_F(IndexPartsRead, AFewRowsAreReadOnTheCallingThreadAlone)
{
    const fileindex::RowFilter lookup =
        *fileindex::rowFilter(search::Criteria{search::PhotoCriteria{search::Range{40.0, 60.0}, {}, {}}});
    struct Case {
        const char* name;
        int rows;
        const fileindex::RowFilter* filter;
        bool onOthers;
    };
    const Case cases[] = {
        {"a few hundred rows", 700, nullptr, false},
        {"a few hundred rows looked up", 700, &lookup, false},
        {"many rows", 9000, nullptr, true},
        {"many rows looked up", 9000, &lookup, true},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<fileindex::FactIndex> db =
            make("alone" + std::to_string(index++) + ".sqlite", c.rows, 3, true);
        ASSERT_TRUE(db);
        std::vector<std::string> want;
        db->forEachBelow(
            "t", [&](std::string_view key, fileindex::Row*) { want.emplace_back(key); }, c.filter);
        ASSERT_FALSE(want.empty());
        const int threads = 8, inHand = 4 * threads;
        PartsRead parts(inHand);
        std::set<std::thread::id> readers;
        db->forEachBelowInParts(
            "t",
            [&](int slot, std::string_view key, fileindex::Row*) {
                const std::lock_guard lock(parts.m);
                readers.insert(std::this_thread::get_id());
                parts.add(slot, key);
            },
            [&](int slot) { parts.partDone(slot); }, threads, inHand, c.filter);
        EXPECT_EQ(parts.read, want);
        const bool others = readers != std::set<std::thread::id>{std::this_thread::get_id()};
        EXPECT_EQ(others, c.onOthers);
    }
}

// An index opened to read, as a search from the index alone opens it, reads
// the same rows on its threads, all of them through one mapping of the file.
TEST_F(IndexPartsRead, AnIndexOpenedToReadSharesOneMappingAmongItsThreads)
{
    const fileindex::RowFilter lookup =
        *fileindex::rowFilter(search::Criteria{search::PhotoCriteria{search::Range{40.0, 60.0}, {}, {}}});
    const std::string file = m_folder + "/toread.sqlite";
    {
        std::unique_ptr<fileindex::FactIndex> made = make("toread.sqlite", 9000, 3, true);
        ASSERT_TRUE(made);
        bool lost = true;
        EXPECT_FALSE(made->complete(lost).has_value());
        EXPECT_FALSE(lost);
    }
    const int usedBefore = fileindex::sharedMappings().used;
    std::string problem, notice;
    std::unique_ptr<fileindex::FactIndex> db =
        fileindex::FactIndex::openToRead(file, vxpfixture::keysAsIs, problem, notice);
    ASSERT_TRUE(db) << problem;
    EXPECT_TRUE(db->readOnly());
    for (const fileindex::RowFilter* filter : {&lookup, static_cast<const fileindex::RowFilter*>(nullptr)}) {
        SCOPED_TRACE(filter ? "looked up" : "every row");
        std::vector<std::string> want;
        if (filter) {
            want = expected("t");
        } else {
            for (const auto& entry : m_stored)
                want.push_back(entry.first);
        }
        for (const int threads : {2, 8}) {
            SCOPED_TRACE(threads);
            const int inHand = 4 * threads;
            PartsRead parts(inHand);
            bool rowsRight = true;
            std::set<std::thread::id> readers;
            int mappedWhileRead = -1;
            db->forEachBelowInParts(
                "t",
                [&](int slot, std::string_view key, fileindex::Row* row) {
                    const std::lock_guard lock(parts.m);
                    const Stored& s = m_stored.at(std::string(key));
                    // Each row's own facts: its title holds its number.
                    const int i = std::stoi(std::string(key.substr(key.rfind('/') + 1))) - 100000;
                    rowsRight = rowsRight && row && row->message.has_value() == s.message &&
                                (s.message || row->facts.title == "design " + std::to_string(i));
                    readers.insert(std::this_thread::get_id());
                    if (parts.read.size() > 100 && mappedWhileRead < 0)
                        mappedWhileRead = fileindex::sharedMappings().used;
                    parts.add(slot, key);
                },
                [&](int slot) { parts.partDone(slot); }, threads, inHand, filter);
            EXPECT_TRUE(rowsRight);
            EXPECT_EQ(parts.read, want);
            EXPECT_GT(readers.size(), 1u);
            EXPECT_EQ(mappedWhileRead, usedBefore + 1);
        }
    }
    db.reset();
    EXPECT_EQ(fileindex::sharedMappings().used, usedBefore);
}

} // namespace
