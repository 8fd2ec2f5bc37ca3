/*
 * Both lookups scan the window's controls in order and return the first match, or null when no
 * control matches.
 */
#include "desktop/uWindowDescription.h"

const TControl* findControl(const TWindowDescription& window, TControlId id) {
    for (const TControl& c : window.controls)
        if (c.id == id) return &c;
    return nullptr;
}

const TControl* defaultControl(const TWindowDescription& window) {
    for (const TControl& c : window.controls)
        if (c.isDefault) return &c;
    return nullptr;
}
