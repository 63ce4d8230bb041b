#include "tests/cli/runprogram.h"

#include <QProcess>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace clitest {
namespace {

constexpr int kTimeoutMs = 120000;

// Reads fd to its end (EIO on a pseudo-terminal master once the other side
// has closed counts as the end).
QByteArray readAll(int fd) {
  QByteArray data;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      data.append(buffer, n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  return data;
}

std::vector<char*> argvOf(std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

int waitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ProgramRun runProgramBytes(const std::vector<std::string>& arguments) {
  ProgramRun run;
  int outPipe[2];
  int errPipe[2];
  if (pipe(outPipe) != 0) return run;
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
    dup2(outPipe[1], STDOUT_FILENO);
    dup2(errPipe[1], STDERR_FILENO);
    for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) close(fd);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(outPipe[1]);
  close(errPipe[1]);
  // Both pipes at once, so that neither can fill up and stall the program.
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  QByteArray* sinks[2] = {&run.out, &run.err};
  int open = pid > 0 ? 2 : 0;
  while (open > 0) {
    if (poll(fds, 2, kTimeoutMs) <= 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, n);
      } else if (!(n < 0 && errno == EINTR)) {
        fds[i].fd = -1;  // poll ignores it from now on
        --open;
      }
    }
  }
  close(outPipe[0]);
  close(errPipe[0]);
  if (pid > 0) run.exitCode = waitFor(pid);
  return run;
}

ProgramRun runProgram(const QStringList& arguments) {
  ProgramRun run;
  QProcess process;
  process.start(QStringLiteral(VXPSEARCH_PROGRAM), arguments);
  if (!process.waitForStarted(kTimeoutMs)) return run;
  process.closeWriteChannel();
  if (!process.waitForFinished(kTimeoutMs)) {
    process.kill();
    process.waitForFinished();
    return run;
  }
  run.out = process.readAllStandardOutput();
  run.err = process.readAllStandardError();
  if (process.exitStatus() == QProcess::NormalExit) run.exitCode = process.exitCode();
  return run;
}

ProgramRun runProgramWithTerminal(const QStringList& arguments) {
  ProgramRun run;
  int master = -1;
  int slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return run;
  int outPipe[2];
  if (pipe(outPipe) != 0) {
    close(master);
    close(slave);
    return run;
  }
  std::vector<std::string> args{VXPSEARCH_PROGRAM};
  for (const QString& a : arguments) args.push_back(a.toStdString());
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
  // The output is small: read standard output to its end first, then what
  // the terminal holds.
  run.out = readAll(outPipe[0]);
  close(outPipe[0]);
  run.exitCode = waitFor(pid);
  run.err = readAll(master);
  close(master);
  return run;
}

}  // namespace clitest
