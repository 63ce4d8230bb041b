#pragma once
// The command line as a front end under test. VXPSEARCH_PROGRAM is the
// path of the program, given by the build.

#include <string>

#include "tests/fault/programrun.h"

namespace faulttest {

// vxpsearch advanced FOLDER --jobs JOBS: every criterion group off.
inline ProgramRun searchAdvanced(const std::string& folder, const char* jobs = "4",
                                 const std::function<void()>& whileRunning = {})
{
    return runProgram(QStringLiteral(VXPSEARCH_PROGRAM),
                      {QStringLiteral("advanced"), QString::fromLocal8Bit(folder), QStringLiteral("--jobs"),
                       QString::fromLatin1(jobs)},
                      60000, whileRunning);
}

} // namespace faulttest
