// Services of the map view that are not built yet.
#include <atomic>

#include "mapview/map_layers.h"
#include "mapview/map_view.h"
#include "platform/pending_log.h"
#include "platform/result_codes.h"

namespace vt {

// The frame calls these every frame: a once-flag spares the log's lock after the first call.
#define VT_PENDING_LAYER(routine)                                                                     \
    void routine(MapView&) {                                                                          \
        static std::atomic<bool> logged{false};                                                       \
        if (!logged.load(std::memory_order_relaxed) && !logged.exchange(true)) LogPendingOnce(#routine); \
    }
VT_PENDING_LAYER(DrawTerrainDecalsAndLinks)
VT_PENDING_LAYER(DrawTerrainObjects)
VT_PENDING_LAYER(DrawMarkerLayouts)
#undef VT_PENDING_LAYER

}  // namespace vt
