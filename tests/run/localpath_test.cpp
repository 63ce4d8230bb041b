// run.localpath: file names from bytes to QString and back without loss.
#include "run/localpath.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

struct Case {
    const char* name;
    std::string bytes;
    bool validUtf8; // then the text is what QString::fromUtf8 gives
};

const Case kCases[] = {
    {"ASCII", "lens/a.vxp", true},
    {"Cyrillic", "\xD0\x9B\xD0\xB8\xD0\xBD\xD0\xB7\xD0\xB0.vxp", true}, // Линза.vxp
    {"outside the BMP", "\xF0\x9F\x94\xAD.vxp", true},
    {"three-byte characters", "\xE2\x82\xAC \xE6\xBC\xA2.vxp", true}, // "€ 漢.vxp"
    {"every width and a kept byte in one name", "a\xD0\x9B\xE2\x82\xAC\xF0\x9F\x94\xAD\xFF.vxp", false},
    {"Latin-1 bytes", "\xE9t\xE9.vxp", false},
    {"lone 0xFF", "\xFF\xFElens.vxp", false},
    {"truncated sequence at the end", "a\xD0", false},
    {"overlong slash",
     "a\xC0\xAF"
     "b",
     false},
    {"encoded surrogate", "\xED\xA0\x80", false},
    {"past U+10FFFF", "\xF4\x90\x80\x80", false},
    {"Windows-1251 name", "\xCB\xE8\xED\xE7\xE0.vxp", false}, // Линза in Windows-1251
};

TEST(LocalPath, RoundTripsEveryName)
{
    for (const Case& c : kCases) {
        const QString text = run::fromLocalPath(c.bytes);
        EXPECT_EQ(run::toLocalPath(text), c.bytes) << c.name;
        if (c.validUtf8) {
            EXPECT_EQ(text, QString::fromUtf8(c.bytes.data(), static_cast<qsizetype>(c.bytes.size())))
                << c.name;
        } else {
            // Such a name must not collide with the name Qt would make of it.
            const QString lossy = QString::fromUtf8(c.bytes.data(), static_cast<qsizetype>(c.bytes.size()));
            EXPECT_NE(text, lossy) << c.name;
        }
    }
}

TEST(LocalPath, KeptBytesAreEscapesOfTheirOwn)
{
    const QString text = run::fromLocalPath("a\xFF"
                                            "b");
    ASSERT_EQ(text.size(), 3);
    EXPECT_EQ(text.at(1).unicode(), 0xDCFF);
    // Ordinary text encodes as UTF-8; a lone surrogate no name decodes to
    // becomes '?'.
    EXPECT_EQ(run::toLocalPath(QString::fromUtf8("Объектив")),
              "\xD0\x9E\xD0\xB1\xD1\x8A\xD0\xB5\xD0\xBA\xD1\x82\xD0\xB8\xD0\xB2");
    EXPECT_EQ(run::toLocalPath(QString(QChar(0xD800))), "?");
}

// decodesBack says which bytes QString::fromUtf8 and toLocalPath give back
// unchanged: the writing of a reader's message kept as UTF-8 skips both for
// those, and only for those.
TEST(LocalPath, DecodesBackOnlyWhatTheRoundTripKeeps)
{
    const auto roundTrip = [](const std::string& bytes) {
        return run::toLocalPath(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())));
    };
    struct Bytes {
        const char* name;
        std::string bytes;
        bool back;
    };
    const Bytes cases[] = {
        {"nothing", "", true},
        {"ASCII", "file is damaged", true},
        {"Cyrillic", "\xD0\x9E\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB0: \xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB",
         true},
        {"three and four bytes", "\xE2\x82\xAC \xF0\x9F\x94\xAD", true},
        {"a byte-order mark inside", "a\xEF\xBB\xBF", true},
        {"a byte-order mark first",
         "\xEF\xBB\xBF"
         "abc",
         false},
        {"noncharacter U+FFFE", "a\xEF\xBF\xBE", false},
        {"noncharacter U+FDD0", "\xEF\xB7\x90", false},
        {"noncharacter U+10FFFF", "\xF4\x8F\xBF\xBF", false},
        {"a two-byte lead cut short", "ab\xD0", false},
        {"a two-byte lead before ASCII",
         "\xD0"
         "a",
         false},
        {"overlong", "\xC0\xAF", false},
        {"encoded surrogate", "\xED\xA0\x80", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
        {"Windows-1251", "\xCE\xF8\xE8\xE1\xEA\xE0", false},
    };
    for (const Bytes& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run::decodesBack(c.bytes), c.back);
        if (c.back) {
            EXPECT_EQ(roundTrip(c.bytes), c.bytes);
        }
    }
    // Short random strings of the bytes that make up those above.
    const std::string alphabet =
        "a\x80\x8F\x90\xA0\xAF\xB7\xBB\xBE\xBF\xC0\xC2\xD0\xDF\xE0\xE2\xED\xEF\xF0\xF4\xFF";
    std::mt19937 rng(20270104);
    int back = 0;
    for (int n = 0; n < 20000; ++n) {
        std::string bytes;
        const int length = 1 + static_cast<int>(rng() % 6);
        for (int k = 0; k < length; ++k)
            bytes += alphabet[rng() % alphabet.size()];
        if (run::decodesBack(bytes)) {
            ++back;
            EXPECT_EQ(roundTrip(bytes), bytes);
        }
    }
    EXPECT_GT(back, 100);
}

} // namespace
