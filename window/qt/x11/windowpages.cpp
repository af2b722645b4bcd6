#include "window/qt/x11/windowpages.h"

#include "window/qt/pagedmemory.h"

#include <QBackingStore>
#include <QImage>
#include <QWidget>
#include <qpa/qplatformbackingstore.h>

namespace Velmora {

void MapWindowPages(QWidget& window)
{
    // Qt sizes the backing store to the window at its next paint; sized
    // here first, it keeps this one. A store Qt resizes itself it paints
    // whole: so must this one be, as the server need not report the new
    // part of the window exposed (Xwayland's rootless windows grow without
    // it, and the new part showed black).
    QBackingStore* store = window.backingStore();
    if (store == nullptr || store->size() == window.size()) {
        return;
    }
    store->resize(window.size());
    window.update();
    // The platform's own image: at a scale other than 1 the store's paint
    // device is a view of the old image until the next paint.
    if (auto* image = dynamic_cast<QImage*>(store->handle()->paintDevice()); image != nullptr && !image->isNull()) {
        PagedMemory::MapPages(image->bits(), static_cast<std::size_t>(image->sizeInBytes()));
    }
}

} // namespace Velmora
