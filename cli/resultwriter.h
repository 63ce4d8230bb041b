#pragma once
// Everything a command writes, in one place: its records on standard
// output, its messages on standard error, and what happens when standard
// output cannot take them.
//
// - A record is written as its bytes, so a path is the file system's own
//   name, whatever its encoding, followed by the terminator: "\n", or NUL
//   for -0 (as find -print0), so that a name holding a line break cannot
//   pass for two records.
// - On a terminal, control characters, bytes that are not UTF-8 and the
//   backslash are shown escaped (terminaltext.h): no file name or title can
//   drive the terminal. Pipes and files get the bytes unchanged.
// - A message goes to standard error as "vxpsearch: TEXT\n". On a terminal
//   it is written at once. Otherwise it is written in the order of the
//   records around it without a write of its own where that order cannot
//   show: through standard output's buffer when both streams are one open
//   file (2>&1), in a buffer of its own when they are different files
//   (written when full and at the end); on the same file opened twice, at
//   once as on a terminal.
// - The progress line, if any, is wiped before anything is written.
// - A failed write to standard output throws OutputFailed, which ends the
//   command (exitStatusFor).

#include <cstdio>
#include <string>
#include <string_view>

namespace cli {

class Progress;

// Standard output could not be written; error is the errno of the write.
class OutputFailed {
public:
    explicit OutputFailed(int error) : m_error(error) {}
    int error() const { return m_error; }

private:
    int m_error;
};

class ResultWriter {
public:
    enum class Terminator { Newline, Null };
    // How a record is shown on a terminal: Text has everything escaped;
    // Escaped (JSON, TSV) keeps its backslashes, which are its own escapes.
    enum class Records { Text, Escaped };

    explicit ResultWriter(Terminator terminator = Terminator::Newline, std::FILE* out = stdout,
                          std::FILE* err = stderr);
    // Writes the messages still held.
    ~ResultWriter();
    ResultWriter(const ResultWriter&) = delete;
    ResultWriter& operator=(const ResultWriter&) = delete;

    // The progress line to wipe before each write; null for none.
    void setProgress(Progress* progress) { m_progress = progress; }
    void setRecords(Records records) { m_records = records; }

    bool outputIsTerminal() const { return m_outIsTerminal; }

    // One record: bytes, escaped on a terminal, then the terminator.
    void record(std::string_view bytes);
    // A piece of a larger text (describe's file name or title), escaped when
    // standard output is a terminal.
    std::string shown(std::string_view bytes) const;
    // Text whose parts were made with shown(), written as it is.
    void write(std::string_view bytes);
    // "vxpsearch: " + bytes + "\n" on standard error, escaped on a terminal.
    // A message that cannot be written is lost: there is nowhere to say so.
    void message(std::string_view bytes);
    // The line message(bytes) writes, appended to `to`: messages made on
    // other threads, written together with errorText as they would be one
    // by one.
    void appendMessage(std::string& to, std::string_view bytes) const;
    // Text of the program's own on standard error, written as it is (the
    // counts of --stats).
    void errorText(std::string_view bytes);
    // A message written at once, whatever the streams are: the last word of
    // a command whose output failed.
    void messageNow(std::string_view bytes);
    // Everything written so far handed to the system. Throws OutputFailed.
    void finish();

    // Where messages go until they are written.
    enum class Messages { AtOnce, WithRecords, Held };
    Messages messages() const { return m_messages; }

private:
    void put(std::string_view bytes);
    void writeHeld();
    void afterRecord();
    void noteOutputError();

    std::FILE* m_out;
    std::FILE* m_err;
    char m_terminator;
    bool m_outIsTerminal;
    bool m_errIsTerminal;
    Progress* m_progress = nullptr;
    Records m_records = Records::Text;
    int m_outError = 0; // errno of the first failed write to m_out; 0 while none failed
    Messages m_messages;
    std::string m_held; // messages not yet written, with Messages::Held
};

// The exit status of a command whose output failed: 2, as grep. A closed
// pipe (EPIPE, when SIGPIPE is ignored) ends the command without a word,
// since whoever read the output has stopped on purpose; any other error
// is reported on standard error as "vxpsearch: write error: REASON".
int exitStatusFor(const OutputFailed& failure, ResultWriter& writer);

} // namespace cli
