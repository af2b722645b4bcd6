#pragma once

#include "motion/animation.h"
#include "window/design/layout.h"
#include "window/qt/qtanimationhost.h"

#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace Velmora {

class Canvas;
class PresentingWay;
class StepNote;
class FrameTimer;

// The program's one window: a step-size box, GO and Close, and the canvas on
// which the rings turn. It carries the animation cycle and provides its host
// operations.
class MyForm : public QWidget {
    Q_OBJECT

public:
    // Presenting the way that suits the window system Qt runs on.
    MyForm();
    // Presenting the way given, chosen for the window system already.
    explicit MyForm(std::unique_ptr<PresentingWay> way);
    // Lays the window out for a font that measures this instead of the
    // window's own.
    explicit MyForm(FontMeasure font);

    [[nodiscard]] const AnimationState& Animation() const { return cycle->State(); }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    MyForm(FontMeasure font, std::unique_ptr<PresentingWay> way);
    void InitializeComponent(FontMeasure font, std::unique_ptr<PresentingWay> way);

    void buttonGO_Click();
    void buttonClose_Click();
    void timer1_Tick();
    void textBox1_TextChanged();

    QLabel* label1 = nullptr;
    QLineEdit* textBox1 = nullptr;
    QPushButton* buttonGO = nullptr;
    QPushButton* buttonClose = nullptr;
    Canvas* pictureBox1 = nullptr;
    FrameTimer* timer1 = nullptr;
    StepNote* labelNote = nullptr;

    std::optional<QtAnimationHost> host;
    std::optional<AnimationCycle> cycle;
    bool preparedForStart = false;
};

} // namespace Velmora
