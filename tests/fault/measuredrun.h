#pragma once
// Runs a front end in a child process of its own, for what a QProcess cannot
// give: the child's peak memory, and a run as a user who is not root.

#include <string>
#include <vector>

#include "tests/fault/programrun.h"

namespace faulttest {

struct MeasuredRun : ProgramRun {
    long peakKilobytes = -1;      // the child's largest resident set
    bool userUnavailable = false; // asked to drop to an unprivileged user, and could not
};

// Starts program with arguments (standard input empty), waits up to
// timeoutMs for it to end and kills it then. unprivileged: when this process
// is root, the child first becomes the user "nobody" (uid and gid 65534, no
// supplementary groups); otherwise it runs as this process's user anyway.
MeasuredRun runMeasured(const std::string& program, const std::vector<std::string>& arguments, int timeoutMs,
                        bool unprivileged = false);

} // namespace faulttest
