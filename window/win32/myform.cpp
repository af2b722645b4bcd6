#include "window/win32/myform.h"

#include "window/design/layout.h"
#include "window/win32/dpi.h"
#include "window/win32/fonts.h"
#include "window/win32/widetext.h"
#include "window/win32/windowowner.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace Velmora {

namespace {

constexpr const wchar_t* FormClass = L"VelmoraMyForm";

enum ControlId : int { Label1 = 100, TextBox1, ButtonGO, ButtonClose, PictureBox1, LabelNote };

constexpr DWORD FormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD FormExStyle = WS_EX_CONTROLPARENT;

// WM_DPICHANGED: the window moved to a monitor of another DPI, or the DPI
// changed (Windows 8.1 and later).
constexpr UINT DpiChanged = 0x02E0;

GdiObject CreateDesignFont(const FontDesign& design, UINT dpi)
{
    return PointFont(ToWide(std::string(design.face)), design.points, static_cast<BYTE>(design.charset), dpi);
}

void Place(HWND control, const LayoutRect& bounds)
{
    MoveWindow(control, bounds.x, bounds.y, bounds.width, bounds.height, FALSE);
}

HWND Child(HWND parent, const wchar_t* windowClass, std::string_view text, DWORD style, int id)
{
    return CreateWindowExW(0, windowClass, ToWide(std::string(text)).c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
        parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
}

void SetFont(HWND control, const GdiObject& font)
{
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
}

// The window procedure comes with its class; the window finds its MyForm
// through the creation parameter.
bool RegisterFormClass(WNDPROC formProc)
{
    WNDCLASSEXW form{};
    form.cbSize = sizeof form;
    form.lpfnWndProc = formProc;
    form.hInstance = GetModuleHandleW(nullptr);
    form.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    form.lpszClassName = FormClass;
    return RegisterClassExW(&form) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

} // namespace

MyForm::MyForm()
{
    if (RegisterFormClass(&MyForm::WindowProc) && Canvas::RegisterClass()) {
        InitializeComponent();
    }
}

MyForm::~MyForm()
{
    if (form != nullptr) {
        timer1.Stop();
        DestroyWindow(form);
    }
}

void MyForm::InitializeComponent()
{
    // The canvas and the controls cover their own areas: erasing the
    // window's background there would flash under them. The window gets its
    // size once it knows the DPI of the monitor it is on.
    form = CreateWindowExW(FormExStyle, FormClass, ToWide(std::string(MyFormDesign.title)).c_str(), FormStyle,
        CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (form == nullptr) {
        return;
    }
    frames.Attach(form);
    timer1.SetInterval(AnimationCycle::IdleTimerInterval);

    // Tab and the front-to-back order follow the creation order, so the
    // controls that take the focus come first, in tab order. The caption is
    // created right before the step box: Windows names an edit control after
    // the static text just before it, for screen readers. The two do not
    // overlap (LayOut), so the box still shows whole.
    struct Control {
        const ControlDesign& design;
        HWND& handle;
        const wchar_t* windowClass;
        DWORD style;
        int id;
    };
    const std::array<Control, 3> controls{ {
        { TextBox1Design, textBox1, L"EDIT", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, TextBox1 },
        { ButtonGODesign, buttonGO, L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, ButtonGO },
        { ButtonCloseDesign, buttonClose, L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, ButtonClose },
    } };
    for (const ControlDesign* next : TabOrder) {
        for (const auto& control : controls) {
            if (&control.design == next) {
                if (next == &TextBox1Design) {
                    label1 = Child(form, L"STATIC", Label1Design.text, SS_LEFT | SS_NOPREFIX, Label1);
                }
                control.handle = Child(form, control.windowClass, control.design.text, control.style, control.id);
            }
        }
    }
    if (!pictureBox1.Create(form, PictureBox1) || !labelNote.Create(form, LabelNote)) {
        return;
    }
    for (HWND control : { label1, textBox1, buttonGO, buttonClose }) {
        if (control == nullptr) {
            return;
        }
    }

    const UINT dpi = WindowDpi(form);
    const LayoutScale scale = LayOut(dpi);
    const LayoutSize client = scale.Size(MyFormDesign.clientSize);
    const SIZE size = WindowSizeForClient({ client.width, client.height }, FormStyle, FormExStyle, dpi);
    SetWindowPos(form, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    host.emplace(HostControls{ form, buttonClose, textBox1, pictureBox1, labelNote, timer1 });
    cycle.emplace(*host);
    focusedControl = textBox1;
    initialized = true;
}

bool MyForm::IsCreated() const { return initialized; }

LayoutScale MyForm::LayOut(UINT dpi)
{
    // The window and the buttons use the stock GUI font, and the layout is
    // measured from it. The new fonts are in place before the old ones go;
    // a font that cannot be made leaves the control with the system's.
    GdiObject gui = GuiFont(dpi);
    GdiObject caption = CreateDesignFont(*Label1Design.font, dpi);
    GdiObject stepBox = CreateDesignFont(*TextBox1Design.font, dpi);
    SetFont(label1, caption);
    SetFont(textBox1, stepBox);
    SetFont(buttonGO, gui);
    SetFont(buttonClose, gui);
    SetFont(labelNote.Window(), gui);
    uiFont = std::move(gui);
    labelFont = std::move(caption);
    textBoxFont = std::move(stepBox);
    HFONT measured = uiFont ? static_cast<HFONT>(uiFont.get()) : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    const LayoutScale scale(MeasureFont(measured));

    // The caption sizes itself to its text, and ends where the step box
    // starts: the box lies in front of it.
    const LayoutRect captionBounds = scale.Rect(Label1Design.bounds);
    const LayoutRect box = scale.Rect(TextBox1Design.bounds);
    const SIZE text = TextExtent(label1, static_cast<HFONT>(labelFont.get()), ToWide(std::string(Label1Design.text)));
    Place(label1, { captionBounds.x, captionBounds.y, std::min<int>(text.cx + 1, box.x - captionBounds.x), text.cy });
    Place(textBox1, box);
    Place(buttonGO, scale.Rect(ButtonGODesign.bounds));
    Place(buttonClose, scale.Rect(ButtonCloseDesign.bounds));
    // Once a GO has placed the canvas, it keeps its place and size until
    // the next GO, as when the window is resized.
    if (!pictureBox1.HasImage()) {
        Place(pictureBox1.Window(), scale.Rect(PictureBox1Design.bounds));
    }
    labelNote.SetLayout(buttonClose, scale.X(LabelNoteGap), measured);
    RedrawWindow(form, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    return scale;
}

void MyForm::ShowDialog()
{
    ShowWindow(form, SW_SHOWNORMAL);
    SetFocus(textBox1);
    SendMessageW(textBox1, EM_SETSEL, 0, -1);
    timer1.Run([this](bool wait) { return Dispatch(wait); }, [this] { timer1_Tick(); });
}

Pumped MyForm::Dispatch(bool wait)
{
    MSG message{};
    if (wait) {
        if (GetMessageW(&message, nullptr, 0, 0) <= 0) {
            return Pumped::Quit;
        }
    } else if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) == FALSE) {
        return Pumped::Nothing;
    } else if (message.message == WM_QUIT) {
        return Pumped::Quit;
    }
    if (IsSelectAll(message)) {
        SendMessageW(textBox1, EM_SETSEL, 0, -1);
        return Pumped::Message; // no Ctrl+A character reaches the box
    }
    if (IsDialogMessageW(form, &message) == FALSE) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return Pumped::Message;
}

// The classic edit control has no Ctrl+A of its own.
bool MyForm::IsSelectAll(const MSG& message) const
{
    return message.hwnd == textBox1 && message.message == WM_KEYDOWN && message.wParam == 'A'
        && (GetKeyState(VK_CONTROL) & 0x8000) != 0 && (GetKeyState(VK_MENU) & 0x8000) == 0;
}

LRESULT CALLBACK MyForm::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = WindowOwner<MyForm>(window, message, lParam);
    if (self == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return self->Handle(window, message, wParam, lParam);
}

LRESULT MyForm::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case ButtonGO:
            buttonGO_Click();
            return 0;
        case ButtonClose:
            buttonClose_Click();
            return 0;
        case TextBox1:
            if (HIWORD(wParam) == EN_CHANGE && initialized) {
                textBox1_TextChanged();
            }
            return 0;
        default:
            // Enter and Esc arrive as IDOK and IDCANCEL: the window has no
            // default or cancel button, so they do nothing.
            return 0;
        }
    case WM_TIMER:
        if (wParam == frames.TimerId() && timer1.IsTick()) {
            timer1_Tick();
        }
        return 0;
    case WM_ENTERSIZEMOVE:
    case WM_ENTERMENULOOP:
        timer1.EnterModalLoop();
        break;
    case WM_EXITSIZEMOVE:
    case WM_EXITMENULOOP:
        timer1.ExitModalLoop();
        break;
    case DpiChanged: {
        if (!initialized) {
            break;
        }
        LayOut(HIWORD(wParam));
        const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
            suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_DWMCOMPOSITIONCHANGED:
        timer1.CompositionChanged();
        break;
    case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(lParam) == labelNote.Window()) {
            SetTextColor(reinterpret_cast<HDC>(wParam), ToColorRef(NoteColour));
            SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        }
        break;
    // Like a dialog, the window gives the keyboard focus back to the control
    // that had it when the user switched away or minimized it.
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            RememberFocus();
        } else if (HIWORD(wParam) == 0) { // not minimized
            RestoreFocus();
            return 0;
        }
        break;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_MINIMIZE) {
            RememberFocus();
        }
        break;
    case WM_SETFOCUS:
        RestoreFocus();
        return 0;
    // A minimized or hidden window has no frames to show: the rings stand
    // still until it is shown again.
    case WM_SHOWWINDOW:
        timer1.SetShown(wParam != FALSE && IsIconic(window) == FALSE);
        break;
    case WM_SIZE:
        timer1.SetShown(wParam != SIZE_MINIMIZED);
        if (wParam != SIZE_MINIMIZED) {
            labelNote.WindowResized();
            if (GetActiveWindow() == window && IsChild(window, GetFocus()) == FALSE) {
                RestoreFocus(); // restored from the taskbar while active
            }
        }
        break;
    case WM_CLOSE:
        timer1.Stop();
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        form = nullptr;
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void MyForm::RememberFocus()
{
    HWND focused = GetFocus();
    if (focused != nullptr && IsChild(form, focused) != FALSE) {
        focusedControl = focused;
    }
}

void MyForm::RestoreFocus()
{
    if (focusedControl != nullptr) {
        SetFocus(focusedControl);
    }
}

void MyForm::buttonGO_Click() { cycle->Start(); }

void MyForm::buttonClose_Click() { SendMessageW(form, WM_CLOSE, 0, 0); }

void MyForm::timer1_Tick() { cycle->Tick(); }

void MyForm::textBox1_TextChanged() { cycle->StepTextChanged(); }

} // namespace Velmora
