// index.writer: the rows handed to the index's writer come back whole,
// each value in its own column, however many there are and in whatever
// order they come; of two rows stored for one key the later stays, in a
// new index and in one that existed.
#include "index/factindex.h"
#include "index/searchcolumns.h"
#include "index/sqlitedb.h"
#include "keysasis.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <sqlite3.h>

namespace {

namespace fs = std::filesystem;

class IndexWriter : public ::testing::Test {
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/vxp-index-writer-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        m_folder = folder;
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::unique_ptr<fileindex::FactIndex> open(const std::string& file) const
    {
        std::string problem, notice;
        auto index = fileindex::FactIndex::open(file, vxpfixture::keysAsIs, problem, notice);
        EXPECT_TRUE(index) << problem;
        return index;
    }

    // The row of number n, version v: every value told apart by both, a
    // message for every seventh, facts whose searched values differ from
    // row to row otherwise.
    static fileindex::Row rowOf(int n, int v)
    {
        fileindex::Row row;
        const std::int64_t id = n * 10 + v;
        row.stamp = {static_cast<std::uint64_t>(7 + id), static_cast<std::uint64_t>(100 + id), 1000 + id,
                     2000 + id, 3000 + id};
        row.writtenNs = 4000 + id;
        row.readerUid = static_cast<std::uint32_t>(5000 + id);
        if (n % 7 == 3) {
            row.message = "bad " + std::to_string(id);
            return row;
        }
        search::Facts& f = row.facts;
        f.title = "design " + std::to_string(id);
        f.hasEnds = true;
        f.objectFinite = n % 2 == 0;
        f.imageFinite = n % 3 == 0;
        f.objectSize = 1.0 + 0.5 * static_cast<double>(id);
        f.objectPosition = -10.0 - static_cast<double>(id);
        f.imageSize = 2.0 + 0.25 * static_cast<double>(id);
        f.imageDistance = 30.0 + static_cast<double>(id);
        f.paraxial.backFocalLength = 50.0 + static_cast<double>(id);
        f.paraxial.magnification = -0.01 * static_cast<double>(id);
        f.stopKind = n % 5 == 0 ? std::optional<char>() : std::optional<char>('d');
        f.aperture = 3.0 + 0.1 * static_cast<double>(id);
        f.lensCount = static_cast<int>(id % 13);
        f.spacesLength = 20.0 + static_cast<double>(id);
        f.axialLength = 40.0 + static_cast<double>(id);
        f.minWavelength = n % 11 == 0 ? std::nan("") : 0.4 + 1e-4 * static_cast<double>(id);
        f.maxWavelength = 0.7 + 1e-4 * static_cast<double>(id);
        return row;
    }

    static std::string keyOf(int n)
    {
        char key[32];
        std::snprintf(key, sizeof key, "k/%06d", n);
        return key;
    }

    // Every row of file, as the database holds it, against the row
    // expected for each key: its stamp, times, message, facts and every
    // searched column, NULL where the value is none.
    void expectRows(const std::string& file, const std::map<std::string, fileindex::Row>& expected) const
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        std::string sql = "SELECT ord, path, device, inode, size, mtime, ctime, written, reader, message";
        for (const char* c : fileindex::searchedColumns)
            sql += std::string(", ") + c;
        sql += " FROM files ORDER BY ord";
        sqlite3_stmt* s = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        const auto text = [&](int column) {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(s, column));
            return std::string(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(s, column)));
        };
        auto want = expected.begin();
        int rc = SQLITE_ROW;
        for (; want != expected.end() && (rc = sqlite3_step(s)) == SQLITE_ROW; ++want) {
            SCOPED_TRACE(want->first);
            ASSERT_EQ(text(0), want->first);
            const fileindex::Row& row = want->second;
            EXPECT_EQ(text(1), want->first);
            EXPECT_EQ(static_cast<std::uint64_t>(sqlite3_column_int64(s, 2)), row.stamp.device);
            EXPECT_EQ(static_cast<std::uint64_t>(sqlite3_column_int64(s, 3)), row.stamp.inode);
            EXPECT_EQ(sqlite3_column_int64(s, 4), row.stamp.size);
            EXPECT_EQ(sqlite3_column_int64(s, 5), row.stamp.mtimeNs);
            EXPECT_EQ(sqlite3_column_int64(s, 6), row.stamp.ctimeNs);
            EXPECT_EQ(sqlite3_column_int64(s, 7), row.writtenNs);
            EXPECT_EQ(sqlite3_column_int64(s, 8), static_cast<std::int64_t>(row.readerUid));
            EXPECT_EQ(sqlite3_column_type(s, 9) == SQLITE_NULL, !row.message.has_value());
            if (row.message) {
                EXPECT_EQ(text(9), *row.message);
            }
            const auto values = fileindex::searchedValues(row.facts);
            for (std::size_t i = 0; i < fileindex::searchedCount; ++i) {
                SCOPED_TRACE(fileindex::searchedColumns[i]);
                const int column = 10 + static_cast<int>(i);
                if (row.message || std::isnan(values[i]))
                    EXPECT_EQ(sqlite3_column_type(s, column), SQLITE_NULL);
                else
                    EXPECT_EQ(sqlite3_column_double(s, column), values[i]);
            }
        }
        EXPECT_EQ(want, expected.end()) << "a key stored has no row";
        if (rc == SQLITE_ROW) {
            EXPECT_EQ(sqlite3_step(s), SQLITE_DONE) << "a row no key was stored for";
        }
        sqlite3_finalize(s);
        sqlite3_close(db);
        // The facts come back as stored, through the index's own lookup.
        auto index = open(file);
        ASSERT_TRUE(index);
        auto lookup = index->lookup();
        ASSERT_TRUE(lookup);
        for (const auto& [key, row] : expected) {
            SCOPED_TRACE(key);
            const std::optional<fileindex::Row> found = lookup->find(key);
            ASSERT_TRUE(found);
            EXPECT_EQ(found->stamp, row.stamp);
            EXPECT_EQ(found->message, row.message);
            EXPECT_EQ(found->facts.title, row.facts.title);
            EXPECT_EQ(found->facts.paraxial.backFocalLength, row.facts.paraxial.backFocalLength);
            EXPECT_EQ(found->facts.lensCount, row.facts.lensCount);
        }
    }

    std::string m_folder;
};

TEST_F(IndexWriter, RowsComeBackWholeInAnyNumberAndOrder)
{
    struct Case {
        const char* name;
        int rows;
        bool existing;   // stored into an index that was put in place before
        int storedTwice; // every so many keys get a second row, stored later
    };
    // Counts on either side of the rows one statement writes, and more than
    // one transaction's worth.
    const Case cases[] = {
        {"one row, new index", 1, false, 0},
        {"a few rows, new index", 31, false, 0},
        {"32 rows, new index", 32, false, 0},
        {"33 rows, existing index", 33, true, 0},
        {"many rows with keys stored twice, new index", 5000, false, 3},
        {"many rows with keys stored twice, existing index", 2101, true, 4},
        {"keys stored twice among few rows, existing index", 40, true, 1},
    };
    int caseNumber = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = m_folder + "/index" + std::to_string(caseNumber++) + ".sqlite";
        std::map<std::string, fileindex::Row> expected;
        if (c.existing) {
            // A row of its own, before the case's, as a search before left it.
            auto index = open(file);
            ASSERT_TRUE(index);
            const fileindex::Row row = rowOf(999999, 0);
            index->store(keyOf(999999), row);
            expected.emplace(keyOf(999999), row);
            ASSERT_FALSE(index->flush().has_value());
            bool lost = false;
            ASSERT_FALSE(index->complete(lost).has_value());
            ASSERT_FALSE(lost);
        }
        // The keys in an order of their own, as the workers hand them over,
        // then the second rows of some of them.
        std::vector<int> numbers(static_cast<std::size_t>(c.rows));
        for (int n = 0; n < c.rows; ++n)
            numbers[static_cast<std::size_t>(n)] = n;
        std::mt19937 random(static_cast<unsigned>(c.rows));
        std::shuffle(numbers.begin(), numbers.end(), random);
        std::vector<std::pair<int, int>> stores; // number, version
        for (int n : numbers)
            stores.emplace_back(n, 0);
        if (c.storedTwice > 0)
            for (int n : numbers)
                if (n % c.storedTwice == 0)
                    stores.emplace_back(n, 1);
        {
            auto index = open(file);
            ASSERT_TRUE(index);
            for (const auto& [n, v] : stores) {
                index->store(keyOf(n), rowOf(n, v));
                expected[keyOf(n)] = rowOf(n, v);
            }
            ASSERT_FALSE(index->flush().has_value());
            bool lost = false;
            ASSERT_FALSE(index->complete(lost).has_value());
            ASSERT_FALSE(lost);
        }
        expectRows(file, expected);
    }
}

} // namespace
