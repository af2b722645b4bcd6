#pragma once

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

namespace Velmora::Testing {

// Runs a command-line tool and returns what it printed; empty when it did
// not finish within ten seconds.
QString RunTool(const QString& program, const QStringList& arguments);

// Starts a window manager on the current display and waits until it has
// taken over. Returns false when it does not.
bool StartWindowManager(QProcess& process, const QString& program);

// The tick, from `first` to `last`, whose frame the image shows, for a run
// at this step that started from phase 0.
std::optional<int> FrameTick(const QImage& shown, double step, int first, int last);

// The real program on the current X display, driven by real input events
// (xdotool) and seen through screen captures.
class ProgramSession {
public:
    explicit ProgramSession(QString binary, QStringList arguments = {});
    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;
    ProgramSession(ProgramSession&&) = delete;
    ProgramSession& operator=(ProgramSession&&) = delete;
    ~ProgramSession();

    // Starts the program and waits until its window is mapped.
    bool Start();
    void Kill();
    bool WaitForExit(int milliseconds);
    [[nodiscard]] const QProcess& Process() const { return process_; }
    [[nodiscard]] const QString& WindowId() const { return window_; }

    void ClickGo() { Click(go_); }
    void ClickClose() { Click(close_); }
    // Asks the window manager to close the window, as its title bar's close
    // button does (Alt+F4 to the active window).
    void CloseFromWindowManager();
    // Replaces the step text by typing, which also stops the rings.
    void TypeStep(const QString& text);
    // Puts the cursor at the end of the step text and types one more digit:
    // the quickest way to stop the rings.
    void AppendToStep(const QString& digit);
    void Keys(const QStringList& keys);

    // The window's client area and the canvas below the controls, in screen
    // coordinates.
    [[nodiscard]] QRect ClientGeometry() const;
    [[nodiscard]] QRect CanvasGeometry() const;
    [[nodiscard]] static QImage CaptureScreen();
    [[nodiscard]] QImage CaptureCanvas() const;

private:
    void Click(QPoint inWindow);
    QString binary_;
    QStringList arguments_;
    QProcess process_;
    QString window_;
    QPoint go_;
    QPoint close_;
    QPoint stepBox_;
    int closeHeight_ = 0;
};

} // namespace Velmora::Testing
