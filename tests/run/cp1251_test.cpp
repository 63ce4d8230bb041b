// run.cp1251: the Windows-1251 conversion of run/, both ways.
#include "run/cp1251.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the Windows-1251 conversion in both directions: run::fromCp1251 turns bytes into a
// QString and run::toCp1251 turns it back. The Russian letters are compared with values built from
// code ranges, first one at a time and then as whole alphabets. Other tests cover ASCII,
// single-byte round trips, the replacement characters and fixed literals, and the last one uses
// Qt's own converter as a second opinion. The tests share no state and can run in any order.
struct Letter {
    char16_t unicode;
    unsigned char cp1251;
};

// The 66 letters of the Russian alphabet: А..Я with Ё, а..я with ё.
std::vector<Letter> russianLetters()
{
    std::vector<Letter> v;
    // Both encodings keep these letters in unbroken runs, so one offset serves all four: i = 31
    // pairs U+042F with 0xDF and U+044F with 0xFF. Ё and ё lie outside the runs and are added by
    // hand.
    for (int i = 0; i < 32; ++i) {
        v.push_back({static_cast<char16_t>(0x0410 + i), static_cast<unsigned char>(0xC0 + i)}); // А..Я
        v.push_back({static_cast<char16_t>(0x0430 + i), static_cast<unsigned char>(0xE0 + i)}); // а..я
    }
    v.push_back({0x0401, 0xA8}); // Ё
    v.push_back({0x0451, 0xB8}); // ё
    return v;
}

TEST(Cp1251, All66RussianLettersBothWays)
{
    const auto letters = russianLetters();
    ASSERT_EQ(letters.size(), 66u);
    for (const Letter& l : letters) {
        const std::string byte(1, static_cast<char>(l.cp1251));
        const QString decoded = run::fromCp1251(byte);
        // Stops here on an empty result, since at(0) below needs a character.
        ASSERT_EQ(decoded.size(), 1);
        // The int cast makes the stream print a number; an unsigned char would come out as a raw
        // character.
        EXPECT_EQ(decoded.at(0).unicode(), l.unicode) << "byte 0x" << std::hex << int(l.cp1251);
        EXPECT_EQ(run::toCp1251(QString(QChar(l.unicode))), byte) << "U+" << std::hex << int(l.unicode);
    }
}

TEST(Cp1251, AlphabetStringFromUtf8Source)
{
    const QString upper = QString::fromUtf8("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
    const QString lower = QString::fromUtf8("абвгдеёжзийклмнопрстуфхцчшщъыьэюя");
    // size() counts UTF-16 units, so a letter stored as base plus combining mark, such as Й, would
    // make this 34.
    ASSERT_EQ(upper.size(), 33);
    ASSERT_EQ(lower.size(), 33);
    std::string upperBytes, lowerBytes;
    // Ё is seventh in the alphabet but sits at 0xA8, so the run is split: 0xC0..0xC5 for А..Е,
    // then Ё, then 0xC6..0xDF for Ж..Я.
    for (int i = 0; i < 6; ++i)
        upperBytes += static_cast<char>(0xC0 + i);
    upperBytes += static_cast<char>(0xA8);
    for (int i = 6; i < 32; ++i)
        upperBytes += static_cast<char>(0xC0 + i);
    for (int i = 0; i < 6; ++i)
        lowerBytes += static_cast<char>(0xE0 + i);
    lowerBytes += static_cast<char>(0xB8);
    for (int i = 6; i < 32; ++i)
        lowerBytes += static_cast<char>(0xE0 + i);
    EXPECT_EQ(run::toCp1251(upper), upperBytes);
    EXPECT_EQ(run::toCp1251(lower), lowerBytes);
    EXPECT_EQ(run::fromCp1251(upperBytes), upper);
    EXPECT_EQ(run::fromCp1251(lowerBytes), lower);
}

TEST(Cp1251, AsciiIsUnchanged)
{
    // The string begins with a zero byte, so the conversion has to go by length and not stop at a
    // terminator.
    std::string ascii;
    for (int c = 0; c < 0x80; ++c)
        ascii += static_cast<char>(c);
    const QString text = run::fromCp1251(ascii);
    ASSERT_EQ(text.size(), 0x80);
    for (int c = 0; c < 0x80; ++c)
        EXPECT_EQ(text.at(c).unicode(), c);
    EXPECT_EQ(run::toCp1251(text), ascii);
}

TEST(Cp1251, EveryDefinedByteRoundTrips)
{
    for (int b = 0; b < 256; ++b) {
        if (b == 0x98)
            continue; // undefined in Windows-1251
        const std::string byte(1, static_cast<char>(b));
        EXPECT_EQ(run::toCp1251(run::fromCp1251(byte)), byte) << "byte " << b;
    }
    EXPECT_EQ(run::fromCp1251("\x98").at(0).unicode(), 0xFFFD);
}

TEST(Cp1251, UnrepresentableBecomesQuestionMark)
{
    // Greek alpha, CJK, Latin e-acute, a character outside the BMP (one '?').
    const QString text = QString::fromUtf8("a\xCE\xB1"
                                           "b\xE4\xB8\xAD"
                                           "c\xC3\xA9"
                                           "d\xF0\x9F\x98\x80"
                                           "e");
    EXPECT_EQ(run::toCp1251(text), "a?b?c?d?e");
    EXPECT_EQ(run::toCp1251(QString(QChar(0xD800))), "?"); // lone surrogate
}

TEST(Cp1251, ProgramLiterals)
{
    // The folder dialog's caption, written as bytes.
    EXPECT_EQ(run::fromCp1251("\xC2\xFB\xE1\xE5\xF0\xE8\xF2\xE5 \xEF\xE0\xEF\xEA\xF3"),
              QString::fromUtf8("Выберите папку"));
    EXPECT_EQ(run::fromCp1251("\xB9 \xAB\xEA\xE4\xEF\xF2\xF0\xBB"), QString::fromUtf8("№ «кдптр»"));
}

// Where this Qt build has an ICU-backed windows-1251 converter, the table
// agrees with it on every defined byte.
TEST(Cp1251, AgreesWithQtConverterWhenAvailable)
{
    QStringDecoder dec("windows-1251");
    if (!dec.isValid())
        GTEST_SKIP() << "no windows-1251 converter in this Qt build";
    for (int b = 0; b < 256; ++b) {
        if (b == 0x98)
            continue;
        const QByteArray byte(1, static_cast<char>(b));
        // Naming QString forces the decoding here, as decode() returns a proxy object.
        const QString viaQt = dec.decode(byte);
        EXPECT_EQ(run::fromCp1251(std::string(1, static_cast<char>(b))), viaQt) << "byte " << b;
    }
}

} // namespace
