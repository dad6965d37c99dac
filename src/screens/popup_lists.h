// The layout of the map's pop-up lists and the refresh of the screen on show. Window thread only.
#pragma once

#include <cstdint>

namespace vt {

class HapObject;
class HapScreen;
class OBLISTBOX;

// Stacks a pop-up's lists under one another in its root: "LB0" keeps its place and gives the
// first height; "LB1" (shown or hidden), then "LB2" and "LB3" when shown, each take the height of
// their rows, stacked from their top; a shown "BOX3" keeps its height; the root ends below the
// last. Left and right edges never move.
void LayoutPopupListBoxes(HapScreen& screen);

// Shows the portrait of person `personIndex` in a picture object (an OBDDBITMAP; any other object
// and a person outside the table are left alone), on frame `frame`.
void SetPortraitImage(std::int32_t personIndex, HapObject* object, std::int32_t frame);

}  // namespace vt
