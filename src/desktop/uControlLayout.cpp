/*
 * Works out each control's pixel rectangle from a window description, in table order, and finds a
 * control's rectangle by id. Each control's design values pass through toPixels and are placed by
 * its dock kind; a second pass then vertically centres the controls that name another control in
 * alignedWith. placeOf relies on places being in the same order as the table.
 */
#include "desktop/uControlLayout.h"

namespace {

bool isZero(const TRect& r) {
    return r == TRect{};
}

} // namespace

std::vector<TRect> controlPlaces(const TWindowDescription& w, TSize client, TScale scale,
                                 bool fileShown, const TNaturalHeight& naturalHeight) {
    const auto px = [&](int v) { return toPixels(w.units, v, scale); };
    const int strip = px(w.stripHeight);
    const int margin = px(w.margin);
    std::vector<TRect> places;
    places.reserve(w.controls.size());
    for (const TControl& c : w.controls) {
        // A control whose placeWithFile is all zero keeps its usual place even when "File" shows;
        // "Update" takes its half-width place, the port box its normal one.
        const TRect& at = fileShown && !isZero(c.placeWithFile) ? c.placeWithFile : c.place;
        TRect r;
        switch (c.dock) {
        case TDock::none:
            r = {px(at.left), px(at.top), px(at.width), px(at.height)};
            if (c.kind == TControlKind::line)
                r.height = cLinePixels;
            else if ((at.height == 0 || c.kind == TControlKind::portBox) && naturalHeight)
                r.height = naturalHeight(c);
            break;
        case TDock::fill:
            // The filled control's bottom edge lands at client.height - strip: the margin lies
            // above and beside it, not between it and the strip.
            r = {margin, margin, client.width - 2 * margin, client.height - strip - margin};
            break;
        case TDock::strip: {
            const int top = px(at.top);
            // A strip control's top is measured from the strip's top edge; with no table height it
            // is centred, e.g. top 3 in a strip of 45 gives height 39 (before scaling).
            r = {px(at.left), client.height - strip + top, px(at.width),
                 at.height != 0 ? px(at.height) : strip - 2 * top};
            break;
        }
        // Left as the empty rectangle, which the toolkit replaces.
        case TDock::bottom:
            break;
        }
        places.push_back(r);
    }
    // Then the controls centred on another one.
    for (std::size_t i = 0; i < places.size(); ++i) {
        const TControl& c = w.controls[i];
        if (c.alignedWith == cIdNone) continue;
        for (std::size_t j = 0; j < places.size(); ++j)
            if (w.controls[j].id == c.alignedWith)
                places[i].top = places[j].top + (places[j].height - places[i].height) / 2;
    }
    return places;
}

TRect placeOf(const TWindowDescription& w, const std::vector<TRect>& places, TControlId id) {
    // The first control with the id wins; places shorter than the table cannot be read past its
    // end.
    for (std::size_t i = 0; i < w.controls.size() && i < places.size(); ++i)
        if (w.controls[i].id == id) return places[i];
    return {};
}
