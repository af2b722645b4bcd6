#include "window/win32/myform.h"

#include "window/design/layout.h"
#include "window/win32/dpi.h"
#include "window/win32/steptext.h"

#include <array>
#include <cmath>
#include <string>
#include <string_view>

namespace Velmora {

namespace {

constexpr const wchar_t* FormClass = L"VelmoraMyForm";
constexpr const wchar_t* CanvasClass = L"VelmoraCanvas";

enum ControlId : int { Label1 = 100, TextBox1, ButtonGO, ButtonClose, PictureBox1, StepProblem };

constexpr DWORD FormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD FormExStyle = WS_EX_CONTROLPARENT;

// WM_DPICHANGED: the window moved to a monitor of another DPI, or the DPI
// changed (Windows 8.1 and later).
constexpr UINT DpiChanged = 0x02E0;

// The average width of the 52 Latin letters, and the font's height.
FontMeasure MeasureFont(HFONT font)
{
    HDC dc = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    static constexpr std::wstring_view letters = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    SIZE extent{};
    GetTextExtentPoint32W(dc, letters.data(), static_cast<int>(letters.size()), &extent);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    return { static_cast<double>(extent.cx) / static_cast<double>(letters.size()), static_cast<double>(metrics.tmHeight) };
}

GdiObject CreateDesignFont(const FontDesign& design, UINT dpi)
{
    return PointFont(ToWide(std::string(design.face)), design.points, static_cast<BYTE>(design.charset), dpi);
}

void Place(HWND control, const LayoutRect& bounds)
{
    MoveWindow(control, bounds.x, bounds.y, bounds.width, bounds.height, FALSE);
}

HWND Child(HWND parent, const wchar_t* windowClass, std::string_view text, DWORD style, int id, MyForm* owner = nullptr)
{
    return CreateWindowExW(0, windowClass, ToWide(std::string(text)).c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
        parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), owner);
}

void SetFont(HWND control, const GdiObject& font)
{
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
}

// The window procedures come with their classes; each window finds its
// MyForm through the creation parameter at WM_NCCREATE.
bool RegisterClasses(WNDPROC formProc, WNDPROC canvasProc)
{
    WNDCLASSEXW form{};
    form.cbSize = sizeof form;
    form.lpfnWndProc = formProc;
    form.hInstance = GetModuleHandleW(nullptr);
    form.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    form.lpszClassName = FormClass;
    WNDCLASSEXW canvas = form;
    canvas.lpfnWndProc = canvasProc;
    canvas.hbrBackground = nullptr;
    canvas.lpszClassName = CanvasClass;
    const auto registered = [](const WNDCLASSEXW& windowClass) {
        return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    };
    return registered(form) && registered(canvas);
}

// The MyForm a window belongs to: taken from the creation parameter when the
// window is being made, kept in its user data for every later message.
MyForm* Owner(HWND window, UINT message, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* owner = static_cast<MyForm*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
        return owner;
    }
    return reinterpret_cast<MyForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

} // namespace

MyForm::MyForm()
{
    if (RegisterClasses(&MyForm::WindowProc, &MyForm::CanvasProc)) {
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
    timer1.Attach(form);
    timer1.SetInterval(AnimationCycle::IdleTimerInterval);

    // Tab follows the creation order, so the controls that take the focus
    // come first, in tab order. The step box is created before its caption,
    // so it lies in front where they overlap.
    struct Control {
        const ControlDesign& design;
        HWND& handle;
        const wchar_t* windowClass;
        DWORD style;
        int id;
        MyForm* owner;
    };
    const std::array<Control, 5> controls{ {
        { TextBox1Design, textBox1, L"EDIT", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, TextBox1, nullptr },
        { ButtonGODesign, buttonGO, L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, ButtonGO, nullptr },
        { ButtonCloseDesign, buttonClose, L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, ButtonClose, nullptr },
        { PictureBox1Design, pictureBox1, CanvasClass, 0, PictureBox1, this },
        { Label1Design, label1, L"STATIC", SS_LEFT | SS_NOPREFIX, Label1, nullptr },
    } };
    const auto create = [this](const auto& control) {
        control.handle
            = Child(form, control.windowClass, control.design.text, control.style, control.id, control.owner);
    };
    for (const ControlDesign* next : TabOrder) {
        for (const auto& control : controls) {
            if (&control.design == next) {
                create(control);
            }
        }
    }
    for (const auto& control : controls) {
        if (!control.design.takesFocus) {
            create(control);
        }
    }
    stepProblem = Child(form, L"STATIC", "", SS_LEFT | SS_NOPREFIX, StepProblem);
    for (HWND control : { textBox1, buttonGO, buttonClose, pictureBox1, label1, stepProblem }) {
        if (control == nullptr) {
            return;
        }
    }

    const UINT dpi = WindowDpi(form);
    const LayoutScale scale = LayOut(dpi);
    const LayoutSize client = scale.Size(MyFormDesign.clientSize);
    const SIZE size = WindowSizeForClient({ client.width, client.height }, FormStyle, FormExStyle, dpi);
    SetWindowPos(form, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(stepProblem, SW_HIDE);

    focusedControl = textBox1;
    initialized = true;
}

bool MyForm::IsCreated() const { return initialized; }

LayoutScale MyForm::LayOut(UINT dpi)
{
    // The window and the buttons use the stock GUI font, and the layout is
    // measured from it. The new fonts are in place before the old ones go.
    GdiObject gui = GuiFont(dpi);
    GdiObject caption = CreateDesignFont(*Label1Design.font, dpi);
    GdiObject stepBox = CreateDesignFont(*TextBox1Design.font, dpi);
    SetFont(label1, caption);
    SetFont(textBox1, stepBox);
    SetFont(buttonGO, gui);
    SetFont(buttonClose, gui);
    SetFont(stepProblem, gui);
    uiFont = std::move(gui);
    labelFont = std::move(caption);
    textBoxFont = std::move(stepBox);
    const LayoutScale scale(MeasureFont(static_cast<HFONT>(uiFont.get())));

    // The caption sizes itself to its text.
    {
        const std::wstring text = ToWide(std::string(Label1Design.text));
        HDC dc = GetDC(label1);
        HGDIOBJ previous = SelectObject(dc, labelFont.get());
        SIZE extent{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        SelectObject(dc, previous);
        ReleaseDC(label1, dc);
        const LayoutRect bounds = scale.Rect(Label1Design.bounds);
        Place(label1, { bounds.x, bounds.y, extent.cx + 1, extent.cy });
    }
    Place(textBox1, scale.Rect(TextBox1Design.bounds));
    Place(buttonGO, scale.Rect(ButtonGODesign.bounds));
    Place(buttonClose, scale.Rect(ButtonCloseDesign.bounds));
    // Once a GO has placed the canvas, it keeps its place and size until
    // the next GO, as when the window is resized.
    if (!canvasImage) {
        Place(pictureBox1, scale.Rect(PictureBox1Design.bounds));
    }
    Place(stepProblem, scale.Rect(StepNoteDesign));
    RedrawWindow(form, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    return scale;
}

void MyForm::ShowDialog()
{
    ShowWindow(form, SW_SHOWNORMAL);
    SetFocus(textBox1);
    SendMessageW(textBox1, EM_SETSEL, 0, -1);
    MSG message{};
    for (;;) {
        if (timer1.FollowsCompositor()) {
            // Everything pending first, the last tick's paint included; then
            // the tick comes with the compositor's next frame.
            if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
                if (message.message == WM_QUIT) {
                    return;
                }
                Dispatch(message);
            } else if (timer1.WaitForFrame()) {
                timer1_Tick();
            }
            continue;
        }
        if (GetMessageW(&message, nullptr, 0, 0) <= 0) {
            return;
        }
        Dispatch(message);
    }
}

void MyForm::Dispatch(MSG& message)
{
    if (IsSelectAll(message)) {
        SendMessageW(textBox1, EM_SETSEL, 0, -1);
        return; // no Ctrl+A character reaches the box
    }
    if (IsDialogMessageW(form, &message) == FALSE) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// The classic edit control has no Ctrl+A of its own.
bool MyForm::IsSelectAll(const MSG& message) const
{
    return message.hwnd == textBox1 && message.message == WM_KEYDOWN && message.wParam == 'A'
        && (GetKeyState(VK_CONTROL) & 0x8000) != 0 && (GetKeyState(VK_MENU) & 0x8000) == 0;
}

LRESULT CALLBACK MyForm::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MyForm* self = Owner(window, message, lParam);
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
        if (timer1.IsTick(wParam)) {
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
        if (reinterpret_cast<HWND>(lParam) == stepProblem) {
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
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED && GetActiveWindow() == window && IsChild(window, GetFocus()) == FALSE) {
            RestoreFocus(); // restored from the taskbar while active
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

LRESULT CALLBACK MyForm::CanvasProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MyForm* self = Owner(window, message, lParam);
    if (self != nullptr) {
        if (message == WM_PAINT) {
            self->PaintCanvas();
            return 0;
        }
        if (message == WM_ERASEBKGND) {
            return 1; // the paint covers every pixel
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void MyForm::PaintCanvas()
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(pictureBox1, &paint);
    RECT client{};
    GetClientRect(pictureBox1, &client);
    if (canvasImage) {
        BitBlt(dc, 0, 0, canvasImage->Width(), canvasImage->Height(), canvasImage->Dc(), 0, 0, SRCCOPY);
        // Where there is no image, the window's background shows.
        RECT right{ canvasImage->Width(), 0, client.right, client.bottom };
        RECT below{ 0, canvasImage->Height(), canvasImage->Width(), client.bottom };
        FillRect(dc, &right, GetSysColorBrush(COLOR_BTNFACE));
        FillRect(dc, &below, GetSysColorBrush(COLOR_BTNFACE));
    } else {
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    }
    EndPaint(pictureBox1, &paint);
}

void MyForm::buttonGO_Click() { cycle.Start(); }

void MyForm::buttonClose_Click() { SendMessageW(form, WM_CLOSE, 0, 0); }

void MyForm::timer1_Tick() { cycle.Tick(); }

void MyForm::textBox1_TextChanged() { cycle.StepTextChanged(); }

} // namespace Velmora
