#include "io/bytecursor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using vexa::ByteCursor;

TEST(ByteCursor, ReadsLittleEndianValuesOfEachWidth)
{
    const std::vector<unsigned char> b = {
        0x01, 0x02,                                      // i16 0x0201
        0xFE, 0xFF, 0xFF, 0xFF,                          // i32 -2
        0x00, 0x00, 0xC0, 0x3F,                          // f32 1.5
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0xC0,  // f64 -2.5
        0xFF,                                            // i8 -1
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

} // namespace
