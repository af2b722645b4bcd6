// Before the first GO the program waits for its user: once its window is
// shown and what it makes ahead of GO is made, neither it nor the X server
// working for it may spend processor time, with or without a window
// manager. The server's share is judged against what the same server spent
// in the same run before the program started.

#include "tests/support/process_status.h"
#include "tests/support/program_session.h"
#include "tests/support/window_manager_test.h"

#include <QElapsedTimer>
#include <QTest>

using Velmora::Testing::ProcessorTimeNs;
using Velmora::Testing::ProgramSession;

namespace {

// Processor time of each process over a stretch of wall time, in per cent of
// one core.
struct Shares {
    double program = 0.0;
    double server = 0.0;
};

Shares Measure(qint64 program, qint64 server, int milliseconds)
{
    const qint64 programBefore = program > 0 ? ProcessorTimeNs(program) : 0;
    const qint64 serverBefore = ProcessorTimeNs(server);
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(milliseconds);
    const auto elapsedNs = static_cast<double>(wall.nsecsElapsed());
    const qint64 programAfter = program > 0 ? ProcessorTimeNs(program) : 0;
    const qint64 serverAfter = ProcessorTimeNs(server);
    return { 100.0 * static_cast<double>(programAfter - programBefore) / elapsedNs,
        100.0 * static_cast<double>(serverAfter - serverBefore) / elapsedNs };
}

// What a window that waits may cost: the text box's cursor blinks twice a
// second, and each blink is a small repaint of the program's and a small
// drawing of the server's.
constexpr double WaitingShare = 1.0;
// The memory the program makes ahead of GO, put in place as its window is
// first shown, is done with well within this.
constexpr int MadeAheadMs = 1500;
constexpr int WatchedMs = 3000;

} // namespace

class X11IdleTest : public Velmora::Testing::WindowManagerTest {
    Q_OBJECT

private slots:
    void waitingForTheFirstGoCostsNoProcessorTime()
    {
        const qint64 server = Velmora::Testing::SiblingProcess(QStringLiteral("Xvfb"));
        QVERIFY2(server > 0, "no Xvfb beside the test (run it under xvfb-run)");
        const Shares before = Measure(0, server, WatchedMs / 2);

        ProgramSession program(QStringLiteral(VELMORA_BINARY));
        QVERIFY(program.Start());
        QTest::qWait(MadeAheadMs);
        const Shares waiting = Measure(program.Process().processId(), server, WatchedMs);
        qInfo("before the program: the X server %.2f %% of a core; while the program waits for GO: the program "
              "%.2f %%, the X server %.2f %%",
            before.server, waiting.program, waiting.server);
        QVERIFY2(waiting.program < WaitingShare,
            qPrintable(QStringLiteral("the program used %1 % of a core waiting for GO").arg(waiting.program)));
        QVERIFY2(waiting.server < before.server + WaitingShare,
            qPrintable(QStringLiteral("the X server used %1 % of a core while the program waited for GO, %2 % "
                                      "before it started")
                           .arg(waiting.server)
                           .arg(before.server)));

        // What was made ahead serves the first GO.
        program.ClickGo();
        QTest::qWait(500);
        QVERIFY(program.Process().state() == QProcess::Running);
        program.ClickClose();
        QVERIFY(program.WaitForExit(5000));
        QCOMPARE(program.Process().exitCode(), 0);
    }
};

QTEST_MAIN(X11IdleTest)
#include "x11_idle_test.moc"
