#pragma once

#include "window/qt/presenter.h"

#include <QSize>

#include <memory>
#include <optional>
#include <string>

class QEvent;
class QWidget;
class QWindow;

namespace Velmora {

class TopWindow;

// Who carries out a request to maximize the window.
enum class MaximizeAnswer {
    // No window manager runs: nobody will.
    Nobody,
    // One runs and says it maximizes windows: it will, however late.
    Promised,
    // One may run, or runs without saying: it may.
    Perhaps,
};

// One way of putting the canvas's frames on screen, for the window system
// Qt runs on: X11 (`x11/x11way`), Wayland (`waylandway`) or, anywhere else,
// Qt's own repaint on a clock (`backingstoreway`). Chosen once, as the
// canvas is made, it makes the presenters, the memory a start takes ahead
// of it, and carries whatever its window system needs of the top-level
// window. Nothing else in the shell asks which window system it runs on.
class PresentingWay {
public:
    PresentingWay() = default;
    PresentingWay(const PresentingWay&) = delete;
    PresentingWay& operator=(const PresentingWay&) = delete;
    PresentingWay(PresentingWay&&) = delete;
    PresentingWay& operator=(PresentingWay&&) = delete;
    virtual ~PresentingWay() = default;

    // Why no window can be drawn on this display; nothing where one can.
    [[nodiscard]] virtual std::optional<std::string> DisplayProblem() const { return std::nullopt; }

    // Begins making, out of the way of the user, the memory for images of
    // up to `most` pixels, which the next Create of that size or less then
    // takes. Silent when it cannot: Create makes its own.
    virtual void Prepare(QSize /*most*/) { }

    // The presenter for the window `canvas` is in (`window`), with an image
    // of this many pixels, not yet set; nothing when no image can be made.
    // Where it can, it takes over the memory of the `previous` presenter,
    // which it then ends: an image of the same size made anew would cost as
    // much as the first.
    virtual std::unique_ptr<Presenter> Create(
        QWidget& canvas, TopWindow& window, QSize size, std::unique_ptr<Presenter>& previous)
        = 0;

    // The top-level widget's events and those of Qt's window for it, as
    // TopWindow hands them on, before anyone else; true when the way takes
    // the event, which then goes no further.
    virtual bool AtWidgetEvent(QWidget& /*top*/, QEvent& /*event*/) { return false; }
    virtual bool AtWindowEvent(QWindow& /*window*/, QEvent& /*event*/) { return false; }
    // Whether a close of the top-level widget `top` must wait now; the way
    // then closes it itself, later.
    virtual bool CloseMustWait(QWidget& /*top*/) { return false; }

    // The window system's own size of a top-level widget's window, where it
    // tells.
    [[nodiscard]] virtual std::optional<QSize> WindowSystemSize(const QWidget& /*top*/) const { return std::nullopt; }
    // What becomes of a request to maximize the window; `Perhaps` where
    // that cannot be told.
    [[nodiscard]] virtual MaximizeAnswer AnswerToMaximize() const { return MaximizeAnswer::Perhaps; }
    // How many blocks of memory the size of the maximized window a start
    // takes before the window can be painted again: Qt's window buffers, and
    // what the start makes in between them.
    [[nodiscard]] virtual int StartBlocks() const { return 1; }
};

// The way for the window system Qt runs on, said in the presenting log.
std::unique_ptr<PresentingWay> ChoosePresentingWay();

// Each way's maker, defined beside the way: this folder includes no header
// of `x11/`, whose way builds on the presenters here.
std::unique_ptr<PresentingWay> MakeX11Way();
std::unique_ptr<PresentingWay> MakeWaylandWay();
std::unique_ptr<PresentingWay> MakeBackingStoreWay();

} // namespace Velmora
