#pragma once
// The progress line of a search on standard error. It is drawn only when
// standard error is a terminal, so that logs and pipes stay clean, and it is
// wiped before each result line goes to standard output, which may be the
// same terminal, at the end, and on Ctrl-C.

#include <chrono>
#include <cstdio>

namespace cli {

class Progress {
public:
    // Draws nothing unless `stream` is a terminal. A total below 0 is not
    // known yet: the line shows the count alone until setTotal. While a line
    // is drawn, SIGINT wipes it before the program ends as interrupted (unless
    // SIGINT was ignored when the program started); one Progress at a time.
    Progress(std::FILE* stream, int total);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    bool shown() const { return m_enabled; }
    // Call before writing to standard output.
    void clear();
    // done of total files handled. Drawn at most every 100 ms, whether or not
    // a result line wiped it meanwhile, so that a fast run over a large
    // archive does not spend its time on the terminal; the last count is
    // always drawn.
    void update(int done);
    // The total once it is known; the next update draws it.
    void setTotal(int total);

private:
    void put(const char* text, int length);

    int m_fd;
    int m_total;
    bool m_enabled;
    bool m_drawn = false;
    bool m_handlesInterrupt = false;
    std::chrono::steady_clock::time_point m_lastDraw;
};

} // namespace cli
