#include "window/qt/x11/windowpages.h"

#include "window/qt/pagedmemory.h"

#include <QBackingStore>
#include <QEvent>
#include <QImage>
#include <QWidget>

namespace Velmora {

WindowPages::WindowPages(QWidget& window)
    : QObject(&window)
    , window_(window)
{
    window.installEventFilter(this);
}

bool WindowPages::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &window_ && event->type() == QEvent::Resize) {
        // Qt sizes the backing store to the window at its next paint; sized
        // here first, it keeps this one.
        if (QBackingStore* store = window_.backingStore(); store != nullptr && store->size() != window_.size()) {
            store->resize(window_.size());
            if (auto* image = dynamic_cast<QImage*>(store->paintDevice()); image != nullptr && !image->isNull()) {
                PagedMemory::MapPages(image->bits(), static_cast<std::size_t>(image->sizeInBytes()));
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Velmora
