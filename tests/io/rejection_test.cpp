// The three rejections, with their messages, before the system is touched.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "readertest.h"
#include "tests/support/cp1251text.h"

namespace {

using readertest::Bytes;
using vxpfixture::cp1251;

// Spelled out here rather than taken from io::readermessages, so the first test compares two
// separate spellings and the later tests don't depend on the reader's own constants.
const std::string damaged = cp1251("Ошибка при чтении файла: файл поврежден");
const std::string unsupported =
    cp1251("Ошибка при чтении файла: нарциссы, блоки, градиенты, плавки не поддерживаются");
const std::string diffractive = cp1251("Ошибка при чтении файла: дифракционные элементы не поддерживаются");

// Asking for more bytes than there are gives them all: the minimum keeps the end iterator inside
// the vector, so a size of 1000 is allowed for a shorter file.
Bytes firstBytes(const Bytes& b, std::size_t n)
{
    return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(std::min(n, b.size())));
}

// The whole project is written first and cut afterwards, so size decides how much of the flag word
// survives. The word fills bytes 4 to 11: a size of 12 ends right behind it, and a size of 5
// leaves only its lowest byte, which still holds bit 7.
Bytes withFlags(std::uint64_t flags, std::size_t size)
{
    vxpfixture::VxpProject p;
    p.flagsSet = flags;
    return firstBytes(vxpfixture::writeVxp(p), size);
}

TEST(Rejections, MessagesAreTheWindows1251Texts)
{
    EXPECT_EQ(io::readermessages::fileDamaged, damaged);
    EXPECT_EQ(io::readermessages::unsupportedFeatures, unsupported);
    EXPECT_EQ(io::readermessages::diffractiveElements, diffractive);
}

TEST(Rejections, EachConditionGivesItsMessage)
{
    vxpfixture::VxpProject aspheric = vxpfixture::sampleDoublet();
    aspheric.aspheric.emplace().diffractiveCount = 1;
    // Copied after the count is set, so the two projects differ only in the flag that announces
    // the section.
    vxpfixture::VxpProject hidden = aspheric;
    hidden.flagsCleared = 1ull << 14; // the same bytes, but no aspheric section

    struct Case {
        const char* name;
        Bytes bytes;
        std::string expected;
    } cases[] = {
        {"empty", {}, damaged},
        {"3 bytes", {1, 2, 3}, damaged},
        {"4 bytes load", {1, 2, 3, 4}, "loaded"},
        {"bit 6, nothing after the flags", withFlags(1ull << 6, 12), unsupported},
        {"bit 7, rest of the flag word missing", withFlags(1ull << 7, 5), unsupported},
        {"bit 8, whole header", withFlags(1ull << 8, 156), unsupported},
        {"bit 9 with other bits", withFlags((1ull << 9) | (1ull << 14) | (1ull << 40), 20), unsupported},
        {"bits 6 to 9 beat a diffractive count", withFlags(0x3C0 | (1ull << 14), 1000), unsupported},
        {"upper bits mean nothing", withFlags(0xFFFFFFFF00000000ull | 0x3F, 12), "loaded"},
        {"diffractive count in the aspheric section", vxpfixture::writeVxp(aspheric), diffractive},
        {"the same count without bit 14 is not read as one", vxpfixture::writeVxp(hidden), "loaded"},
    };
    // Each row gets a new system and a new reader from outcome(), so no row depends on the one
    // before it.
    for (const Case& c : cases)
        EXPECT_EQ(readertest::outcome(c.bytes), c.expected) << c.name;
}

TEST(Rejections, MissingFileIsDamaged)
{
    vexa::OSystem system;
    try {
        io::ProjectReader().read(&system, std::string("/nonexistent/folder/none.vxp"));
        // FAIL() records the failure and returns from the test; it throws nothing the handler
        // below could take for a rejection.
        FAIL() << "a missing file loaded";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(e.what(), damaged);
    }
}

TEST(Rejections, StreamEntryReadsTheSameBytes)
{
    const Bytes b = vxpfixture::writeVxp(vxpfixture::sampleDoublet());
    std::istringstream in(std::string(b.begin(), b.end()));
    vexa::OSystem system;
    io::ProjectReader().read(&system, in);
    EXPECT_EQ(system.nodeCount, 3u);

    std::istringstream shortStream(std::string("\x01\x02\x03", 3));
    try {
        // The system loaded above is passed in again; three bytes are one short of the smallest
        // input that loads.
        io::ProjectReader().read(&system, shortStream);
        FAIL() << "3 bytes loaded";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(e.what(), damaged);
    }
}

// A rejected file leaves the system exactly as it was handed in.
TEST(Rejections, SystemIsUntouchedWhenRejected)
{
    vxpfixture::VxpProject diffractiveFile = vxpfixture::sampleDoublet();
    // A negative count has to be refused too; the table of conditions uses 1.
    diffractiveFile.aspheric.emplace().diffractiveCount = -5;
    // One file for each of the three messages: two bytes, a forbidden flag, and a diffractive
    // count.
    const Bytes files[] = {{9, 9}, withFlags(1ull << 7, 40), vxpfixture::writeVxp(diffractiveFile)};
    for (const Bytes& b : files) {
        vexa::OSystem system;
        system.createDefaultChain();
        system.title = "before";
        // The address is kept, so a rejected read that swapped in an equal object would still be
        // noticed.
        vexa::OObject* object = system.object.get();
        EXPECT_THROW(io::ProjectReader().read(&system, b.data(), b.size()), std::runtime_error);
        EXPECT_EQ(system.title, "before");
        EXPECT_EQ(system.object.get(), object);
        EXPECT_EQ(system.nodeCount, 0u);
        EXPECT_EQ(system.stop, nullptr);
        EXPECT_EQ(system.media.size(), 0u);
    }
}

// What a read gives, as text: the rejection, or what the system holds.
std::string fingerprint(io::ProjectReader& reader, const std::string& path, const Bytes* bytes)
{
    // A new system for each call leaves the reader as the only thing that can carry data from one
    // file to the next. When bytes is given, path is ignored.
    vexa::OSystem system;
    try {
        if (bytes)
            reader.read(&system, bytes->data(), bytes->size());
        else
            reader.read(&system, path);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return system.title + " | " + std::to_string(system.nodeCount) + " nodes | " +
           std::to_string(system.media.size()) + " media | " +
           readertest::describe(readertest::chainThicknesses(system));
}

// One reader keeps its buffer and tables from one path to the next: a file
// read after a longer one must read as itself, not with the longer one's
// bytes or fields past its end.
TEST(Rejections, OneReaderReadsEachPathAsItself)
{
    vxpfixture::VxpProject p = vxpfixture::sampleDoublet();
    p.title = "long file";
    p.clearHeights.emplace();
    p.weights.emplace().weights = {1.0f, 0.5f, 0.5f};
    p.vignetting.emplace().zones = {{0.5f, 0.1f, 0.1f, 1.0, 1.0, 1.0}};
    const Bytes full = vxpfixture::writeVxp(p);

    char folderTemplate[] = "/tmp/vxp-reader-XXXXXX";
    // mkdtemp writes the final name into the array, so the path may only be built after this call.
    ASSERT_NE(mkdtemp(folderTemplate), nullptr);
    const std::filesystem::path folder(folderTemplate);
    io::ProjectReader reused;
    int compared = 0;
    // The test against 40 keeps the unsigned size from wrapping below zero: 41 steps to 4, while
    // 40 or less ends the loop. The first pass writes the full file, which every later pass reads
    // again.
    for (std::size_t size = full.size(); size > 0; size = size > 40 ? size - 37 : 0) {
        const Bytes cut = firstBytes(full, size);
        const std::string path = (folder / ("cut" + std::to_string(size) + ".vxp")).string();
        // The temporary stream closes at the end of the statement, so the bytes are on file before
        // a reader opens it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(cut.data()), static_cast<std::streamsize>(cut.size()));
        io::ProjectReader fresh;
        // The reference comes from an unused reader and the buffer entry, so neither earlier files
        // nor file access can affect it.
        const std::string wanted = fingerprint(fresh, path, &cut);
        // The full file first each time, so that every cut follows a longer file.
        fingerprint(reused, (folder / ("cut" + std::to_string(full.size()) + ".vxp")).string(), nullptr);
        EXPECT_EQ(fingerprint(reused, path, nullptr), wanted) << size << " bytes";
        ++compared;
    }
    std::filesystem::remove_all(folder);
    // Guards against a loop that hardly ran: eleven passes need a full file of at least 374 bytes,
    // since 374 - 10 * 37 = 4.
    EXPECT_GT(compared, 10);
}

} // namespace
