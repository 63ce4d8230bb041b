/*
 * Starts a program with its output streams wired to pipes, a raw pseudo-terminal or a full device,
 * and gathers what arrives until the streams close or time runs out. connect makes the ends, fork
 * hands one side to the child, and a poll loop in the parent drains the other into the result.
 * Only after that loop is the child reaped and its status decoded. A setup that fails returns the
 * default result, with finished still false.
 */
#include "tests/fault/outputrun.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace faulttest {
namespace {

using Clock = std::chrono::steady_clock;

// One end for the program and, where there is one, one for this side.
struct Connection {
    int child = -1;
    int parent = -1;
};

// Resets the descriptor to -1, so closing it again does nothing and the poll loop sees that it is
// gone.
void closeFd(int& fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

bool connect(Sink sink, int terminalSlave, Connection& c)
{
    switch (sink) {
        // A duplicate, so that each stream on the terminal owns a descriptor that can be closed
        // apart from the slave itself.
        case Sink::Terminal:
            c.child = dup(terminalSlave);
            return c.child >= 0;
        case Sink::Full:
            c.child = open("/dev/full", O_WRONLY | O_CLOEXEC);
            return c.child >= 0;
        case Sink::Output:
            return false; // made from standard output's connection
        case Sink::Pipe:
        case Sink::ReaderLeaves: {
            int ends[2];
            // Close-on-exec matters for the read end: a copy left in the program would keep the
            // pipe open after the reader leaves, and no write would fail.
            if (pipe2(ends, O_CLOEXEC) != 0)
                return false;
            c.parent = ends[0];
            c.child = ends[1];
            return true;
        }
    }
    return false;
}

} // namespace

OutputRun runWithSinks(const std::string& program, const std::vector<std::string>& arguments, Sink outSink,
                       Sink errSink, int timeoutMs,
                       const std::function<void(int pid, const QByteArray& terminal)>& whileRunning)
{
    OutputRun run;
    int master = -1;
    int slave = -1;
    if (outSink == Sink::Terminal || errSink == Sink::Terminal) {
        if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
            return run;
        // Without raw mode the terminal would turn each "\n" into "\r\n" and the captured bytes
        // would differ from those written.
        termios raw{};
        tcgetattr(slave, &raw);
        cfmakeraw(&raw);
        tcsetattr(slave, TCSANOW, &raw);
    }
    Connection out;
    Connection err;
    // Output must be connected first, since a merged error stream is a duplicate of its descriptor
    // and shares its open file.
    const bool connected = connect(outSink, slave, out) &&
                           (errSink == Sink::Output ? (err.child = fcntl(out.child, F_DUPFD_CLOEXEC, 0)) >= 0
                                                    : connect(errSink, slave, err));
    if (!connected) {
        for (int* fd : {&master, &slave, &out.child, &out.parent, &err.child, &err.parent})
            closeFd(*fd);
        return run;
    }

    std::vector<std::string> args{program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of args, which must not change before execv.
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        signal(SIGPIPE, SIG_IGN); // kept across exec
        // The copies dup2 makes do not inherit close-on-exec, so they survive execv while the
        // originals close.
        dup2(out.child, STDOUT_FILENO);
        dup2(err.child, STDERR_FILENO);
        const int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, STDIN_FILENO);
        if (slave >= 0)
            setsid(); // the terminal's own session, so that Ctrl-C comes only from the test
        execv(argv[0], argv.data());
        _exit(127);
    }
    // While the parent held a write end, its own read would never see the end of the stream.
    for (int* fd : {&slave, &out.child, &err.child})
        closeFd(*fd);
    if (pid < 0) {
        for (int* fd : {&master, &out.parent, &err.parent})
            closeFd(*fd);
        return run;
    }

    // Everything at once, so that no stream can fill up and stall the program.
    struct Source {
        // Points at the owning variable, so closing through it also drops the source from the next
        // round.
        int* fd;
        QByteArray* sink;
        bool leaveAfterFirstRead;
    };
    std::vector<Source> sources;
    if (out.parent >= 0)
        sources.push_back({&out.parent, &run.out, outSink == Sink::ReaderLeaves});
    if (err.parent >= 0)
        sources.push_back({&err.parent, &run.err, errSink == Sink::ReaderLeaves});
    if (master >= 0)
        sources.push_back({&master, &run.terminal, false});
    const Clock::time_point deadline = start + std::chrono::milliseconds(timeoutMs);
    bool timedOut = false;
    for (;;) {
        std::vector<pollfd> fds;
        std::vector<Source*> polled;
        for (Source& s : sources) {
            if (*s.fd >= 0) {
                fds.push_back({*s.fd, POLLIN, 0});
                polled.push_back(&s);
            }
        }
        if (fds.empty())
            break;
        // Rounded down to whole milliseconds: 0.4 ms left counts as 0 and ends the run.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        const int ready = poll(fds.data(), fds.size(), static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            continue;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            // A hang-up without data also counts here; the read below then reports the end.
            if (fds[i].revents == 0)
                continue;
            Source& s = *polled[i];
            char buffer[65536];
            const ssize_t n = read(*s.fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                closeFd(*s.fd); // the end (EIO on a terminal once the program has gone)
                continue;
            }
            s.sink->append(buffer, n);
            if (s.leaveAfterFirstRead)
                closeFd(*s.fd);
            else if (s.fd == &master && whileRunning)
                whileRunning(pid, run.terminal);
        }
    }
    // Must precede the wait, which has no limit of its own. Such a run reports signal 9 and keeps
    // exitCode at -1.
    if (timedOut)
        kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.elapsed = Clock::now() - start;
    for (Source& s : sources)
        closeFd(*s.fd);
    run.finished = !timedOut;
    if (WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        run.signal = WTERMSIG(status);
    return run;
}

std::string describe(const OutputRun& run)
{
    return std::string(run.finished ? "" : "killed at the time limit; ") + "exit " +
           std::to_string(run.exitCode) + ", signal " + std::to_string(run.signal) + ", stdout " +
           std::to_string(run.out.size()) + " bytes, stderr '" + run.err.left(400).toStdString() +
           "', terminal '" + run.terminal.left(200).toStdString() + "'";
}

} // namespace faulttest
