#include "window/qt/x11/windowpages.h"

#include "window/qt/pagedmemory.h"
#include "window/qt/windowsystem.h"

#include <QBackingStore>
#include <QEvent>
#include <QImage>
#include <QWidget>
#include <qpa/qplatformbackingstore.h>

namespace Velmora {

WindowPages::WindowPages(QWidget& window)
    : QObject(&window)
    , window_(window)
{
    window.installEventFilter(this);
}

bool WindowPages::eventFilter(QObject* watched, QEvent* event)
{
    // Only X11's backing store is an image between paints: asked before a
    // paint begins, Qt's Wayland backing store gives a pointer into a buffer
    // it does not have yet (the window crashed as it was first shown).
    if (watched == &window_ && event->type() == QEvent::Resize && CurrentWindowSystem() == WindowSystem::X11) {
        // Qt sizes the backing store to the window at its next paint; sized
        // here first, it keeps this one. A store Qt resizes itself it paints
        // whole: so must this one be, as the server need not report the new
        // part of the window exposed (Xwayland's rootless windows grow
        // without it, and the new part showed black).
        if (QBackingStore* store = window_.backingStore(); store != nullptr && store->size() != window_.size()) {
            store->resize(window_.size());
            window_.update();
            // The platform's own image: at a scale other than 1 the store's
            // paint device is a view of the old image until the next paint.
            if (auto* image = dynamic_cast<QImage*>(store->handle()->paintDevice());
                image != nullptr && !image->isNull()) {
                PagedMemory::MapPages(image->bits(), static_cast<std::size_t>(image->sizeInBytes()));
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Velmora
