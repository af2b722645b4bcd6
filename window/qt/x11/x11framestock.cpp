#include "window/qt/x11/x11framestock.h"

#include "window/qt/pixelformat.h"
#include "window/qt/presentinglog.h"
#include "window/qt/x11/x11connection.h"
#include "window/qt/x11/xcbreply.h"

#include <xcb/shm.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <system_error>
#include <utility>

namespace Velmora {

namespace {

// The server maps a page of shared memory the first time it touches it,
// which in a virtual machine is slow. A band of this many bytes of both
// frames keeps it from its other clients, a click on GO among them, for a
// small part of a second at a time.
constexpr std::size_t BandBytes = std::size_t{ 2 } << 20U;

// How often the event loop looks whether the memory threads or the
// server's last band are done, while the stock is being made.
constexpr int LookEveryMs = 2;

std::size_t FrameBytes(QSize size)
{
    return static_cast<std::size_t>(size.width()) * BytesPerPixel * static_cast<std::size_t>(size.height());
}

} // namespace

std::unique_ptr<X11FrameStock> X11FrameStock::Begin(QSize most)
{
    if (most.isEmpty() || most.width() > UINT16_MAX || most.height() > UINT16_MAX) {
        return nullptr;
    }
    std::unique_ptr<X11Connection> x11 = X11Connection::Open();
    if (x11 == nullptr) {
        return nullptr; // the connection says why
    }
    if (!x11->SharesPixmaps()) {
        qCInfo(PresentingLog) << "X11: no frame memory made ahead, as the server shares no pixmaps";
        return nullptr;
    }
    std::unique_ptr<X11FrameStock> stock(new X11FrameStock(std::move(x11), most));
    const std::size_t bytes = FrameBytes(most);
    try {
        for (std::future<std::optional<SharedMemory>>& memory : stock->memory_) {
            memory = std::async(std::launch::async, [bytes] { return SharedMemory::Take(bytes); });
        }
    } catch (const std::system_error&) {
        // No thread to be had: a start makes its frames itself.
        qCInfo(PresentingLog) << "X11: no frame memory made ahead: no thread to make it on";
        return nullptr;
    }
    stock->continue_.start();
    return stock;
}

X11FrameStock::X11FrameStock(std::unique_ptr<X11Connection> x11, QSize most)
    : x11_(std::move(x11))
    , most_(most)
{
    continue_.setInterval(LookEveryMs);
    connect(&continue_, &QTimer::timeout, this, &X11FrameStock::Continue);
}

X11FrameStock::~X11FrameStock()
{
    EndTouching();
    // The segments go before the connection they are attached on; memory
    // still being made is released once made.
    for (std::unique_ptr<SharedSegment>& segment : segments_) {
        segment.reset();
    }
}

void X11FrameStock::Continue()
{
    if (segments_.front() == nullptr) {
        for (const std::future<std::optional<SharedMemory>>& memory : memory_) {
            if (memory.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
                return;
            }
        }
        if (!Attach()) {
            EndTouching();
            return;
        }
    }
    if (bandDone_) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (xcb_poll_for_reply(x11_->Get(), *bandDone_, &reply, &error) == 0) {
            return;
        }
        // NOLINTBEGIN(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory) xcb's replies are malloc'd
        std::free(reply);
        std::free(error);
        // NOLINTEND(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory)
        bandDone_.reset();
    }
    if (nextBandTop_ >= most_.height()) {
        EndTouching();
        return;
    }
    TouchNextBand();
}

bool X11FrameStock::Attach()
{
    for (std::size_t i = 0; i < memory_.size(); ++i) {
        std::optional<SharedMemory> memory = memory_.at(i).get();
        if (!memory) {
            failed_ = true;
            continue;
        }
        if (!failed_) {
            segments_.at(i) = SharedSegment::Attach(*x11_, std::move(*memory));
            failed_ = segments_.at(i) == nullptr;
        }
    }
    if (failed_) {
        qCInfo(PresentingLog) << "X11: no frame memory made ahead: two frames of" << most_
                              << "could not be had or shared";
        for (std::unique_ptr<SharedSegment>& segment : segments_) {
            segment.reset();
        }
        return false;
    }
    xcb_connection_t* connection = x11_->Get();
    for (std::size_t i = 0; i < pixmaps_.size(); ++i) {
        pixmaps_.at(i) = xcb_generate_id(connection);
        xcb_shm_create_pixmap(connection, pixmaps_.at(i), x11_->Screen().root,
            static_cast<std::uint16_t>(most_.width()), static_cast<std::uint16_t>(most_.height()), PixelDepth,
            segments_.at(i)->Id(), 0);
    }
    gc_ = xcb_generate_id(connection);
    xcb_create_gc(connection, gc_, pixmaps_.front(), 0, nullptr);
    return true;
}

void X11FrameStock::TouchNextBand()
{
    // Copying one blank frame onto the other and back reads and writes
    // every page of the band in both and changes no pixel.
    const auto bytesPerLine = static_cast<std::size_t>(most_.width()) * BytesPerPixel;
    const int rows = std::max(1, static_cast<int>(BandBytes / bytesPerLine));
    const int band = std::min(rows, most_.height() - nextBandTop_);
    xcb_connection_t* connection = x11_->Get();
    const auto top = static_cast<std::int16_t>(nextBandTop_);
    const auto width = static_cast<std::uint16_t>(most_.width());
    const auto height = static_cast<std::uint16_t>(band);
    xcb_copy_area(connection, pixmaps_.at(0), pixmaps_.at(1), gc_, 0, top, 0, top, width, height);
    xcb_copy_area(connection, pixmaps_.at(1), pixmaps_.at(0), gc_, 0, top, 0, top, width, height);
    bandDone_ = xcb_get_input_focus(connection).sequence;
    xcb_flush(connection);
    nextBandTop_ += band;
}

void X11FrameStock::EndTouching()
{
    continue_.stop();
    if (x11_ == nullptr) {
        return; // taken
    }
    xcb_connection_t* connection = x11_->Get();
    if (bandDone_) {
        xcb_discard_reply(connection, *bandDone_);
        bandDone_.reset();
    }
    if (gc_ != 0) {
        xcb_free_gc(connection, gc_);
        gc_ = 0;
    }
    for (xcb_pixmap_t& pixmap : pixmaps_) {
        if (pixmap != 0) {
            xcb_free_pixmap(connection, pixmap);
            pixmap = 0;
        }
    }
    xcb_flush(connection);
}

std::optional<X11FrameStock::Made> X11FrameStock::Take(QSize size)
{
    if (segments_.front() == nullptr && !failed_) {
        // Waits for the memory threads.
        Attach();
    }
    EndTouching();
    // Not for frames of half the size or less, whose presenter would hold
    // twice the memory it needs as long as it lives.
    const std::size_t bytes = FrameBytes(size);
    if (failed_ || size.isEmpty() || bytes > FrameBytes(most_) || bytes <= FrameBytes(most_) / 2) {
        return std::nullopt;
    }
    return Made{ std::move(x11_), std::move(segments_) };
}

} // namespace Velmora
