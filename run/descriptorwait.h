#pragma once
// Running out of file descriptors (EMFILE, ENFILE) says nothing about the
// file or folder being opened: the other workers close theirs as they
// finish. An open that fails for want of one is tried again after a pause,
// longer each time, for about five seconds in all, before the run gives up.

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "io/projectreader.h"

namespace run {

class DescriptorWait {
public:
    // Sleeps before the next try and returns true, or returns false once the
    // pauses so far add up to the whole wait.
    bool pause()
    {
        if (m_spent >= kWhole)
            return false;
        const std::chrono::milliseconds next = std::min(m_next, kWhole - m_spent);
        std::this_thread::sleep_for(next);
        m_spent += next;
        m_next = std::min(m_next * 2, kLongest);
        return true;
    }

private:
    static constexpr std::chrono::milliseconds kWhole{5000};
    static constexpr std::chrono::milliseconds kLongest{250};
    std::chrono::milliseconds m_next{1};
    std::chrono::milliseconds m_spent{0};
};

// Descriptors are the process's: whoever holds some that it can do without
// (an index's idle connections) registers a way to give them back, for as
// long as it holds them, and every wait for a descriptor first asks for
// them. giveBack may be called from any thread and must not register or
// unregister anything.
class SpareDescriptors {
public:
    explicit SpareDescriptors(std::function<void()> giveBack);
    ~SpareDescriptors();
    SpareDescriptors(const SpareDescriptors&) = delete;
    SpareDescriptors& operator=(const SpareDescriptors&) = delete;

    // Calls every registered giveBack.
    static void askBack();

private:
    std::function<void()> m_giveBack;
};

// attempt() until it does not throw io::OutOfDescriptors; the last one's
// exception leaves once the wait is over.
template <class Attempt>
decltype(auto) retryForDescriptors(Attempt&& attempt)
{
    DescriptorWait wait;
    for (;;) {
        try {
            return attempt();
        } catch (const io::OutOfDescriptors&) {
            SpareDescriptors::askBack();
            if (!wait.pause())
                throw;
        }
    }
}

} // namespace run
