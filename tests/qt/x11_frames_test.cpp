// What the real program presents on a real X server under a window manager,
// read off the server frame by frame: after GO the canvas shows white once,
// then each tick's frame once, in order; a GO while the rings turn shows
// nothing of the start before it once its own start is on the screen.

#include "tests/support/presented_frames.h"
#include "tests/support/program_session.h"
#include "tests/support/window_manager.h"
#include "tests/support/window_manager_test.h"

#include <QTest>
#include <QThread>

#include <algorithm>
#include <thread>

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

    // A GO of the same size takes over the last start's pixmaps, which still
    // hold its frames. Pressed while the rings turn, the frames read run on
    // from the last start's until the new start's white, then tick 0, 1, ...
    // of the new start: none of them may show the last start's pixels, nor a
    // step back.
    void aGoWhileTheRingsTurnShowsNothingOfTheStartBefore()
    {
        constexpr double step = 0.001;
        ProgramSession program(QStringLiteral(VELMORA_BINARY));
        QVERIFY(program.Start());
        program.TypeStep(QString::number(step));
        for (int go = 0; go < 5; ++go) {
            program.ClickGo();
            QTest::qWait(300);
            PresentedFrames frames(program.CanvasGeometry());
            QVERIFY2(frames.IsValid(), "the X server offers no XDamage or XShm");
            frames.Begin();
            // Pressed while the frames are being read.
            std::thread press([&program] {
                QThread::msleep(300);
                program.ClickGo();
            });
            // Before the watch starts the last start has reached tick 15 at least.
            const std::vector<PresentedFrame> seen = frames.Watch(1000, step, 30);
            press.join();

            // The new start is the first white frame or low tick after frames of
            // the last start's.
            const auto newStart = std::find_if(seen.begin(), seen.end(), [](const PresentedFrame& frame) {
                return frame.tick.has_value() && *frame.tick < 10;
            });
            QVERIFY2(newStart != seen.begin() && newStart != seen.end(),
                qPrintable(QString("%1 frames read, the new start's from %2")
                               .arg(seen.size())
                               .arg(std::distance(seen.begin(), newStart))));
            const PresentedFrame& first = *newStart;
            const int startPresentation = first.presentations - (*first.tick + 1); // its white
            for (auto frame = seen.begin(); frame != seen.end(); ++frame) {
                QVERIFY2(frame->tick.has_value(),
                    qPrintable(QString("GO %1: presentation %2 shows no exact frame").arg(go).arg(frame->presentations)));
                if (frame != seen.begin() && frame < newStart) {
                    const PresentedFrame& before = *(frame - 1);
                    QVERIFY2(*frame->tick - *before.tick == frame->presentations - before.presentations,
                        qPrintable(QString("GO %1: the last start's presentation %2 shows tick %3, presentation %4 "
                                           "tick %5 (a frame shown again, skipped or out of order)")
                                       .arg(go)
                                       .arg(before.presentations)
                                       .arg(*before.tick)
                                       .arg(frame->presentations)
                                       .arg(*frame->tick)));
                }
                if (frame >= newStart) {
                    QVERIFY2(*frame->tick == frame->presentations - startPresentation - 1,
                        qPrintable(QString("GO %1: presentation %2 of the new start shows tick %3 of a start")
                                       .arg(go)
                                       .arg(frame->presentations - startPresentation)
                                       .arg(*frame->tick)));
                }
            }
            // Its white and ticks up to the first one read came after the last
            // start's last frame read.
            const PresentedFrame& before = *(newStart - 1);
            QVERIFY2(*first.tick + 2 <= first.presentations - before.presentations,
                qPrintable(QString("GO %1: %2 presentations after the last start's tick %3 the new start shows its "
                                   "tick %4")
                               .arg(go)
                               .arg(first.presentations - before.presentations)
                               .arg(*before.tick)
                               .arg(*first.tick)));
        }

        program.ClickClose();
        QVERIFY(program.WaitForExit(5000));
        QCOMPARE(program.Process().exitCode(), 0);
    }
};

QTEST_MAIN(X11FramesTest)
#include "x11_frames_test.moc"
