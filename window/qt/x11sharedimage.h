#pragma once

#include <QImage>

#include <cstdint>
#include <memory>

namespace Velmora {

// An image in memory that the X server shares (MIT-SHM). To present it on a
// window the server copies the pixels itself: the program copies nothing.
class X11SharedImage : public std::enable_shared_from_this<X11SharedImage> {
public:
    // Whether this program talks to an X server that can share images of
    // the screen's own pixel format (32 bits a pixel, blue first).
    static bool Available();
    // Whether the window takes such an image as it is: 24 bits deep, with
    // red, green and blue in that order from the high byte down.
    static bool Takes(std::uint32_t window);
    // A width x height RGB32 image in shared memory; nothing when none can
    // be made.
    static std::shared_ptr<X11SharedImage> Create(QSize size);

    X11SharedImage(const X11SharedImage&) = delete;
    X11SharedImage& operator=(const X11SharedImage&) = delete;
    X11SharedImage(X11SharedImage&&) = delete;
    X11SharedImage& operator=(X11SharedImage&&) = delete;
    ~X11SharedImage();

    // An image over the shared pixels, which keeps them alive.
    [[nodiscard]] QImage Image();
    [[nodiscard]] bool Holds(const QImage& image) const { return image.constBits() == pixels_; }

    // Has the server copy the part `source` of the image to the window, its
    // top-left corner at `at`; the request leaves at once.
    void Present(std::uint32_t window, const QRect& source, QPoint at);
    // Returns once the server has carried out every presentation so far, so
    // that the pixels may change.
    void WaitUntilPresented();

private:
    X11SharedImage() = default;

    QSize size_;
    uchar* pixels_ = nullptr;
    std::uint32_t segment_ = 0;
    std::uint32_t gc_ = 0;
    bool presenting_ = false;
};

} // namespace Velmora
