#include "window/qt/presentingway.h"

#include "window/qt/backingstorepresenter.h"
#include "window/qt/presentinglog.h"
#include "window/qt/x11/windowpages.h"
#include "window/qt/x11/windowsize.h"
#include "window/qt/x11/x11display.h"
#include "window/qt/x11/x11framestock.h"
#include "window/qt/x11/x11presenter.h"
#include "window/qt/x11/x11windowmanager.h"

#include <QEvent>

namespace Velmora {

namespace {

// On an X server: frames presented through the Present extension from
// memory shared with the server where it can, made ahead of the first start
// (X11FrameStock); Qt's repaint on a clock where the server has no Present
// extension or keeps pixels in another layout. The window's backing store
// has its pages put in place as the window grows (MapWindowPages).
class X11Way final : public PresentingWay {
public:
    [[nodiscard]] std::optional<std::string> DisplayProblem() const override { return X11DisplayProblem(); }

    void Prepare(QSize most) override
    {
        if (stock_ == nullptr) {
            stock_ = X11FrameStock::Begin(most);
        }
    }

    std::unique_ptr<Presenter> Create(
        QWidget& canvas, TopWindow& /*window*/, QSize size, std::unique_ptr<Presenter>& previous) override
    {
        if (size.isEmpty()) {
            return nullptr;
        }
        std::optional<X11FrameStock::Made> stock;
        if (auto* x11 = qobject_cast<X11Presenter*>(previous.get()); x11 != nullptr) {
            stock = x11->Recycle(size);
            if (stock) {
                previous.reset();
            }
        }
        if (stock_ != nullptr) {
            if (!stock) {
                stock = stock_->Take(size);
            }
            stock_.reset();
        }
        if (std::unique_ptr<Presenter> present = X11Presenter::Create(canvas, size, std::move(stock))) {
            return present;
        }
        qCInfo(PresentingLog) << "X11: frames through Qt's repaint on a clock instead of the Present extension";
        return BackingStorePresenter::Create(canvas, size);
    }

    bool AtWidgetEvent(QWidget& top, QEvent& event) override
    {
        if (event.type() == QEvent::Resize) {
            MapWindowPages(top);
        }
        return false;
    }

    [[nodiscard]] std::optional<QSize> WindowSystemSize(const QWidget& top) const override
    {
        return X11WindowSize(top);
    }

    [[nodiscard]] MaximizeAnswer AnswerToMaximize() const override
    {
        if (!WindowManagerRuns()) {
            return MaximizeAnswer::Nobody;
        }
        return WindowManagerMaximizes() ? MaximizeAnswer::Promised : MaximizeAnswer::Perhaps;
    }

private:
    std::unique_ptr<X11FrameStock> stock_;
};

} // namespace

std::unique_ptr<PresentingWay> MakeX11Way() { return std::make_unique<X11Way>(); }

} // namespace Velmora
