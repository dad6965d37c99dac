// Small values the screens' display codes share: the politic class of a region or of the lobby's
// choice, a region's research figure, the texts a news item shows, the first chosen row of a list,
// a date moved by years and the local player's name and ready flag.
#pragma once

#include <cstdint>

namespace vt {

class OBLISTBOX;
struct GameDate;
struct LobbyChoice;
struct NewsItem;
struct Region;

// PoliticClassOf (world/politic_class.h) of the region's "politic" value / of the political
// position of a lobby choice.
int PoliticClass(const Region& region);
int PoliticClass(const LobbyChoice& choice);
// The research pace the daily research update keeps (the days a project gains a day), when it
// exceeds 0.01; else 0.
float ResearchFigureIfSet(const Region& region);
// The item's one-line text, else its title, else its body, else "".
const char* NewsDisplayText(const NewsItem& item);
// The item's title, else its body, else "".
const char* NewsShortText(const NewsItem& item);
// obUdef of the first row that is on (obState bit 0) and can be chosen (obSysuse 0); 0 for none.
// (The selected row's id is OBLISTBOX::GetValue.)
std::int32_t FirstSelectedRowId(const OBLISTBOX& list);
// The local player's name (the session's name buffer).
const char* LocalPlayerName();

}  // namespace vt
