/*
 * Gives step notes an accessible interface through a Qt accessibility factory that Install
 * registers once per process. The interface reports the note as an alert whose name is the note's
 * current text.
 */
#include "window/qt/stepnoteaccessible.h"

#include "window/qt/stepnote.h"

namespace Velmora {

namespace {

QAccessibleInterface* Create(const QString& /*className*/, QObject* object)
{
    // Any other object gets null, which leaves it to Qt's other factories.
    if (auto* note = qobject_cast<StepNote*>(object)) {
        return new StepNoteAccessible(*note);
    }
    return nullptr;
}

} // namespace

StepNoteAccessible::StepNoteAccessible(StepNote& note)
    : QAccessibleWidget(&note, QAccessible::AlertMessage)
    , note_(note)
{
}

QString StepNoteAccessible::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Name) {
        return note_.text();
    }
    return QAccessibleWidget::text(kind);
}

void StepNoteAccessible::Install()
{
    // The function-local static runs the lambda once, so repeated Install calls register the
    // factory only once.
    static const bool installed = [] {
        QAccessible::installFactory(&Create);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace Velmora
