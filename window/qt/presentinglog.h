#pragma once

#include <QLoggingCategory>

namespace Velmora {

// Which way of presenting the shell took and why it fell back, each time it
// does. Off unless Qt's logging rules switch it on, for example
// QT_LOGGING_RULES=velmora.presenting.info=true.
Q_DECLARE_LOGGING_CATEGORY(PresentingLog)

} // namespace Velmora
