#pragma once

#include <QObject>
#include <QTimer>

class QWidget;

namespace Velmora {

class TopWindow;

// Holds a window's close back until the compositor has answered the last
// frame the window committed, and then closes it.
//
// Qt's Wayland client asks for a callback with each frame it commits, and
// destroys that callback on its own event thread as the compositor's answer
// arrives. A window that hides destroys the callback it still waits for, on
// the main thread. When the answer arrives just then, both destroy it, and
// the program aborts. A window that hides once the answer has been taken in
// leaves nothing for the two to meet on. Where the compositor does not
// answer (it has stalled), the close goes ahead after a bounded wait.
class CloseAfterLastFrame : public QObject {
    Q_OBJECT

public:
    // Long enough for a compositor's frame at any refresh rate and a loaded
    // machine's delay; short enough not to be felt when it runs out.
    static constexpr int MostWaitMs = 250;

    // Holds the closes of `window`, which shows in `top`; a child of `window`.
    CloseAfterLastFrame(QWidget& window, TopWindow& top);

    // Whether a close of the window must wait now. The first time, and
    // until the answer comes, it must: the window then closes again by
    // itself, and that close goes ahead.
    [[nodiscard]] bool Holds();

private:
    void AtExposure();
    void Release();

    QWidget& window_;
    TopWindow& top_;
    bool holding_ = false;
    bool released_ = false;
    // Qt took the window for hidden while the close waited: its answer then
    // shows as the window's exposure, not as an update request.
    bool hiddenWhileHolding_ = false;
    QTimer deadline_;
};

} // namespace Velmora
