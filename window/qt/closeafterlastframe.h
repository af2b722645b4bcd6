#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;
class QWindow;

namespace Velmora {

// Holds a window's close back until the compositor has answered the last
// frame the window committed, and then closes it.
//
// Qt's Wayland client asks for a callback with each frame it commits, and
// destroys that callback on its own event thread as the compositor's answer
// arrives. A window that hides destroys the callback it still waits for, on
// the main thread. When the answer arrives just then, both destroy it, and
// the program aborts. A window that hides once the answer has been taken in
// leaves nothing for the two to meet on. Where the compositor does not
// answer (it has stalled, or does not draw the window), the close goes ahead
// after a bounded wait.
//
// Qt 6.4.2's event thread hands the answer to the main thread before it has
// finished with it: it then still wakes the window's frame waiters and
// unlocks the window's frame lock. A window deleted in between (a program
// ends as soon as its window has closed) frees that lock under it, and the
// heap is corrupt. The close therefore goes ahead a moment after the answer.
//
// It sees the window's events as the window's one watcher (TopWindow) hands
// them on, before anyone else, and takes those it needs only while a close
// is held.
class CloseAfterLastFrame : public QObject {
    Q_OBJECT

public:
    // Long enough for a compositor's answer on a loaded machine; where none
    // comes, the window is not being drawn and the wait goes unseen.
    static constexpr int MostWaitMs = 1000;
    // From the answer to the close: far longer than the event thread's last
    // steps, though a busy machine may hold that thread back, and short
    // enough to pass unnoticed in a closing window.
    static constexpr int AfterAnswerMs = 30;

    // Holds the closes of `window`, a top-level widget.
    explicit CloseAfterLastFrame(QWidget& window);

    // Whether a close of the window must wait now. The first time, and
    // until the answer comes, it must: the window then closes again by
    // itself, and that close goes ahead.
    [[nodiscard]] bool Holds();

    // The events of the widget and of Qt's window for it; true for those
    // taken, which go no further.
    [[nodiscard]] bool AtWidgetEvent(const QEvent& event) const;
    bool AtWindowEvent(QWindow& window, QEvent& event);

private:
    void ReleaseAfterAnswer();
    void Release();

    QWidget& window_;
    QPointer<QWindow> handle_;
    bool holding_ = false;
    bool released_ = false;
    // Update requests delivered since the hold began.
    int updates_ = 0;
    // Qt took the window for hidden while the close waited: the answer then
    // shows as the window's exposure, not as an update request.
    bool hiddenWhileHolding_ = false;
    QTimer deadline_;
    QTimer afterAnswer_;
};

} // namespace Velmora
