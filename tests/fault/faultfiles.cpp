/*
 * Produces a repeatable set of damaged project files and works out the line a front end has to
 * print for each. Designs are built in memory, turned into bytes by the fixture writer, and then
 * cut, patched or overwritten; damagedFiles gathers these with one seeded generator, so the order
 * of its draws is part of the result. expectedLine loads the same bytes in this process with the
 * project reader, which makes the reader itself the reference for the front ends. The last
 * functions put the bytes on disk and list a folder in the order results are expected.
 */
#include "tests/fault/faultfiles.h"

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <utility>
#include <cstdio>
#include <functional>
#include <random>
#include <stdexcept>

#include "io/projectreader.h"
#include "tests/support/cp1251text.h"
#include "tests/support/vxpwriter.h"
#include "vexa/oalignment.h"
#include "vexa/oguide.h"
#include "vexa/oobject.h"
#include "vexa/osystem.h"

namespace faulttest {

namespace {

using vxpfixture::VxpProject;

// The size of the whole set. The mutants fill whatever the other groups leave, so adding a case
// elsewhere drops a mutant and keeps the total.
constexpr std::size_t kFileCount = 1000;

// The sample doublet with every optional section a coaxial file can carry
// except the large aspheric pool, so that its truncations cut through each.
VxpProject withSections()
{
    VxpProject p = vxpfixture::sampleDoublet();
    p.clearHeights.emplace();
    auto& v = p.vignetting.emplace();
    v.zones = {{0.7f, 0.1f, 0.05f, 0.5, -0.5, 0.25}, {1.0f, 0.2f, 0.1f, 1.0, -1.0, 0.5}};
    p.section11.emplace().count = 2;
    p.weights.emplace().weights = {1.0f, 0.5f, 0.5f};
    p.section29.emplace().lead = 4;
    return p;
}

VxpProject decentred()
{
    VxpProject p = vxpfixture::sampleDoublet();
    auto& d = p.decentring.emplace();
    d.items = {{"x  ", {0.01, 0.0, 0.0}}, {"yz ", {0.02, -0.01, 0.0}}};
    d.objectRotationItem = 1;
    p.surfaces[0].rotationItem = -2;
    p.surfaces[1].decentreX = 0.2;
    auto& z = p.pupilZones.emplace();
    z.fieldMode = 1;
    z.zones = {{0.0f, 1.0f, 0.0, 0.0, {2.0f, 2.0f, 0.0f, 0.0f, 0.0f}}};
    return p;
}

std::string numbered(const char* prefix, std::size_t n)
{
    // Four padded digits make names of one prefix sort by number. The longest prefix in use,
    // count-stop-99-with-159-surfaces, comes to 40 characters with its number and extension, so
    // the buffer does not cut it.
    char name[64];
    std::snprintf(name, sizeof name, "%s-%04zu.vxp", prefix, n);
    return name;
}

// The sections whose length the file states; the fields that say it are
// patched into the written bytes, since the writer would otherwise write as
// many bytes as they claim.
enum class Stated { Section11, Decentring, PupilZones, Section29 };

// Where the section begins: the length of the file without it and without
// everything after it.
std::size_t startOf(VxpProject p, Stated section)
{
    // The cases stand in file order and fall through, so entering at one removes that section and
    // those behind it while the earlier ones keep their bytes. A section added to the format needs
    // its reset at the matching place, or the offsets come out wrong. The project is taken by
    // value, so the caller's copy keeps its sections.
    switch (section) {
        case Stated::Section11:
            p.section11.reset();
            p.weights.reset();
            [[fallthrough]];
        case Stated::Decentring:
            p.decentring.reset();
            [[fallthrough]];
        case Stated::PupilZones:
            p.pupilZones.reset();
            [[fallthrough]];
        case Stated::Section29:
            p.section29.reset();
    }
    // The trailer follows the sections, so it has to go whichever case was entered.
    p.trailer.clear();
    return vxpfixture::writeVxp(p).size();
}

void patchI32(std::vector<unsigned char>& bytes, std::size_t offset, std::int32_t value)
{
    // Written low byte first: 26 becomes 1a 00 00 00 and -1 becomes ff ff ff ff. The conversion to
    // unsigned makes the shifts of a negative value well defined. Bytes are replaced, not
    // inserted, so the file keeps its length, and at() throws if the offset lies beyond the end.
    const auto u = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes.at(offset + static_cast<std::size_t>(i)) = static_cast<unsigned char>(u >> (8 * i));
}

// A case damages a file in one of two ways: edit changes the design before it is written, or, when
// a section is given, a field is patched in the written bytes. In the second way edit just makes
// sure that the section is there.
struct CountCase {
    std::string name;
    std::function<void(VxpProject&)> edit;
    // A 32-bit field of a section set after writing: its section and the
    // field's offset inside it.
    std::optional<Stated> section = std::nullopt;
    // Bytes from the start of the section, used with value only when section is set. For the item
    // count of section 11 it is 20, past two 4-byte fields and three floats.
    std::size_t fieldOffset = 0;
    std::int32_t value = 0;
};

std::vector<unsigned char> bytesOf(const CountCase& c)
{
    VxpProject p = withSections();
    c.edit(p);
    std::vector<unsigned char> bytes = vxpfixture::writeVxp(p);
    // startOf gets the edited design, the one the bytes were written from; with the unedited one
    // the offset would miss any section that edit added or resized.
    if (c.section)
        patchI32(bytes, startOf(p, *c.section) + c.fieldOffset, c.value);
    return bytes;
}

// Every count that sizes a part of the file, far above its capacity, just
// above it, and negative; and indices that point outside their tables.
std::vector<CountCase> countCases()
{
    std::vector<CountCase> cases;
    // The edits run later, in bytesOf, when this loop is over, so each lambda has to capture n by
    // value.
    for (std::int16_t n : {std::int16_t{160}, std::int16_t{32767}, std::int16_t{-1}, std::int16_t{-32768}}) {
        cases.push_back({"surfaces", [n](VxpProject& p) { p.surfaceCount = n; }});
        cases.push_back({"wavelengths", [n](VxpProject& p) { p.wavelengthCount = n; }});
        cases.push_back({"media", [n](VxpProject& p) { p.mediumCount = n; }});
        cases.push_back({"stop-surface", [n](VxpProject& p) { p.stopSurface = n; }});
        cases.push_back({"space-medium", [n](VxpProject& p) { p.surfaces[1].medium = n; }});
        cases.push_back(
            {"rotation-items", [n](VxpProject& p) { p.decentring.emplace().rotationItemCount = n; }});
        cases.push_back({"rotation-item", [n](VxpProject& p) {
                             p.decentring.emplace().items.resize(2);
                             p.surfaces[0].rotationItem = n;
                         }});
    }
    // Smaller excesses for the two counts for which 160 is already far too large.
    cases.push_back({"wavelengths-6", [](VxpProject& p) { p.wavelengthCount = 6; }});
    cases.push_back({"media-25", [](VxpProject& p) { p.mediumCount = 25; }});
    cases.push_back({"space-medium-0", [](VxpProject& p) { p.objectMedium = 0; }});
    // Differs from the stop-surface cases: 99 lies inside the 159 surfaces, which are made by
    // repeating the last one.
    cases.push_back({"stop-99-with-159-surfaces", [](VxpProject& p) {
                         p.surfaces.resize(159, p.surfaces.back());
                         p.stopSurface = 99;
                     }});
    // The pupil-skip patch needs this section in the file; without it startOf would give the place
    // of whatever comes next, and the patch would land there. The lambdas below copy this helper
    // because they outlive the function.
    const auto decentredWithPupil = [](VxpProject& p) {
        p.decentring.emplace();
        p.pupilZones.emplace().zones.resize(1);
    };
    // The last value is the smallest 32-bit integer, spelled as a difference so that each element
    // of the list is an int and the list has one type.
    for (std::int32_t n : {6, 26, 0x7fffffff, -1, -0x7fffffff - 1}) {
        cases.push_back({"vignetting-zones", [n](VxpProject& p) { p.vignetting.emplace().zoneCount = n; }});
        cases.push_back({"pupil-zones", [n, decentredWithPupil](VxpProject& p) {
                             decentredWithPupil(p);
                             p.pupilZones->count = n;
                         }});
        cases.push_back({"diffractive", [n](VxpProject& p) { p.aspheric.emplace().diffractiveCount = n; }});
        // L, i32, 3 x f32, then the item count.
        cases.push_back({"section11-items", [](VxpProject&) {}, Stated::Section11, 20, n});
        cases.push_back(
            {"decentring-words", [](VxpProject& p) { p.decentring.emplace(); }, Stated::Decentring, 0, n});
        cases.push_back({"pupil-skip", decentredWithPupil, Stated::PupilZones, 0, n});
        cases.push_back({"section29-skip", [](VxpProject&) {}, Stated::Section29, 0, n});
    }
    cases.push_back({"aspheric-kinds-past-pool", [](VxpProject& p) {
                         auto& a = p.aspheric.emplace();
                         a.pool.assign(100, 0.5f);
                         for (auto& s : p.surfaces)
                             s.kind = 32767;
                     }});
    cases.push_back({"aspheric-kinds-negative", [](VxpProject& p) {
                         p.aspheric.emplace();
                         for (auto& s : p.surfaces)
                             s.kind = -32768;
                     }});
    for (int bit = 6; bit <= 9; ++bit)
        cases.push_back({"unsupported-bit", [bit](VxpProject& p) { p.flagsSet = 1ull << bit; }});
    // 0x3C0 is 64 + 128 + 256 + 512, bits 6 to 9, which the loop above sets one at a time. This
    // case sets the other 60 together.
    cases.push_back({"every-flag", [](VxpProject& p) { p.flagsSet = ~0ull & ~0x3C0ull; }});
    return cases;
}

} // namespace

std::vector<unsigned char> soundFile(const std::string& title)
{
    VxpProject p = vxpfixture::sampleDoublet();
    p.title = title;
    return vxpfixture::writeVxp(p);
}

std::vector<NamedFile> damagedFiles()
{
    std::vector<NamedFile> files;
    // One generator serves the random and the mutant files in turn, so an added or removed draw
    // changes every file made after it.
    std::mt19937_64 rng(20240601);

    const std::vector<unsigned char> a = vxpfixture::writeVxp(withSections());
    // Starts with the empty file and stops one byte short of the whole one; the number in the name
    // is the length kept.
    for (std::size_t n = 0; n < a.size(); ++n)
        files.push_back({numbered("cut-a", n), {a.begin(), a.begin() + static_cast<std::ptrdiff_t>(n)}});

    const std::vector<unsigned char> b = vxpfixture::writeVxp(decentred());
    for (std::size_t k = 0; k < 100; ++k) {
        // Cuts at 0 to 99 percent of the length: a file of 1,500 bytes would be cut at 0, 15, 30
        // and so on up to 1,485.
        const std::size_t n = k * b.size() / 100;
        files.push_back({numbered("cut-b", n), {b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n)}});
    }

    std::size_t index = 0;
    // The number runs on over the whole list because names repeat, such as "surfaces" for four
    // values; without it those files would overwrite one another.
    for (const CountCase& c : countCases())
        files.push_back({numbered(("count-" + c.name).c_str(), index++), bytesOf(c)});

    for (std::size_t k = 0; k < 100; ++k) {
        // Both bounds are included, so an empty file can come up.
        std::vector<unsigned char> bytes(std::uniform_int_distribution<std::size_t>(0, 1500)(rng));
        for (auto& byte : bytes)
            byte = static_cast<unsigned char>(rng());
        files.push_back({numbered("random", k), std::move(bytes)});
    }

    // The rest: the sound file with a few bytes overwritten anywhere.
    for (std::size_t k = 0; files.size() < kFileCount; ++k) {
        std::vector<unsigned char> bytes = a;
        // Hits may fall on the same byte or write the value already there, so a mutant can differ
        // in fewer places than drawn, or in none. The reader decides later what is expected of it.
        const int hits = std::uniform_int_distribution<int>(1, 8)(rng);
        for (int h = 0; h < hits; ++h)
            bytes[std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(rng)] =
                static_cast<unsigned char>(rng());
        files.push_back({numbered("mutant", k), std::move(bytes)});
    }
    // Matters if the earlier groups alone exceed the total. The cut-b, count and random groups
    // take 100 + 74 + 100 files, which leaves 726 for the cut-a files and the mutants together.
    files.resize(kFileCount);
    return files;
}

std::string readerMessageUtf8(const std::string& cp1251)
{
    static const char* const messages[] = {
        "Ошибка при чтении файла: файл поврежден",
        "Ошибка при чтении файла: нарциссы, блоки, градиенты, плавки не поддерживаются",
        "Ошибка при чтении файла: дифракционные элементы не поддерживаются",
        "Ошибка при чтении файла: это не обычный файл",
        "Ошибка при чтении файла: нет прав на чтение",
        "Ошибка при чтении файла: слишком много открытых файлов",
    };
    // Converts each known text to Windows-1251 and compares bytes, so nothing has to be decoded.
    // The texts must match the reader's letter for letter; a reworded message comes back empty.
    for (const char* utf8 : messages)
        if (vxpfixture::cp1251(utf8) == cp1251)
            return utf8;
    return {};
}

std::optional<std::string> expectedLine(const std::vector<unsigned char>& bytes,
                                        const std::string& cleanedPath)
{
    vexa::OSystem system;
    try {
        io::ProjectReader().read(&system, bytes.data(), bytes.size());
    } catch (const std::exception& e) {
        // Looked up first because the reader's own texts are not ASCII; the ASCII test then lets
        // library messages through unchanged.
        const std::string message = readerMessageUtf8(e.what());
        // Out of memory and the like carry ASCII texts of the library.
        const bool ascii = std::all_of(e.what(), e.what() + std::char_traits<char>::length(e.what()),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (!message.empty())
            return cleanedPath + ": " + message;
        if (ascii)
            return cleanedPath + ": " + e.what();
        // A text no front end should print, so the comparison fails and points at a message
        // missing from the list above.
        return cleanedPath + ": <a message that is none of the reader's>";
    }
    // The alignment of the guide behind the object tells a decentred system from a coaxial one. A
    // missing object, guide or alignment gives a null pointer here and counts as coaxial.
    const vexa::OGuide* first = system.object ? system.object->guideOut : nullptr;
    if (first && dynamic_cast<const vexa::OSpaceAlignment*>(first->alignment.get()))
        return std::nullopt;
    return cleanedPath;
}

void writeFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes)
{
    // Mode "wb" empties an existing file and keeps it the same file on disk, unlike a rename over
    // it.
    std::FILE* out = std::fopen(path.c_str(), "wb");
    const bool written =
        out && (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size());
    // Closes the file even when the write failed. Its result counts too, since buffered bytes may
    // reach the disk only now and a full disk can show up here.
    const bool closed = out && std::fclose(out) == 0;
    if (!written || !closed)
        throw std::runtime_error("cannot write " + path.string());
}

std::vector<std::string> scanOrder(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        throw std::runtime_error("cannot list " + folder.string());
    while (const dirent* entry = readdir(dir)) {
        // Copied at once, because the next readdir may reuse the entry.
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(dir);
    // Without regard to case, ties by the exact name: for ASCII names, the
    // lower-case name and then the name.
    const auto lowered = [](std::string name) {
        // The cast keeps tolower within its defined range when char is signed.
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return name;
    };
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        // "a.vxp" comes before "B.vxp" since a precedes b once lowered, while "A.vxp" comes before
        // "a.vxp" because the tie is settled by the exact bytes.
        return std::pair(lowered(a), a) < std::pair(lowered(b), b);
    });
    return names;
}

} // namespace faulttest
