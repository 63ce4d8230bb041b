#pragma once
// Runs a front end in a child process of its own, for what a QProcess cannot
// give: the child's peak memory, a run as a user who is not root, and a run
// under resource limits of its own.

#include <sys/resource.h>

#include <string>
#include <vector>

#include "tests/fault/programrun.h"

namespace faulttest {

struct MeasuredRun : ProgramRun {
    long peakKilobytes = -1;       // the child's largest resident set
    bool userUnavailable = false;  // asked to drop to an unprivileged user, and could not
    bool limitUnavailable = false; // a limit could not be set
};

// A resource limit set in the child before it starts the program: soft
// and hard limit both.
struct ChildLimit {
    int resource; // RLIMIT_NOFILE, RLIMIT_NPROC, RLIMIT_AS, RLIMIT_FSIZE (SIGXFSZ ignored)...
    unsigned long value;
};

// Starts program with arguments (standard input empty), waits up to
// timeoutMs for it to end and kills it then. unprivileged: when this process
// is root, the child first becomes the user "nobody" (uid and gid 65534, no
// supplementary groups); otherwise it runs as this process's user anyway.
// The limits are set after the user is dropped, so that a process limit
// counts that user's processes; environment ("NAME=value" each) is set on
// top of this process's.
MeasuredRun runMeasured(const std::string& program, const std::vector<std::string>& arguments, int timeoutMs,
                        bool unprivileged = false, const std::vector<ChildLimit>& limits = {},
                        const std::vector<std::string>& environment = {});

} // namespace faulttest
