#pragma once

#include "window/design/pixelregion.h"

#include <QImage>

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Velmora {

class SharedSegment;
class X11Connection;

// A pixmap on the X server that holds one frame of the canvas, and the image
// the program writes that frame into. Where the server shares memory, the
// image's pixels are the pixmap's own and the server reads them itself;
// elsewhere they are sent into the pixmap just before it is presented.
class FramePixmap {
public:
    // How the server gets the image's pixels.
    enum class Kind {
        // The image's memory is shared with the server: it reads the pixels
        // itself.
        Shared,
        // An ordinary pixmap the pixels are sent into.
        Ordinary,
    };

    // Nothing when the server cannot make one of this kind this large. A
    // shared one holds its pixels in `segment` where that is large enough,
    // or else in memory of its own.
    static std::unique_ptr<FramePixmap> Create(
        const X11Connection& x11, QSize size, Kind kind, std::unique_ptr<SharedSegment> segment = nullptr);

    FramePixmap(const FramePixmap&) = delete;
    FramePixmap& operator=(const FramePixmap&) = delete;
    FramePixmap(FramePixmap&&) = delete;
    FramePixmap& operator=(FramePixmap&&) = delete;
    ~FramePixmap();

    [[nodiscard]] xcb_pixmap_t Id() const { return pixmap_; }
    [[nodiscard]] QImage& Image() { return image_; }
    [[nodiscard]] const QImage& Image() const { return image_; }
    [[nodiscard]] bool Shared() const { return segment_ != nullptr; }
    // The pixels of the image to paint for it to hold `frame`; see
    // Presenter::ChangesToHold.
    [[nodiscard]] PixelRegion ChangesToHold(const Frame& frame);
    // The image's pixels were set some other way.
    void Forget();
    // Makes the pixmap hold the image's pixels: nothing to do where they
    // are shared, else it sends those that changed since it last did.
    void Upload();
    // Frees the pixmap and gives up the shared memory its pixels were in,
    // for another pixmap; nothing for an ordinary one. The frame is of no
    // use afterwards.
    [[nodiscard]] std::unique_ptr<SharedSegment> ReleaseSegment();

    // Whether the server may be reading the pixmap for a presentation.
    bool busy = false;

private:
    explicit FramePixmap(const X11Connection& x11)
        : x11_(x11)
    {
    }
    bool Share(QSize size, std::unique_ptr<SharedSegment> segment);
    bool MakeOrdinary(QSize size);

    const X11Connection& x11_;
    xcb_pixmap_t pixmap_ = 0;
    xcb_gcontext_t gc_ = 0;
    std::unique_ptr<SharedSegment> segment_;
    QImage image_;
    HeldFrame held_;
    // The image's pixels the pixmap does not hold yet.
    PixelRegion unsent_;
    // Rows of one rectangle packed for sending.
    std::vector<std::uint32_t> packed_;
};

} // namespace Velmora
