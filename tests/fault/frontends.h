#pragma once
// The front ends under test, as programs: the command line (its path in
// VXPSEARCH_PROGRAM) and, where the dialog is built, the dialog's own search
// run driven without a user (DIALOG_RUN_PROGRAM).

#include <string>
#include <vector>

#include "tests/fault/programrun.h"

namespace faulttest {

// The command line's search text as the dialog shows it: standard error
// in its place among the paths, each message without the program's name,
// so that "vxpsearch: PATH: MESSAGE" reads as the dialog's "PATH: MESSAGE".
inline QByteArray asResultText(const QByteArray& merged)
{
    QByteArray text;
    for (const QByteArray& line : merged.split('\n'))
        text += (line.startsWith("vxpsearch: ") ? line.mid(11) : line) + '\n';
    text.chop(1); // the split's last piece follows the last line break
    return text;
}

// vxpsearch advanced FOLDER --jobs JOBS: every criterion group off. Its
// output is its result text (asResultText).
inline ProgramRun searchAdvanced(const std::string& folder, const char* jobs = "4",
                                 const std::function<void()>& whileRunning = {})
{
    ProgramRun run = runProgram(QStringLiteral(VXPSEARCH_PROGRAM),
                                {QStringLiteral("advanced"), QString::fromLocal8Bit(folder),
                                 QStringLiteral("--jobs"), QString::fromLatin1(jobs)},
                                60000, whileRunning, {}, true);
    run.out = asResultText(run.out);
    return run;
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
                       return runProgram(QStringLiteral(DIALOG_RUN_PROGRAM), {QString::fromLocal8Bit(f)},
                                         120000);
                   }});
#endif
    return all;
}

} // namespace faulttest
