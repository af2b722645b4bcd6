#pragma once

#include <QEvent>
#include <QObject>

namespace Velmora::Testing {

// Counts the paint events of the widgets it is installed on as an event
// filter.
class PaintCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        count += event->type() == QEvent::Paint ? 1 : 0;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace Velmora::Testing
