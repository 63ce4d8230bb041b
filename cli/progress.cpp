#include "cli/progress.h"

#include <unistd.h>

namespace cli {

Progress::Progress(std::FILE* stream, int total)
    : m_stream(stream), m_total(total), m_enabled(isatty(fileno(stream)) == 1) {}

Progress::~Progress() { clear(); }

void Progress::clear() {
  if (!m_drawn) return;
  // Back to the start of the line, erase it.
  std::fputs("\r\x1b[K", m_stream);
  std::fflush(m_stream);
  m_drawn = false;
}

void Progress::update(int done) {
  if (!m_enabled) return;
  const auto now = std::chrono::steady_clock::now();
  if (m_drawn && done != m_total && now - m_lastDraw < std::chrono::milliseconds(100)) return;
  m_lastDraw = now;
  if (m_total < 0) {
    std::fprintf(m_stream, "\r\x1b[Kvxpsearch: %d files", done);
  } else {
    const int percent = m_total > 0 ? static_cast<int>(100LL * done / m_total) : 100;
    std::fprintf(m_stream, "\r\x1b[Kvxpsearch: %d of %d files (%d%%)", done, m_total, percent);
  }
  std::fflush(m_stream);
  m_drawn = true;
}

void Progress::setTotal(int total) {
  m_total = total;
  m_lastDraw = {};  // draw the total at the next update
}

}  // namespace cli
