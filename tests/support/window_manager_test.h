#pragma once

#include "tests/support/window_manager.h"

#include <QObject>
#include <QTest>

namespace Velmora::Testing {

// A test on an X display with the window manager that VELMORA_TEST_WM
// names, if any, running for the whole test.
class WindowManagerTest : public QObject {
    Q_OBJECT

protected:
    [[nodiscard]] bool HasWindowManager() const { return windowManager_.IsRunning(); }

private slots:
    void initTestCase() { QVERIFY2(windowManager_.StartRequested(), "the window manager did not start"); }
    void cleanupTestCase() { windowManager_.Stop(); }

private:
    WindowManager windowManager_;
};

} // namespace Velmora::Testing
