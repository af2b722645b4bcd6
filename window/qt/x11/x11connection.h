#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>

namespace Velmora {

// A connection to the X server of the canvas's own, beside Qt's. The events
// of the canvas's presentations come here and nowhere else, and waiting for
// one does not run Qt's event loop.
class X11Connection {
public:
    // Nothing when the server lacks the Present extension or keeps the
    // canvas's pixels in another layout than the shell's.
    static std::unique_ptr<X11Connection> Open();

    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;
    X11Connection(X11Connection&&) = delete;
    X11Connection& operator=(X11Connection&&) = delete;
    ~X11Connection();

    [[nodiscard]] xcb_connection_t* Get() const { return connection_; }
    [[nodiscard]] const xcb_screen_t& Screen() const { return *screen_; }
    // Whether the server makes pixmaps of memory shared with this program.
    [[nodiscard]] bool SharesPixmaps() const { return sharesPixmaps_; }
    // Whether the server takes shared memory at all (for images put into an
    // ordinary pixmap).
    [[nodiscard]] bool SharesMemory() const { return sharesMemory_; }
    // The Present extension's number in the events it sends.
    [[nodiscard]] std::uint8_t PresentOpcode() const { return presentOpcode_; }
    // Whether the window reads the shell's pixels as they are: 24 bits deep,
    // red, green and blue from the high byte down.
    [[nodiscard]] bool WindowReadsPixels(xcb_window_t window) const;
    // Waits until the server has handled every request sent so far.
    void RoundTrip() const;

private:
    X11Connection() = default;

    xcb_connection_t* connection_ = nullptr;
    const xcb_screen_t* screen_ = nullptr;
    bool sharesPixmaps_ = false;
    bool sharesMemory_ = false;
    std::uint8_t presentOpcode_ = 0;
};

} // namespace Velmora
