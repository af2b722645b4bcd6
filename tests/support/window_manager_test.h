#pragma once

#include "tests/support/window_manager.h"

#include <QObject>
#include <QString>
#include <QTest>

namespace Velmora::Testing {

// A test on an X display with a window manager running for the whole test:
// `windowManager`, or with an empty name the one VELMORA_TEST_WM names, if
// any.
class WindowManagerTest : public QObject {
    Q_OBJECT

protected:
    explicit WindowManagerTest(QString windowManager = {})
        : name_(std::move(windowManager))
    {
    }
    [[nodiscard]] bool HasWindowManager() const { return windowManager_.IsRunning(); }

private slots:
    void initTestCase()
    {
        const bool started = name_.isEmpty() ? windowManager_.StartRequested() : windowManager_.Start(name_);
        QVERIFY2(started, "the window manager did not start");
    }
    void cleanupTestCase() { windowManager_.Stop(); }

private:
    QString name_;
    WindowManager windowManager_;
};

} // namespace Velmora::Testing
