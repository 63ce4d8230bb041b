/*
 * Forks a child that points its standard streams at /dev/null and two pipes, optionally drops
 * root, sets environment and limits, and then executes the program. The parent drains both pipes
 * until they close or the deadline passes, kills a late child, and reaps it with wait4 to get its
 * status and peak memory. Setup failures in the child come back only as reserved exit codes, which
 * the parent turns into flags on the result.
 */
#include "tests/fault/measuredrun.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace faulttest {

namespace {

constexpr int cannotDropUser = 125;
constexpr int cannotLimit = 124;
constexpr uid_t nobody = 65534;

[[noreturn]] void becomeChild(const std::string& program, const std::vector<std::string>& arguments,
                              bool unprivileged, const std::vector<ChildLimit>& limits,
                              const std::vector<std::string>& environment, const std::string& cache, int out,
                              int err)
{
    const int empty = ::open("/dev/null", O_RDONLY);
    // dup2 clears close-on-exec on the copies, so 0, 1 and 2 survive execv while the pipes'
    // original descriptors close there.
    if (empty < 0 || ::dup2(empty, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0)
        ::_exit(127);
    if (unprivileged && ::geteuid() == 0) {
        // Groups and gid go first: after setuid the process no longer has the privilege to change
        // them.
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
            ::_exit(cannotDropUser);
        // The test's cache folder is root's; the index goes to one of the user's own.
        ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    }
    // putenv keeps the pointer, not a copy; the strings live on until execv. An XDG_CACHE_HOME
    // entry here overrides the one set above.
    for (const std::string& entry : environment)
        ::putenv(const_cast<char*>(entry.c_str()));
    for (const ChildLimit& limit : limits) {
        const rlimit value{static_cast<rlim_t>(limit.value), static_cast<rlim_t>(limit.value)};
        if (::setrlimit(limit.resource, &value) != 0)
            ::_exit(cannotLimit);
        // A write past the size limit then fails (EFBIG) as one to a full
        // disk does, instead of killing the program.
        if (limit.resource == RLIMIT_FSIZE)
            ::signal(SIGXFSZ, SIG_IGN);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
}

} // namespace

MeasuredRun runMeasured(const std::string& program, const std::vector<std::string>& arguments, int timeoutMs,
                        bool unprivileged, const std::vector<ChildLimit>& limits,
                        const std::vector<std::string>& environment)
{
    MeasuredRun run;
    int out[2];
    int err[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return run;
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return run;
    }
    // A cache folder of the unprivileged user's own, for the search's index.
    std::string cache;
    if (unprivileged && ::geteuid() == 0) {
        char name[] = "/tmp/vxp-fault-cache-XXXXXX";
        // mkdtemp creates the folder with mode 0700, so nobody must own it to write there.
        if (::mkdtemp(name) && ::chown(name, nobody, nobody) == 0)
            cache = name;
    }
    const pid_t child = ::fork();
    if (child == 0)
        becomeChild(program, arguments, unprivileged, limits, environment, cache, out[1], err[1]);
    ::close(out[1]);
    ::close(err[1]);
    if (child < 0) {
        ::close(out[0]);
        ::close(err[0]);
        if (!cache.empty())
            ::rmdir(cache.c_str());
        return run;
    }
    run.started = true;

    // Both outputs until they close (the child ended) or time runs out.
    const Deadline deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // End of file arrives only once no write end is open, hence the parent closed its own copies
    // first.
    const bool timedOut = !readUntilClosed(out[0], err[0], run.out, run.err, deadline);
    if (timedOut)
        ::kill(child, SIGKILL);
    ::close(out[0]);
    ::close(err[0]);

    int status = 0;
    rusage usage{};
    // Reaps the child and reports the usage of that child; a signal that interrupts the wait only
    // repeats it.
    while (::wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    run.peakKilobytes = usage.ru_maxrss;
    if (!cache.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(cache, ignored);
    }
    // A timed-out run returns before the status is decoded, so the SIGKILL sent above is not
    // reported as a crash.
    run.finished = !timedOut;
    if (!run.finished)
        return run;
    run.crashed = WIFSIGNALED(status);
    if (WIFEXITED(status)) {
        run.exitCode = WEXITSTATUS(status);
        run.userUnavailable = unprivileged && run.exitCode == cannotDropUser;
        // With limits given, exit code 124 sets this flag, and exitCode still holds 124.
        run.limitUnavailable = !limits.empty() && run.exitCode == cannotLimit;
    }
    return run;
}

} // namespace faulttest
