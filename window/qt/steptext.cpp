#include "window/qt/steptext.h"

#include <QLocale>

#include <cmath>

namespace Velmora {

std::optional<double> ParseStepText(const QString& text)
{
    // Without group separators, so that "1,500" in a comma-decimal locale
    // is one and a half, not fifteen hundred.
    QLocale plain = QLocale::c();
    plain.setNumberOptions(QLocale::RejectGroupSeparator);

    const QString trimmed = text.trimmed();
    bool ok = false;
    double value = plain.toDouble(trimmed, &ok);
    if (!ok) {
        value = QLocale::system().toDouble(trimmed, &ok);
    }
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

QString StepTextProblem()
{
    return QStringLiteral("Not a number. Type a step size such as %1 and press GO.")
        .arg(QLocale::system().toString(0.01));
}

} // namespace Velmora
