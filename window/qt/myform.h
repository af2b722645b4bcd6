#pragma once

#include "motion/animation.h"
#include "window/design/layout.h"
#include "window/qt/qtanimationhost.h"

#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace Velmora {

class Canvas;
class CloseAfterLastFrame;
class StepNote;
class FrameTimer;

// The program's one window: a step-size box, GO and Close, and the canvas on
// which the rings turn. It carries the animation cycle and provides its host
// operations.
class MyForm : public QWidget {
    Q_OBJECT

public:
    MyForm();
    // Lays the window out for a font that measures this instead of the
    // window's own.
    explicit MyForm(FontMeasure font);

    [[nodiscard]] const AnimationState& Animation() const { return cycle->State(); }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void InitializeComponent(FontMeasure font);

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
    // Null where closing needs no wait.
    CloseAfterLastFrame* closeAfterLastFrame = nullptr;

    std::optional<QtAnimationHost> host;
    std::optional<AnimationCycle> cycle;
    bool preparedForStart = false;
};

} // namespace Velmora
