#pragma once
// Runs a front end as a separate program, with a time limit, and collects
// what it wrote.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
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

// Starts program with arguments (found on PATH unless it holds a slash;
// standard input empty), calls whileRunning (if any) on this thread once it
// has started, and then waits up to timeoutMs for it to end, killing it
// then. The program gets this process's environment with `environment`
// ("NAME=value" each) set on top. With mergeErrors, standard error goes where standard output
// goes, in the order written, and `err` stays empty.
ProgramRun runProgram(const QString& program, const QStringList& arguments, int timeoutMs = 60000,
                      const std::function<void()>& whileRunning = {}, const QStringList& environment = {},
                      bool mergeErrors = false);

using Deadline = std::chrono::steady_clock::time_point;

// Reads a child's standard output and error into the two texts until both
// are closed (err -1: there is none), so that neither fills up and stalls
// it; false when the deadline came first. The descriptors stay open.
bool readUntilClosed(int out, int err, QByteArray& outText, QByteArray& errText, Deadline deadline);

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
