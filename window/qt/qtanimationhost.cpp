#include "window/qt/qtanimationhost.h"

#include "window/design/picturenote.h"
#include "window/qt/canvas.h"
#include "window/qt/devicegeometry.h"
#include "window/qt/framepainter.h"
#include "window/qt/frametimer.h"
#include "window/qt/pagedmemory.h"
#include "window/qt/pixelformat.h"
#include "window/qt/presentinglog.h"
#include "window/qt/presentingway.h"
#include "window/qt/stepnote.h"
#include "window/qt/steptext.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <cmath>
#include <cstring>

namespace Velmora {

void QtAnimationHost::StopTimer() { widgets_.timer.Stop(); }

void QtAnimationHost::StartTimer() { widgets_.timer.Start(); }

void QtAnimationHost::SetTimerInterval(int milliseconds) { widgets_.timer.SetInterval(milliseconds); }

namespace {

// The device pixels of the screen's available area, which a maximized
// window's canvas lies within.
QSize AvailableDeviceSize(const QWidget& window)
{
    const QScreen* screen = window.screen();
    if (screen == nullptr) {
        return {};
    }
    const QSizeF area = QSizeF(screen->availableGeometry().size()) * window.devicePixelRatioF();
    return { static_cast<int>(std::ceil(area.width())), static_cast<int>(std::ceil(area.height())) };
}

} // namespace

void QtAnimationHost::Maximize()
{
    windowBufferShort_ = false;
    const PresentingWay& way = widgets_.canvas.Way();
    const MaximizeAnswer answer = way.AnswerToMaximize();
    const bool managed = answer != MaximizeAnswer::Nobody;
    const QScreen* screen = widgets_.window.screen();
    // A window maximized while a window manager ran keeps its state after the
    // manager ends, but no longer its place: without a manager, maximized is
    // the available area, which the window then no longer fills.
    if (widgets_.window.windowState().testFlag(Qt::WindowMaximized)
        && !widgets_.window.windowState().testFlag(Qt::WindowMinimized)
        && (managed || screen == nullptr || widgets_.window.geometry() == screen->availableGeometry())) {
        return;
    }
    // Qt makes the window's buffer anew for the larger window, and where it
    // cannot, paints nothing: the window would show black or what was
    // behind it. Without room for that buffer the window keeps its size and
    // the start says so instead. The stacks of the painter's threads not
    // started ahead count too: a paint that cannot start one would freeze
    // the window (PaintThreads).
    const QSize most = AvailableDeviceSize(widgets_.window);
    const auto bufferBytes = static_cast<std::size_t>(most.width()) * static_cast<std::size_t>(most.height())
        * BytesPerPixel * static_cast<std::size_t>(way.StartBlocks());
    const std::size_t stackBytes = paintThreads_.StackBytesToCome();
    if (!most.isEmpty() && !PagedMemory::CanBeHad(bufferBytes + stackBytes)) {
        qCInfo(PresentingLog) << "no memory for" << way.StartBlocks() << "blocks the size of" << most << "and"
                              << stackBytes << "bytes of painter threads' stacks: the window keeps its size";
        windowBufferShort_ = true;
        return;
    }
    paintThreads_.StartWhereRoom();
    const QSize before = widgets_.window.size();
    widgets_.window.showMaximized();

    // A window manager resizes the window some time after the request; wait
    // for that, without taking user input meanwhile. Without one nobody
    // will: no wait.
    const int waitMs = answer == MaximizeAnswer::Promised ? PromisedMaximizeWaitMs : managed ? MaximizeWaitMs : 0;
    QDeadlineTimer deadline(waitMs);
    while (widgets_.window.size() == before && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    if (widgets_.window.size() == before && widgets_.window.screen() != nullptr) {
        // Nobody acted on the request: take the available area ourselves.
        if (managed) {
            qCInfo(PresentingLog) << "the window manager did not maximize the window within" << waitMs
                                  << "ms: the window takes the available area itself";
        }
        widgets_.window.setGeometry(widgets_.window.screen()->availableGeometry());
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void QtAnimationHost::PrepareForStart()
{
    paintThreads_.StartWhereRoom();
    // A start maximizes the window: its canvas then lies within the screen's
    // available area.
    const QSize most = AvailableDeviceSize(widgets_.window);
    if (most.isEmpty()) {
        return;
    }
    widgets_.canvas.PrepareImage(most);
    frameMemory_.Prepare(most);
}

void QtAnimationHost::ProcessPendingRepaints() { QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest); }

int QtAnimationHost::ClientWidth()
{
    return DeviceClientSize(widgets_.window, widgets_.canvas.Way().WindowSystemSize(widgets_.window)).width();
}

int QtAnimationHost::ClientHeight()
{
    return DeviceClientSize(widgets_.window, widgets_.canvas.Way().WindowSystemSize(widgets_.window)).height();
}

// The cycle puts the canvas one row under a Close button whose top is row 1,
// as the design has it. Scaling moves the top off row 1, so the height given
// is the one that reaches from row 1 to the button's last row on screen: the
// canvas then starts on the row right under the button at every scale.
int QtAnimationHost::CloseButtonHeight() { return DeviceRect(widgets_.closeButton).bottom(); }

void QtAnimationHost::SetCanvasLeft(int left)
{
    QRect device = widgets_.canvas.DeviceGeometry();
    device.moveLeft(left);
    widgets_.canvas.SetDeviceGeometry(device);
}

void QtAnimationHost::SetCanvasTop(int top)
{
    QRect device = widgets_.canvas.DeviceGeometry();
    device.moveTop(top);
    widgets_.canvas.SetDeviceGeometry(device);
}

void QtAnimationHost::SetCanvasWidth(int width)
{
    QRect device = widgets_.canvas.DeviceGeometry();
    device.setWidth(width);
    widgets_.canvas.SetDeviceGeometry(device);
}

void QtAnimationHost::SetCanvasHeight(int height)
{
    QRect device = widgets_.canvas.DeviceGeometry();
    device.setHeight(height);
    widgets_.canvas.SetDeviceGeometry(device);
}

int QtAnimationHost::CanvasTop() { return widgets_.canvas.DeviceGeometry().top(); }

int QtAnimationHost::CanvasWidth() { return widgets_.canvas.DeviceGeometry().width(); }

int QtAnimationHost::CanvasHeight() { return widgets_.canvas.DeviceGeometry().height(); }

bool QtAnimationHost::NewCanvasImage(int width, int height)
{
    if (width <= 0 || height <= 0) {
        return false;
    }
    if (windowBufferShort_ || !widgets_.canvas.NewImage(QSize(width, height))) {
        ReportNoMemoryForPicture();
        return false;
    }
    shown_.Forget();
    return true;
}

void QtAnimationHost::ClearCanvasImage()
{
    widgets_.canvas.WaitForWritableImage().fill(ToQColor(Colour::White));
    widgets_.canvas.ForgetWritable();
    shown_.Forget();
}

bool QtAnimationHost::PaintOffscreenFrame(const Frame& shapes, int width, int height)
{
    if (width <= 0 || height <= 0) {
        return false;
    }
    const QSize size(width, height);
    if (offscreen_.size() != size) {
        // The kept image's memory goes back first, for the new one to take.
        offscreen_ = QImage();
        offscreen_ = frameMemory_.NewImage(size);
        offscreenHolds_.Forget();
    }
    if (offscreen_.isNull()) {
        ReportNoMemoryForPicture();
        return false;
    }
    // Painted where the copy puts it: straight into the canvas image where
    // that has the off-screen image's layout, so a tick writes its changed
    // pixels once.
    frame_ = shapes;
    frameSize_ = size;
    return true;
}

void QtAnimationHost::CopyOffscreenToCanvas()
{
    QImage& canvas = widgets_.canvas.WaitForWritableImage();
    const PixelRegion changes = widgets_.canvas.ChangesToHold(frame_);
    if (canvas.format() == offscreen_.format() && canvas.size() == offscreen_.size()) {
        PaintFrame(canvas, frame_, changes);
        return;
    }
    PaintFrame(offscreen_, frame_, offscreenHolds_.Update(frame_, frameSize_.width(), frameSize_.height()));
    QPainter painter(&canvas);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const PixelRect& rect : changes.Rects()) {
        const QRect area(rect.x, rect.y, rect.width, rect.height);
        painter.drawImage(area.topLeft(), offscreen_, area);
    }
}

void QtAnimationHost::ReportNoMemoryForPicture()
{
    // The cycle stops here, with the timer stopped: nothing else would
    // tell a still canvas from turning rings that failed.
    widgets_.labelNote.Show(QString::fromUtf8(PictureMemoryNote.data(), static_cast<qsizetype>(PictureMemoryNote.size())));
}

void QtAnimationHost::RequestCanvasRepaint()
{
    widgets_.canvas.RequestRepaint(shown_.Update(frame_, frameSize_.width(), frameSize_.height()));
}

std::string QtAnimationHost::StepText() { return widgets_.stepBox.text().toStdString(); }

std::optional<double> QtAnimationHost::ParseNumber(const std::string& text)
{
    const NumberConventions user = UserNumberConventions();
    const StepTextReading reading = ReadStepText(text, user);
    refusalNote_ = reading.step ? std::string() : StepTextNote(reading.problem, user);
    return reading.step;
}

void QtAnimationHost::ReportStepText(bool accepted)
{
    if (accepted) {
        widgets_.labelNote.hide();
    } else {
        widgets_.labelNote.Show(QString::fromStdString(refusalNote_));
    }
}

} // namespace Velmora
