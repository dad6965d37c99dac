#include "screens/value_accessors.h"

#include <atomic>

#include "gui/list_box.h"
#include "regions/news.h"
#include "regions/region.h"
#include "sim/transport.h"
#include "shell/player_slot.h"
#include "world/game_date.h"
#include "world/politic_class.h"
#include "world/world.h"

namespace vt {

int PoliticClass(const Region& region) { return PoliticClassOf(region.politic); }

int PoliticClass(const LobbyChoice& choice) { return PoliticClassOf(choice.politicalPosition); }

// The research pace: the days of research the region's projects gain a day (a project's remaining
// days fall by it), which the simulation thread sets during its day.
float ResearchFigureIfSet(const Region& region) {
    const float pace =
        std::atomic_ref<float>(const_cast<float&>(region.researchProgressPerDay)).load(std::memory_order_relaxed);
    return pace > 0.01f ? pace : 0.0f;
}

const char* NewsDisplayText(const NewsItem& item) {
    return !StrEmpty(item.shortText) ? StrGet(item.shortText) : NewsShortText(item);
}

const char* NewsShortText(const NewsItem& item) {
    return !StrEmpty(item.title) ? StrGet(item.title) : StrGet(item.bodyText);
}

std::int32_t FirstSelectedRowId(const OBLISTBOX& list) {
    for (HapObject* row = list.FirstRow(); row; row = row->next)
        if ((row->obState & ObState::OBS_SELECTED) && row->obSysuse == 0) return row->obUdef;
    return 0;
}

const char* LocalPlayerName() { return TheNetStage().playerName; }

}  // namespace vt
