#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWindow>

class QWidget;

namespace Velmora {

class PresentingWay;

// The one watcher of the top-level window a widget is shown in: the only
// event filter on Qt's window for it and on the top-level widget that fills
// that window. It hands each event on in this order, and an event one of
// them takes goes no further:
//   1. the way of presenting (its window hooks: the X11 backing store's
//      pages as the window grows, the Wayland close that waits for the last
//      frame's answer, which takes the window's update requests and
//      exposures while it holds);
//   2. the frames: the update requests asked for through RequestUpdate,
//      which it takes, the exposures (Exposed) and changes of the window's
//      shown state (ShownMayHaveChanged).
// Everything else goes on to Qt. The window changes when Qt makes it anew;
// each call that needs it looks again.
class TopWindow : public QObject {
    Q_OBJECT

public:
    // Watches the window `widget` is in, for `way`.
    TopWindow(QWidget& widget, PresentingWay& way);

    // Watches the window Qt has now, if any.
    void Watch() { static_cast<void>(Handle()); }
    // The window, null before Qt has made one.
    [[nodiscard]] QWindow* Handle();
    // Whether the window can be seen: exposed and not minimized. True
    // before Qt has made a window, which then shows at once.
    [[nodiscard]] bool IsShown();
    // Asks for one UpdateRequested, at the window system's next frame for
    // the window; the window itself then repaints nothing.
    void RequestUpdate();
    // Whether a close of the window must wait now: the way of presenting
    // then closes it itself, later.
    [[nodiscard]] bool CloseMustWait();

signals:
    // The window system asked for the window's pixels, or took them away.
    void Exposed();
    // After an exposure or a change of the window's state, once Qt has
    // taken it: IsShown may say otherwise now.
    void ShownMayHaveChanged();
    void UpdateRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool AtWindowEvent(QWindow& window, QEvent& event);

    QWidget& widget_;
    PresentingWay& way_;
    QPointer<QWidget> top_;
    QPointer<QWindow> watched_;
    bool updateRequested_ = false;
    // Qt sets a window's new state after the event's filters have run.
    QTimer stateTaken_;
};

} // namespace Velmora
