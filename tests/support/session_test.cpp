/*
 * Drives the QtTest lifecycle for SessionTest: one window manager for the whole test, and a fresh
 * ProgramSession started before each test function and destroyed after it, so no test sees an
 * earlier one's program.
 */
#include "tests/support/session_test.h"

#include <QTest>

namespace Velmora::Testing {

SessionTest::SessionTest(QString program, QStringList arguments, QString windowManager)
    : programPath_(std::move(program))
    , arguments_(std::move(arguments))
    , windowManagerName_(std::move(windowManager))
{
}

void SessionTest::initTestCase()
{
    // An empty name defers to StartRequested, which succeeds when VELMORA_TEST_WM is unset.
    const bool started
        = windowManagerName_.isEmpty() ? windowManager_.StartRequested() : windowManager_.Start(windowManagerName_);
    QVERIFY2(started, "the window manager did not start");
}

void SessionTest::cleanupTestCase()
{
    // Runs first so a subclass's final step still has the window manager.
    EndOfTest();
    windowManager_.Stop();
}

void SessionTest::init() { QVERIFY2(RestartProgram(), "the program's window did not appear"); }

void SessionTest::cleanup() { program_.reset(); }

bool SessionTest::RestartProgram()
{
    program_.reset();
    program_.emplace(programPath_, arguments_);
    return program_->Start();
}

} // namespace Velmora::Testing
