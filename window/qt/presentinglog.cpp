#include "window/qt/presentinglog.h"

namespace Velmora {

// Warnings and worse only unless switched on; the shell writes none.
Q_LOGGING_CATEGORY(PresentingLog, "velmora.presenting", QtWarningMsg)

} // namespace Velmora
