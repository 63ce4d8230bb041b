#include "tests/fault/programrun.h"

#include <QProcess>

namespace faulttest {

ProgramRun runProgram(const QString& program, const QStringList& arguments, int timeoutMs,
                      const std::function<void()>& whileRunning, const QStringList& environment,
                      bool mergeErrors)
{
    ProgramRun run;
    QProcess process;
    if (mergeErrors)
        process.setProcessChannelMode(QProcess::MergedChannels);
    if (!environment.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& entry : environment) {
            const qsizetype eq = entry.indexOf(QLatin1Char('='));
            env.insert(entry.left(eq), entry.mid(eq + 1));
        }
        process.setProcessEnvironment(env);
    }
    process.start(program, arguments);
    if (!process.waitForStarted(timeoutMs))
        return run;
    run.started = true;
    process.closeWriteChannel();
    if (whileRunning)
        whileRunning();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        run.out = process.readAllStandardOutput();
        if (!mergeErrors)
            run.err = process.readAllStandardError();
        return run;
    }
    run.finished = true;
    run.out = process.readAllStandardOutput();
    if (!mergeErrors)
        run.err = process.readAllStandardError();
    run.crashed = process.exitStatus() != QProcess::NormalExit;
    if (!run.crashed)
        run.exitCode = process.exitCode();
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
