/*
 * Makes GDI fonts scaled to a DPI and measures text with them. GuiFont rescales the stock font
 * from the system DPI, and PointFont converts points to pixels. Both measurements select the font
 * into a temporary device context and read its sizes there.
 */
#include "window/win32/fonts.h"

#include "window/win32/devicecontext.h"
#include "window/win32/dpi.h"
#include "window/win32/widetext.h"

#include <cmath>

namespace Velmora {

GdiObject GuiFont(UINT dpi)
{
    // The stock font is made for the system's DPI.
    LOGFONTW font{};
    if (GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font) == 0) {
        return nullptr;
    }
    // MulDiv scales the height and rounds it, so a height of -12 at 96 DPI becomes -18 at 144.
    font.lfHeight = MulDiv(font.lfHeight, static_cast<int>(dpi), static_cast<int>(SystemDpi()));
    font.lfWidth = MulDiv(font.lfWidth, static_cast<int>(dpi), static_cast<int>(SystemDpi()));
    return GdiObject(CreateFontIndirectW(&font));
}

GdiObject PointFont(const std::wstring& face, double points, BYTE charset, UINT dpi)
{
    // A negative height asks for the character height without internal leading, so 9 points at 96
    // DPI gives -12.
    const int height = -static_cast<int>(std::lround(points * dpi / 72.0));
    return GdiObject(CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, charset, OUT_DEFAULT_PRECIS,
        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str()));
}

FontMeasure MeasureFont(HFONT font)
{
    static const std::wstring sample = ToWide(std::string(FontMeasureSample));
    const WindowDc screen(nullptr);
    const Selection selected(screen.Dc(), font);
    SIZE extent{};
    TEXTMETRICW metrics{};
    if (!selected.IsSelected()
        || GetTextExtentPoint32W(screen.Dc(), sample.c_str(), static_cast<int>(sample.size()), &extent) == FALSE
        || GetTextMetricsW(screen.Dc(), &metrics) == FALSE || extent.cx <= 0 || metrics.tmHeight <= 0) {
        return DesignFontMeasure;
    }
    // The average character width across the sample and the full cell height.
    return { static_cast<double>(extent.cx) / static_cast<double>(sample.size()),
        static_cast<double>(metrics.tmHeight) };
}

SIZE TextExtent(HWND window, HFONT font, const std::wstring& text)
{
    const WindowDc dc(window);
    const Selection selected(dc.Dc(), font);
    SIZE extent{};
    if ((font != nullptr && !selected.IsSelected())
        || GetTextExtentPoint32W(dc.Dc(), text.c_str(), static_cast<int>(text.size()), &extent) == FALSE) {
        return {};
    }
    return extent;
}

} // namespace Velmora
