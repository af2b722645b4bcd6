/*
 * Carries out the three ways of driving the program that the header declares. QtOnX11 hands each
 * call to its ProgramSession. WindowsUnderWine types keys with xdotool while a window manager
 * runs, and clicks the buttons where their design puts them once it is gone. QtOnWeston starts a
 * Python presser before the program and talks to it in lines: "ready" first, then one "press <pid>
 * <button>" per press, each answered by a line. Start must run before any press, minimize or view.
 */
#include "tests/lifecycle/driven_program.h"

#include "tests/support/window_manager.h"
#include "tests/win32/win32_canvas.h"

#include <QDeadlineTimer>
#include <QTest>

namespace Velmora::Testing {

namespace {

// A run at the step the window opens with.
constexpr double OpeningStep = 0.01;

} // namespace

QtOnX11::QtOnX11(const QString& binary)
    : session_(binary)
{
}

void QtOnX11::Minimize() { session_.Minimize(); }

void QtOnX11::Restore() { session_.Restore(); }

std::unique_ptr<RingsView> QtOnX11::View()
{
    return std::make_unique<XServerRingsView>(session_.CanvasGeometry(), OpeningStep);
}

WindowsUnderWine::WindowsUnderWine(const QString& loader, const QString& program)
    : session_(loader, { program })
{
}

bool WindowsUnderWine::Start()
{
    // A new window opens with the focus in the step box, so the focus left on GO by an earlier run
    // must not carry over.
    focusOnGo_ = false;
    return session_.Start();
}

void WindowsUnderWine::Keys(const QStringList& keys)
{
    RunTool("xdotool", { "windowactivate", "--sync", session_.WindowId() });
    RunTool("xdotool", QStringList{ "key", "--delay", "20" } + keys);
}

void WindowsUnderWine::Click(const ControlDesign& button)
{
    // The Windows program lays the design out scaled by its font, in each
    // direction as the size it opened with is to the design's.
    const QRect client = session_.ClientGeometry();
    const QSize opened = session_.OpenedSize();
    const LayoutRect bounds = button.bounds;
    // Design coordinates are scaled by opened size over design size. For example, a button at x
    // 10, width 80 has its centre at 50; with a 600-wide opened window and a 300-wide design, that
    // is 100 pixels right of the client's left edge.
    const double centreX = (bounds.x + bounds.width / 2.0) * opened.width() / MyFormDesign.clientSize.width;
    const double centreY = (bounds.y + bounds.height / 2.0) * opened.height() / MyFormDesign.clientSize.height;
    RunTool("xdotool",
        { "mousemove", "--sync", QString::number(client.left() + qRound(centreX)),
            QString::number(client.top() + qRound(centreY)), "click", "1" });
}

void WindowsUnderWine::PressGo()
{
    if (windowManager_) {
        // The first GO needs Tab to move the focus from the step box onto GO; after that the focus
        // stays on GO, so space alone presses it.
        Keys(focusOnGo_ ? QStringList{ "space" } : QStringList{ "Tab", "space" });
    } else {
        Click(ButtonGODesign);
    }
    focusOnGo_ = true;
}

void WindowsUnderWine::PressClose()
{
    if (windowManager_) {
        // Close sits one Tab past GO and two past the step box.
        Keys(focusOnGo_ ? QStringList{ "Tab", "Return" } : QStringList{ "Tab", "Tab", "Return" });
    } else {
        Click(ButtonCloseDesign);
    }
}

void WindowsUnderWine::Minimize() { session_.Minimize(); }

void WindowsUnderWine::Restore() { session_.Restore(); }

std::unique_ptr<RingsView> WindowsUnderWine::View()
{
    return std::make_unique<XServerRingsView>(
        Win32Canvas(ProgramSession::CaptureScreen(), session_.ClientGeometry()), OpeningStep);
}

QtOnWeston::QtOnWeston(QString binary, QString platform, QString pressButtons)
    : binary_(std::move(binary))
    , platform_(std::move(platform))
    , pressButtons_(std::move(pressButtons))
{
}

QtOnWeston::~QtOnWeston()
{
    // Both processes are killed and waited for, so neither outlives this object.
    for (QProcess* process : { &program_, &presser_ }) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished();
        }
    }
}

bool QtOnWeston::Start()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", platform_);
    environment.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    // The presser brings the accessibility bus up, which the program looks
    // for as it starts.
    presser_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    presser_.start("/usr/bin/python3", { pressButtons_ });
    if (!presser_.waitForStarted()) {
        return false;
    }
    presser_.write("ready\n");
    const QDeadlineTimer ready(30'000);
    // The presser's first line says it is ready, since the accessibility bus must be up before the
    // program starts. The line is read and dropped, whatever it holds.
    while (!presser_.canReadLine() && !ready.hasExpired()) {
        presser_.waitForReadyRead(100);
    }
    presser_.readLine();
    program_.setProcessEnvironment(environment);
    program_.setProcessChannelMode(QProcess::ForwardedChannels);
    program_.start(binary_, {});
    if (!program_.waitForStarted()) {
        return false;
    }
    if (platform_ == "xcb") {
        const QDeadlineTimer deadline(30'000);
        // Polls every 100 ms, for up to 30 s, for a visible window named exactly MyForm and keeps
        // the first id found, which Minimize and Restore then use.
        while (window_.isEmpty() && !deadline.hasExpired()) {
            window_ = RunTool("xdotool", { "search", "--onlyvisible", "--name", "^MyForm$" })
                          .split('\n')
                          .value(0)
                          .trimmed();
            QTest::qWait(100);
        }
        return !window_.isEmpty();
    }
    // On Wayland the window shows once the compositor's screenshot has more
    // than its background and panel; the first press waits for the
    // program to appear on the accessibility bus.
    QTest::qWait(1500);
    if (program_.state() != QProcess::Running) {
        qWarning("the program ended as it started: %s", qPrintable(ExitProblem(program_)));
        return false;
    }
    return true;
}

void QtOnWeston::Press(const QString& button)
{
    // Waits up to 30 s for the presser's answer line; any answer but "pressed" is only warned of,
    // so the caller carries on either way.
    presser_.write(QString("press %1 %2\n").arg(program_.processId()).arg(button).toUtf8());
    const QDeadlineTimer deadline(30'000);
    while (!presser_.canReadLine() && !deadline.hasExpired()) {
        presser_.waitForReadyRead(100);
    }
    const QString answer = QString::fromUtf8(presser_.readLine()).trimmed();
    if (answer != "pressed") {
        qWarning("pressing %s: %s", qPrintable(button), qPrintable(answer.isEmpty() ? "no answer" : answer));
    }
}

void QtOnWeston::Minimize() { ProgramSession::MinimizeWindow(window_); }

void QtOnWeston::Restore() { ProgramSession::RestoreWindow(window_); }

} // namespace Velmora::Testing
