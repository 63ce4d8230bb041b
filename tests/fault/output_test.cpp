// What the command line writes where a script or a terminal reads it: file
// names as their bytes, records a name cannot forge, escapes on a terminal,
// and a run that stops when its output cannot be written.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/fault/outputrun.h"
#include "tests/fault/scratchfolder.h"

namespace faulttest {
namespace {

// "@" in an argument or an expected text stands for the scratch folder.
std::string substitute(const std::string& text, const std::string& root)
{
    std::string out;
    for (const char c : text)
        out += c == '@' ? root : std::string(1, c);
    return out;
}

// The records of a text, in their order, each without its terminator; a
// last record without one is marked.
std::vector<std::string> records(const QByteArray& text, char terminator)
{
    std::vector<std::string> out;
    const std::string s = text.toStdString();
    std::size_t start = 0;
    while (start < s.size()) {
        const std::size_t end = s.find(terminator, start);
        if (end == std::string::npos) {
            out.push_back(s.substr(start) + "<unterminated>");
            break;
        }
        out.push_back(s.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// Names that a line-based reader or a terminal would take for something else.
void oddNames(ScratchFolder& t)
{
    t.file("plain.vxp");
    t.file("new\nline.vxp");
    t.file("\xC0\xF0\xF5\xE8\xE2.vxp"); // "Архив" in Windows-1251: not UTF-8
    t.file("red\x1b[31m.vxp");
    t.file("back\\slash.vxp");
}

// s is a link to q/r, so s/.. is q, not the scratch folder: each holds its
// own m.vxp.
void linkWithDotDot(ScratchFolder& t)
{
    t.file("q/m.vxp", soundFile("In q"));
    t.folder("q/r");
    t.link("s", "q/r");
    t.file("m.vxp", soundFile("Beside q"));
}

// More output than a pipe holds, so that the program is still writing when
// the reader leaves.
void manyFiles(ScratchFolder& t)
{
    const std::vector<unsigned char> bytes = soundFile();
    for (int i = 0; i < 1500; ++i)
        t.file("folder-" + std::to_string(i / 100) + "/a-rather-long-file-name-for-a-project-" +
                   std::to_string(i) + ".vxp",
               bytes);
}

struct Case {
    const char* name;
    std::function<void(ScratchFolder&)> tree;
    std::vector<std::string> args;
    Sink out;
    int exitCode;
    // The records on standard output (or on the terminal), in any order:
    // the order of the scan is not what is tested here.
    std::vector<std::string> expected;
    char terminator;
    std::string err; // standard error, exactly
};

const Case kCases[] = {
    // A line break in a name splits its line: what -0 is for.
    {"names are written as their bytes",
     oddNames,
     {"advanced", "--jobs", "2", "@"},
     Sink::Pipe,
     0,
     {"@/plain.vxp", "@/new", "line.vxp", "@/\xC0\xF0\xF5\xE8\xE2.vxp", "@/red\x1b[31m.vxp",
      "@/back\\slash.vxp"},
     '\n',
     ""},
    {"-0 ends each record in NUL",
     oddNames,
     {"advanced", "-0", "@"},
     Sink::Pipe,
     0,
     {"@/plain.vxp", "@/new\nline.vxp", "@/\xC0\xF0\xF5\xE8\xE2.vxp", "@/red\x1b[31m.vxp",
      "@/back\\slash.vxp"},
     '\0',
     ""},
    {"--explain --null: a name cannot forge a verdict",
     [](ScratchFolder& t) {
         t.file("plain.vxp");
         t.file("ok.vxp: match\nbroken.vxp", {'V', 'X', 'P'});
     },
     {"advanced", "--explain", "--null", "@"},
     Sink::Pipe,
     0,
     {"@/plain.vxp: match", "@/ok.vxp: match\nbroken.vxp: Ошибка при чтении файла: файл поврежден"},
     '\0',
     ""},
    {"on a terminal, control characters and odd bytes are escaped",
     oddNames,
     {"advanced", "@"},
     Sink::Terminal,
     0,
     {"@/plain.vxp", "@/new\\nline.vxp", "@/\\300\\360\\365\\350\\342.vxp", "@/red\\033[31m.vxp",
      "@/back\\\\slash.vxp"},
     '\n',
     ""},
    {"a title on a terminal is escaped",
     [](ScratchFolder& t) { t.file("evil.vxp", soundFile("Evil\x1b[2J\x1b[31m\x07")); },
     {"describe", "@/evil.vxp"},
     Sink::Terminal,
     0,
     {"@/evil.vxp", "  title           Evil\\033[2J\\033[31m\\a"},
     '\n',
     ""},
    {"a file that cannot be read is named on standard error",
     [](ScratchFolder& t) {
         t.file("good.vxp");
         t.file("bad\n.vxp", {'V', 'X', 'P'});
     },
     {"advanced", "--jobs", "3", "@"},
     Sink::Pipe,
     0,
     {"@/good.vxp"},
     '\n',
     "vxpsearch: @/bad\n.vxp: Ошибка при чтении файла: файл поврежден\n"},
    {"FOLDER is kept as written: a link followed by ..",
     linkWithDotDot,
     {"advanced", "@/s/.."},
     Sink::Pipe,
     0,
     {"@/s/../m.vxp"},
     '\n',
     ""},
    {"FOLDER with a trailing separator gets no second one",
     linkWithDotDot,
     {"advanced", "@/q/"},
     Sink::Pipe,
     0,
     {"@/q/m.vxp"},
     '\n',
     ""},
    {"FOLDER with two trailing separators loses only the one a name would add",
     linkWithDotDot,
     {"advanced", "--jobs", "2", "@/q//"},
     Sink::Pipe,
     0,
     {"@/q//m.vxp"},
     '\n',
     ""},
    {"names below a FOLDER with a trailing separator are written as their bytes",
     oddNames,
     {"advanced", "-0", "@/"},
     Sink::Pipe,
     0,
     {"@/plain.vxp", "@/new\nline.vxp", "@/\xC0\xF0\xF5\xE8\xE2.vxp", "@/red\x1b[31m.vxp",
      "@/back\\slash.vxp"},
     '\0',
     ""},
    {"a search to a full device",
     oddNames,
     {"advanced", "@"},
     Sink::Full,
     2,
     {},
     '\n',
     "vxpsearch: write error: No space left on device\n"},
    {"a description to a full device",
     [](ScratchFolder& t) { t.file("one.vxp"); },
     {"describe", "--json", "@/one.vxp"},
     Sink::Full,
     2,
     {},
     '\n',
     "vxpsearch: write error: No space left on device\n"},
    {"help to a full device",
     [](ScratchFolder&) {},
     {"--help"},
     Sink::Full,
     2,
     {},
     '\n',
     "vxpsearch: write error: No space left on device\n"},
};

TEST(Output, EachRecordReachesItsReaderExactlyOrTheRunStops)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ScratchFolder t;
        ASSERT_TRUE(t.valid());
        c.tree(t);
        std::vector<std::string> args;
        for (const std::string& a : c.args)
            args.push_back(substitute(a, t.root()));
        const OutputRun run = runWithSinks(VXPSEARCH_PROGRAM, args, c.out, Sink::Pipe);
        ASSERT_TRUE(run.finished) << describe(run);
        EXPECT_EQ(run.exitCode, c.exitCode) << describe(run);
        EXPECT_EQ(run.err.toStdString(), substitute(c.err, t.root()));
        if (c.out == Sink::Full)
            continue;
        std::vector<std::string> expected;
        for (const std::string& e : c.expected)
            expected.push_back(substitute(e, t.root()));
        std::vector<std::string> got =
            records(c.out == Sink::Terminal ? run.terminal : run.out, c.terminator);
        if (c.args.front() == "describe") {
            // The description's first lines: its path, then its title.
            got.resize(std::min<std::size_t>(got.size(), 2));
        } else {
            std::sort(got.begin(), got.end());
            std::sort(expected.begin(), expected.end());
        }
        EXPECT_EQ(got, expected);
    }
}

// With SIGPIPE ignored, a reader that stops early (head -1) ends the search
// at the next write, without a word, where it used to search on to the end.
TEST(Output, AReaderThatLeavesEndsTheSearchQuietly)
{
    ScratchFolder t;
    ASSERT_TRUE(t.valid());
    manyFiles(t);
    for (const char* jobs : {"1", "8"}) {
        SCOPED_TRACE(std::string("--jobs ") + jobs);
        const OutputRun run = runWithSinks(VXPSEARCH_PROGRAM, {"advanced", "--jobs", jobs, t.root()},
                                           Sink::ReaderLeaves, Sink::Pipe);
        ASSERT_TRUE(run.finished) << describe(run);
        EXPECT_EQ(run.signal, 0) << describe(run);
        EXPECT_EQ(run.exitCode, 2) << describe(run);
        EXPECT_EQ(run.err.toStdString(), "");
        EXPECT_TRUE(run.out.startsWith(QByteArray::fromStdString(t.root() + "/")))
            << run.out.left(200).toStdString();
    }
}

// From the index alone the rows are read on a thread of their own, some
// batches ahead of the writing, here more than it reads ahead: the search
// stops there too, at the next write.
TEST(Output, AReaderThatLeavesEndsASearchFromTheIndexQuietly)
{
    ScratchFolder t;
    QTemporaryDir cache;
    ASSERT_TRUE(t.valid() && cache.isValid());
    manyFiles(t);
    const std::vector<unsigned char> bytes = soundFile();
    for (int i = 0; i < 3000; ++i)
        t.file("more-" + std::to_string(i / 500) + "/m-" + std::to_string(i) + ".vxp", bytes);
    const std::string index = cache.path().toStdString() + "/index.sqlite";
    const OutputRun made =
        runWithSinks(VXPSEARCH_PROGRAM, {"index", "--index", index, t.root()}, Sink::Pipe, Sink::Pipe);
    ASSERT_EQ(made.exitCode, 0) << describe(made);
    const OutputRun run =
        runWithSinks(VXPSEARCH_PROGRAM, {"advanced", "--index-only", "--index", index, t.root()},
                     Sink::ReaderLeaves, Sink::Pipe);
    ASSERT_TRUE(run.finished) << describe(run);
    EXPECT_EQ(run.signal, 0) << describe(run);
    EXPECT_EQ(run.exitCode, 2) << describe(run);
    // Only the line that says how old the answer is.
    EXPECT_TRUE(run.err.startsWith("vxpsearch: answered from the index of ")) << describe(run);
    EXPECT_EQ(run.err.count('\n'), 1) << describe(run);
    EXPECT_TRUE(run.out.startsWith(QByteArray::fromStdString(t.root() + "/")))
        << run.out.left(200).toStdString();
}

// Where both streams are one open file (2>&1), each reader's message stands
// where the search found its file, among the records; on two pipes each has
// its own lines in that order. More messages than are held before a write.
TEST(Output, MessagesStandWhereTheirFilesAreFound)
{
    ScratchFolder t;
    QTemporaryDir cache;
    ASSERT_TRUE(t.valid() && cache.isValid());
    std::vector<std::string> both, out, err;
    for (int i = 0; i < 300; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "f-%03d.vxp", i);
        const std::string path = t.root() + "/" + name;
        if (i % 3 == 0) {
            t.file(name);
            out.push_back(path);
            both.push_back(path);
        } else {
            t.file(name, {'V', 'X', 'P'});
            const std::string line = "vxpsearch: " + path + ": Ошибка при чтении файла: файл поврежден";
            err.push_back(line);
            both.push_back(line);
        }
    }
    const std::string index = cache.path().toStdString() + "/index.sqlite";
    ASSERT_EQ(runWithSinks(VXPSEARCH_PROGRAM, {"index", "--index", index, t.root()}, Sink::Pipe, Sink::Pipe)
                  .exitCode,
              0);
    const std::vector<std::vector<std::string>> searches{
        {"advanced", "--jobs", "1", "--no-index", t.root()},
        {"advanced", "--jobs", "4", "--index", index, t.root()},
        {"advanced", "--index-only", "--index", index, t.root()},
    };
    const std::string age = "vxpsearch: answered from the index of ";
    for (const std::vector<std::string>& args : searches) {
        for (const Sink errSink : {Sink::Output, Sink::Pipe}) {
            SCOPED_TRACE(args[1] + " " + args[2] + (errSink == Sink::Output ? ", 2>&1" : ", two pipes"));
            const OutputRun run = runWithSinks(VXPSEARCH_PROGRAM, args, Sink::Pipe, errSink);
            ASSERT_TRUE(run.finished) << describe(run);
            EXPECT_EQ(run.exitCode, 0) << describe(run);
            std::vector<std::string> gotOut = records(run.out, '\n');
            std::vector<std::string> gotErr = records(run.err, '\n');
            std::vector<std::string>& first = errSink == Sink::Output ? gotOut : gotErr;
            if (args[1] == "--index-only") {
                ASSERT_FALSE(first.empty());
                EXPECT_EQ(first.front().rfind(age, 0), 0u) << first.front();
                first.erase(first.begin());
            }
            if (errSink == Sink::Output) {
                EXPECT_EQ(gotOut, both);
                EXPECT_TRUE(gotErr.empty());
            } else {
                EXPECT_EQ(gotOut, out);
                EXPECT_EQ(gotErr, err);
            }
        }
    }
}

} // namespace
} // namespace faulttest
