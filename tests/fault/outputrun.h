#pragma once
// Runs the command line with its standard output and error connected as a
// user's shell might connect them: a pipe, a terminal, a full device, or a
// pipe whose reader goes away. SIGPIPE is ignored in the program, as many
// scripting environments leave it, so a closed pipe shows as EPIPE.

#include <QByteArray>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace faulttest {

enum class Sink {
    Pipe,         // read to the end
    Terminal,     // a pseudo-terminal in raw mode: bytes arrive unchanged
    Full,         // /dev/full: every write fails with ENOSPC
    ReaderLeaves, // a pipe closed by the reader after its first bytes
    Output,       // for standard error: standard output's own open file (2>&1)
};

struct OutputRun {
    bool finished = false; // false: killed at the time limit (a hang)
    int exitCode = -1;     // when it exited
    int signal = 0;        // when a signal ended it
    QByteArray out;        // what reached standard output (for ReaderLeaves: the first read)
    QByteArray err;        // empty with Sink::Output: out has both
    QByteArray terminal;   // what reached the terminal, if either stream was one
    std::chrono::duration<double> elapsed{};
};

// Runs program with arguments as raw bytes. whileRunning,
// if given, is called with the program's pid and the terminal's bytes so far
// each time more arrive there; the program is killed after timeoutMs.
OutputRun runWithSinks(const std::string& program, const std::vector<std::string>& arguments, Sink out,
                       Sink err, int timeoutMs = 60000,
                       const std::function<void(int pid, const QByteArray& terminal)>& whileRunning = {});

// A short report of a run for failure messages.
std::string describe(const OutputRun& run);

} // namespace faulttest
