#pragma once

#include <QString>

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

// A Windows program's output, line by line, without the carriage returns of
// its line ends.
std::vector<std::string> OutputLines(const std::string& text);

} // namespace Velmora::Testing
