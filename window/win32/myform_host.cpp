// The animation cycle's host operations on Win32 and GDI.

#include "window/design/colours.h"
#include "window/design/shapefilter.h"
#include "window/win32/myform.h"
#include "window/win32/steptext.h"

#include <array>
#include <string>

namespace Velmora {

namespace {

// GetWindowRect gives screen coordinates. MapWindowPoints reads the RECT as its two corner POINTs
// and maps both into the parent's client coordinates, which are the ones MoveWindow takes for a
// child. So CanvasBounds can be edited and passed back to PlaceCanvas.
RECT Bounds(HWND child)
{
    RECT bounds{};
    GetWindowRect(child, &bounds);
    MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&bounds), 2);
    return bounds;
}

} // namespace

void MyForm::StopTimer() { timer1.Stop(); }

void MyForm::StartTimer() { timer1.Start(); }

void MyForm::SetTimerInterval(int milliseconds) { timer1.SetInterval(static_cast<UINT>(milliseconds)); }

void MyForm::Maximize() { ShowWindow(form, SW_MAXIMIZE); }

void MyForm::ProcessPendingRepaints() { RedrawWindow(form, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN); }

int MyForm::ClientWidth()
{
    RECT client{};
    GetClientRect(form, &client);
    // A client rectangle always starts at 0,0, so right is the width and bottom is the height.
    return client.right;
}

int MyForm::ClientHeight()
{
    RECT client{};
    GetClientRect(form, &client);
    return client.bottom;
}

int MyForm::CloseButtonHeight()
{
    const RECT bounds = Bounds(buttonClose);
    return bounds.bottom - bounds.top;
}

RECT MyForm::CanvasBounds() const { return Bounds(pictureBox1); }

void MyForm::PlaceCanvas(const RECT& bounds)
{
    // Negative sizes are clamped to zero. SetCanvasWidth(-5) on a canvas at left 10 gives right 5,
    // which places a zero-width canvas.
    MoveWindow(pictureBox1, bounds.left, bounds.top, std::max(0L, bounds.right - bounds.left),
        std::max(0L, bounds.bottom - bounds.top), TRUE);
}

void MyForm::SetCanvasLeft(int left)
{
    RECT b = CanvasBounds();
    // The canvas is shifted by the difference, which keeps its size: left 10, right 110 and a new
    // left of 30 give an offset of 20 and a right of 130.
    OffsetRect(&b, left - b.left, 0);
    PlaceCanvas(b);
}

void MyForm::SetCanvasTop(int top)
{
    RECT b = CanvasBounds();
    OffsetRect(&b, 0, top - b.top);
    PlaceCanvas(b);
}

void MyForm::SetCanvasWidth(int width)
{
    RECT b = CanvasBounds();
    // Only the right edge moves; left, top and bottom are kept.
    b.right = b.left + width;
    PlaceCanvas(b);
}

void MyForm::SetCanvasHeight(int height)
{
    RECT b = CanvasBounds();
    b.bottom = b.top + height;
    PlaceCanvas(b);
}

int MyForm::CanvasTop() { return CanvasBounds().top; }

int MyForm::CanvasWidth()
{
    const RECT b = CanvasBounds();
    return b.right - b.left;
}

int MyForm::CanvasHeight()
{
    const RECT b = CanvasBounds();
    return b.bottom - b.top;
}

bool MyForm::NewCanvasImage(int width, int height)
{
    // The old image is replaced only when Create succeeds; on failure canvasImage is kept as it
    // was and false is returned.
    std::optional<Dib> image = Dib::Create(width, height);
    if (!image) {
        return false;
    }
    canvasImage = std::move(image);
    // The whole control is invalidated without erasing its background, so the next WM_PAINT draws
    // the new image.
    InvalidateRect(pictureBox1, nullptr, FALSE);
    return true;
}

void MyForm::ClearCanvasImage()
{
    // The entire image is filled with the stock white brush; a stock object is not created here,
    // so it needs no deleting.
    RECT all{ 0, 0, canvasImage->Width(), canvasImage->Height() };
    FillRect(canvasImage->Dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

bool MyForm::PaintOffscreenFrame(const Frame& shapes, int width, int height)
{
    // Each frame gets a fresh offscreen image of the requested size. On failure this returns
    // before anything is selected into a DC.
    offscreen = Dib::Create(width, height);
    if (!offscreen) {
        return false;
    }
    HDC dc = offscreen->Dc();
    // No outline: with the null pen GDI fills the ellipse one pixel short on
    // the right and bottom, so it is given a rectangle one pixel larger.
    HGDIOBJ previousPen = SelectObject(dc, GetStockObject(NULL_PEN));
    // shape.colour is cast to an index into this array, so the array's order must match the
    // numeric values of Colour.
    const std::array<GdiObject, 3> brushes{ GdiObject(CreateSolidBrush(ToColorRef(ToRgb(Colour::White)))),
        GdiObject(CreateSolidBrush(ToColorRef(ToRgb(Colour::Blue)))),
        GdiObject(CreateSolidBrush(ToColorRef(ToRgb(Colour::Orange)))) };
    HGDIOBJ previousBrush = SelectObject(dc, brushes[0].get());
    const RECT image{ 0, 0, width, height };
    for (const FrameShape& shape : shapes) {
        // Shapes that leave no pixels inside the image are not drawn.
        if (!LeavesPixels(shape, width, height)) {
            continue;
        }
        // The far edges are summed in 64 bits, so x plus width cannot overflow int before the
        // cast.
        const long long right = static_cast<long long>(shape.x) + shape.width;
        const long long bottom = static_cast<long long>(shape.y) + shape.height;
        const auto& brush = brushes[static_cast<std::size_t>(shape.colour)];
        if (shape.kind == ShapeKind::Rectangle) {
            RECT rect{ shape.x, shape.y, static_cast<LONG>(right), static_cast<LONG>(bottom) };
            // The rectangle is clipped to the image before FillRect. FillRect leaves out the right
            // and bottom edges, so a rectangle of width w fills exactly w pixels and needs no
            // extra pixel.
            IntersectRect(&rect, &rect, &image);
            FillRect(dc, &rect, static_cast<HBRUSH>(brush.get()));
        } else {
            SelectObject(dc, brush.get());
            Ellipse(dc, shape.x, shape.y, static_cast<int>(right) + 1, static_cast<int>(bottom) + 1);
        }
    }
    // The original brush and pen are restored, so none of the created brushes is still selected in
    // the DC when the array goes out of scope.
    SelectObject(dc, previousBrush);
    SelectObject(dc, previousPen);
    return true;
}

void MyForm::CopyOffscreenToCanvas()
{
    // The offscreen frame is copied to the top-left of the canvas image and then released. Each
    // CopyOffscreenToCanvas therefore needs a PaintOffscreenFrame before it.
    BitBlt(canvasImage->Dc(), 0, 0, offscreen->Width(), offscreen->Height(), offscreen->Dc(), 0, 0, SRCCOPY);
    offscreen.reset();
}

void MyForm::RequestCanvasRepaint() { InvalidateRect(pictureBox1, nullptr, FALSE); }

std::string MyForm::StepText()
{
    // The buffer is one character longer to hold the null that GetWindowTextW writes. It is then
    // cut to the count returned, which excludes the null: for "2.5" the buffer is 4 and the result
    // is 3.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(textBox1)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(textBox1, text.data(), static_cast<int>(text.size()))));
    return ToUtf8(text);
}

std::optional<double> MyForm::ParseNumber(const std::string& text)
{
    return ReadStepText(text, UserNumberConventions());
}

void MyForm::ReportStepText(bool accepted)
{
    // On acceptance the note is hidden. Otherwise the note is rebuilt from the text box's current
    // contents, using the same user conventions for both the problem and its wording.
    if (accepted) {
        ShowWindow(stepProblem, SW_HIDE);
        return;
    }
    const NumberConventions user = UserNumberConventions();
    SetWindowTextW(stepProblem, ToWide(StepTextNote(StepTextProblemOf(StepText(), user), user)).c_str());
    ShowWindow(stepProblem, SW_SHOW);
}

} // namespace Velmora
