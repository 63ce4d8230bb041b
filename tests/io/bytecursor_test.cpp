#include "io/bytecursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace {

using io::ByteCursor;

TEST(ByteCursor, ReadsLittleEndianValuesOfEachWidth)
{
    const std::vector<unsigned char> b = {
        0x01, 0x02,                                     // i16 0x0201
        0xFE, 0xFF, 0xFF, 0xFF,                         // i32 -2
        0x00, 0x00, 0xC0, 0x3F,                         // f32 1.5
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0xC0, // f64 -2.5
        0xFF,                                           // i8 -1
    };
    ByteCursor c(b.data(), b.size());
    EXPECT_EQ(c.i16(), 0x0201);
    EXPECT_EQ(c.i32(), -2);
    EXPECT_EQ(c.f32(), 1.5f);
    EXPECT_EQ(c.f64(), -2.5);
    EXPECT_EQ(c.i8(), -1);
    EXPECT_TRUE(c.atEnd());
}

TEST(ByteCursor, BytesPastTheEndReadAsZero)
{
    const std::vector<unsigned char> b = {0x11, 0x22, 0x33};
    ByteCursor c(b.data(), b.size());
    // The three bytes there, then one zero byte.
    EXPECT_EQ(c.u32(), 0x00332211u);
    EXPECT_EQ(c.u64(), 0u);
    EXPECT_EQ(c.f64(), 0.0);
    EXPECT_EQ(c.position(), 4u + 8u + 8u);
}

TEST(ByteCursor, SkipsFarWithoutWrappingAround)
{
    const std::vector<unsigned char> b = {1, 2, 3, 4};
    ByteCursor c(b.data(), b.size());
    c.skip(1);
    EXPECT_EQ(c.u8(), 2);
    c.skip(~std::uint64_t{0});
    c.skip(100);
    EXPECT_TRUE(c.atEnd());
    EXPECT_EQ(c.u32(), 0u);
}

// A file handed out a few bytes at a time, as a source does; it may hold
// fewer bytes than the cursor was told.
class PieceSource : public io::ByteSource {
public:
    PieceSource(std::vector<unsigned char> bytes, std::size_t piece)
        : m_bytes(std::move(bytes)), m_piece(piece)
    {
    }
    std::span<const unsigned char> bytesFrom(std::uint64_t offset) override
    {
        ++calls;
        if (offset >= m_bytes.size())
            return {};
        m_copy.assign(m_bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                      m_bytes.begin() +
                          static_cast<std::ptrdiff_t>(std::min(m_bytes.size(), offset + m_piece)));
        return m_copy; // a buffer of its own, overwritten by the next call
    }
    int calls = 0;

private:
    std::vector<unsigned char> m_bytes;
    std::size_t m_piece;
    std::vector<unsigned char> m_copy;
};

// The same reads and skips over the bytes in memory and over a source that
// gives them in pieces of every size: values that straddle pieces, skips
// that land inside, past and back into the held piece.
TEST(ByteCursor, SourceGivesTheSameValuesAsMemory)
{
    std::vector<unsigned char> b(200);
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<unsigned char>(i * 37 + 11);
    const auto walk = [](ByteCursor& c) {
        std::vector<std::uint64_t> values;
        for (int round = 0; round < 6; ++round) {
            values.push_back(c.u8());
            values.push_back(static_cast<std::uint64_t>(c.i16()));
            values.push_back(c.u32());
            values.push_back(c.u64());
            c.skip(static_cast<std::uint64_t>(round * 9));
            values.push_back(std::bit_cast<std::uint64_t>(c.f64()));
        }
        c.skip(150);
        values.push_back(c.u64()); // past the end: zeros
        values.push_back(c.atEnd());
        return values;
    };
    ByteCursor memory(b.data(), b.size());
    const std::vector<std::uint64_t> expected = walk(memory);
    for (const std::size_t piece : {1, 2, 3, 7, 8, 64, 500}) {
        PieceSource source(b, piece);
        ByteCursor fetched(b.size(), source);
        EXPECT_EQ(walk(fetched), expected) << "pieces of " << piece;
    }
}

// A file that shrank after it was measured ends where the source ends.
TEST(ByteCursor, FileThatEndsSoonerReadsAsZerosFromThere)
{
    PieceSource source({1, 2, 3, 4, 5, 6}, 4);
    ByteCursor c(100, source);
    EXPECT_EQ(c.u32(), 0x04030201u);
    EXPECT_EQ(c.u32(), 0x00000605u);
    EXPECT_TRUE(c.atEnd());
    EXPECT_EQ(c.size(), 6u);
    const int calls = source.calls;
    EXPECT_EQ(c.u64(), 0u);
    EXPECT_EQ(source.calls, calls) << "nothing more is asked once the end is known";
}

} // namespace
