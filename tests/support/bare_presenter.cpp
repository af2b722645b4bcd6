// A bare X client that ticks as the program does, with no toolkit: on each
// refresh the server reports, it composes the next frame, paints it with the
// shared painter, copies it into one of two shared-memory pixmaps (the one
// the server has done reading) and presents it for the refresh after the
// previous frame's. What it misses on a server is what that server and the
// machine leave any client that presents full frames at every refresh, so
// the end-to-end benchmark runs it beside the program.
//
// It runs until its standard input has a line or ends, or for the seconds
// given (10 by default). Arguments: those seconds, then where its window
// goes on the screen: x, y, width and height (the screen below its top 40
// rows). The window is left to no window manager, so it lies exactly there.
// At the end it prints the program's line "shown S missed M discarded 0",
// counted from the completion events' refresh counters as the program
// counts them.

#include "motion/animation.h"
#include "motion/frame.h"
#include "window/design/pixelpainter.h"
#include "window/qt/x11/xcbreply.h"

#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>
#include <xcb/present.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr double Step = 0.01; // the end-to-end benchmark's

using Event = Velmora::XcbOwned<xcb_generic_event_t>;

struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

// The argument at `index` as a number, or `fallback` when there is none.
int NumberArgument(const std::vector<std::string>& arguments, std::size_t index, int fallback)
{
    if (index >= arguments.size()) {
        return fallback;
    }
    try {
        std::size_t used = 0;
        const int value = std::stoi(arguments[index], &used);
        return used == arguments[index].size() ? value : fallback;
    } catch (const std::logic_error&) {
        return fallback;
    }
}

// A shared-memory segment attached here and to the server, as a pixmap.
class SharedPixmap {
public:
    SharedPixmap(xcb_connection_t* connection, xcb_drawable_t window, int width, int height)
        : connection_(connection)
        , bytes_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4U)
        , segment_(shmget(IPC_PRIVATE, bytes_, IPC_CREAT | 0600))
    {
        if (segment_ < 0) {
            return;
        }
        void* address = shmat(segment_, nullptr, 0);
        // Gone once both sides detach.
        shmctl(segment_, IPC_RMID, nullptr);
        // shmat's failure value.
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast,performance-no-int-to-ptr)
        if (address == reinterpret_cast<void*>(-1)) {
            return;
        }
        pixels_ = static_cast<std::uint32_t*>(address);
        // White, as the program clears its canvas image, which also maps
        // every page here before the first tick rather than during it.
        std::memset(pixels_, 0xFF, bytes_);
        shm_ = xcb_generate_id(connection);
        xcb_shm_attach(connection, shm_, static_cast<std::uint32_t>(segment_), 0);
        id_ = xcb_generate_id(connection);
        xcb_shm_create_pixmap(connection, id_, window, static_cast<std::uint16_t>(width),
            static_cast<std::uint16_t>(height), 24, shm_, 0);
    }
    ~SharedPixmap()
    {
        if (pixels_ != nullptr) {
            xcb_free_pixmap(connection_, id_);
            xcb_shm_detach(connection_, shm_);
            xcb_flush(connection_);
            shmdt(pixels_);
        }
    }
    SharedPixmap(const SharedPixmap&) = delete;
    SharedPixmap& operator=(const SharedPixmap&) = delete;
    SharedPixmap(SharedPixmap&&) = delete;
    SharedPixmap& operator=(SharedPixmap&&) = delete;

    [[nodiscard]] bool IsValid() const { return pixels_ != nullptr; }
    [[nodiscard]] std::uint32_t* Pixels() const { return pixels_; }
    [[nodiscard]] std::size_t Bytes() const { return bytes_; }
    [[nodiscard]] xcb_pixmap_t Id() const { return id_; }

    bool busy = false;

private:
    xcb_connection_t* connection_;
    std::size_t bytes_;
    int segment_ = -1;
    std::uint32_t* pixels_ = nullptr;
    xcb_shm_seg_t shm_ = 0;
    xcb_pixmap_t id_ = 0;
};

std::uint8_t PresentOpcode(xcb_connection_t* connection)
{
    const xcb_query_extension_reply_t* present = xcb_get_extension_data(connection, &xcb_present_id);
    return present != nullptr && present->present != 0U ? present->major_opcode : 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv, argv + argc); // NOLINT(cppcoreguidelines-pro-bounds-pointer-arithmetic)
    const int seconds = std::max(1, NumberArgument(arguments, 1, 10));

    // Declared before the pixmaps, so it goes after them.
    const std::unique_ptr<xcb_connection_t, Disconnect> connected(xcb_connect(nullptr, nullptr));
    xcb_connection_t* connection = connected.get();
    if (xcb_connection_has_error(connection) != 0) {
        std::cerr << "no X display\n";
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    constexpr int TopRows = 40;
    const int x = NumberArgument(arguments, 2, 0);
    const int y = NumberArgument(arguments, 3, TopRows);
    const int width = NumberArgument(arguments, 4, screen->width_in_pixels);
    const int height = NumberArgument(arguments, 5, screen->height_in_pixels - TopRows);
    const std::uint8_t presentOpcode = PresentOpcode(connection);
    if (presentOpcode == 0 || width <= 0 || height <= 0 || screen->root_depth != 24) {
        std::cerr << "the server offers no Present extension or no 24-bit screen\n";
        return 1;
    }

    const xcb_window_t window = xcb_generate_id(connection);
    // No background: nothing but its frames is ever drawn in it.
    const std::array<std::uint32_t, 3> values{ XCB_BACK_PIXMAP_NONE, 1, XCB_EVENT_MASK_EXPOSURE };
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, static_cast<std::int16_t>(x),
        static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
        XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values.data());
    xcb_present_select_input(connection, xcb_generate_id(connection), window,
        XCB_PRESENT_EVENT_MASK_COMPLETE_NOTIFY | XCB_PRESENT_EVENT_MASK_IDLE_NOTIFY);
    xcb_map_window(connection, window);
    xcb_flush(connection);
    for (Event event{ xcb_wait_for_event(connection) }; event != nullptr;
         event = Event{ xcb_wait_for_event(connection) }) {
        if ((event->response_type & 0x7FU) == XCB_EXPOSE) {
            break;
        }
    }

    SharedPixmap first(connection, window, width, height);
    SharedPixmap second(connection, window, width, height);
    const std::array<SharedPixmap*, 2> frames{ &first, &second };
    if (!frames[0]->IsValid() || !frames[1]->IsValid()) {
        std::cerr << "no shared memory\n";
        return 1;
    }
    // As the program does: the server maps a shared pixmap's pages as it
    // first touches them, slower than a refresh for a whole frame, so it
    // touches both now, before the first frame.
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    xcb_create_gc(connection, gc, frames[0]->Id(), 0, nullptr);
    for (std::size_t from = 0; from < frames.size(); ++from) {
        xcb_copy_area(connection, frames.at(from)->Id(), frames.at(1 - from)->Id(), gc, 0, 0, 0, 0,
            static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height));
    }
    xcb_free_gc(connection, gc);
    // The server answers once it has done both copies.
    const Velmora::XcbOwned<xcb_get_input_focus_reply_t> copied(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    std::vector<std::uint32_t> offscreen(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    constexpr Velmora::PixelColours Colours = Velmora::XrgbColours();
    double phase = 0.0;
    std::size_t latest = 0;
    std::uint32_t serial = 0;
    std::uint64_t lastMsc = 0;
    long long shown = 0;
    long long missed = 0;

    // Marks a pixmap the server has done reading; counts a frame shown, and
    // the refreshes it came late by. True for a frame shown.
    const auto handle = [&](const xcb_generic_event_t& event) {
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(&event); // NOLINT
        if ((event.response_type & 0x7FU) != XCB_GE_GENERIC || generic->extension != presentOpcode) {
            return false;
        }
        if (generic->event_type == XCB_PRESENT_EVENT_IDLE_NOTIFY) {
            const auto* idle = reinterpret_cast<const xcb_present_idle_notify_event_t*>(&event); // NOLINT
            for (const auto& frame : frames) {
                frame->busy = frame->busy && frame->Id() != idle->pixmap;
            }
            return false;
        }
        const auto* complete = reinterpret_cast<const xcb_present_complete_notify_event_t*>(&event); // NOLINT
        if (generic->event_type != XCB_PRESENT_EVENT_COMPLETE_NOTIFY) {
            return false;
        }
        if (complete->kind == XCB_PRESENT_COMPLETE_KIND_NOTIFY_MSC) {
            lastMsc = complete->msc; // the refresh the first frame follows
            return true;
        }
        if (lastMsc != 0 && complete->msc > lastMsc + 1) {
            missed += static_cast<long long>(complete->msc - lastMsc - 1);
        }
        ++shown;
        lastMsc = complete->msc;
        return true;
    };

    // Paints the next frame, waits until the pixmap it goes into is no
    // longer read, and presents it for the refresh after the last one shown.
    const auto tick = [&] {
        phase = Velmora::AdvancePhase(phase, Step);
        Velmora::PaintShapes(Velmora::ComposeFrame(width, height, phase), { offscreen.data(), width, height, width },
            Colours);
        latest = 1 - latest;
        SharedPixmap& frame = *frames.at(latest);
        while (frame.busy) {
            const Event event{ xcb_wait_for_event(connection) };
            if (event == nullptr) {
                return false;
            }
            handle(*event);
        }
        std::memcpy(frame.Pixels(), offscreen.data(), frame.Bytes());
        xcb_present_pixmap(connection, window, frame.Id(), ++serial, XCB_NONE, XCB_NONE, 0, 0, XCB_NONE, XCB_NONE,
            XCB_NONE, XCB_PRESENT_OPTION_NONE, lastMsc == 0 ? 0 : lastMsc + 1, 1, 0, 0, nullptr);
        xcb_flush(connection);
        frame.busy = true;
        return true;
    };

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::array<pollfd, 2> watched{ pollfd{ xcb_get_file_descriptor(connection), POLLIN, 0 },
        pollfd{ STDIN_FILENO, POLLIN, 0 } };
    // Each pixmap shown once, blank, before the first tick: the server's
    // first present from a pixmap came two or three refreshes late here.
    for (const auto& frame : frames) {
        xcb_present_pixmap(connection, window, frame->Id(), ++serial, XCB_NONE, XCB_NONE, 0, 0, XCB_NONE, XCB_NONE,
            XCB_NONE, XCB_PRESENT_OPTION_NONE, 0, 1, 0, 0, nullptr);
        xcb_flush(connection);
        frame->busy = true;
        for (Event event{ xcb_wait_for_event(connection) }; event != nullptr && !handle(*event);
             event = Event{ xcb_wait_for_event(connection) }) {
        }
    }
    shown = 0;
    missed = 0;
    // The first tick waits for a refresh, as the program's do.
    xcb_present_notify_msc(connection, window, ++serial, 0, 1, 0);
    xcb_flush(connection);
    bool running = true;
    while (running && xcb_connection_has_error(connection) == 0) {
        // What waiting for a pixmap read from the socket is queued already.
        while (const Event event{ xcb_poll_for_event(connection) }) {
            if (handle(*event)) {
                running = running && tick();
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (!running || left.count() <= 0 || poll(watched.data(), watched.size(), static_cast<int>(left.count())) < 0
            || watched[1].revents != 0) {
            break;
        }
    }
    // The frame on its way counts too, as the program's does.
    for (Event event{ xcb_wait_for_event(connection) }; running && event != nullptr && !handle(*event);
         event = Event{ xcb_wait_for_event(connection) }) {
    }
    std::cout << "shown " << shown << " missed " << missed << " discarded 0" << std::endl;
    return 0;
}
