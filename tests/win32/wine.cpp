/*
 * Runs Windows test programs under a Wine loader through QProcess and splits what they print into
 * lines. JudgeWindowsOutput checks the arguments, skips when LoaderCannotRunHere gives a reason,
 * runs the program with RunUnderWine (which ends the Wine server afterwards) and hands a completed
 * run's lines to the judge.
 */
#include "tests/win32/wine.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <iostream>
#include <sstream>

namespace Velmora::Testing {

std::optional<QString> LoaderCannotRunHere(const QString& loader)
{
    // Only a 32-bit program can meet a kernel that does not run it.
    QFile file(loader);
    // These are the ELF magic followed by class byte 1, which marks a 32-bit file.
    static const QByteArray Elf32("\x7f"
                                  "ELF\x01",
        5);
    // An unreadable loader, or any file that is not 32-bit ELF, gives no reason.
    if (!file.open(QIODevice::ReadOnly) || file.read(Elf32.size()) != Elf32) {
        return std::nullopt;
    }
    QProcess probe;
    probe.start(loader, { "--version" });
    // Starting at all is enough; how the --version run ends does not matter.
    if (probe.waitForStarted(30'000)) {
        probe.waitForFinished(30'000);
        return std::nullopt;
    }
    return QString("this machine's kernel runs no 32-bit programs (%1: %2), so the 32-bit Windows program cannot "
                   "run under Wine here")
        .arg(loader, probe.errorString());
}

void EndWineServer()
{
    QProcess server;
    server.start("wineserver", { "-k" });
    server.waitForFinished(30'000);
}

WineRun RunUnderWine(
    const QString& loader, const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess windows;
    windows.setProcessEnvironment(environment);
    windows.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    windows.start(loader, QStringList{ program } + arguments);
    // Output is read even after a timeout, and the server is ended only after that.
    const bool finished = windows.waitForFinished(300'000);
    WineRun run;
    run.output = windows.readAllStandardOutput().toStdString();
    EndWineServer();
    run.completed = finished && windows.exitStatus() == QProcess::NormalExit && windows.exitCode() == 0;
    if (!run.completed) {
        run.failure = windows.errorString().toStdString() + ", exit code " + std::to_string(windows.exitCode());
    }
    return run;
}

std::vector<std::string> OutputLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // getline leaves the CR of a CRLF line end, so it is dropped here.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> ShownTexts(const QString& loader, const QString& shownTexts)
{
    QProcess texts;
    texts.start(loader, { shownTexts });
    // How it ended is not checked: whatever was printed within 60 seconds is returned.
    texts.waitForFinished(60'000);
    return OutputLines(texts.readAllStandardOutput().toStdString());
}

int JudgeWindowsOutput(int argc, char** argv, const char* notCompleted,
    const std::function<int(const std::vector<std::string>& lines)>& judge)
{
    const QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // The arguments include the test's own name, so three means LOADER and PROGRAM.
    if (args.size() != 3) {
        std::cerr << "usage: " << QFileInfo(args.value(0)).fileName().toStdString() << " LOADER PROGRAM\n";
        return 2;
    }
    if (const auto reason = LoaderCannotRunHere(args[1])) {
        std::cout << "SKIPPED: " << reason->toStdString() << '\n';
        return 77;
    }
    const WineRun windows = RunUnderWine(args[1], args[2]);
    if (!windows.completed) {
        std::cout << "FAILED  " << notCompleted << ": " << windows.failure << '\n';
        return 1;
    }
    return judge(OutputLines(windows.output));
}

} // namespace Velmora::Testing
