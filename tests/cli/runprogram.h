#pragma once
// Runs the vxpsearch program built with the tests and collects what it
// wrote. Each run has 120 s: a program still running then is killed, and the
// test that ran it fails with a message naming the command.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>
#include <string>
#include <vector>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace clitest {

struct ProgramRun {
    int exitCode = -1; // -1: did not start or did not finish
    QByteArray out;    // standard output, raw
    QByteArray err;    // standard error, raw
};

// Standard input reads nothing; standard output and error are pipes, so
// standard error is no terminal. The arguments go to the program as UTF-8.
ProgramRun runProgram(const QStringList& arguments);

// The same with the arguments as raw bytes, for names that are not UTF-8.
ProgramRun runProgramBytes(const std::vector<std::string>& arguments);

// Standard error is a pseudo-terminal; `err` holds what reached it.
ProgramRun runProgramWithTerminal(const QStringList& arguments);

// A program's output as UTF-8 lines, without the empty piece after its last
// line break.
QStringList outputLines(const QByteArray& out);

} // namespace clitest
