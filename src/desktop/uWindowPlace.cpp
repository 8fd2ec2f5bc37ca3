/*
 * Computes a window's outer rectangle from its description and from the main window, the work area
 * and the frame. Sizes given in the window's units are turned into pixels, then the frame's size
 * is added to get the outer size.
 */
#include "desktop/uWindowPlace.h"

#include <algorithm>

TRect windowPlace(const TWindowDescription& w, const TPlaceInput& in) {
    const auto px = [&](int v) { return toPixels(w.units, v, in.scale); };
    const TSize design{px(w.client.width), px(w.client.height)};
    // A content size of 0 or less falls back to the design size, converted to pixels.
    const int wantW = in.content.width > 0 ? in.content.width : design.width;
    const int wantH = in.content.height > 0 ? in.content.height : design.height;
    const TRect& main = in.mainOuter;
    // The inset is always in pixels at 96 per inch, so it goes through px and not toPixels.
    const int inset = in.scale.px(w.inset);
    TRect r;
    switch (w.placement) {
    case TPlacement::centredOnScreen:
        r.width = wantW + in.frame.width;
        r.height = wantH + in.frame.height;
        r.left = in.workArea.left + (in.workArea.width - r.width) / 2;
        r.top = in.workArea.top + (in.workArea.height - r.height) / 2;
        break;
    case TPlacement::dockedUnderMain:
        r = {main.left, main.bottom(), main.width, wantH + in.frame.height};
        break;
    case TPlacement::overMainLowerPart:
        // Never below the design height; higher when the text needs it.
        r.width = main.width - 2 * inset;
        r.height = std::max(design.height, wantH) + in.frame.height;
        r.left = main.left + inset;
        // The window sits on the main window's bottom edge less the inset; for example, a bottom
        // of 700, an inset of 10 and a height of 200 give a top of 490.
        r.top = main.bottom() - inset - r.height;
        break;
    case TPlacement::overMainCorner:
        r = {main.left, main.top, wantW + in.frame.width, main.height};
        break;
    }
    return r;
}
