#pragma once

// Model classes that count their live instances, so a test can see that an
// owner deleted what it owns exactly when it should (the leak checker only
// speaks at process exit, and only about what is unreachable).
template <typename Base>
struct Counted : Base {
    Counted() { ++alive; }
    Counted(const Counted&) = delete;
    ~Counted() override { --alive; }
    static inline int alive = 0;
};
