// The animation cycle's host operations on Qt. Sizes and positions cross
// this boundary in device pixels, so frames are composed at the screen's
// own resolution and never scaled.

#include "window/qt/myform.h"

#include "window/qt/canvas.h"
#include "window/qt/framepainter.h"
#include "window/qt/steptext.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cmath>

namespace Velmora {

namespace {

// How long a window manager gets to carry out a maximize request before the
// window takes the screen's available area by itself (no window manager).
constexpr int MaximizeWaitMs = 400;

} // namespace

int MyForm::ToDevice(int logical) const
{
    return static_cast<int>(std::lround(static_cast<double>(logical) * devicePixelRatio()));
}

int MyForm::ToLogical(int device) const
{
    return static_cast<int>(std::lround(static_cast<double>(device) / devicePixelRatio()));
}

void MyForm::StopTimer() { timer1->stop(); }

void MyForm::StartTimer() { timer1->start(); }

void MyForm::SetTimerInterval(int milliseconds) { timer1->setInterval(milliseconds); }

void MyForm::Maximize()
{
    if (windowState().testFlag(Qt::WindowMaximized) && !windowState().testFlag(Qt::WindowMinimized)) {
        return;
    }
    const QSize before = size();
    showMaximized();

    // A window manager resizes the window some time after the request; wait
    // for that, without taking user input meanwhile.
    QDeadlineTimer deadline(MaximizeWaitMs);
    while (size() == before && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    if (size() == before && screen() != nullptr) {
        // Nobody acted on the request: take the available area ourselves.
        setGeometry(screen()->availableGeometry());
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void MyForm::ProcessPendingRepaints() { QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest); }

int MyForm::ClientWidth() { return ToDevice(width()); }

int MyForm::ClientHeight() { return ToDevice(height()); }

int MyForm::CloseButtonHeight() { return ToDevice(buttonClose->height()); }

void MyForm::SetCanvasLeft(int left) { pictureBox1->move(ToLogical(left), pictureBox1->y()); }

void MyForm::SetCanvasTop(int top) { pictureBox1->move(pictureBox1->x(), ToLogical(top)); }

void MyForm::SetCanvasWidth(int width) { pictureBox1->resize(ToLogical(width), pictureBox1->height()); }

void MyForm::SetCanvasHeight(int height) { pictureBox1->resize(pictureBox1->width(), ToLogical(height)); }

int MyForm::CanvasTop() { return ToDevice(pictureBox1->y()); }

int MyForm::CanvasWidth() { return ToDevice(pictureBox1->width()); }

int MyForm::CanvasHeight() { return ToDevice(pictureBox1->height()); }

bool MyForm::NewCanvasImage(int width, int height)
{
    if (width <= 0 || height <= 0) {
        return false;
    }
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) {
        return false;
    }
    pictureBox1->SetImage(std::move(image));
    return true;
}

void MyForm::ClearCanvasImage() { pictureBox1->Image().fill(ToQColor(Colour::White)); }

bool MyForm::PaintOffscreenFrame(const Frame& shapes, int width, int height)
{
    if (width <= 0 || height <= 0) {
        return false;
    }
    offscreen = QImage(width, height, QImage::Format_RGB32);
    if (offscreen.isNull()) {
        return false;
    }
    PaintFrame(offscreen, shapes);
    return true;
}

void MyForm::CopyOffscreenToCanvas()
{
    {
        QPainter painter(&pictureBox1->Image());
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(0, 0), offscreen);
    }
    offscreen = QImage();
}

void MyForm::RequestCanvasRepaint() { pictureBox1->update(); }

std::string MyForm::StepText() { return textBox1->text().toStdString(); }

std::optional<double> MyForm::ParseNumber(const std::string& text)
{
    return ParseStepText(QString::fromStdString(text));
}

void MyForm::ReportStepText(bool accepted)
{
    if (accepted) {
        stepProblem->hide();
        return;
    }
    stepProblem->setText(StepTextProblem());
    stepProblem->adjustSize();
    stepProblem->show();
}

} // namespace Velmora
