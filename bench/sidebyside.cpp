// vxp-side-by-side: times two commands in alternation and prints the median
// wall time of each, so that a machine that slows down or speeds up during
// the measurement affects both alike. hyperfine times all runs of one
// command and then all of the other, and on a shared machine the ratio of
// the two medians then moved by a third from one run to the next.
//
//   vxp-side-by-side RUNS WARMUP COMMAND_A -- COMMAND_B
//
// Each command is a program and its arguments, run without a shell, with
// its output thrown away; its exit status does not matter (ripgrep exits 1
// when nothing matches), but a program that cannot be started does. Every
// round runs both, in turns A B and B A. Prints "median_a median_b min_a
// min_b gap_a gap_b", in seconds.
//
// A command that times itself says so on standard error: a line
// "time: SECONDS" replaces its wall time (vxp-dialog-run times its search
// run without the program's start), and the largest "longest gap: SECONDS"
// of its timed runs is its gap (0 when it reports none).
#include <algorithm>
#include <cerrno>
#include <string>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

double now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Timing {
    double seconds = -1.0; // negative: the command could not be run
    double gap = 0.0;
};

// The value after `key` at the start of a line of text, or a negative value.
double reported(const std::string& text, const char* key)
{
    const std::size_t length = std::strlen(key);
    for (std::size_t at = 0; (at = text.find(key, at)) != std::string::npos; at += length) {
        const bool lineStart = at == 0 || text[at - 1] == '\n';
        if (lineStart && text.compare(at + length, 2, ": ") == 0)
            return std::atof(text.c_str() + at + length + 2);
    }
    return -1.0;
}

// Runs argv to its end with standard output on /dev/null and standard error
// into a scratch file, read back for what the command reports of itself.
Timing timeOnce(const std::vector<char*>& argv)
{
    char errorsPath[] = "/tmp/vxp-side-by-side-XXXXXX";
    const int errors = mkstemp(errorsPath);
    if (errors < 0) {
        std::fprintf(stderr, "vxp-side-by-side: no scratch file: %s\n", std::strerror(errno));
        return {};
    }
    unlink(errorsPath);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errors, 2);
    const double start = now();
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        std::fprintf(stderr, "vxp-side-by-side: %s: %s\n", argv[0], std::strerror(error));
        close(errors);
        return {};
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const double elapsed = now() - start;
    // What it wrote to standard error, up to a bound: only its last lines matter.
    std::string text;
    char buffer[65536];
    lseek(errors, 0, SEEK_SET);
    for (ssize_t n; (n = read(errors, buffer, sizeof buffer)) > 0 && text.size() < (std::size_t{1} << 24);)
        text.append(buffer, static_cast<std::size_t>(n));
    close(errors);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        return {};
    if (WIFSIGNALED(status)) {
        std::fprintf(stderr, "vxp-side-by-side: %s: killed by signal %d\n", argv[0], WTERMSIG(status));
        return {};
    }
    Timing timing;
    const double own = reported(text, "time");
    timing.seconds = own >= 0 ? own : elapsed;
    timing.gap = std::max(0.0, reported(text, "longest gap"));
    return timing;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

int usage()
{
    std::fprintf(stderr, "usage: vxp-side-by-side RUNS WARMUP COMMAND_A... -- COMMAND_B...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 6)
        return usage();
    const int runs = std::atoi(argv[1]);
    const int warmup = std::atoi(argv[2]);
    if (runs < 1 || warmup < 0)
        return usage();
    std::vector<char*> a;
    std::vector<char*> b;
    std::vector<char*>* into = &a;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0 && into == &a) {
            into = &b;
            continue;
        }
        into->push_back(argv[i]);
    }
    if (a.empty() || b.empty())
        return usage();
    a.push_back(nullptr);
    b.push_back(nullptr);

    std::vector<double> timesA;
    std::vector<double> timesB;
    double gapA = 0.0;
    double gapB = 0.0;
    for (int round = 0; round < warmup + runs; ++round) {
        const bool aFirst = round % 2 == 0;
        const Timing first = timeOnce(aFirst ? a : b);
        const Timing second = timeOnce(aFirst ? b : a);
        if (first.seconds < 0 || second.seconds < 0)
            return 1;
        if (round < warmup)
            continue;
        const Timing& ta = aFirst ? first : second;
        const Timing& tb = aFirst ? second : first;
        timesA.push_back(ta.seconds);
        timesB.push_back(tb.seconds);
        gapA = std::max(gapA, ta.gap);
        gapB = std::max(gapB, tb.gap);
    }
    std::printf("%.6f %.6f %.6f %.6f %.6f %.6f\n", median(timesA), median(timesB),
                *std::min_element(timesA.begin(), timesA.end()),
                *std::min_element(timesB.begin(), timesB.end()), gapA, gapB);
    return 0;
}
