#pragma once

#include <chrono>

// While one lives, every Wayland object that a thread other than the main
// one destroys is destroyed this much later. Qt's Wayland event thread
// destroys a window's frame callback as the compositor's answer to it
// arrives; slowed down there, a window that closes while an answer is being
// taken in is the rule, not a rare chance.
//
// The test program takes libwayland-client's wl_proxy_destroy in its place
// (it exports its own, which passes the call on).
class WaylandDestroyDelay {
public:
    explicit WaylandDestroyDelay(std::chrono::milliseconds delay);
    WaylandDestroyDelay(const WaylandDestroyDelay&) = delete;
    WaylandDestroyDelay& operator=(const WaylandDestroyDelay&) = delete;
    WaylandDestroyDelay(WaylandDestroyDelay&&) = delete;
    WaylandDestroyDelay& operator=(WaylandDestroyDelay&&) = delete;
    ~WaylandDestroyDelay();

    // Whether the libraries' calls to wl_proxy_destroy come here: not where
    // the program was linked without exporting its own.
    [[nodiscard]] static bool InPlace();
};
