/*
 * Carries out the animation cycle's host operations by forwarding them to the parts in
 * HostControls. The form, its close button and the text box are used as plain windows; drawing
 * goes to the Canvas, notes to the StepNote and timing to the FrameClock. Canvas geometry is read
 * as a child rectangle in the form's coordinates, changed on one side and written back with
 * MoveWindow. A picture that cannot get memory and a refused step text both end as text in the
 * same note. ParseNumber keeps the refusal note, so ReportStepText shows it without reading the
 * text box again.
 */
#include "window/win32/win32animationhost.h"

#include "window/design/picturenote.h"
#include "window/design/steptext.h"
#include "window/win32/canvas.h"
#include "window/win32/childbounds.h"
#include "window/win32/frameclock.h"
#include "window/win32/stepnote.h"
#include "window/win32/steptext.h"
#include "window/win32/widetext.h"

#include <algorithm>
#include <string>

namespace Velmora {

void Win32AnimationHost::StopTimer() { controls_.timer1.Stop(); }

void Win32AnimationHost::StartTimer() { controls_.timer1.Start(); }

void Win32AnimationHost::SetTimerInterval(int milliseconds)
{
    controls_.timer1.SetInterval(static_cast<unsigned>(milliseconds));
}

void Win32AnimationHost::Maximize() { ShowWindow(controls_.form, SW_MAXIMIZE); }

void Win32AnimationHost::ProcessPendingRepaints()
{
    RedrawWindow(controls_.form, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

int Win32AnimationHost::ClientWidth()
{
    RECT client{};
    GetClientRect(controls_.form, &client);
    return client.right;
}

int Win32AnimationHost::ClientHeight()
{
    RECT client{};
    GetClientRect(controls_.form, &client);
    return client.bottom;
}

int Win32AnimationHost::CloseButtonHeight()
{
    const RECT bounds = ChildBounds(controls_.buttonClose);
    return bounds.bottom - bounds.top;
}

RECT Win32AnimationHost::CanvasBounds() const { return ChildBounds(controls_.pictureBox1.Window()); }

void Win32AnimationHost::PlaceCanvas(const RECT& bounds) const
{
    // Negative sizes are clamped to zero, so a width set left of the left edge gives a zero-width
    // canvas.
    MoveWindow(controls_.pictureBox1.Window(), bounds.left, bounds.top, std::max(0L, bounds.right - bounds.left),
        std::max(0L, bounds.bottom - bounds.top), TRUE);
}

void Win32AnimationHost::SetCanvasLeft(int left)
{
    RECT b = CanvasBounds();
    // The canvas is shifted by the difference, which keeps its size: left 10 and a new left of 30
    // move both edges by 20.
    OffsetRect(&b, left - b.left, 0);
    PlaceCanvas(b);
}

void Win32AnimationHost::SetCanvasTop(int top)
{
    RECT b = CanvasBounds();
    OffsetRect(&b, 0, top - b.top);
    PlaceCanvas(b);
}

void Win32AnimationHost::SetCanvasWidth(int width)
{
    RECT b = CanvasBounds();
    b.right = b.left + width;
    PlaceCanvas(b);
}

void Win32AnimationHost::SetCanvasHeight(int height)
{
    RECT b = CanvasBounds();
    b.bottom = b.top + height;
    PlaceCanvas(b);
}

int Win32AnimationHost::CanvasTop() { return CanvasBounds().top; }

int Win32AnimationHost::CanvasWidth()
{
    const RECT b = CanvasBounds();
    return b.right - b.left;
}

int Win32AnimationHost::CanvasHeight()
{
    const RECT b = CanvasBounds();
    return b.bottom - b.top;
}

bool Win32AnimationHost::NewCanvasImage(int width, int height)
{
    // A zero or negative size is refused before Canvas is asked, and without the memory note,
    // since that note would not describe the cause.
    if (width <= 0 || height <= 0) {
        return false;
    }
    // Only a failed allocation inside the Canvas shows the memory note.
    if (!controls_.pictureBox1.NewImage(width, height)) {
        ReportNoMemoryForPicture();
        return false;
    }
    return true;
}

void Win32AnimationHost::ClearCanvasImage() { controls_.pictureBox1.ClearImage(); }

bool Win32AnimationHost::PaintOffscreenFrame(const Frame& shapes, int width, int height)
{
    if (width <= 0 || height <= 0) {
        return false;
    }
    if (!controls_.pictureBox1.PaintOffscreen(shapes, width, height)) {
        ReportNoMemoryForPicture();
        return false;
    }
    return true;
}

void Win32AnimationHost::ReportNoMemoryForPicture()
{
    // The cycle stops here, with the timer stopped: nothing else would tell
    // a still canvas from turning rings that failed.
    controls_.labelNote.Show(ToWide(std::string(PictureMemoryNote)));
}

void Win32AnimationHost::CopyOffscreenToCanvas() { controls_.pictureBox1.CopyOffscreenToImage(); }

void Win32AnimationHost::RequestCanvasRepaint() { controls_.pictureBox1.RequestRepaint(); }

std::string Win32AnimationHost::StepText()
{
    // The buffer is one character longer for the null GetWindowTextW writes, then cut to the count
    // it returns: "2.5" gives a buffer of 4 and a result of 3.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(controls_.textBox1)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextW(controls_.textBox1, text.data(), static_cast<int>(text.size()))));
    return ToUtf8(text);
}

std::optional<double> Win32AnimationHost::ParseNumber(const std::string& text)
{
    const NumberConventions user = UserNumberConventions();
    // The text is read and the note is worded with the same conventions, so the separators the
    // note names are the ones that were applied.
    const StepTextReading reading = ReadStepText(text, user);
    // The note is cleared when a step is read, so a later refusal never shows an older text's
    // note.
    refusalNote_ = reading.step ? std::string() : StepTextNote(reading.problem, user);
    return reading.step;
}

void Win32AnimationHost::ReportStepText(bool accepted)
{
    // Both outcomes use the one note control: accepting hides whatever it last showed, including a
    // memory note.
    if (accepted) {
        controls_.labelNote.Hide();
    } else {
        controls_.labelNote.Show(ToWide(refusalNote_));
    }
}

} // namespace Velmora
