// The real program on X screens of several depths (the ctest entry names the
// screen's): it starts, and after GO every look at the canvas shows an exact
// frame, a later one each time, at the screen's precision (a 16-bit screen
// keeps 5, 6 and 5 bits of red, green and blue), and Close ends it with exit
// code 0. The 8-bit screen, where the program refuses to start, is
// x11_undrawable_display.

#include "motion/animation.h"
#include "tests/support/program_session.h"
#include "tests/support/session_test.h"
#include "tests/support/window_manager.h"
#include "window/qt/framepainter.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <optional>
#include <vector>

namespace {

// The image format that keeps what a screen of this depth keeps of a colour.
std::optional<QImage::Format> ScreenPrecision(int depth)
{
    switch (depth) {
    case 15:
        return QImage::Format_RGB555;
    case 16:
        return QImage::Format_RGB16;
    case 24:
        return QImage::Format_RGB32;
    case 30:
        return QImage::Format_RGB30;
    default:
        return std::nullopt;
    }
}

// The tick from 0 to `last` of a run at `step` whose frame the image shows,
// both kept to the screen's precision.
std::optional<int> TickAtPrecision(const QImage& shown, double step, int last, QImage::Format precision)
{
    const QImage seen = shown.convertToFormat(precision);
    QImage expected(shown.size(), QImage::Format_RGB32);
    double phase = 0.0;
    for (int tick = 0; tick <= last; ++tick) {
        Velmora::PaintFrame(expected, Velmora::ComposeFrame(expected.width(), expected.height(), phase));
        if (expected.convertToFormat(precision) == seen) {
            return tick;
        }
        phase = Velmora::AdvancePhase(phase, step);
    }
    return std::nullopt;
}

} // namespace

class X11DepthTest : public Velmora::Testing::SessionTest {
    Q_OBJECT

public:
    X11DepthTest()
        : SessionTest(QStringLiteral(VELMORA_BINARY), {}, {})
    {
    }

private slots:
    void goShowsExactFramesAtTheScreensDepth()
    {
        const int depth = QGuiApplication::primaryScreen()->depth();
        const std::optional<QImage::Format> precision = ScreenPrecision(depth);
        QVERIFY2(precision.has_value(), qPrintable(QStringLiteral("no test for a %1-bit screen").arg(depth)));
        constexpr double Step = 0.001; // no two ticks of the first thousand show the same frame
        Program().TypeStep(QString::number(Step));
        Program().ClickGo();
        QTest::qWait(300);

        std::vector<int> ticks;
        for (int look = 0; look < 5; ++look) {
            const QImage canvas = Program().CaptureCanvas();
            const std::optional<int> tick = TickAtPrecision(canvas, Step, 1000, *precision);
            if (!tick) {
                canvas.save(QStringLiteral("x11_depth_%1_canvas.png").arg(depth));
            }
            QVERIFY2(tick.has_value(),
                qPrintable(QStringLiteral("look %1 at the canvas on a %2-bit screen shows no exact frame (saved as "
                                          "x11_depth_%2_canvas.png)")
                               .arg(look)
                               .arg(depth)));
            QVERIFY2(ticks.empty() || *tick > ticks.back(), "the rings did not turn on");
            ticks.push_back(*tick);
            QTest::qWait(150);
        }
        qInfo("on a %d-bit screen the looks showed ticks %d to %d", depth, ticks.front(), ticks.back());

        Program().ClickClose();
        QVERIFY(Program().WaitForExit(5000));
        const QString exit = Velmora::Testing::ExitProblem(Program().Process());
        QVERIFY2(exit.isEmpty(), qPrintable(exit));
    }
};

QTEST_MAIN(X11DepthTest)
#include "x11_depth_test.moc"
