// index.sharedmapping: connections that read a database through the one
// mapping of its file read what SQLite's own layer reads, while the file
// grows, shrinks or is replaced under its name, or is written and
// checkpointed while they read, and share the mapping only among
// connections of one file.
#include "index/sharedmapping.h"
#include "index/sqlitedb.h"
#include "indexfolder.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using fileindex::Connection;
using fileindex::Statement;

constexpr int rw = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;

class SharedMapping : public vxpfixture::IndexFolderTest {
protected:
    void SetUp() override
    {
        IndexFolderTest::SetUp();
        ASSERT_NE(fileindex::sharedMappingVfs(), nullptr);
    }

    std::string file(const std::string& name) const { return m_folder + "/" + name; }

    // A connection through the shared mapping, mapped as far as it goes.
    static std::unique_ptr<Connection> mapped(const std::string& file)
    {
        auto c = std::make_unique<Connection>("file:" + file + "?vfs=" + fileindex::sharedMappingVfs(), rw);
        c->exec("PRAGMA mmap_size=1099511627776");
        return c;
    }

    // rows rows of about 300 bytes each, numbered from `first`.
    static void fill(Connection& c, int first, int rows)
    {
        c.exec("CREATE TABLE IF NOT EXISTS t(k INTEGER PRIMARY KEY, v BLOB)");
        c.exec("BEGIN");
        Statement s(c, "INSERT INTO t VALUES(?1, ?2)");
        for (int i = first; i < first + rows; ++i) {
            s.reset();
            s.bind(1, i);
            s.bindBlob(2, text(i));
            EXPECT_FALSE(s.step());
        }
        c.exec("COMMIT");
    }

    static std::string text(int i)
    {
        return std::string(280, static_cast<char>('a' + i % 26)) + std::to_string(i);
    }

    // The rows as read: how many, and whether each holds its own text.
    static std::pair<int, bool> read(const Connection& c)
    {
        Statement s(c, "SELECT k, v FROM t ORDER BY k");
        int rows = 0;
        bool right = true;
        while (s.step()) {
            right = right && s.blobView(1) == text(static_cast<int>(s.integer(0)));
            ++rows;
        }
        return {rows, right};
    }
};

// Several connections of one file share its mapping, whatever the log; the
// rows another connection adds past the end mapped, in the log or written
// into the file, are read too.
TEST_F(SharedMapping, ConnectionsOfAFileShareOneMappingAndReadWhatIsAddedPastIt)
{
    struct Case {
        const char* name;
        const char* journal;
        bool checkpoint; // the added rows written into the file before they are read
    };
    const Case cases[] = {
        {"write-ahead log, rows in the log", "WAL", false},
        {"write-ahead log, rows in the file", "WAL", true},
        {"rollback journal", "DELETE", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string f = file("grow" + std::to_string(n++) + ".sqlite");
        {
            Connection plain(f, rw);
            plain.exec((std::string("PRAGMA journal_mode=") + c.journal).c_str());
            fill(plain, 0, 200);
        }
        const fileindex::SharedMappings before = fileindex::sharedMappings();
        std::unique_ptr<Connection> a = mapped(f), b = mapped(f);
        EXPECT_EQ(read(*a), std::make_pair(200, true));
        EXPECT_EQ(read(*b), std::make_pair(200, true));
        EXPECT_EQ(fileindex::sharedMappings().used, before.used + 1);
        {
            // Another process's connection, as SQLite's own layer opens it.
            Connection writer(f, rw);
            fill(writer, 200, 3000);
            if (c.checkpoint)
                writer.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        }
        EXPECT_EQ(read(*a), std::make_pair(3200, true));
        EXPECT_EQ(read(*b), std::make_pair(3200, true));
        a.reset();
        b.reset();
        EXPECT_EQ(fileindex::sharedMappings().used, before.used);
    }
}

// A file that shrinks under a mapping made when it was larger, and grows
// again, is read right by the connection that shrank it and by the one that
// takes the kept mapping up after it.
TEST_F(SharedMapping, AShrunkFileIsReadWithinItsEnd)
{
    const std::string f = file("shrink.sqlite");
    {
        Connection plain(f, rw);
        plain.exec("PRAGMA journal_mode=DELETE");
        fill(plain, 0, 4000);
    }
    const auto size = [&] { return fs::file_size(f); };
    const std::uintmax_t full = size();
    std::unique_ptr<Connection> a = mapped(f);
    EXPECT_EQ(read(*a), std::make_pair(4000, true));
    a->exec("DELETE FROM t WHERE k >= 100; VACUUM");
    ASSERT_LT(size(), full / 4);
    EXPECT_EQ(read(*a), std::make_pair(100, true));
    a.reset();
    // Kept unused, then taken up by the next connection of the file.
    std::unique_ptr<Connection> b = mapped(f);
    EXPECT_EQ(read(*b), std::make_pair(100, true));
    fill(*b, 100, 2000);
    EXPECT_EQ(read(*b), std::make_pair(2100, true));
}

// A file put in the name's place is another file: a connection opened after
// reads it through a mapping of its own, and one opened before reads the
// file it opened.
TEST_F(SharedMapping, AFileReplacedUnderItsNameIsMappedAnew)
{
    const std::string f = file("replaced.sqlite"), other = file("other.sqlite");
    {
        Connection plain(f, rw);
        plain.exec("PRAGMA journal_mode=DELETE");
        fill(plain, 0, 500);
        Connection next(other, rw);
        next.exec("PRAGMA journal_mode=DELETE");
        fill(next, 1000, 700);
    }
    const fileindex::SharedMappings before = fileindex::sharedMappings();
    std::unique_ptr<Connection> old = mapped(f);
    EXPECT_EQ(read(*old), std::make_pair(500, true));
    fs::rename(other, f);
    std::unique_ptr<Connection> now = mapped(f);
    EXPECT_EQ(fileindex::sharedMappings().used, before.used + 2);
    Statement first(*now, "SELECT min(k), count(*) FROM t");
    ASSERT_TRUE(first.step());
    EXPECT_EQ(first.integer(0), 1000);
    EXPECT_EQ(first.integer(1), 700);
    EXPECT_EQ(read(*now), std::make_pair(700, true));
    EXPECT_EQ(read(*old), std::make_pair(500, true));
}

// Mappings no connection uses are kept, but only a few: the oldest unused
// go first.
TEST_F(SharedMapping, AFewUnusedMappingsAreKept)
{
    std::vector<std::string> files;
    for (int i = 0; i < 9; ++i) {
        files.push_back(file("kept" + std::to_string(i) + ".sqlite"));
        Connection plain(files.back(), rw);
        fill(plain, 0, 50);
    }
    const int usedBefore = fileindex::sharedMappings().used;
    for (const std::string& f : files) {
        std::unique_ptr<Connection> c = mapped(f);
        EXPECT_EQ(read(*c), std::make_pair(50, true));
    }
    const fileindex::SharedMappings after = fileindex::sharedMappings();
    EXPECT_EQ(after.used, usedBefore);
    EXPECT_GE(after.kept, 1);
    EXPECT_LE(after.kept, 4);
}

// Readers on threads of their own, each in read transactions through the
// mapping, while another connection adds rows and checkpoints them into the
// file (whose pages the mapping shows as they are written): every read sees
// whole rows, each its own text, and never fewer rows than a read before it.
TEST_F(SharedMapping, ReadsWhileTheFileIsWrittenAndCheckpointedSeeWholeRows)
{
    const std::string f = file("busy.sqlite");
    {
        Connection plain(f, rw);
        plain.exec("PRAGMA journal_mode=WAL");
        fill(plain, 0, 500);
    }
    std::atomic<bool> writing{true};
    std::atomic<int> written{500};
    std::thread writer([&] {
        Connection c(f, rw);
        c.exec("PRAGMA busy_timeout=10000");
        // Bounded: a few hundred rows at a time, each batch checkpointed.
        for (int batch = 0; batch < 12; ++batch) {
            fill(c, written.load(), 300);
            written += 300;
            c.exec("PRAGMA wal_checkpoint(PASSIVE)");
        }
        writing = false;
    });
    struct Seen {
        int reads = 0;
        bool right = true;
        bool neverFewer = true;
    };
    std::vector<Seen> seen(3);
    std::vector<std::thread> readers;
    for (Seen& mine : seen) {
        readers.emplace_back([&f, &writing, &mine] {
            std::unique_ptr<Connection> c = mapped(f);
            c->exec("PRAGMA busy_timeout=10000");
            int last = 0;
            while (writing.load() || mine.reads < 3) {
                c->exec("BEGIN");
                const auto [rows, right] = read(*c);
                c->exec("COMMIT");
                mine.right = mine.right && right;
                mine.neverFewer = mine.neverFewer && rows >= last;
                last = rows;
                ++mine.reads;
            }
        });
    }
    writer.join();
    for (std::thread& t : readers)
        t.join();
    for (const Seen& mine : seen) {
        EXPECT_GE(mine.reads, 3);
        EXPECT_TRUE(mine.right);
        EXPECT_TRUE(mine.neverFewer);
    }
    std::unique_ptr<Connection> after = mapped(f);
    EXPECT_EQ(read(*after), std::make_pair(written.load(), true));
}

} // namespace
