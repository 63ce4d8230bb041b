#include "tests/cli/runprogram.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace clitest {
namespace {

constexpr int kTimeoutMs = 120000;

using Clock = std::chrono::steady_clock;

// What is left of the time a run may take, in ms, 0 once it is over.
int msLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// A program that did not end in time has been killed; the test that ran it
// fails, instead of a hang stalling the whole suite.
void reportTimeout(const std::string& command)
{
    ADD_FAILURE() << "vxpsearch did not finish within " << kTimeoutMs / 1000
                  << " s and was killed: " << command;
}

void failTimedOut(pid_t pid, const std::vector<std::string>& args)
{
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    std::string command;
    for (const std::string& a : args)
        command += (command.empty() ? "" : " ") + a;
    reportTimeout(command);
}

// Reads both descriptors to their end at once, so that neither can fill up
// and stall the program (EIO on a pseudo-terminal master once the other side
// has closed counts as the end), then takes the program's exit status. The
// exit code is -1 when it did not exit by itself, or not before the
// deadline (then it was killed and the test fails).
int collect(pid_t pid, int out, int err, ProgramRun& run, const std::vector<std::string>& args)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kTimeoutMs);
    pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    QByteArray* sinks[2] = {&run.out, &run.err};
    int open = 2;
    while (open > 0) {
        const int ready = poll(fds, 2, msLeft(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            break;
        if (ready == 0) {
            failTimedOut(pid, args);
            return -1;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, n);
            } else if (!(n < 0 && errno == EINTR)) {
                fds[i].fd = -1; // poll ignores it from now on
                --open;
            }
        }
    }
    // The outputs are closed; the program may still be running.
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR)
            return -1;
        if (msLeft(deadline) == 0) {
            failTimedOut(pid, args);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<char*> argvOf(std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

} // namespace

ProgramRun runProgramBytes(const std::vector<std::string>& arguments)
{
    ProgramRun run;
    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0)
        return run;
    if (pipe(errPipe) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return run;
    }
    std::vector<std::string> args{VXPSEARCH_PROGRAM};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = argvOf(args);
    const pid_t pid = fork();
    if (pid == 0) {
        const int nothing = ::open("/dev/null", O_RDONLY);
        if (nothing >= 0)
            dup2(nothing, STDIN_FILENO);
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1], nothing})
            close(fd);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    if (pid > 0)
        run.exitCode = collect(pid, outPipe[0], errPipe[0], run, args);
    close(outPipe[0]);
    close(errPipe[0]);
    return run;
}

// Through fork rather than QProcess: QProcess starts the program from a
// child that shares the test's memory until it runs the program, and a
// ThreadSanitizer build of the test loses track of its own threads on the
// way.
ProgramRun runProgram(const QStringList& arguments)
{
    std::vector<std::string> bytes;
    for (const QString& a : arguments)
        bytes.push_back(QFile::encodeName(a).toStdString());
    return runProgramBytes(bytes);
}

ProgramRun runProgramWithTerminal(const QStringList& arguments)
{
    ProgramRun run;
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return run;
    int outPipe[2];
    if (pipe(outPipe) != 0) {
        close(master);
        close(slave);
        return run;
    }
    std::vector<std::string> args{VXPSEARCH_PROGRAM};
    for (const QString& a : arguments)
        args.push_back(a.toStdString());
    std::vector<char*> argv = argvOf(args);

    const pid_t pid = fork();
    if (pid == 0) {
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(slave, STDERR_FILENO);
        close(outPipe[0]);
        close(outPipe[1]);
        close(master);
        close(slave);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(outPipe[1]);
    close(slave);
    if (pid < 0) {
        close(outPipe[0]);
        close(master);
        return run;
    }
    run.exitCode = collect(pid, outPipe[0], master, run, args);
    close(outPipe[0]);
    close(master);
    return run;
}

QStringList outputLines(const QByteArray& out)
{
    QStringList all = QString::fromUtf8(out).split(QLatin1Char('\n'));
    if (!all.isEmpty() && all.last().isEmpty())
        all.removeLast();
    return all;
}

} // namespace clitest
