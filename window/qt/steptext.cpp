/*
 * Reads the system locale's decimal point and group separator as UTF-8 strings.
 */
#include "window/qt/steptext.h"

#include <QLocale>

namespace Velmora {

NumberConventions UserNumberConventions()
{
    const QLocale user = QLocale::system();
    return { user.decimalPoint().toStdString(), user.groupSeparator().toStdString() };
}

} // namespace Velmora
