#pragma once
// The front ends under test, as programs: the command line (its path in
// VXPSEARCH_PROGRAM) and, where the dialog is built, the dialog's own search
// run driven without a user (DIALOG_RUN_PROGRAM).

#include <string>
#include <vector>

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

// One way to search a folder on the advanced tab with every group off.
struct FrontEnd {
    const char* name;
    std::function<ProgramRun(const std::string& folder)> search;
};

inline std::vector<FrontEnd> frontEnds()
{
    std::vector<FrontEnd> all{
        {"command line, one job", [](const std::string& f) { return searchAdvanced(f, "1"); }},
        {"command line, eight jobs", [](const std::string& f) { return searchAdvanced(f, "8"); }},
    };
#ifdef DIALOG_RUN_PROGRAM
    all.push_back({"dialog", [](const std::string& f) {
                       return runProgram(QStringLiteral(DIALOG_RUN_PROGRAM), {QString::fromLocal8Bit(f)}, 120000);
                   }});
#endif
    return all;
}

} // namespace faulttest
