// How long the first GO takes to reach the screen, seen from the X server:
// the real program started afresh on the current display under openbox,
// GO clicked, and one pixel at the left disc's centre of the maximized
// canvas read from the server until it turns blue. The window opens small,
// so the first GO also maximizes it: the time covers the maximize, the
// canvas image, the frame pixmaps and the first frame. Reported per run and
// as the median and worst of the runs. Arguments: the number of runs (5),
// "bare" to run without a window manager, and the program to run instead
// of the one built beside this (any other argument).

#include "tests/support/program_session.h"
#include "tests/support/window_manager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QScreen>
#include <QString>
#include <QTest>

#include <algorithm>
#include <iostream>
#include <optional>
#include <vector>

namespace {

using Velmora::Testing::ProgramSession;

constexpr qint64 GiveUpMs = 20000;

QString Binary()
{
    const QStringList arguments = QCoreApplication::arguments().mid(2);
    for (const QString& argument : arguments) {
        if (argument != QLatin1String("bare")) {
            return argument;
        }
    }
    return QStringLiteral(VELMORA_BINARY);
}

QRgb ShownAt(QPoint point)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, point.x(), point.y(), 1, 1).toImage().pixel(0, 0);
}

// Where the left disc's centre lies on the screen once GO has maximized the
// window: from a run that waits for it.
std::optional<QPoint> FindLeftDisc()
{
    ProgramSession program(Binary());
    if (!program.Start()) {
        std::cerr << "the program's window did not appear\n";
        return std::nullopt;
    }
    const QSize opened = program.ClientGeometry().size();
    program.ClickGo();
    QElapsedTimer sinceClick;
    sinceClick.start();
    while (program.ClientGeometry().size() == opened && sinceClick.elapsed() < GiveUpMs) {
        QTest::qWait(100);
    }
    QTest::qWait(1000); // settled
    const QRect canvas = program.CanvasGeometry();
    program.ClickClose();
    if (!program.WaitForExit(10000)) {
        program.Kill();
    }
    return QPoint(canvas.left() + canvas.width() / 4, canvas.top() + canvas.height() / 2);
}

// Milliseconds from the click on GO to the first frame on the screen;
// nothing when the program did not start or the frame did not come.
std::optional<qint64> MeasureRun(QPoint leftDisc)
{
    ProgramSession program(Binary());
    if (!program.Start()) {
        std::cerr << "the program's window did not appear\n";
        return std::nullopt;
    }
    const QRgb blue = qRgb(0, 0, 255);
    if (ShownAt(leftDisc) == blue) {
        std::cerr << "the left disc's place is blue before GO\n";
        return std::nullopt;
    }
    // Timed from before the click is sent: xdotool ends only once the
    // server has answered it, which a server busy with the start delays.
    QElapsedTimer sinceClick;
    sinceClick.start();
    program.ClickGo();
    while (ShownAt(leftDisc) != blue && sinceClick.elapsed() < GiveUpMs) { }
    const qint64 elapsed = sinceClick.elapsed();
    program.ClickClose();
    if (!program.WaitForExit(10000)) {
        program.Kill();
    }
    if (elapsed >= GiveUpMs) {
        std::cerr << "no frame within " << GiveUpMs << " ms\n";
        return std::nullopt;
    }
    return elapsed;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const int runs = std::max(1, arguments.value(1, "5").toInt());
    const bool bare = arguments.contains("bare");

    Velmora::Testing::WindowManager windowManager;
    if (!bare && !windowManager.Start("openbox")) {
        std::cerr << "openbox did not start\n";
        return 1;
    }
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    std::cout << "screen " << screen.width() << " x " << screen.height()
              << (bare ? ", no window manager" : ", openbox") << '\n';

    const std::optional<QPoint> leftDisc = FindLeftDisc();
    if (!leftDisc) {
        return 1;
    }
    std::vector<qint64> times;
    for (int run = 1; run <= runs; ++run) {
        const std::optional<qint64> ms = MeasureRun(*leftDisc);
        if (!ms) {
            return 1;
        }
        std::cout << "run " << run << ": first frame " << *ms << " ms after GO" << std::endl;
        times.push_back(*ms);
    }
    std::sort(times.begin(), times.end());
    std::cout << "GO to first frame: median " << times[times.size() / 2] << " ms, best " << times.front()
              << " ms, worst " << times.back() << " ms over " << times.size() << " runs\n";
    windowManager.Stop();
    return 0;
}
