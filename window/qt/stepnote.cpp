#include "window/qt/stepnote.h"

#include "window/design/noteplacement.h"

#include <QFontMetricsF>

#include <cmath>

namespace Velmora {

StepNote::StepNote(QWidget& window, const QWidget& rowEnd, int gap)
    : QLabel(&window)
    , rowEnd_(rowEnd)
    , gap_(gap)
{
    setWordWrap(true);
}

void StepNote::Show(const QString& text)
{
    setText(text);
    Place();
    // Shown afresh also when it was on screen already: a screen reader
    // speaks the note again after each refused GO.
    hide();
    show();
}

void StepNote::FitWindow()
{
    if (isVisible()) {
        Place();
    }
}

void StepNote::Place()
{
    const QRect row = rowEnd_.geometry();
    const QMargins margins = contentsMargins();
    // The text's exact advance, rounded up: the label wraps a line that is a
    // fraction of a pixel wider than its room.
    const int lineWidth = static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(text()))) + margins.left()
        + margins.right();
    const LayoutRect note = PlaceNote({ row.x(), row.y(), row.width(), row.height() }, parentWidget()->width(), gap_,
        lineWidth, [this](int width) { return heightForWidth(width); });
    setGeometry(note.x, note.y, note.width, note.height);
}

} // namespace Velmora
