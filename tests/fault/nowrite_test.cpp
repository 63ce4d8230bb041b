// The command line never writes below the folder it searches: the tree is
// the same before and after (names, kinds, sizes, times, bytes), and a
// system call trace shows no open for writing and no creating, renaming,
// removing or touching of anything below it.

#include <gtest/gtest.h>

#include <QStandardPaths>

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fault/frontends.h"
#include "tests/fault/faultfiles.h"
#include "tests/fault/scratchfolder.h"

namespace faulttest {
namespace {

namespace fs = std::filesystem;

// What the search may not change about one entry of the tree.
struct Entry {
    fs::file_type type = fs::file_type::none;
    std::uintmax_t size = 0;
    std::int64_t mtimeNs = 0;
    std::int64_t ctimeNs = 0; // also moves on chmod, link and rename
    std::string bytes;        // regular files
    std::string target;       // symbolic links

    bool operator==(const Entry&) const = default;
};

std::int64_t nanoseconds(const timespec& t)
{
    return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

std::map<std::string, Entry> snapshot(const std::string& root)
{
    std::map<std::string, Entry> tree;
    const auto add = [&](const fs::path& p) {
        struct stat st {};
        Entry e;
        if (::lstat(p.c_str(), &st) == 0) {
            e.size = static_cast<std::uintmax_t>(st.st_size);
            e.mtimeNs = nanoseconds(st.st_mtim);
            e.ctimeNs = nanoseconds(st.st_ctim);
        }
        e.type = fs::symlink_status(p).type();
        if (e.type == fs::file_type::regular) {
            std::ifstream in(p, std::ios::binary);
            e.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        } else if (e.type == fs::file_type::symlink) {
            e.target = fs::read_symlink(p).string();
        }
        tree[p.string()] = e;
    };
    add(root);
    for (const fs::directory_entry& d : fs::recursive_directory_iterator(root))
        add(d.path());
    return tree;
}

void expectUnchanged(const std::map<std::string, Entry>& before, const std::map<std::string, Entry>& after)
{
    EXPECT_EQ(after.size(), before.size());
    for (const auto& [path, entry] : before)
        EXPECT_TRUE(after.count(path) && after.at(path) == entry) << path << " changed";
}

// A tree like a designer's archive: nested folders, sound, decentred and
// damaged files, a link back up, files that are no projects.
void makeArchive(ScratchFolder& t)
{
    const std::vector<NamedFile> damaged = damagedFiles();
    for (std::size_t i = 0; i < damaged.size(); i += 5)
        t.file("archive/" + std::to_string(i % 7) + "/" + damaged[i].name, damaged[i].bytes);
    for (int i = 0; i < 50; ++i)
        t.file("lenses/set-" + std::to_string(i % 4) + "/lens-" + std::to_string(i) + ".VXP");
    t.file("lenses/notes.txt", {'n', 'o', 't', 'e', '\n'});
    t.link("lenses/set-0/up", "../..");
}

// One traced call that names a path.
struct TracedCall {
    std::string name;
    std::vector<std::string> paths; // decoded
    std::string line;
};

// Strings of strace -xx: every byte as \xNN.
std::string decodeHex(const std::string& text)
{
    if (text.size() % 4 != 0)
        return text; // not hex after all: keep it readable
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); i += 4) {
        if (text.compare(i, 2, "\\x") != 0)
            return text;
        bytes.push_back(static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16)));
    }
    return bytes;
}

std::vector<TracedCall> parseTrace(const std::string& log)
{
    std::vector<TracedCall> calls;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        // "PID name(args) = result" or "PID name(args <unfinished ...>";
        // the "<... name resumed>" halves carry no arguments.
        const std::size_t space = line.find(' ');
        const std::size_t paren = line.find('(');
        if (space == std::string::npos || paren == std::string::npos || paren < space ||
            line.find("resumed>") != std::string::npos)
            continue;
        TracedCall call;
        const std::size_t nameStart = line.find_first_not_of(' ', space);
        call.name = line.substr(nameStart, paren - nameStart);
        call.line = line;
        for (std::size_t at = line.find('"', paren); at != std::string::npos;) {
            const std::size_t end = line.find('"', at + 1);
            if (end == std::string::npos)
                break;
            call.paths.push_back(decodeHex(line.substr(at + 1, end - at - 1)));
            at = line.find('"', end + 1);
        }
        calls.push_back(call);
    }
    return calls;
}

bool below(const std::string& path, const std::string& root)
{
    // A relative path names a place the trace alone does not tell (the
    // working directory or a folder descriptor): count it as below.
    return path.empty() || path[0] != '/' || path == root || path.rfind(root + "/", 0) == 0;
}

bool opensForWriting(const TracedCall& call)
{
    if (call.name == "creat")
        return true;
    if (call.name != "open" && call.name != "openat" && call.name != "openat2")
        return false;
    for (const char* flag : {"O_WRONLY", "O_RDWR", "O_CREAT", "O_TRUNC", "O_APPEND", "O_TMPFILE"})
        if (call.line.find(flag) != std::string::npos)
            return true;
    return false;
}

const std::set<std::string> changingCalls{
    "creat",   "rename",   "renameat", "renameat2", "unlink",    "unlinkat",    "mkdir",
    "mkdirat", "rmdir",    "link",     "linkat",    "symlink",   "symlinkat",   "truncate",
    "chmod",   "fchmodat", "chown",    "lchown",    "fchownat",  "utimensat",   "utimes",
    "utime",   "mknod",    "mknodat",  "setxattr",  "lsetxattr", "removexattr", "lremovexattr"};

// The traced calls that open for writing, create, rename, remove or touch
// anything below root.
std::vector<std::string> writesBelow(const std::vector<TracedCall>& calls, const std::string& root)
{
    std::vector<std::string> lines;
    for (const TracedCall& call : calls) {
        bool touches = false;
        for (const std::string& p : call.paths)
            touches = touches || below(p, root);
        if (touches && (opensForWriting(call) || changingCalls.count(call.name)))
            lines.push_back(call.line);
    }
    return lines;
}

// The leak checker cannot run under a tracer; the untraced test above
// keeps checking for leaks.
QString leakCheckOff()
{
    const QString options = qEnvironmentVariable("ASAN_OPTIONS");
    return QStringLiteral("ASAN_OPTIONS=") + options + (options.isEmpty() ? "" : ":") +
           QStringLiteral("detect_leaks=0");
}

struct Search {
    const char* name;
    QStringList arguments; // the folder is appended
};

const Search searches[] = {
    {"advanced, one job", {"advanced", "--jobs", "1"}},
    {"advanced, eight jobs", {"advanced", "--jobs", "8"}},
    {"telescope with criteria", {"telescope", "--magnification", "-20:20", "--type", "lens"}},
    {"photo", {"photo", "--f-number", "1:16"}},
    // The index is written in the cache folder only, never in the tree.
    {"advanced, reading every file", {"advanced", "--no-index"}},
};

TEST(NoWrites, TheTreeIsTheSameAfterEverySearch)
{
    ScratchFolder t;
    ASSERT_TRUE(t.valid());
    makeArchive(t);
    const auto before = snapshot(t.root());
    ASSERT_GT(before.size(), 250u);
    for (const Search& s : searches) {
        SCOPED_TRACE(s.name);
        const ProgramRun run = runProgram(QStringLiteral(VXPSEARCH_PROGRAM),
                                          QStringList(s.arguments) << QString::fromStdString(t.root()));
        ASSERT_TRUE(run.finished && !run.crashed) << describe(run);
        EXPECT_FALSE(run.out.isEmpty());
        expectUnchanged(before, snapshot(t.root()));
    }
    for (const FrontEnd& frontEnd : frontEnds()) {
        SCOPED_TRACE(frontEnd.name);
        const ProgramRun run = frontEnd.search(t.root());
        ASSERT_TRUE(run.finished && !run.crashed) << describe(run);
        EXPECT_FALSE(run.out.isEmpty());
        expectUnchanged(before, snapshot(t.root()));
    }
}

TEST(NoWrites, NoSystemCallWritesBelowTheFolder)
{
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        GTEST_SKIP() << "strace is not installed (scripts/install-deps test)";
    const ProgramRun probe = runProgram(strace, {QStringLiteral("-f"), QStringLiteral("-o"),
                                                 QStringLiteral("/dev/null"), QStringLiteral("true")});
    if (!probe.finished || probe.exitCode != 0)
        GTEST_SKIP() << "this machine does not let strace trace: " << describe(probe);

    ScratchFolder t;
    ASSERT_TRUE(t.valid());
    makeArchive(t);
    ScratchFolder logs;
    ASSERT_TRUE(logs.valid());
    std::set<std::string> projects;
    for (const auto& [path, entry] : snapshot(t.root()))
        if (entry.type == fs::file_type::regular && path.find(".txt") == std::string::npos)
            projects.insert(path);

    const auto trace = [&](const QString& program, const QStringList& arguments, const std::string& log) {
        const ProgramRun run = runProgram(
            strace,
            QStringList{"-f", "-qq", "-xx", "-o", QString::fromStdString(log), "-e",
                        "trace=open,openat,openat2,creat,rename,renameat,renameat2,unlink,unlinkat,mkdir,"
                        "mkdirat,rmdir,link,linkat,symlink,symlinkat,truncate,chmod,fchmodat,chown,lchown,"
                        "fchownat,utimensat,utimes,utime,mknod,mknodat,setxattr,lsetxattr,removexattr,"
                        "lremovexattr",
                        "--", program}
                << arguments,
            120000, {}, {leakCheckOff()});
        std::ifstream in(log);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return std::make_pair(run, parseTrace(text));
    };

    // The check itself: a program that does write below the folder is caught.
    const auto [touchRun, touchCalls] =
        trace(QStringLiteral("touch"), {QString::fromStdString(t.path("lenses/new.vxp"))},
              logs.path("trace-touch"));
    ASSERT_TRUE(touchRun.finished && touchRun.exitCode == 0) << describe(touchRun);
    EXPECT_FALSE(writesBelow(touchCalls, t.root()).empty()) << "the trace check misses a created file";
    fs::remove(t.path("lenses/new.vxp"));

    for (const Search& s : searches) {
        SCOPED_TRACE(s.name);
        const auto [run, calls] = trace(QStringLiteral(VXPSEARCH_PROGRAM),
                                        QStringList(s.arguments) << QString::fromStdString(t.root()),
                                        logs.path("trace-" + std::to_string(&s - searches)));
        ASSERT_TRUE(run.finished && !run.crashed) << describe(run);
        for (const std::string& line : writesBelow(calls, t.root()))
            ADD_FAILURE() << line;

        // The trace saw the search at work: every project file was opened
        // (by a search that reads them all; the others may answer unchanged
        // files from the index).
        if (!s.arguments.contains(QStringLiteral("--no-index")))
            continue;
        std::set<std::string> opened;
        for (const TracedCall& call : calls)
            if ((call.name == "openat" || call.name == "open") && !call.paths.empty())
                opened.insert(call.paths.back());
        for (const std::string& p : projects)
            EXPECT_TRUE(opened.count(p)) << p << " was never opened: the trace missed the reads";
    }
}

} // namespace
} // namespace faulttest
