#include "tests/fault/programrun.h"

#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace faulttest {

namespace {

// This process's environment with each "NAME=value" of `extra` set on top.
// It is made before the fork: the child of a program with threads may only
// call what is safe in a signal handler until it runs the program.
std::vector<std::string> environmentWith(const QStringList& extra)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    for (const QString& entry : extra) {
        const std::string setting = QFile::encodeName(entry).toStdString();
        const std::string name = setting.substr(0, setting.find('=') + 1);
        std::erase_if(env, [&](const std::string& e) { return e.compare(0, name.size(), name) == 0; });
        env.push_back(setting);
    }
    return env;
}

std::vector<char*> pointersTo(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

void closeAll(std::initializer_list<int> fds)
{
    for (int fd : fds)
        if (fd >= 0)
            ::close(fd);
}

// The child's status once it has ended, or nullopt when it is still
// running at the deadline (its outputs closed but it did not exit).
std::optional<int> waitUntil(pid_t child, Deadline deadline)
{
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child)
            return status;
        if (done < 0 && errno != EINTR)
            return std::nullopt;
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace

bool readUntilClosed(int out, int err, QByteArray& outText, QByteArray& errText, Deadline deadline)
{
    pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    QByteArray* sinks[2] = {&outText, &errText};
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        if (::poll(fds, 2, static_cast<int>(left.count())) < 0)
            continue; // a signal
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char chunk[1 << 16];
            const ssize_t got = ::read(fds[i].fd, chunk, sizeof chunk);
            if (got > 0)
                sinks[i]->append(chunk, static_cast<qsizetype>(got));
            else if (!(got < 0 && errno == EINTR))
                fds[i].fd = -1; // poll passes over it from now on
        }
    }
    return true;
}

// Through fork rather than QProcess: QProcess starts the program from a
// child that shares this process's memory until the program runs, and a
// ThreadSanitizer build of a test that then searches on threads of its own
// loses track of its locks on the way.
ProgramRun runProgram(const QString& program, const QStringList& arguments, int timeoutMs,
                      const std::function<void()>& whileRunning, const QStringList& environment,
                      bool mergeErrors)
{
    ProgramRun run;
    std::vector<std::string> args{QFile::encodeName(program).toStdString()};
    for (const QString& a : arguments)
        args.push_back(QFile::encodeName(a).toStdString());
    std::vector<std::string> env = environmentWith(environment);
    const std::vector<char*> argv = pointersTo(args), envp = pointersTo(env);

    // The last pipe carries the errno of a program that could not be run;
    // it closes without a word when the program runs.
    int out[2] = {-1, -1}, err[2] = {-1, -1}, exec[2] = {-1, -1};
    const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (nothing < 0 || ::pipe2(out, O_CLOEXEC) != 0 || (!mergeErrors && ::pipe2(err, O_CLOEXEC) != 0) ||
        ::pipe2(exec, O_CLOEXEC) != 0) {
        closeAll({nothing, out[0], out[1], err[0], err[1], exec[0], exec[1]});
        return run;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        if (::dup2(nothing, STDIN_FILENO) >= 0 && ::dup2(out[1], STDOUT_FILENO) >= 0 &&
            ::dup2(mergeErrors ? out[1] : err[1], STDERR_FILENO) >= 0)
            ::execvpe(argv[0], argv.data(), envp.data());
        const int error = errno;
        [[maybe_unused]] const ssize_t written = ::write(exec[1], &error, sizeof error);
        ::_exit(127);
    }
    closeAll({nothing, out[1], err[1], exec[1]});
    int error = 0;
    ssize_t got = -1;
    if (child > 0)
        while ((got = ::read(exec[0], &error, sizeof error)) < 0 && errno == EINTR) {
        }
    ::close(exec[0]);
    if (child < 0 || got != 0) {
        if (child > 0)
            while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
            }
        closeAll({out[0], err[0]});
        return run;
    }
    run.started = true;
    if (whileRunning)
        whileRunning();

    const Deadline deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::optional<int> status;
    if (readUntilClosed(out[0], err[0], run.out, run.err, deadline))
        status = waitUntil(child, deadline);
    closeAll({out[0], err[0]});
    if (!status) {
        ::kill(child, SIGKILL);
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
        return run;
    }
    run.finished = true;
    run.crashed = WIFSIGNALED(*status);
    if (WIFEXITED(*status))
        run.exitCode = WEXITSTATUS(*status);
    return run;
}

Lines splitLines(const QByteArray& text)
{
    Lines result;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype end = text.indexOf('\n', start);
        if (end < 0) {
            result.lines.push_back(text.mid(start).toStdString());
            result.unterminated = true;
            break;
        }
        result.lines.push_back(text.mid(start, end - start).toStdString());
        start = end + 1;
    }
    return result;
}

std::string describe(const ProgramRun& run)
{
    std::string text = !run.started    ? "did not start"
                       : !run.finished ? "killed at the time limit"
                       : run.crashed   ? "crashed"
                                       : "exit " + std::to_string(run.exitCode);
    if (!run.err.isEmpty())
        text += "; standard error: " + run.err.left(4000).toStdString();
    return text;
}

} // namespace faulttest
