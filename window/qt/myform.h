#pragma once

#include "motion/animation.h"

#include <QImage>
#include <QSizeF>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace Velmora {

class Canvas;

// The program's one window: a step-size box, GO and Close, and the canvas on
// which the rings turn. It provides the animation cycle's host operations.
class MyForm : public QWidget, private AnimationHost {
    Q_OBJECT

public:
    MyForm();
    // Lays the window out for a font that measures fontMeasure (average
    // character width and height in pixels) instead of the window's own.
    explicit MyForm(QSizeF fontMeasure);

    [[nodiscard]] const AnimationState& Animation() const { return cycle.State(); }

private:
    void InitializeComponent(QSizeF fontMeasure);

    void buttonGO_Click();
    void buttonClose_Click();
    void timer1_Tick();
    void textBox1_TextChanged();

    // AnimationHost
    void StopTimer() override;
    void StartTimer() override;
    void SetTimerInterval(int milliseconds) override;
    void Maximize() override;
    void ProcessPendingRepaints() override;
    int ClientWidth() override;
    int ClientHeight() override;
    int CloseButtonHeight() override;
    void SetCanvasLeft(int left) override;
    void SetCanvasTop(int top) override;
    void SetCanvasWidth(int width) override;
    void SetCanvasHeight(int height) override;
    int CanvasTop() override;
    int CanvasWidth() override;
    int CanvasHeight() override;
    bool NewCanvasImage(int width, int height) override;
    void ClearCanvasImage() override;
    bool PaintOffscreenFrame(const Frame& shapes, int width, int height) override;
    void CopyOffscreenToCanvas() override;
    void RequestCanvasRepaint() override;
    std::string StepText() override;
    std::optional<double> ParseNumber(const std::string& text) override;
    void ReportStepText(bool accepted) override;

    // Device pixels per layout unit; the host speaks device pixels.
    [[nodiscard]] int ToDevice(int logical) const;
    [[nodiscard]] int ToLogical(int device) const;

    QLabel* label1 = nullptr;
    QLineEdit* textBox1 = nullptr;
    QPushButton* buttonGO = nullptr;
    QPushButton* buttonClose = nullptr;
    Canvas* pictureBox1 = nullptr;
    QTimer* timer1 = nullptr;
    QLabel* stepProblem = nullptr;

    QImage offscreen;
    AnimationCycle cycle{ *this };
};

} // namespace Velmora
