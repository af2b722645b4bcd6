#pragma once

#include "window/design/pixelregion.h"

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <memory>

namespace Velmora {

class X11Connection;

// A region on the X server that tells a presentation which of its pixmap's
// pixels changed, so that the server copies only those. Lives on the
// connection it was made on, which must outlive it.
class UpdateRegion {
public:
    // Nothing when the server lacks the XFixes extension.
    static std::unique_ptr<UpdateRegion> Create(const X11Connection& x11);

    UpdateRegion(const UpdateRegion&) = delete;
    UpdateRegion& operator=(const UpdateRegion&) = delete;
    UpdateRegion(UpdateRegion&&) = delete;
    UpdateRegion& operator=(UpdateRegion&&) = delete;
    ~UpdateRegion();

    // The region, holding the pixels of `pixels` from now on: the server
    // takes a copy of it with each request that names it.
    xcb_xfixes_region_t Hold(const PixelRegion& pixels);

private:
    UpdateRegion(const X11Connection& x11, xcb_xfixes_region_t id)
        : x11_(x11)
        , id_(id)
    {
    }

    const X11Connection& x11_;
    xcb_xfixes_region_t id_;
};

} // namespace Velmora
