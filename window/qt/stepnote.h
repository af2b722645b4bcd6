#pragma once

#include <QLabel>

namespace Velmora {

// The note shown when GO finds a step text that is not a number, or when the
// picture cannot be made, placed by PlaceNote whenever it is shown and
// whenever the window is resized (FitWindow).
class StepNote : public QLabel {
    Q_OBJECT

public:
    // `rowEnd` is the rightmost control of the row; `gap` is kept between
    // the note and the row and between the note and the window's edges.
    StepNote(QWidget& window, const QWidget& rowEnd, int gap);

    void Show(const QString& text);
    // Places the note anew for the window's size, if it is shown.
    void FitWindow();

private:
    void Place();

    const QWidget& rowEnd_;
    int gap_;
};

} // namespace Velmora
