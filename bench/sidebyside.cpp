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
// min_b", in seconds.
#include <algorithm>
#include <cerrno>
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

double now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Runs argv to its end with standard output and error on /dev/null; the
// wall time in seconds, or a negative value when it could not be started.
double timeOnce(const std::vector<char*>& argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const double start = now();
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    std::fprintf(stderr, "vxp-side-by-side: %s: %s\n", argv[0], std::strerror(error));
    return -1.0;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  const double elapsed = now() - start;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return -1.0;
  if (WIFSIGNALED(status)) {
    std::fprintf(stderr, "vxp-side-by-side: %s: killed by signal %d\n", argv[0], WTERMSIG(status));
    return -1.0;
  }
  return elapsed;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

int usage() {
  std::fprintf(stderr, "usage: vxp-side-by-side RUNS WARMUP COMMAND_A... -- COMMAND_B...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) return usage();
  const int runs = std::atoi(argv[1]);
  const int warmup = std::atoi(argv[2]);
  if (runs < 1 || warmup < 0) return usage();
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
  if (a.empty() || b.empty()) return usage();
  a.push_back(nullptr);
  b.push_back(nullptr);

  std::vector<double> timesA;
  std::vector<double> timesB;
  for (int round = 0; round < warmup + runs; ++round) {
    const bool aFirst = round % 2 == 0;
    const double first = timeOnce(aFirst ? a : b);
    const double second = timeOnce(aFirst ? b : a);
    if (first < 0 || second < 0) return 1;
    if (round < warmup) continue;
    timesA.push_back(aFirst ? first : second);
    timesB.push_back(aFirst ? second : first);
  }
  std::printf("%.6f %.6f %.6f %.6f\n", median(timesA), median(timesB),
              *std::min_element(timesA.begin(), timesA.end()), *std::min_element(timesB.begin(), timesB.end()));
  return 0;
}
