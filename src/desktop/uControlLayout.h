// Where a window's controls lie, in pixels: the one rule both desktop
// programs lay their controls out by (desktop/uWindowDescription.h).
#pragma once

#include "desktop/uWindowDescription.h"

#include <functional>
#include <vector>

// The toolkit's height for a control whose height the table leaves open:
// the closed port box, a label's or a check box's text.
using TNaturalHeight = std::function<int(const TControl&)>;

// The places of window's controls, in the order of its table, in the client
// area (the main window: its panel) of size client, in pixels of scale.
// fileShown picks the places for a shown "File".  A control docked at the
// bottom (the status bar) gets an empty rectangle: the toolkit puts it there.
std::vector<TRect> controlPlaces(const TWindowDescription& window, TSize client, TScale scale,
                                 bool fileShown, const TNaturalHeight& naturalHeight = {});

// The place of the control id among places (from controlPlaces); empty when
// the window has no such control.
TRect placeOf(const TWindowDescription& window, const std::vector<TRect>& places, TControlId id);
