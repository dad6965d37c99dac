// Services of the map view that are not built yet.
#include <atomic>

#include "mapview/map_view.h"
#include "platform/pending_log.h"
#include "platform/result_codes.h"

namespace vt {

void MapView::SetZoom(float, bool) { LogPendingOnce("MapView::SetZoom"); }
void MapView::CenterOnHex(std::uint32_t) { LogPendingOnce("MapView::CenterOnHex"); }
void MapView::AddOverlaySprite(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, float, std::uint32_t) {
    LogPendingOnce("MapView::AddOverlaySprite");
}
// Combat flashes come every minute of a fight: the flag spares the log's lock after the first.
void MapView::AddOverlaySprite(std::uint32_t, float, float, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                               float) {
    static std::atomic<bool> logged{false};
    if (!logged.load(std::memory_order_relaxed) && !logged.exchange(true)) LogPendingOnce("MapView::AddOverlaySprite");
}
void MapView::SetMapSize() { LogPendingOnce("MapView::SetMapSize"); }
void MapView::AttachMinimap(HapObject*) { LogPendingOnce("MapView::AttachMinimap"); }
std::int32_t MapView::SplitMapImage() {
    LogPendingOnce("MapView::SplitMapImage");
    return kResultFail;
}

void MapView::SetupViewAndProjection() { LogPendingOnce("MapView::SetupViewAndProjection"); }

std::int32_t ImageryLoaderThread(void*) {
    LogPendingOnce("ImageryLoaderThread");
    return 0;
}

}  // namespace vt
