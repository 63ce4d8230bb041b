/*
 * Checks how text bytes of a file turn from code page 866 into 1251 with the outer spaces trimmed,
 * and how a medium's catalogue letter becomes a number. Table tests call the two functions
 * directly; the others write a project with the fixture writer, load it and look at the resulting
 * system. The writer's own conversion is checked against fixed bytes, so the round trips do not
 * rest on writer and reader merely agreeing.
 */
#include "io/dostext.h"
#include "io/glasscatalogue.h"

#include <gtest/gtest.h>

#include <string>

#include "readertest.h"
#include "tests/support/cp1251text.h"
#include "vexa/omedium.h"

namespace {

using namespace std::string_literals;
using io::trimDosText;

// Expected bytes taken from iconv's code page 866 and 1251 tables.
TEST(TrimDosText, TrimsSpacesAndMapsRussianLetters)
{
    // Bytes 80 to 9F and A0 to AF move up by 40 hex, E0 to EF by 10 hex, and F0 and F1 go to A8
    // and B8. Mapping in place twice would turn E0 into F0 and then A8, which the last case rules
    // out. The strings with NULs need the s suffix, as a plain literal would end at the first one.
    struct Case {
        const char* name;
        std::string in;
        std::string expected;
    } cases[] = {
        {"Объектив padded", "  \x8E\xA1\xEA\xA5\xAA\xE2\xA8\xA2" + std::string(30, ' '),
         "\xCE\xE1\xFA\xE5\xEA\xF2\xE8\xE2"},
        {"alphabet edges", "\x80\x9F\xA0\xAF\xE0\xEF\xF0\xF1", "\xC0\xDF\xE0\xEF\xF0\xFF\xA8\xB8"},
        {"only spaces", std::string(40, ' '), ""},
        {"empty", "", ""},
        {"inner spaces stay", " a  b ", "a  b"},
        {"NUL bytes stay", "AB\0\0 "s, "AB\0\0"s},
        {"tab is not a space", "\tX\t", "\tX\t"},
        {"box drawing and other bytes stay", "\xB0\xDB\xF2\x7F", "\xB0\xDB\xF2\x7F"},
        {"each byte mapped once", "\xE0", "\xF0"}, // р, not mapped on to another letter
    };
    for (const Case& c : cases)
        EXPECT_EQ(trimDosText(c.in), c.expected) << c.name;
}

TEST(TrimDosText, WriterSpellsTitlesInCodePage866)
{
    // The fixture writer's own conversion, against iconv's bytes.
    EXPECT_EQ(vxpfixture::cp1251ToDos(vxpfixture::cp1251("Линза-1")), "\x8B\xA8\xAD\xA7\xA0-1");
    EXPECT_EQ(vxpfixture::cp1251("Объектив"), "\xCE\xE1\xFA\xE5\xEA\xF2\xE8\xE2");
}

TEST(TrimDosText, TitleOfTheFileReachesTheSystemIn1251)
{
    vxpfixture::VxpProject p;
    p.title = "  " + vxpfixture::cp1251("Объектив");
    auto s = readertest::load(p);
    EXPECT_EQ(s->title, vxpfixture::cp1251("Объектив"));
}

// A letter decides alone and ignores the default: '$' with default 5 still gives 0. Only a space
// consults the default, through a table for 0 to 8; 9 and -1 lie outside it and give 0.
TEST(GlassCatalogue, LettersAndTheDefaultCatalogue)
{
    struct Case {
        char letter;
        int defaultCatalogue;
        int expected;
    } cases[] = {
        {'$', 5, 0}, {'O', 0, 1},  {'R', 0, 2}, {'S', 0, 3},  {'M', 0, 4},  {'G', 0, 7},  {'F', 0, 8},
        {'J', 0, 9}, {'H', 0, 10}, {'r', 0, 0}, {'s', 3, 0},  {'X', 0, 0},  {'\0', 4, 0}, // exact, upper case
                                                                                          // only
        {' ', 0, 2}, {' ', 1, 7},  {' ', 2, 8}, {' ', 3, 9},  {' ', 4, 10}, {' ', 5, 1},  {' ', 6, 4},
        {' ', 7, 3}, {' ', 8, 11}, {' ', 9, 0}, {' ', -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(io::glassCatalogue(c.letter, c.defaultCatalogue), c.expected)
            << "letter '" << c.letter << "' default " << c.defaultCatalogue;
}

TEST(GlassCatalogue, MediumRecordGivesCatalogueCodeAndTrimmedName)
{
    vxpfixture::VxpProject p;
    p.defaultCatalogue = 8;
    p.wavelengths = {0.55f};
    p.objectMedium = 2;
    p.surfaces = {{0.0, 0.0, 1}};
    // The catalogue is stored as one character whose code is the number, so the blank letter with
    // default 8 becomes byte 0B, that is 11. Row 1 has a leading space in its name to show that
    // names are trimmed too.
    p.media = {{{1.0}, 'r', " K8"}, {{1.5}, ' ', vxpfixture::cp1251("СТК9")}};
    auto s = readertest::load(p);
    auto guides = readertest::chainGuides(*s);
    ASSERT_EQ(guides.size(), 2u);
    // Object space: row 2, a space letter with default 8.
    EXPECT_EQ(guides[0]->medium->catalogue, std::string(1, '\x0B'));
    EXPECT_EQ(guides[0]->medium->name, vxpfixture::cp1251("СТК9"));
    // Behind surface 1: row 1, lower-case r names no catalogue.
    EXPECT_EQ(guides[1]->medium->catalogue, std::string(1, '\0'));
    EXPECT_EQ(guides[1]->medium->name, "K8");
}

} // namespace
