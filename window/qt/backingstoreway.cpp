#include "window/qt/presentingway.h"

#include "window/qt/backingstorepresenter.h"

namespace Velmora {

namespace {

// Qt's repaint into the window's backing store, paced by a clock at the
// screen's refresh period: wherever the window system offers no way of its
// own (Qt's offscreen platform, among others).
class BackingStoreWay final : public PresentingWay {
public:
    std::unique_ptr<Presenter> Create(
        QWidget& canvas, TopWindow& /*window*/, QSize size, std::unique_ptr<Presenter>& /*previous*/) override
    {
        return BackingStorePresenter::Create(canvas, size);
    }
};

} // namespace

std::unique_ptr<PresentingWay> MakeBackingStoreWay() { return std::make_unique<BackingStoreWay>(); }

} // namespace Velmora
