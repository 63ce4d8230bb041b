#include "cli/resultwriter.h"

#include "cli/progress.h"
#include "cli/terminaltext.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace cli {
namespace {

bool isTerminal(std::FILE* stream)
{
    return isatty(fileno(stream)) == 1;
}

} // namespace

ResultWriter::ResultWriter(Terminator terminator, std::FILE* out, std::FILE* err)
    : m_out(out), m_err(err), m_terminator(terminator == Terminator::Null ? '\0' : '\n'),
      m_outIsTerminal(isTerminal(out)), m_errIsTerminal(isTerminal(err))
{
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
    std::string line = "vxpsearch: ";
    line += m_errIsTerminal ? escapedForTerminal(bytes) : std::string(bytes);
    line += '\n';
    errorText(line);
}

void ResultWriter::errorText(std::string_view bytes)
{
    if (m_progress)
        m_progress->clear();
    // Results written so far come first, where both streams are read together.
    // A failure here is thrown by the next record.
    errno = 0;
    if (std::fflush(m_out) != 0)
        noteOutputError();
    std::fwrite(bytes.data(), 1, bytes.size(), m_err);
    std::fflush(m_err);
}

void ResultWriter::finish()
{
    errno = 0;
    if (std::fflush(m_out) != 0 || std::ferror(m_out))
        noteOutputError();
    if (m_outError != 0)
        throw OutputFailed(m_outError);
}

int exitStatusFor(const OutputFailed& failure, ResultWriter& writer)
{
    if (failure.error() != EPIPE) {
        writer.message(std::string("write error: ") + std::strerror(failure.error()));
    }
    return 2;
}

} // namespace cli
