#pragma once

#include <QImage>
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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};

} // namespace Velmora
