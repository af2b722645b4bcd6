/*
 * Captures Weston's output by running weston-screenshooter in a new temporary folder and loading
 * the PNG it leaves there; any failure yields a null image.
 */
#include "tests/support/weston_screenshot.h"

#include <QDir>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace Velmora::Testing {

QImage WestonScreenshot()
{
    QTemporaryDir folder;
    QProcess shooter;
    shooter.setWorkingDirectory(folder.path());
    shooter.start("weston-screenshooter", {});
    // A hung or failed run is killed and reaped before returning.
    if (!shooter.waitForFinished(10'000) || shooter.exitCode() != 0) {
        shooter.kill();
        shooter.waitForFinished();
        return {};
    }
    const QStringList shots = QDir(folder.path()).entryList({ "*.png" });
    return shots.isEmpty() ? QImage() : QImage(folder.filePath(shots.first())).convertToFormat(QImage::Format_RGB32);
}

} // namespace Velmora::Testing
