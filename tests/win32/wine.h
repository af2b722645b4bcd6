#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Velmora::Testing {

// Why this machine cannot run the Wine loader at all (a 32-bit loader on a
// kernel without 32-bit support), or nothing when it can.
std::optional<QString> LoaderCannotRunHere(const QString& loader);

// Ends the Wine server of the current prefix, so that no Wine process
// outlives the test.
void EndWineServer();

// What a Windows console program wrote, run under the loader to its end.
struct WineRun {
    // Whether it ended normally with exit code 0 in time.
    bool completed = false;
    std::string output;
    // Why it did not complete.
    std::string failure;
};

// Runs `program` with `arguments` under `loader`, then ends the Wine server,
// so that no Wine process outlives the test.
WineRun RunUnderWine(const QString& loader, const QString& program, const QStringList& arguments = {},
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// A Windows program's output, line by line, without the carriage returns of
// its line ends.
std::vector<std::string> OutputLines(const std::string& text);

// The texts of the static controls the running program's window shows, one
// a line, as another program (a screen reader) reads them: `shownTexts`
// (shown_texts.exe) run under `loader` beside it.
std::vector<std::string> ShownTexts(const QString& loader, const QString& shownTexts);

// The whole of a test that runs a Windows console program under Wine and
// judges what it wrote, called as `TEST LOADER PROGRAM`: 2 for another
// call, 77 (skipped, saying why) where the loader cannot run at all, 1 when
// the program did not complete (`notCompleted` says what that means), and
// otherwise what `judge` returns for the program's output, line by line.
int JudgeWindowsOutput(int argc, char** argv, const char* notCompleted,
    const std::function<int(const std::vector<std::string>& lines)>& judge);

} // namespace Velmora::Testing
