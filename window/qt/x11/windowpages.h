#pragma once

#include <QObject>

class QWidget;

namespace Velmora {

// Has the system put the pages of a window's backing store in place as soon
// as the window grows, before Qt paints into them one by one: at 7680 x 4320
// the first paint after GO maximized the window wrote 132 MB of fresh
// memory, a page fault at a time. Lives as long as the window, its child.
// For Qt's X11 backing store only, which makes its image when it is resized;
// elsewhere (Wayland) the image exists only while Qt paints.
class WindowPages : public QObject {
    Q_OBJECT

public:
    explicit WindowPages(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
};

} // namespace Velmora
