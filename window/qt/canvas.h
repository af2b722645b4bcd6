#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

namespace Velmora {

// Shows one image at its top-left corner, unscaled. Never takes the focus.
class Canvas : public QWidget {
    Q_OBJECT

public:
    explicit Canvas(QWidget* parent = nullptr);

    [[nodiscard]] const QImage& Image() const { return image_; }
    [[nodiscard]] QImage& Image() { return image_; }
    void SetImage(QImage image);

    // Shows the image's current pixels at the next repaint. Repaints come no
    // more often than the screen refreshes: requests in between merge into
    // one, which shows the latest pixels.
    void RequestRepaint();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Present();

    QImage image_;
    QTimer presentTimer_;
    QElapsedTimer sinceLastPresent_;
};

} // namespace Velmora
