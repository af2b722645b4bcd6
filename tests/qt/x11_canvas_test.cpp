// The real window in this process on a real X server: the frames go to the
// server past Qt's painting, and a window nobody sees does not tick.

#include "motion/animation.h"
#include "tests/support/event_loop.h"
#include "tests/support/paint_counter.h"
#include "tests/support/program_session.h"
#include "tests/support/window_manager_test.h"
#include "window/qt/canvas.h"
#include "window/qt/frametimer.h"
#include "window/qt/myform.h"
#include "window/qt/presenter.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <memory>
#include <vector>

using Velmora::MyForm;

class X11CanvasTest : public Velmora::Testing::WindowManagerTest {
    Q_OBJECT

private:
    std::unique_ptr<MyForm> form;
    Velmora::Canvas* canvas = nullptr;
    Velmora::FrameTimer* timer = nullptr;
    std::vector<double> tickPhases; // the phase each tick showed

private slots:
    void init()
    {
        form = std::make_unique<MyForm>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        canvas = form->findChild<Velmora::Canvas*>("pictureBox1");
        timer = form->findChild<Velmora::FrameTimer*>("timer1");
        tickPhases.clear();
        // Connected before the window's own handler: the phase the tick shows.
        connect(
            timer, &Velmora::FrameTimer::Tick, form.get(), [this] { tickPhases.push_back(form->Animation().StepPos); });
        QTest::mouseClick(form->findChild<QPushButton*>("buttonGO"), Qt::LeftButton);
        QTRY_VERIFY(tickPhases.size() >= 5);
    }

    void cleanup() { form.reset(); }

    // The frames go to the server straight from the canvas image: Qt paints
    // the canvas only when the window system asks for the window again.
    void canvasGetsNoPaintEventWhileTicking()
    {
        Velmora::Testing::PaintCounter paints;
        canvas->installEventFilter(&paints);
        const std::size_t before = tickPhases.size();
        Velmora::Testing::RunEventLoop(500);
        canvas->removeEventFilter(&paints);
        QVERIFY2(tickPhases.size() - before >= 10, "the rings hardly turned");
        QCOMPARE(paints.count, 0);
    }

    // Minimized, the window has no display frames: no ticks, and none asked
    // of the server, which would wake the program for nothing. Shown again,
    // the rings carry on from the phase after the last one shown, whether Qt
    // or the window manager (as its task bar does) minimizes and restores
    // the window.
    void minimizedWindowPausesAndResumesAtTheNextPhase_data()
    {
        QTest::addColumn<bool>("throughWindowManager");
        QTest::newRow("through Qt") << false;
        QTest::newRow("through the window manager") << true;
    }

    void minimizedWindowPausesAndResumesAtTheNextPhase()
    {
        if (!HasWindowManager()) {
            QSKIP("without a window manager nothing minimizes the window");
        }
        QFETCH(bool, throughWindowManager);
        QWindow* window = form->windowHandle();
        const QString id = QString::number(form->winId());
        if (throughWindowManager) {
            Velmora::Testing::ProgramSession::MinimizeWindow(id);
        } else {
            form->showMinimized();
        }
        QTRY_VERIFY(!window->isExposed());
        Velmora::Testing::RunEventLoop(100); // a tick on its way when the window went
        const std::size_t paused = tickPhases.size();
        const double lastShown = tickPhases.back();
        const QSignalSpy displayFrames(canvas->Presentation(), &Velmora::Presenter::DisplayFrame);
        Velmora::Testing::RunEventLoop(600);
        QCOMPARE(tickPhases.size(), paused);
        QCOMPARE(displayFrames.count(), 0);

        if (throughWindowManager) {
            Velmora::Testing::ProgramSession::RestoreWindow(id);
        } else {
            form->showNormal();
        }
        QTRY_VERIFY(tickPhases.size() > paused);
        const double step = form->Animation().StepSize;
        QCOMPARE(tickPhases.at(paused), Velmora::AdvancePhase(lastShown, step));
        QTRY_VERIFY(tickPhases.size() > paused + 10);
    }
};

QTEST_MAIN(X11CanvasTest)
#include "x11_canvas_test.moc"
