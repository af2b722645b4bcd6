#pragma once

#include <QEventLoop>
#include <QObject>
#include <QTimer>

namespace Velmora::Testing {

// Runs the event loop for this long, without the sleeps QTest::qWait takes
// between batches of events, which are longer than a frame at a high rate
// (and would hold back each of a Wayland compositor's frame callbacks).
inline void RunEventLoop(int milliseconds)
{
    QEventLoop loop;
    QTimer end;
    end.setSingleShot(true);
    end.setTimerType(Qt::PreciseTimer);
    QObject::connect(&end, &QTimer::timeout, &loop, &QEventLoop::quit);
    end.start(milliseconds);
    loop.exec();
}

} // namespace Velmora::Testing
