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
class CloseAfterLastFrame : public QObject {
    Q_OBJECT

public:
    // Long enough for a compositor's answer on a loaded machine; where none
    // comes, the window is not being drawn and the wait goes unseen.
    static constexpr int MostWaitMs = 1000;

    // Holds the closes of `window`, a top-level widget; a child of it.
    explicit CloseAfterLastFrame(QWidget& window);

    // Whether a close of the window must wait now. The first time, and
    // until the answer comes, it must: the window then closes again by
    // itself, and that close goes ahead.
    [[nodiscard]] bool Holds();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool AtWindowEvent(QEvent& event);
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
};

} // namespace Velmora
