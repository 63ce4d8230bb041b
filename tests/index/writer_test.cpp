// index.writer: the rows handed to the index's writer come back whole,
// each value in its own column, however many there are and in whatever
// order they come; of two rows stored for one key the later stays, in a
// new index and in one that existed.
#include "index/factindex.h"
#include "index/searchcolumns.h"
#include "index/sqlitedb.h"
#include "indexfolder.h"
#include "keysasis.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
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

class IndexWriter : public vxpfixture::IndexFolderTest {
protected:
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
        std::string sql = "SELECT ord, path, message";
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
            EXPECT_EQ(sqlite3_column_type(s, 2) == SQLITE_NULL, !row.message.has_value());
            if (row.message) {
                EXPECT_EQ(text(2), *row.message);
            }
            const auto values = fileindex::searchedValues(row.facts);
            for (std::size_t i = 0; i < fileindex::searchedCount; ++i) {
                SCOPED_TRACE(fileindex::searchedColumns[i]);
                const int column = 3 + static_cast<int>(i);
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
        // The stamps and facts come back as stored, through the index's own
        // lookup.
        auto index = open(file);
        ASSERT_TRUE(index);
        auto lookup = index->lookup();
        ASSERT_TRUE(lookup);
        for (const auto& [key, row] : expected) {
            SCOPED_TRACE(key);
            const std::optional<fileindex::Row> found = lookup->find(key);
            ASSERT_TRUE(found);
            EXPECT_EQ(found->stamp, row.stamp);
            EXPECT_EQ(found->writtenNs, row.writtenNs);
            EXPECT_EQ(found->readerUid, row.readerUid);
            EXPECT_EQ(found->message, row.message);
            EXPECT_EQ(found->facts.title, row.facts.title);
            EXPECT_EQ(found->facts.paraxial.backFocalLength, row.facts.paraxial.backFocalLength);
            EXPECT_EQ(found->facts.lensCount, row.facts.lensCount);
        }
    }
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

TEST_F(IndexWriter, StampsAtTheEdgesOfTheirRangeComeBackAndCutOnesAreNoRow)
{
    const std::string file = m_folder + "/edges.sqlite";
    constexpr std::uint64_t most = ~std::uint64_t{0};
    constexpr std::int64_t least = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t greatest = std::numeric_limits<std::int64_t>::max();
    struct Case {
        const char* name;
        fileindex::FileStamp stamp;
        std::int64_t writtenNs;
        std::uint32_t readerUid;
    };
    const Case cases[] = {
        {"all zero", {0, 0, 0, 0, 0}, 0, 0},
        {"one byte's worth and one past it", {127, 128, 127, 128, 16383}, 16384, 127},
        {"the largest numbers", {most, most, greatest, greatest, greatest}, greatest, 0xffffffffu},
        {"negative numbers", {1, 2, -1, least, -1000000007}, least, 1},
        {"times to the nanosecond",
         {2049, 1234567, 4096, 1735000000123456789, 1735000000987654321},
         1735000001000000001,
         1000},
    };
    std::map<std::string, fileindex::Row> stored;
    {
        auto index = open(file);
        ASSERT_TRUE(index);
        int n = 0;
        for (const Case& c : cases) {
            fileindex::Row row;
            row.stamp = c.stamp;
            row.writtenNs = c.writtenNs;
            row.readerUid = c.readerUid;
            row.message = c.name;
            index->store(keyOf(n), row);
            stored.emplace(keyOf(n++), row);
        }
        // Rows to be damaged below, and one past them, each as the last case's.
        for (n = 100; n < 107; ++n) {
            fileindex::Row row = stored.at(keyOf(4));
            index->store(keyOf(n), row);
            stored.emplace(keyOf(n), row);
        }
        ASSERT_FALSE(index->flush().has_value());
        bool lost = false;
        ASSERT_FALSE(index->complete(lost).has_value());
    }
    expectRows(file, stored);

    // A stamp cut short, run on, or with a number past 64 bits is no row:
    // its file is read again.
    const char* const damaged[] = {"x''",
                                   "x'80'",
                                   "x'0102030405'",
                                   "x'0102030405060708'",
                                   "x'01020304050607ffffffffffffffffffff7f'",
                                   "x'ffffffffffffffffff7f020304050607'"};
    int n = 100;
    for (const char* bytes : damaged) {
        SCOPED_TRACE(bytes);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        const std::string sql = std::string("UPDATE files SET stamp = ") + bytes + " WHERE ord = CAST('" +
                                keyOf(n) + "' AS BLOB)";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        EXPECT_EQ(sqlite3_changes(db), 1);
        sqlite3_close(db);
        auto index = open(file);
        ASSERT_TRUE(index);
        auto lookup = index->lookup();
        ASSERT_TRUE(lookup);
        EXPECT_FALSE(lookup->find(keyOf(n)).has_value());
        // The next, not damaged yet, still is.
        EXPECT_TRUE(lookup->find(keyOf(n + 1)).has_value());
        ++n;
    }
}

} // namespace
