#pragma once
// Runs a front end as a separate program, with a time limit, and collects
// what it wrote.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace faulttest {

struct ProgramRun {
    bool started = false;
    bool finished = false; // false: killed at the time limit (a hang)
    bool crashed = false;  // ended by a signal
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Starts program with arguments, calls whileRunning (if any) on this thread
// once it has started, and waits up to timeoutMs for it to end. The program
// gets this process's environment with `environment` ("NAME=value" each)
// set on top. With mergeErrors, standard error goes where standard output
// goes, in the order written, and `err` stays empty.
ProgramRun runProgram(const QString& program, const QStringList& arguments, int timeoutMs = 60000,
                      const std::function<void()>& whileRunning = {}, const QStringList& environment = {},
                      bool mergeErrors = false);

// Standard output split at "\n"; the text must end with one (a last line
// without it is kept and flagged by `unterminated`).
struct Lines {
    std::vector<std::string> lines;
    bool unterminated = false;
};
Lines splitLines(const QByteArray& text);

// A short report of a run for failure messages.
std::string describe(const ProgramRun& run);

} // namespace faulttest
