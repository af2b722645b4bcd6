/*
 * Places and shows the note for a refused step text, held in a child static control. Show stores
 * the text, sets it on the control, and calls Place before the control becomes visible; SetLayout
 * and WindowResized re-place the note only while it is visible. Place passes PlaceNote the row's
 * bounds, the parent's client width, the gap, the text's single-line width and a callback. The
 * callback measures the wrapped height for any trial width PlaceNote tries. Place reads the row
 * and font that SetLayout stored.
 */
#include "window/win32/stepnote.h"

#include "window/design/noteplacement.h"
#include "window/win32/childbounds.h"
#include "window/win32/devicecontext.h"
#include "window/win32/fonts.h"

namespace Velmora {

namespace {

// How tall the text is when the static control wraps it to this width.
int HeightForWidth(HWND control, HFONT font, const std::wstring& text, int width)
{
    const WindowDc dc(control);
    const Selection selected(dc.Dc(), font);
    RECT bounds{ 0, 0, width, 0 };
    // The result is zero when the font could not be selected or DrawTextW fails. With DT_CALCRECT,
    // DrawTextW only measures: it grows bounds.bottom to the height of the text wrapped at the
    // given width.
    if ((font != nullptr && !selected.IsSelected())
        || DrawTextW(dc.Dc(), text.c_str(), static_cast<int>(text.size()), &bounds,
               DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS)
            == 0) {
        return 0;
    }
    return bounds.bottom - bounds.top;
}

} // namespace

bool StepNote::Create(HWND parent, int id)
{
    // The control is made hidden (no WS_VISIBLE) and with zero size; Show places it.
    window_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    return window_ != nullptr;
}

void StepNote::SetLayout(HWND rowEnd, int gap, HFONT font)
{
    rowEnd_ = rowEnd;
    gap_ = gap;
    font_ = font;
    if (IsWindowVisible(window_) != FALSE) {
        Place();
    }
}

void StepNote::Show(const std::wstring& text)
{
    text_ = text;
    SetWindowTextW(window_, text_.c_str());
    Place();
    ShowWindow(window_, SW_SHOW);
}

void StepNote::Hide() { ShowWindow(window_, SW_HIDE); }

void StepNote::WindowResized()
{
    if (IsWindowVisible(window_) != FALSE) {
        Place();
    }
}

void StepNote::Place()
{
    RECT client{};
    GetClientRect(GetParent(window_), &client);
    const RECT row = ChildBounds(rowEnd_);
    const int lineWidth = TextExtent(window_, font_, text_).cx;
    const LayoutRect note = PlaceNote({ row.left, row.top, row.right - row.left, row.bottom - row.top }, client.right,
        gap_, lineWidth, [this](int width) { return HeightForWidth(window_, font_, text_, width); });
    MoveWindow(window_, note.x, note.y, note.width, note.height, TRUE);
}

} // namespace Velmora
