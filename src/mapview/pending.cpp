// Services of the map view that are not built yet.
#include "mapview/map_view.h"
#include "platform/pending_log.h"

namespace vt {

void MapView::SetZoom(float, bool) { LogPendingOnce("MapView::SetZoom"); }
void MapView::CenterOnHex(std::uint32_t) { LogPendingOnce("MapView::CenterOnHex"); }
void MapView::SetMapSize() { LogPendingOnce("MapView::SetMapSize"); }

}  // namespace vt
