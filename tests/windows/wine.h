#pragma once

#include <QString>

#include <optional>

namespace Velmora::Testing {

// Why this machine cannot run the Wine loader at all (a 32-bit loader on a
// kernel without 32-bit support), or nothing when it can.
std::optional<QString> LoaderCannotRunHere(const QString& loader);

// Ends the Wine server of the current prefix, so that no Wine process
// outlives the test.
void EndWineServer();

} // namespace Velmora::Testing
