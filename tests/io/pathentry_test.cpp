// The path entry: only regular files are read, an open never blocks, only
// the bytes the format's fields can use are read, and every file gives
// exactly what the buffer entry gives for all of its bytes.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "io/projectfile.h"
#include "readertest.h"
#include "systemprint.h"
#include "tests/support/cp1251text.h"

namespace {

namespace fs = std::filesystem;
using readertest::Bytes;
using vxpfixture::cp1251;

const std::string damaged = cp1251("Ошибка при чтении файла: файл поврежден");
const std::string notRegular = cp1251("Ошибка при чтении файла: это не обычный файл");
const std::string noPermission = cp1251("Ошибка при чтении файла: нет прав на чтение");
const std::string noDescriptors = cp1251("Ошибка при чтении файла: слишком много открытых файлов");

// A folder under /tmp that goes with everything in it.
class TempFolder {
public:
    TempFolder()
    {
        char name[] = "/tmp/vxp-path-XXXXXX";
        if (::mkdtemp(name))
            m_path = name;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            fs::remove_all(m_path, ignored);
    }
    bool valid() const { return !m_path.empty(); }
    std::string path(const std::string& name) const { return (m_path / name).string(); }
    const fs::path& root() const { return m_path; }

private:
    fs::path m_path;
};

void writeFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

// The rejection's message, or everything the loaded system holds.
std::string outcome(const std::function<void(vexa::OSystem*)>& read)
{
    vexa::OSystem system;
    try {
        read(&system);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return readertest::systemPrint(system);
}

std::string fromBytes(const Bytes& b)
{
    return outcome([&](vexa::OSystem* s) { io::ProjectReader().read(s, b.data(), b.size()); });
}

std::string fromPath(io::ProjectReader& reader, const std::string& path)
{
    return outcome([&](vexa::OSystem* s) { reader.read(s, path); });
}

std::string fromPath(const std::string& path)
{
    io::ProjectReader reader;
    return fromPath(reader, path);
}

// Every optional section of a coaxial system.
vxpfixture::VxpProject everySection()
{
    vxpfixture::VxpProject p = vxpfixture::sampleDoublet();
    p.surfaces[0].kind = -4;
    p.surfaces[1].kind = 6;
    p.aspheric.emplace().pool = {0.5f, 20.0f, 1e-5f, -2e-7f, -1.0f, 15.0f, 3e-6f, 4e-9f, 0.25f};
    p.clearHeights.emplace();
    p.vignetting.emplace().zones = {{0.5f, 0.1f, 0.2f, 1.0, 2.0, 3.0}, {1.0f, 0.3f, 0.0f, 0.0, 0.0, 0.5}};
    p.section11.emplace().count = 4;
    p.weights.emplace().weights = {1.0f, 0.5f, 0.25f};
    return p;
}

// A decentred system with pupil zones and section 29: the sections behind
// the long skips.
vxpfixture::VxpProject decentred()
{
    vxpfixture::VxpProject p;
    p.title = "Tilted";
    p.wavelengths = {0.55f, 0.65f};
    p.objectNear = 1;
    p.fieldValue = 3.0;
    p.fieldY = 5.0;
    p.apertureValue = 2.0;
    p.apertureY = 1.5;
    p.stopSurface = 1;
    p.media = {{{1.0, 1.0}}, {{1.5, 1.49}}};
    p.surfaces = {
        {0.01, 10.0, 2, 0, 0.0f, 1, 0.5, 0.0},
        {-0.01, 12.0, 1, 0, 0.0f, -2, 0.0, -0.25},
        {0.02, 7.0, 1, 0, 0.0f, 1, 9.0, 9.0},
    };
    auto& d = p.decentring.emplace();
    d.objectShift = {1.0, 0.0, 5.0};
    d.stopShift = {0.0, 0.0, 2.5};
    d.objectRotationItem = 2;
    d.items = {{"x Z", {0.1, 0.5, 0.2}}, {"yy ", {0.3, 0.4, 0.0}}};
    auto& pupil = p.pupilZones.emplace();
    pupil.lead = 8;
    pupil.fieldMode = 1;
    pupil.zones = {{0.5f, 0.7f, 1.0, 2.0, {1.0f, 0.8f, 0.1f, 0.0f, 0.2f}},
                   {1.5f, 0.2f, -1.0, 0.5, {0.6f, 0.6f, 0.0f, 0.3f, 0.0f}}};
    p.section29.emplace().lead = 8;
    return p;
}

struct NamedBytes {
    std::string name;
    Bytes bytes;
};

// Sound files, each whole and cut short at many lengths, with bytes after
// the last section, with skips that end on either side of a window's end,
// with length fields that contradict their sections, and random bytes.
std::vector<NamedBytes> generatedFiles()
{
    std::vector<NamedBytes> files;
    std::mt19937 rng(14);
    const auto randomBytes = [&](std::size_t n) {
        Bytes b(n);
        for (auto& byte : b)
            byte = static_cast<unsigned char>(rng());
        return b;
    };
    const std::pair<const char*, vxpfixture::VxpProject> sound[] = {
        {"doublet", vxpfixture::sampleDoublet()},
        {"every section", everySection()},
        {"decentred", decentred()},
    };
    for (const auto& [name, project] : sound) {
        const Bytes whole = vxpfixture::writeVxp(project);
        files.push_back({name, whole});
        for (std::size_t size = 0; size < whole.size(); size += 7)
            files.push_back({std::string(name) + " cut to " + std::to_string(size),
                             Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size))});
        for (const std::size_t garbage :
             {std::size_t{1}, std::size_t{300}, 3 * io::ProjectFile::windowBytes}) {
            vxpfixture::VxpProject withTrailer = project;
            withTrailer.trailer = randomBytes(garbage);
            files.push_back({std::string(name) + " with " + std::to_string(garbage) + " bytes after it",
                             vxpfixture::writeVxp(withTrailer)});
        }
    }
    // The pupil zones start anywhere from well inside the first window to
    // past its end, so that their fields straddle the window's end.
    const std::size_t window = io::ProjectFile::windowBytes;
    for (std::size_t rest = window - 1400; rest < window + 40; rest += 29) {
        vxpfixture::VxpProject p = decentred();
        p.decentring->trailingBytes = rest;
        files.push_back(
            {"decentring section with " + std::to_string(rest) + " bytes to skip", vxpfixture::writeVxp(p)});
    }
    for (const std::int32_t words : {-1, 0, 10, 99, 600, 20000}) {
        vxpfixture::VxpProject p = decentred();
        p.decentring->words = words;
        files.push_back({"decentring length " + std::to_string(words) + " words", vxpfixture::writeVxp(p)});
    }
    for (const std::int32_t lead : {-5, 92, 40000, 0x7FFFFFFF}) {
        vxpfixture::VxpProject p = decentred();
        p.pupilZones->lead = lead;
        p.pupilZones->trailingBytes = 50;
        p.section29->lead = -1; // rejects only when more of the file follows
        files.push_back({"pupil-zone lead " + std::to_string(lead), vxpfixture::writeVxp(p)});
    }
    for (std::size_t k = 0; k < 60; ++k)
        files.push_back({"random " + std::to_string(k),
                         randomBytes(std::uniform_int_distribution<std::size_t>(0, 3 * window)(rng))});
    return files;
}

TEST(PathEntry, EveryFileGivesWhatItsBytesGive)
{
    TempFolder folder;
    ASSERT_TRUE(folder.valid());
    io::ProjectReader reused; // its window goes from one file to the next
    std::map<std::string, int> outcomes;
    int index = 0;
    for (const NamedBytes& f : generatedFiles()) {
        const std::string path = folder.path(std::to_string(index++) + ".vxp");
        writeFile(path, f.bytes);
        const std::string expected = fromBytes(f.bytes);
        EXPECT_EQ(fromPath(path), expected) << f.name;
        EXPECT_EQ(fromPath(reused, path), expected) << f.name << ", read after other files";
        ++outcomes[expected.rfind("title", 0) == 0 ? "loaded" : expected];
        fs::remove(path);
    }
    // Each kind of result is among them, so a reader that loaded or refused
    // everything alike could not pass.
    EXPECT_GT(outcomes["loaded"], 100);
    EXPECT_GT(outcomes[damaged], 5);
    EXPECT_GT(
        outcomes[cp1251("Ошибка при чтении файла: нарциссы, блоки, градиенты, плавки не поддерживаются")], 0);
}

// Bytes this thread has had from read calls so far; -1 where the kernel
// does not say.
long long bytesReadByThisThread()
{
    std::ifstream io("/proc/thread-self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return -1;
}

// A sparse file: the bytes of a small one with a hole of `extra` bytes
// inserted at `at`, the i32 length field at `field` grown by extra / unit.
void writeWithHole(const std::string& path, Bytes bytes, std::size_t field, std::int64_t unit, std::size_t at,
                   std::uint64_t extra)
{
    std::int32_t length = 0;
    std::memcpy(&length, bytes.data() + field, 4); // little-endian, as the file
    length = static_cast<std::int32_t>(length + static_cast<std::int64_t>(extra) / unit);
    std::memcpy(bytes.data() + field, &length, 4);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::pwrite(fd, bytes.data(), at, 0), static_cast<ssize_t>(at));
    const std::size_t rest = bytes.size() - at;
    ASSERT_EQ(::pwrite(fd, bytes.data() + at, rest, static_cast<off_t>(at + extra)),
              static_cast<ssize_t>(rest));
    ::close(fd);
}

// The decentring and pupil-zone sections declare how much of the file they
// skip. Skips of gigabytes are passed over, not read, and what follows them
// reads as in a file whose skips are short.
TEST(PathEntry, LongSkipsArePassedOverUnread)
{
    const vxpfixture::VxpProject p = decentred();
    vxpfixture::VxpProject upToDecentring = p;
    upToDecentring.decentring.reset();
    upToDecentring.pupilZones.reset();
    upToDecentring.section29.reset();
    vxpfixture::VxpProject upToPupil = p;
    upToPupil.pupilZones.reset();
    upToPupil.section29.reset();
    vxpfixture::VxpProject upToSection29 = p;
    upToSection29.section29.reset();
    // Sections follow one another, so the offsets are the lengths of the
    // files that stop in front of them.
    const std::size_t decentringAt = vxpfixture::writeVxp(upToDecentring).size();
    const std::size_t pupilAt = vxpfixture::writeVxp(upToPupil).size();
    const std::size_t section29At = vxpfixture::writeVxp(upToSection29).size();
    vxpfixture::VxpProject rejecting = p;
    rejecting.section29->lead = -1; // a negative rest with bytes behind it
    rejecting.section29->trailingBytes = 8;

    struct Case {
        const char* name;
        vxpfixture::VxpProject project;
        std::size_t field;
        std::int64_t unit; // bytes per unit of the length field
        std::size_t hole;  // where the skipped bytes end
        std::uint64_t extra;
        bool loads;
    } cases[] = {
        {"decentring section of 4 GB", p, decentringAt, 2, pupilAt, 4000000000ull, true},
        {"pupil-zone section of 2 GB", p, pupilAt, 1, section29At, 2000000000ull, true},
        {"section 29 behind 2 GB of pupil zones", rejecting, pupilAt, 1, section29At, 2000000000ull, false},
    };
    TempFolder folder;
    ASSERT_TRUE(folder.valid());
    const std::string path = folder.path("sparse.vxp");
    for (const Case& c : cases) {
        const Bytes small = vxpfixture::writeVxp(c.project);
        writeWithHole(path, small, c.field, c.unit, c.hole, c.extra);
        ASSERT_GT(fs::file_size(path), c.extra) << c.name;
        const long long before = bytesReadByThisThread();
        const std::string got = fromPath(path);
        const long long after = bytesReadByThisThread();
        EXPECT_EQ(got, fromBytes(small)) << c.name;
        EXPECT_EQ(got.rfind("title", 0) == 0, c.loads) << c.name << ": " << got;
        if (before >= 0) {
            EXPECT_LT(after - before, 1 << 20) << c.name << ": bytes read";
        }
        fs::remove(path);
    }
}

// A sound file followed by 2 GB of nothing: the same system, from a few
// kilobytes of reading.
TEST(PathEntry, TwoGigabyteFileReadsAsItsFirstBytes)
{
    TempFolder folder;
    ASSERT_TRUE(folder.valid());
    const std::string path = folder.path("huge.vxp");
    const Bytes sound = vxpfixture::writeVxp(everySection());
    writeFile(path, sound);
    ASSERT_EQ(::truncate(path.c_str(), off_t{2} << 30), 0);
    const long long before = bytesReadByThisThread();
    EXPECT_EQ(fromPath(path), fromBytes(sound));
    const long long after = bytesReadByThisThread();
    if (before < 0)
        GTEST_SKIP() << "the kernel gives no read counts (/proc/thread-self/io)";
    EXPECT_LT(after - before, 1 << 20) << "bytes read";
}

// What is not a regular file is refused with its own message, and nothing
// blocks (a FIFO without a writer would block an ordinary open).
TEST(PathEntry, OnlyRegularFilesAreRead)
{
    TempFolder folder;
    ASSERT_TRUE(folder.valid());
    writeFile(folder.path("sound.vxp"), vxpfixture::writeVxp(vxpfixture::sampleDoublet()));
    ASSERT_EQ(::mkfifo(folder.path("pipe.vxp").c_str(), 0644), 0);
    fs::create_directory(folder.path("folder.vxp"));
    fs::create_symlink("/dev/zero", folder.path("zero.vxp"));
    fs::create_symlink("pipe.vxp", folder.path("to-pipe.vxp"));
    fs::create_symlink("sound.vxp", folder.path("to-sound.vxp"));
    fs::create_symlink("nowhere.vxp", folder.path("dangling.vxp"));
    fs::create_symlink("loop-b.vxp", folder.path("loop-a.vxp"));
    fs::create_symlink("loop-a.vxp", folder.path("loop-b.vxp"));
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = folder.path("socket.vxp");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    const std::string soundText = fromBytes(vxpfixture::writeVxp(vxpfixture::sampleDoublet()));
    struct Case {
        const char* name;
        std::string path;
        std::string expected;
    } cases[] = {
        {"FIFO", folder.path("pipe.vxp"), notRegular},
        {"link to a FIFO", folder.path("to-pipe.vxp"), notRegular},
        {"folder", folder.path("folder.vxp"), notRegular},
        {"link to /dev/zero", folder.path("zero.vxp"), notRegular},
        {"device", "/dev/null", notRegular},
        {"socket", socketPath, notRegular},
        {"link to a sound file", folder.path("to-sound.vxp"), soundText},
        {"missing", folder.path("none.vxp"), damaged},
        {"dangling link", folder.path("dangling.vxp"), damaged},
        {"loop of links", folder.path("loop-a.vxp"), damaged},
        {"a file taken for a folder", folder.path("sound.vxp/x.vxp"), damaged},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fromPath(c.path), c.expected) << c.name;
    ::close(sock);
}

// The reader tells which file it opened, as fstat sees it: a link's target,
// also for a file whose bytes are then refused; nothing for a path it opens
// nothing at, nor after a read of bytes.
TEST(PathEntry, TheFileOpenedIsTold)
{
    TempFolder folder;
    ASSERT_TRUE(folder.valid());
    writeFile(folder.path("sound.vxp"), vxpfixture::writeVxp(vxpfixture::sampleDoublet()));
    writeFile(folder.path("short.vxp"), Bytes{'V', 'X', 'P'});
    fs::create_symlink("sound.vxp", folder.path("to-sound.vxp"));
    ASSERT_EQ(::mkfifo(folder.path("pipe.vxp").c_str(), 0644), 0);
    struct Case {
        const char* name;
        std::string path;
        const char* opened; // the file whose stat it gives; null for none
    } cases[] = {
        {"a sound file", folder.path("sound.vxp"), "sound.vxp"},
        {"a link to it", folder.path("to-sound.vxp"), "sound.vxp"},
        {"a file too short", folder.path("short.vxp"), "short.vxp"},
        {"missing", folder.path("none.vxp"), nullptr},
        {"a FIFO", folder.path("pipe.vxp"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        io::ProjectReader reader;
        vexa::OSystem before;
        reader.read(&before, vxpfixture::writeVxp(vxpfixture::sampleDoublet()).data(),
                    vxpfixture::writeVxp(vxpfixture::sampleDoublet()).size());
        EXPECT_FALSE(reader.lastOpened().has_value()) << "after a read of bytes";
        vexa::OSystem system;
        try {
            reader.read(&system, c.path);
        } catch (const std::exception&) {
        }
        if (!c.opened) {
            EXPECT_FALSE(reader.lastOpened().has_value());
            continue;
        }
        ASSERT_TRUE(reader.lastOpened().has_value());
        struct stat st {};
        ASSERT_EQ(::stat(folder.path(c.opened).c_str(), &st), 0);
        const struct stat& o = *reader.lastOpened();
        EXPECT_EQ(o.st_dev, st.st_dev);
        EXPECT_EQ(o.st_ino, st.st_ino);
        EXPECT_EQ(o.st_size, st.st_size);
        EXPECT_EQ(o.st_mtim.tv_sec, st.st_mtim.tv_sec);
        EXPECT_EQ(o.st_mtim.tv_nsec, st.st_mtim.tv_nsec);
        EXPECT_EQ(o.st_ctim.tv_sec, st.st_ctim.tv_sec);
        EXPECT_EQ(o.st_ctim.tv_nsec, st.st_ctim.tv_nsec);
    }
}

// No descriptor left is no fault of the file: a type of its own, so that a
// caller can wait and try again, and the next read once one is free loads.
TEST(PathEntry, RunningOutOfDescriptorsIsToldApart)
{
    TempFolder folder;
    ASSERT_TRUE(folder.valid());
    const std::string path = folder.path("sound.vxp");
    writeFile(path, vxpfixture::writeVxp(vxpfixture::sampleDoublet()));

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    std::vector<int> taken;
    std::exception_ptr error;
    {
        rlimit low = saved;
        low.rlim_cur = 64;
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            taken.push_back(fd);
        vexa::OSystem system;
        try {
            io::ProjectReader().read(&system, path);
        } catch (...) {
            // Looked at once descriptors are back: the sanitizers need one
            // to check a call on the exception.
            error = std::current_exception();
        }
        for (int fd : taken)
            ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &saved);
    }
    bool outOfDescriptors = false;
    std::string message = "loaded";
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const io::OutOfDescriptors& e) {
        outOfDescriptors = true;
        message = e.what();
    } catch (const std::exception& e) {
        message = e.what();
    }
    EXPECT_FALSE(taken.empty());
    EXPECT_TRUE(outOfDescriptors) << message;
    EXPECT_EQ(message, noDescriptors);
    EXPECT_EQ(fromPath(path), fromBytes(vxpfixture::writeVxp(vxpfixture::sampleDoublet())));
}

// What the reader says of path when it runs as a user who is not root, in
// a child process that drops to "nobody" when this one is root; empty when
// no such child could be made.
std::string outcomeAsUser(const std::string& path)
{
    if (::geteuid() != 0)
        return fromPath(path);
    int out[2];
    if (::pipe(out) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        const uid_t nobody = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
            ::_exit(3);
        // A change of user hides the process's own /proc files from it; the
        // sanitizers read them.
        ::prctl(PR_SET_DUMPABLE, 1);
        const std::string text = fromPath(path);
        const bool written = ::write(out[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::_exit(written ? 0 : 4);
    }
    ::close(out[1]);
    std::string text;
    char chunk[4096];
    for (ssize_t got; (got = ::read(out[0], chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<std::size_t>(got));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : std::string();
}

TEST(PathEntry, UnreadableFileHasItsOwnMessage)
{
    TempFolder folder;
    ASSERT_TRUE(folder.valid());
    fs::permissions(folder.root(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
    const Bytes sound = vxpfixture::writeVxp(vxpfixture::sampleDoublet());
    writeFile(folder.path("readable.vxp"), sound);
    writeFile(folder.path("locked.vxp"), sound);
    fs::permissions(folder.path("readable.vxp"),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(folder.path("locked.vxp"), fs::perms::none);
    // The readable one shows that the user reaches the folder, so the locked
    // one fails for its own permissions.
    const std::string readable = outcomeAsUser(folder.path("readable.vxp"));
    if (readable.empty())
        GTEST_SKIP() << "no child process could run as an unprivileged user";
    EXPECT_EQ(readable, fromBytes(sound));
    EXPECT_EQ(outcomeAsUser(folder.path("locked.vxp")), noPermission);
}

} // namespace
