// What the real program presents on a real X server under a window manager,
// read off the server frame by frame: after GO the canvas shows white once,
// then each tick's frame once, in order.

#include "tests/support/presented_frames.h"
#include "tests/support/program_session.h"
#include "tests/support/window_manager.h"
#include "tests/support/window_manager_test.h"

#include <QTest>

using Velmora::Testing::PresentedFrame;
using Velmora::Testing::PresentedFrames;
using Velmora::Testing::ProgramSession;

class X11FramesTest : public Velmora::Testing::WindowManagerTest {
    Q_OBJECT

public:
    X11FramesTest()
        : WindowManagerTest("openbox")
    {
    }

private slots:
    void everyPresentedFrameIsOneTickAfterThePrevious()
    {
        constexpr double step = 0.001; // no two ticks of the run show the same frame
        ProgramSession program(QStringLiteral(VELMORA_BINARY));
        QVERIFY(program.Start());
        program.TypeStep(QString::number(step));
        program.ClickGo(); // maximizes the window, so the canvas stays put from here on
        QTest::qWait(500);
        program.AppendToStep("0"); // stops the rings; the text still reads the same step
        QTest::qWait(200);

        PresentedFrames frames(program.CanvasGeometry());
        QVERIFY2(frames.IsValid(), "the X server offers no XDamage or XShm");
        frames.Begin();
        program.ClickGo();
        const std::vector<PresentedFrame> seen = frames.Watch(2500, step);
        const Velmora::Testing::FrameSteps steps = Velmora::Testing::Summarize(seen);
        qInfo("%d presentations, %d read, %d named; %d adjacent pairs, %d one tick apart", steps.presentations,
            steps.read, steps.named, steps.adjacentPairs, steps.oneTickApart);

        // The start presents its white canvas, then tick n is presentation
        // n + 2: none is skipped, shown twice or merged with the next.
        for (const PresentedFrame& frame : seen) {
            QVERIFY2(frame.tick.has_value(),
                qPrintable(QString("presentation %1 shows no exact frame").arg(frame.presentations)));
            QCOMPARE(*frame.tick, frame.presentations - 2);
        }
        QVERIFY2(steps.named >= 30, "the rings hardly turned");
        QVERIFY2(steps.adjacentPairs * 2 >= steps.named, "too few frames were read to tell");

        program.ClickClose();
        QVERIFY(program.WaitForExit(5000));
        QCOMPARE(program.Process().exitCode(), 0);
    }
};

QTEST_MAIN(X11FramesTest)
#include "x11_frames_test.moc"
