#include "cli/resultwriter.h"

#include "cli/progress.h"
#include "cli/terminaltext.h"

#include <linux/kcmp.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace cli {
namespace {

bool isTerminal(std::FILE* stream)
{
    return isatty(fileno(stream)) == 1;
}

// Messages held up to this many bytes: a search with thousands of files
// that cannot be read spent a write, and a flush of standard output, on
// each.
constexpr std::size_t heldLimit = 16384;

// How messages can be written without a reader seeing another order of
// lines than that of the writes: a reader of one open file shared by both
// streams sees one sequence of bytes, and readers of two different files
// can only see each file's own. The same file opened twice (two offsets),
// or a check that the system refuses, keeps a write per message.
ResultWriter::Messages messagesFor(std::FILE* out, std::FILE* err, bool errIsTerminal)
{
    if (errIsTerminal)
        return ResultWriter::Messages::AtOnce;
    const int outFd = fileno(out), errFd = fileno(err);
    struct stat o {
    }, e{};
    if (outFd < 0 || errFd < 0 || ::fstat(outFd, &o) != 0 || ::fstat(errFd, &e) != 0)
        return ResultWriter::Messages::AtOnce;
    if (o.st_dev != e.st_dev || o.st_ino != e.st_ino)
        return ResultWriter::Messages::Held;
    const pid_t self = ::getpid();
    if (::syscall(SYS_kcmp, self, self, KCMP_FILE, outFd, errFd) == 0)
        return ResultWriter::Messages::WithRecords;
    return ResultWriter::Messages::AtOnce;
}

} // namespace

ResultWriter::ResultWriter(Terminator terminator, std::FILE* out, std::FILE* err)
    : m_out(out), m_err(err), m_terminator(terminator == Terminator::Null ? '\0' : '\n'),
      m_outIsTerminal(isTerminal(out)), m_errIsTerminal(isTerminal(err)),
      m_messages(messagesFor(out, err, m_errIsTerminal))
{
}

ResultWriter::~ResultWriter()
{
    writeHeld();
}

std::string ResultWriter::shown(std::string_view bytes) const
{
    return m_outIsTerminal ? escapedForTerminal(bytes) : std::string(bytes);
}

void ResultWriter::noteOutputError()
{
    if (m_outError == 0)
        m_outError = errno != 0 ? errno : EIO;
}

void ResultWriter::put(std::string_view bytes)
{
    if (m_progress)
        m_progress->clear();
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), m_out) != bytes.size() || std::ferror(m_out)) {
        noteOutputError();
    }
    if (m_outError != 0)
        throw OutputFailed(m_outError);
}

void ResultWriter::afterRecord()
{
    // The progress line is drawn again right after: the record must reach
    // the terminal first. A terminal without a line break at the end of the
    // record (-0) would not see it either.
    if ((m_progress && m_progress->shown()) || m_outIsTerminal)
        finish();
}

void ResultWriter::record(std::string_view bytes)
{
    std::string line =
        m_outIsTerminal ? escapedForTerminal(bytes, m_records == Records::Escaped) : std::string(bytes);
    line += m_terminator;
    put(line);
    afterRecord();
}

void ResultWriter::write(std::string_view bytes)
{
    put(bytes);
    afterRecord();
}

void ResultWriter::message(std::string_view bytes)
{
    std::string line;
    appendMessage(line, bytes);
    errorText(line);
}

void ResultWriter::appendMessage(std::string& to, std::string_view bytes) const
{
    to += "vxpsearch: ";
    if (m_errIsTerminal)
        to += escapedForTerminal(bytes);
    else
        to += bytes;
    to += '\n';
}

void ResultWriter::errorText(std::string_view bytes)
{
    if (m_progress)
        m_progress->clear();
    switch (m_messages) {
        case Messages::WithRecords:
            // The next record or finish throws if this fails.
            errno = 0;
            if (std::fwrite(bytes.data(), 1, bytes.size(), m_out) != bytes.size())
                noteOutputError();
            return;
        case Messages::Held:
            m_held.append(bytes);
            if (m_held.size() >= heldLimit)
                writeHeld();
            return;
        case Messages::AtOnce:
            break;
    }
    // Results written so far come first, where both streams are read together.
    // A failure here is thrown by the next record.
    errno = 0;
    if (std::fflush(m_out) != 0)
        noteOutputError();
    std::fwrite(bytes.data(), 1, bytes.size(), m_err);
    std::fflush(m_err);
}

void ResultWriter::messageNow(std::string_view bytes)
{
    writeHeld();
    m_messages = Messages::AtOnce;
    message(bytes);
}

void ResultWriter::writeHeld()
{
    if (m_held.empty())
        return;
    std::fwrite(m_held.data(), 1, m_held.size(), m_err);
    std::fflush(m_err);
    m_held.clear();
}

void ResultWriter::finish()
{
    errno = 0;
    if (std::fflush(m_out) != 0 || std::ferror(m_out))
        noteOutputError();
    writeHeld();
    if (m_outError != 0)
        throw OutputFailed(m_outError);
}

int exitStatusFor(const OutputFailed& failure, ResultWriter& writer)
{
    if (failure.error() != EPIPE) {
        writer.messageNow(std::string("write error: ") + std::strerror(failure.error()));
    }
    return 2;
}

} // namespace cli
