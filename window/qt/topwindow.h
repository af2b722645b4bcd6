#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWindow>

class QWidget;

namespace Velmora {

// The window system's window that a widget is shown in, watched for what
// paces and shows the frames: its exposure, its minimized state and the
// update requests asked for through it. The window changes when Qt makes it
// anew; each call that needs it looks again.
class TopWindow : public QObject {
    Q_OBJECT

public:
    // Watches the window `widget` is in; a child of `widget`.
    explicit TopWindow(QWidget& widget);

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
    QWidget& widget_;
    QPointer<QWindow> watched_;
    bool updateRequested_ = false;
    // Qt sets a window's new state after the event's filters have run.
    QTimer stateTaken_;
};

} // namespace Velmora
