#include "window/qt/presentingway.h"

#include "window/qt/closeafterlastframe.h"
#include "window/qt/pixelformat.h"
#include "window/qt/topwindow.h"
#include "window/qt/waylandpresenter.h"

namespace Velmora {

namespace {

// On a Wayland compositor: Qt's repaint, paced by the compositor's frame
// callbacks, and a close that waits for the answer to the window's last
// frame (CloseAfterLastFrame).
class WaylandWay final : public PresentingWay {
public:
    std::unique_ptr<Presenter> Create(
        QWidget& /*canvas*/, TopWindow& window, QSize size, std::unique_ptr<Presenter>& /*previous*/) override
    {
        if (size.isEmpty()) {
            return nullptr;
        }
        QImage image(size, PixelFormat);
        if (image.isNull()) {
            return nullptr;
        }
        return std::make_unique<WaylandPresenter>(std::move(image), window);
    }

    bool AtWidgetEvent(QWidget& /*top*/, QEvent& event) override
    {
        return closes_ != nullptr && closes_->AtWidgetEvent(event);
    }

    bool AtWindowEvent(QWindow& window, QEvent& event) override
    {
        return closes_ != nullptr && closes_->AtWindowEvent(window, event);
    }

    bool CloseMustWait(QWidget& top) override
    {
        if (closes_ == nullptr) {
            closes_ = std::make_unique<CloseAfterLastFrame>(top);
        }
        return closes_->Holds();
    }

    // Qt's Wayland backing store paints into a buffer the compositor does
    // not hold, and makes another where it holds them all: up to three,
    // which it makes only at the next paints, after the start has made its
    // canvas image of that size. A buffer that cannot be made leaves the
    // window with nothing to show (Qt 6.4.2: "QWaylandShmBuffer: mmap
    // failed"), so the canvas image counts too.
    [[nodiscard]] int StartBlocks() const override { return 5; }

private:
    std::unique_ptr<CloseAfterLastFrame> closes_;
};

} // namespace

std::unique_ptr<PresentingWay> MakeWaylandWay() { return std::make_unique<WaylandWay>(); }

} // namespace Velmora
