#pragma once

#include "tests/support/program_session.h"
#include "tests/support/window_manager.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace Velmora::Testing {

// A test of the real program on an X display, each test function on a fresh
// run of it: a window manager for the whole test (`windowManager`, or with
// an empty name the one VELMORA_TEST_WM names, if any), and the program
// started before each test function, its window shown, and ended after it.
class SessionTest : public QObject {
    Q_OBJECT

public:
    SessionTest(QString program, QStringList arguments, QString windowManager);

protected:
    [[nodiscard]] ProgramSession& Program() { return *program_; }
    [[nodiscard]] const ProgramSession& Program() const { return *program_; }
    [[nodiscard]] bool HasWindowManager() const { return windowManager_.IsRunning(); }
    // Ends the program and starts it afresh; whether its window appeared.
    [[nodiscard]] bool RestartProgram();
    // After the last test function, before the window manager goes.
    virtual void EndOfTest() { }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

private:
    QString programPath_;
    QStringList arguments_;
    QString windowManagerName_;
    WindowManager windowManager_;
    std::optional<ProgramSession> program_;
};

} // namespace Velmora::Testing
