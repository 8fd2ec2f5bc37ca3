/*
 * Lays out the message window: the client height the text needs, then its outer rectangle from
 * windowPlace, then the client size left inside the frame, then the places of the text box and
 * "OK" within it.
 */
#include "desktop/uMessageDesign.h"

#include "desktop/uControlLayout.h"
#include "desktop/uWindowPlace.h"

TMessageLayout messageLayout(const TRect& covered, TSize frame, int textBoxHeight, TScale s) {
    const TWindowDescription& w = cMessageWindow;
    // The client height the text box needs, with its margin above and the
    // strip below.
    const int needed = textBoxHeight > 0 ? toPixels(w.units, w.margin, s) + textBoxHeight +
                                               toPixels(w.units, w.stripHeight, s)
                                         : 0;
    TMessageLayout l;
    l.outer =
        windowPlace(w, {.mainOuter = covered, .frame = frame, .content = {0, needed}, .scale = s});
    // Derived from the outer rectangle windowPlace chose, so the controls fit the height it
    // settled on.
    const TSize client{l.outer.width - frame.width, l.outer.height - frame.height};
    // With no height callback, "OK" (table height 0) fills its strip less its top offset above and
    // below.
    const std::vector<TRect> places = controlPlaces(w, client, s, false);
    l.textBox = placeOf(w, places, cIdMemo);
    l.button = placeOf(w, places, cIdOk);
    return l;
}
