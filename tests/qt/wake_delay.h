#pragma once

#include <chrono>

// While one lives, a thread other than the main one that wakes the waiters
// of a QWaitCondition does so this much later. Qt's Wayland frame thread
// wakes a window's frame waiters as the last thing it does with the
// compositor's answer to a frame callback, after it has handed the answer
// to the main thread; slowed down there, as a busy machine may slow it, a
// window deleted as soon as it has the answer is deleted under it.
//
// The test program takes QtCore's QWaitCondition::wakeAll in its place (it
// exports its own, which passes the call on).
class WakeDelay {
public:
    explicit WakeDelay(std::chrono::milliseconds delay);
    WakeDelay(const WakeDelay&) = delete;
    WakeDelay& operator=(const WakeDelay&) = delete;
    WakeDelay(WakeDelay&&) = delete;
    WakeDelay& operator=(WakeDelay&&) = delete;
    ~WakeDelay();

    // Whether the libraries' calls to QWaitCondition::wakeAll come here.
    [[nodiscard]] static bool InPlace();
};
