#pragma once
// The progress line of a search on standard error. It is drawn only when
// standard error is a terminal, so that logs and pipes stay clean, and it is
// wiped before each result line goes to standard output, which may be the
// same terminal.

#include <chrono>
#include <cstdio>

namespace cli {

class Progress {
public:
  // Draws nothing unless `stream` is a terminal. A total below 0 is not
  // known yet: the line shows the count alone until setTotal.
  Progress(std::FILE* stream, int total);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  bool shown() const { return m_enabled; }
  // Call before writing to standard output.
  void clear();
  // done of total files handled. Redrawn at most every 100 ms while the
  // line stands, so that a fast run over a large archive does not spend its
  // time on the terminal; the last count is always drawn.
  void update(int done);
  // The total once it is known; the next update draws it.
  void setTotal(int total);

private:
  std::FILE* m_stream;
  int m_total;
  bool m_enabled;
  bool m_drawn = false;
  std::chrono::steady_clock::time_point m_lastDraw;
};

}  // namespace cli
