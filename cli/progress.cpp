#include "cli/progress.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>

namespace cli {
namespace {

constexpr char kWipe[] = "\r\x1b[K"; // back to the start of the line, erase it

// What the SIGINT handler needs, set only by the one Progress there is.
std::atomic<bool> lineDrawn{false};
std::atomic<int> lineFd{-1};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "read in a signal handler");

extern "C" void wipeAndStop(int signal)
{
    const int saved = errno;
    if (lineDrawn.load()) {
        [[maybe_unused]] const ssize_t n = ::write(lineFd.load(), kWipe, sizeof kWipe - 1);
    }
    errno = saved;
    // Ended by the signal itself, so that the shell sees an interrupt (130).
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(signal, &plain, nullptr);
    raise(signal);
}

// Installs the handler unless SIGINT is ignored (a background job).
bool handleInterrupt()
{
    struct sigaction old {};
    if (sigaction(SIGINT, nullptr, &old) != 0 || old.sa_handler == SIG_IGN)
        return false;
    struct sigaction action {};
    action.sa_handler = wipeAndStop;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGINT, &action, nullptr) == 0;
}

void restoreInterrupt()
{
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(SIGINT, &plain, nullptr);
}

} // namespace

Progress::Progress(std::FILE* stream, int total)
    : m_fd(fileno(stream)), m_total(total), m_enabled(isatty(m_fd) == 1)
{
    if (!m_enabled)
        return;
    lineFd = m_fd;
    m_handlesInterrupt = handleInterrupt();
}

Progress::~Progress()
{
    clear();
    if (m_handlesInterrupt)
        restoreInterrupt();
    lineFd = -1;
}

void Progress::put(const char* text, int length)
{
    // One write per state, so that the handler's wipe never lands inside one.
    while (length > 0) {
        const ssize_t n = ::write(m_fd, text, static_cast<std::size_t>(length));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // the terminal has gone: nothing to show it on
        text += n;
        length -= static_cast<int>(n);
    }
}

void Progress::clear()
{
    if (!m_drawn)
        return;
    put(kWipe, sizeof kWipe - 1);
    // Only now: an interrupt in between wipes the line once more, harmlessly.
    m_drawn = false;
    lineDrawn = false;
}

void Progress::update(int done)
{
    if (!m_enabled)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (done != m_total && now - m_lastDraw < std::chrono::milliseconds(100))
        return;
    m_lastDraw = now;
    char line[96];
    int length = 0;
    if (m_total < 0) {
        length = std::snprintf(line, sizeof line, "%svxpsearch: %d files", kWipe, done);
    } else {
        const int percent = m_total > 0 ? static_cast<int>(100LL * done / m_total) : 100;
        length = std::snprintf(line, sizeof line, "%svxpsearch: %d of %d files (%d%%)", kWipe, done, m_total,
                               percent);
    }
    if (length <= 0)
        return;
    // Before the line is drawn, so that an interrupt while it is being
    // drawn still wipes it.
    m_drawn = true;
    lineDrawn = true;
    put(line, std::min(length, static_cast<int>(sizeof line) - 1));
}

void Progress::setTotal(int total)
{
    m_total = total;
    m_lastDraw = {}; // draw the total at the next update
}

} // namespace cli
