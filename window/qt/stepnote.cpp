#include "window/qt/stepnote.h"

#include "window/design/noteplacement.h"

#include <QEvent>
#include <QFontMetrics>

namespace Velmora {

StepNote::StepNote(QWidget& window, const QWidget& rowEnd, int gap)
    : QLabel(&window)
    , rowEnd_(rowEnd)
    , gap_(gap)
{
    setWordWrap(true);
    window.installEventFilter(this);
}

void StepNote::Show(const QString& text)
{
    setText(text);
    Place();
    show();
}

bool StepNote::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) {
        Place();
    }
    return QLabel::eventFilter(watched, event);
}

void StepNote::Place()
{
    const QRect row = rowEnd_.geometry();
    const QMargins margins = contentsMargins();
    const int lineWidth = fontMetrics().horizontalAdvance(text()) + margins.left() + margins.right();
    const LayoutRect note = PlaceNote({ row.x(), row.y(), row.width(), row.height() }, parentWidget()->width(), gap_,
        lineWidth, [this](int width) { return heightForWidth(width); });
    setGeometry(note.x, note.y, note.width, note.height);
}

} // namespace Velmora
