#include "tests/support/desktop.h"

#include "tests/support/program_session.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <sys/prctl.h>

#include <csignal>

namespace Velmora::Testing {

namespace {

void Signal(qint64 pid, int signal)
{
    if (pid > 0) {
        ::kill(static_cast<pid_t>(pid), signal);
    }
}

// The servers and window managers end with the test, even when it is
// killed.
void EndWithThisProcess(QProcess& process)
{
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): prctl is the system's only way to ask for it
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

void End(QProcess& process)
{
    if (process.state() != QProcess::NotRunning) {
        Signal(process.processId(), SIGCONT); // a stopped server would not end
        process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace

void Desktop::StopServer() const { Signal(ServerPid(), SIGSTOP); }

void Desktop::ContinueServer() const { Signal(ServerPid(), SIGCONT); }

void Desktop::KillServer() const { Signal(ServerPid(), SIGKILL); }

XvfbDesktop::XvfbDesktop(QString windowManager)
    : windowManagerName_(std::move(windowManager))
{
    EndWithThisProcess(server_);
    EndWithThisProcess(windowManager_);
}

XvfbDesktop::~XvfbDesktop()
{
    End(windowManager_);
    End(server_);
}

bool XvfbDesktop::Start()
{
    // Xvfb writes the display number it took once it listens. It must not
    // reset when its last client leaves: a connection made meanwhile is
    // refused.
    server_.start("Xvfb", { "-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset" });
    if (!server_.waitForStarted()) {
        return false;
    }
    QString number;
    const QDeadlineTimer deadline(10'000);
    while (!number.endsWith('\n') && !deadline.hasExpired() && server_.state() == QProcess::Running) {
        server_.waitForReadyRead(100);
        number += QString::fromLatin1(server_.readAllStandardOutput());
    }
    if (!number.endsWith('\n')) {
        qWarning("Xvfb did not come up: %s", qPrintable(QString::fromLocal8Bit(server_.readAllStandardError())));
        return false;
    }
    qputenv("DISPLAY", ":" + number.trimmed().toLatin1());
    if (windowManagerName_.isEmpty()) {
        return true;
    }
    windowManager_.start(windowManagerName_, WindowManagerArguments());
    if (!windowManager_.waitForStarted()) {
        qWarning("%s did not start: %s", qPrintable(windowManagerName_), qPrintable(windowManager_.errorString()));
        return false;
    }
    while (!RunTool("xprop", { "-root", "_NET_SUPPORTING_WM_CHECK" }).contains("window id")) {
        if (deadline.hasExpired() || windowManager_.state() != QProcess::Running) {
            qWarning("%s did not take the display: %s", qPrintable(windowManagerName_),
                qPrintable(QString::fromLocal8Bit(windowManager_.readAllStandardError())));
            return false;
        }
        QTest::qWait(50);
    }
    return true;
}

QStringList XvfbDesktop::WindowManagerArguments()
{
    // While openbox animates an iconify, about 170 ms, the window stays mapped
    // and drawn shrunk: the program rightly ticks on, but no frame of it can
    // be read off the screen, so which tick was last shown before the window
    // went could not be told.
    QFile settings(QStringLiteral("/etc/xdg/openbox/rc.xml"));
    if (windowManagerName_ != QLatin1String("openbox") || !windowManagerConfig_.isValid()
        || !settings.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QString path = windowManagerConfig_.filePath(QStringLiteral("rc.xml"));
    QFile copy(path);
    if (!copy.open(QIODevice::WriteOnly)) {
        return {};
    }
    copy.write(settings.readAll().replace("<animateIconify>yes</animateIconify>", "<animateIconify>no</animateIconify>"));
    return { QStringLiteral("--config-file"), path };
}

void XvfbDesktop::KillWindowManager() { Signal(windowManager_.processId(), SIGKILL); }

WestonDesktop::WestonDesktop(bool xwayland)
    : xwayland_(xwayland)
{
    EndWithThisProcess(weston_);
}

WestonDesktop::~WestonDesktop() { End(weston_); }

bool WestonDesktop::Start()
{
    const QString socket = "velmora-wayland";
    // Weston repaints its headless output a repaint window before the next
    // frame is due; see on_weston.sh for why it is the whole frame here.
    QFile config(runtime_.filePath("weston.ini"));
    if (!config.open(QIODevice::WriteOnly) || config.write("[core]\nrepaint-window=16\n") < 0) {
        return false;
    }
    config.close();
    QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", runtime_.path());
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    weston_.setProcessEnvironment(environment);
    weston_.setStandardOutputFile(runtime_.filePath("weston.log"));
    weston_.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments{ "--backend=headless-backend.so", "--use-pixman", "--socket=" + socket, "--width=1920",
        "--height=1080", "--idle-time=0", "--debug", "--config=" + config.fileName() };
    if (xwayland_) {
        arguments << "--xwayland";
    }
    weston_.start("weston", arguments);
    if (!weston_.waitForStarted()) {
        qWarning("weston did not start: %s", qPrintable(weston_.errorString()));
        return false;
    }
    const auto notUp = [this](const char* what) {
        QFile log(runtime_.filePath("weston.log"));
        qWarning("weston %s: %s", what,
            qPrintable(log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll().right(2000)) : QString()));
        return false;
    };
    const QDeadlineTimer deadline(10'000);
    while (!QFileInfo::exists(runtime_.filePath(socket))) {
        if (deadline.hasExpired() || weston_.state() != QProcess::Running) {
            return notUp("did not come up");
        }
        QTest::qWait(50);
    }
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
    qputenv("WAYLAND_DISPLAY", socket.toLocal8Bit());
    qunsetenv("DISPLAY");
    if (!xwayland_) {
        return true;
    }
    // Weston names the X display it serves once it listens.
    const QRegularExpression listening("xserver listening on display (:\\d+)");
    for (;;) {
        QFile log(runtime_.filePath("weston.log"));
        if (log.open(QIODevice::ReadOnly)) {
            const QRegularExpressionMatch found = listening.match(QString::fromLocal8Bit(log.readAll()));
            if (found.hasMatch()) {
                qputenv("DISPLAY", found.captured(1).toLatin1());
                return true;
            }
        }
        if (deadline.hasExpired()) {
            return notUp("serves no X display");
        }
        QTest::qWait(50);
    }
}

} // namespace Velmora::Testing
