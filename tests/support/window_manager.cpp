#include "tests/support/window_manager.h"

#include "tests/support/program_session.h"

#include <QDeadlineTimer>
#include <QTest>
#include <QtGlobal>

namespace Velmora::Testing {

WindowManager::~WindowManager() { Stop(); }

bool WindowManager::Start(const QString& program)
{
    process_.start(program, {});
    if (!process_.waitForStarted()) {
        return false;
    }
    const QDeadlineTimer deadline(10'000);
    while (!RunTool("xprop", { "-root", "_NET_SUPPORTING_WM_CHECK" }).contains("window id")) {
        if (deadline.hasExpired()) {
            return false;
        }
        QTest::qWait(100);
    }
    return true;
}

bool WindowManager::StartRequested()
{
    const QString program = qEnvironmentVariable("VELMORA_TEST_WM");
    return program.isEmpty() || Start(program);
}

void WindowManager::Stop()
{
    if (IsRunning()) {
        process_.terminate();
        process_.waitForFinished(3000);
    }
}

QString ExitProblem(const QProcess& process)
{
    if (process.state() != QProcess::NotRunning) {
        return QStringLiteral("still running");
    }
    if (process.exitStatus() != QProcess::NormalExit) {
        return QStringLiteral("crashed");
    }
    if (process.exitCode() != 0) {
        return QStringLiteral("exit code %1").arg(process.exitCode());
    }
    return {};
}

} // namespace Velmora::Testing
