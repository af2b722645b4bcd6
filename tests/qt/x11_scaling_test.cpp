// Runs the real program scaled by Qt (fractional scales included) on a real
// X server, with or without a window manager (VELMORA_TEST_WM names one to
// start), and checks where the canvas lands in the X server's pixels.

#include "tests/support/program_session.h"
#include "tests/support/window_manager_test.h"

#include <QTest>

#include <optional>

using Velmora::Testing::ProgramSession;

class X11ScalingTest : public Velmora::Testing::WindowManagerTest {
    Q_OBJECT

private slots:
    void canvasMeetsTheButtonsAndTheClientEdges_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<double>("factor");
        QTest::newRow("1") << "QT_SCALE_FACTOR" << 1.0;
        QTest::newRow("1.25") << "QT_SCALE_FACTOR" << 1.25;
        QTest::newRow("1.5") << "QT_SCALE_FACTOR" << 1.5;
        QTest::newRow("1.75") << "QT_SCALE_FACTOR" << 1.75;
        QTest::newRow("2") << "QT_SCALE_FACTOR" << 2.0;
        QTest::newRow("1.75 for the screen") << "QT_SCREEN_SCALE_FACTORS" << 1.75;
    }

    // The canvas starts on the row right under the Close button, leaving
    // the button's bottom edge whole, and shows one exact frame of its full
    // size down to the client area's last row.
    void canvasMeetsTheButtonsAndTheClientEdges()
    {
        QFETCH(QString, variable);
        QFETCH(double, factor);
        ProgramSession program(QStringLiteral(VELMORA_BINARY));
        program.SetScale(variable, factor);
        QVERIFY2(program.Start(), "the program's window did not appear");
        QVERIFY2(program.CloseButtonBottom() > 0, "no Close button on screen");
        const QRect opened = program.ClientGeometry();
        const QImage before = ProgramSession::CaptureScreen();

        program.ClickGo();
        QTest::qWait(500);
        program.AppendToStep("0"); // stops the rings on the last frame
        QTest::qWait(300);

        const QRect client = program.ClientGeometry();
        const QImage after = ProgramSession::CaptureScreen();
        const int column = program.CloseButtonColumn();
        for (int y = 0; y <= program.CloseButtonBottom(); ++y) {
            QVERIFY2(after.pixel(client.left() + column, client.top() + y)
                    == before.pixel(opened.left() + column, opened.top() + y),
                qPrintable(QString("the Close button's row %1 changed").arg(y)));
        }

        const QRect canvas = program.CanvasGeometry();
        const std::optional<int> tick = Velmora::Testing::FrameTick(after.copy(canvas), 0.01, 0, 5000);
        QVERIFY2(tick.has_value(),
            qPrintable(QString("rows %1 to %2 of the client area do not show one exact frame")
                           .arg(canvas.top() - client.top())
                           .arg(canvas.bottom() - client.top())));
        qInfo("scale %g: canvas %dx%d from client row %d shows the frame of tick %d", factor, canvas.width(),
            canvas.height(), canvas.top() - client.top(), *tick);
    }
};

QTEST_MAIN(X11ScalingTest)
#include "x11_scaling_test.moc"
