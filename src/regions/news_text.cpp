// Composing a news item: each parameter becomes a text by the kind its template gives it, the
// template's short and body formats are filled with those texts, some templates append a report,
// and the item's map locations are recorded on the way.
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "regions/news.h"
#include "regions/news_services.h"
#include "regions/region.h"
#include "regions/region_names.h"
#include "regions/research.h"
#include "regions/treaty_type.h"
#include "sim/chat.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/data_tables.h"
#include "world/game_date.h"
#include "world/localized_text.h"
#include "world/lookups.h"
#include "world/map_header.h"
#include "world/person.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::size_t kParamTextSize = 64;
constexpr std::size_t kShortTextSize = 64;
constexpr std::size_t kBodyTextSize = 4096;
constexpr int kRegionTextDescription = 2;  // the third REGIONTEXT text: the region's description
constexpr int kMissingDescriptionPhrase = 89;

struct ParamText {
    char text[kParamTextSize] = {};
    void Set(const char* value) {
        if (!value) value = "";
        // Longer text is cut to 63 characters and a terminating zero, and null has already become
        // an empty text.
        std::snprintf(text, sizeof text, "%s", value);
    }
};

const char* ListEntry(const char* list, std::uint32_t v) {
    // The index is checked while still unsigned, so a huge parameter gives an empty text instead
    // of turning negative in the cast below.
    if (v >= std::uint32_t(kMaxLocalizedEntries)) return "";
    const char* text = LocalizedText(list, int(v));
    return text ? text : "";
}

// Parameters carry floats as their raw bits, and memcpy reads them back without converting the
// number: 0x3F800000 gives 1.0, not 1065353216.0.
float FloatOf(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

const char* NameOf(StrRef name) { return StrGet(name); }

// Where a composed item's map locations go: derived ones (regions, units) at counter A, explicit
// ones at counter B; an explicit location moves A past the end so that it wins.
struct LocationCounters {
    NewsItem& item;
    int a = 0;
    int b = 0;
    void Derived(std::uint32_t packed) {
        if (a < 4) item.locations[a] = packed;
        ++a;
    }
    void Explicit(std::uint32_t packed) {
        if (b < 4) item.locations[b] = packed;
        ++b;
        // Explicit locations fill from entry 0 and so overwrite derived ones. With a region and
        // then a location, entry 0 first takes the capital and then the given hex, and a region
        // after that is ignored because `a` is already 4.
        a = 4;
    }
};

// A location parameter kept on the map: on a wrapping map x wraps (and is written back), off the
// map the parameter becomes 0.
std::uint32_t MapLocation(std::uint32_t& param) {
    const MapHeader& map = TheWorld().mapHeader;
    // The low 16 bits are x and the high 16 bits y, both read as signed, so 0xFFFF is column -1
    // and can be wrapped or refused as such.
    std::int32_t x = std::int16_t(param & 0xFFFF);
    const std::int32_t y = std::int16_t(param >> 16);
    const bool yInMap = y >= 0 && y < map.height;
    if (map.WrapsEastWest() && map.width > 0) {
        if (!yInMap) {
            param = 0;
        } else {
            x = WrapHexColumn(x, map.width);
            param = HexCoord(std::uint16_t(x), std::uint16_t(y)).Packed();
        }
    } else if (!yInMap || x < 0 || x >= map.width) {
        param = 0;
    }
    return param;
}

void LocationText(std::uint32_t packed, ParamText& out) {
    // Without the name pool the text stays empty, and even the coordinates are left out.
    if (!TheWorld().hexNamePool) return;
    const HexCoord at = HexCoord::FromPacked(packed);
    if (const char* name = CustomHexName(at.x, at.y)) {
        char cut[48];
        std::snprintf(cut, sizeof cut, "%s", name);
        out.Set(cut);
        return;
    }
    // A hex without a custom name shows its coordinates padded to three digits, so column 5, row
    // 12 reads "X:005 Y:012".
    std::snprintf(out.text, sizeof out.text, "X:%03d Y:%03d", int(at.x), int(at.y));
}

// The text of one parameter, and its location when it has one.
void ParameterText(NewsItem& item, int n, std::uint8_t kind, LocationCounters& where, ParamText& out) {
    World& world = TheWorld();
    // A reference, because a location parameter is corrected in place on the item itself.
    std::uint32_t& v = item.params[n];
    const std::int64_t tableSize = IndexedTableSize(world, kind);
    // The cases below index their tables without a check of their own, so a new table kind must
    // also be known to IndexedTableSize. A negative size skips this test.
    if (tableSize >= 0 && std::int64_t(v) >= tableSize) return;  // an index outside its table
    // A value outside 1 to 255 falls back to slot 0, so a case that must not name that region has
    // to test the value again.
    Region* region = (v > 0 && v < 256) ? world.RegionAtSlot(int(v)) : world.RegionAtSlot(0);
    char money[kMoneyTextSize];
    switch (kind) {
    case 1:
    case 36:
        if (region) {
            out.Set(region->GetDisplayName(0));
            where.Derived(region->confirmedState.PackedCapital());
        }
        return;
    case 2: out.Set(ListEntry("products", v)); return;
    case 3: out.Set(FormatMoney(money, false, 0, nullptr, false, nullptr, false, false, std::int32_t(v))); return;
    case 4: out.Set(FormatMoney(money, true, 0, nullptr, true, nullptr, false, false, FloatOf(v))); return;
    case 5: out.Set(FormatMoney(money, true, 2, nullptr, true, nullptr, false, false, FloatOf(v))); return;
    case 6:
        if (Unit* unit = world.FindUnitById(v)) {
            out.Set(TheNewsServices().UnitName(*unit));
            where.Derived(HexCoord(std::uint16_t(unit->x), std::uint16_t(unit->y)).Packed());
        }
        return;
    case 7: out.Set(world.persons[v].DisplayName(false)); return;
    case 8: out.Set(ListEntry("departments", v)); return;
    case 9: out.Set(ListEntry("socials", v)); return;
    case 10: out.Set(GetTechName(std::int32_t(v))); return;
    case 12:
        // The value is tested again because `region` may be the slot 0 fallback, whose leader must
        // not appear for a parameter that names no region.
        if (v > 0 && v < 256 && region && region->regionType != kRegionEmpty) out.Set(region->GetLeaderName());
        return;
    case 14:
    case 28: out.Set(NameOf(world.unitClasses[v].name)); return;
    case 15:
        if (world.treatyTypes) out.Set(NameOf(world.treatyTypes[v].name));
        return;
    case 16:
        if (world.WorldTreaties()) out.Set(NameOf(world.WorldTreaties()[v].name));
        return;
    case 17:
        if (world.VoteEntries()) out.Set(NameOf(world.VoteEntries()[v].name));
        return;
    case 18: out.Set(ListEntry("tradeitems", v)); return;
    case 19: out.Set(NameOf(world.trainingProgrammes[v].name)); return;
    case 20: out.Set(GameDate(v).FormatLong()); return;
    case 22: out.Set(ListEntry("wmstatus", v != 0 ? 1 : 0)); return;
    case 23: out.Set(ListEntry("wmvote", v != 0 ? 1 : 0)); return;
    // The parameter is a fraction: 0.25 is shown as 25 with a percent sign. Kinds 24 and 25 differ
    // only in the third argument.
    case 24: out.Set(FormatMoney(money, false, 1, nullptr, false, " %", false, false, 100.0f * FloatOf(v))); return;
    case 25: out.Set(FormatMoney(money, false, 0, nullptr, false, " %", false, false, 100.0f * FloatOf(v))); return;
    case 26: out.Set(ListEntry("wmtrend", v != 0 ? 1 : 0)); return;
    case 27: out.Set(NameOf(world.orderRows[v].name)); return;
    case 29: out.Set(ListEntry("defcons", v)); return;
    case 30: out.Set(ListEntry("produnits", v)); return;
    case 31:
        // MapLocation must run first, since it rewrites the parameter that is then recorded. A
        // location off the map is recorded as 0, which AddToInbox skips.
        LocationText(MapLocation(v), out);
        where.Explicit(v);
        return;
    case 32: out.Set(ListEntry("milclass", v)); return;
    case 34: out.Set(ListEntry("bfspytarget", v)); return;
    case 35: out.Set(ListEntry("bffundtarget", v)); return;
    case 37: out.Set(ListEntry("sattypes", v)); return;
    case 40: out.Set(ListEntry("milbranchunit", v)); return;
    case 41: out.Set(ListEntry("buildmilbranch", v)); return;
    case 42: return;  // concern rows carry no text
    case 43: out.Set(TheNewsServices().SphereLevelName(std::int32_t(v))); return;
    case 44: out.Set(NameOf(world.theatres[v].name)); return;
    case 46: out.Set(ListEntry("govtype", v)); return;
    default: return;  // 0, 11, 13, 21, 33, 38, 39, 45 and above 46 have no text
    }
}

void AppendCut(std::string& body, const std::string& more) {
    // The body stays within 4095 characters: at 4090, five more are taken. The test also keeps the
    // unsigned subtraction from wrapping.
    if (body.size() < kBodyTextSize - 1) body.append(more, 0, kBodyTextSize - 1 - body.size());
}

bool IsBlank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// A part added after the item's own text (an offer's terms, the ranking, the poll) starts on a
// line of its own, so the two never run together.
void AppendSection(std::string& body, const std::string& more) {
    // The line break is added only where two non-empty parts would touch without a blank on either
    // side.
    if (!body.empty() && !more.empty() && !IsBlank(body.back()) && !IsBlank(more.front())) AppendCut(body, "\n");
    AppendCut(body, more);
}

std::string DescriptionOf(const Region& region) {
    const World& world = TheWorld();
    // A region id outside the table, or one with an empty description, falls through to the
    // general phrase.
    if (region.regionId < kRegionIdCount) {
        const StrRef text = world.regionIdTexts[region.regionId].names[kRegionTextDescription];
        if (!StrEmpty(text)) return StrGet(text);
    }
    const char* fallback = LocalizedText("localphrases", kMissingDescriptionPhrase);
    return fallback ? fallback : "";
}

}  // namespace

void NewsItem::ComposeText() {
    // An item without a template keeps the texts it has; nothing is freed before this test.
    const NewsTemplate* newsTemplate = templateId != 0 ? Template() : nullptr;
    if (!newsTemplate) return;
    World& world = TheWorld();
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::News));
    // The old texts are released first, so composing the same item again does not leak them.
    StrFree(bodyText);
    StrFree(shortText);
    newsFlags |= locationsFlag;

    ParamText texts[4];
    LocationCounters where{*this};
    // The order of the parameters matters, because LocationCounters gives out the location entries
    // as they come.
    for (int n = 0; n < 4; ++n) ParameterText(*this, n, newsTemplate->paramKinds[n], where, texts[n]);
    // These pointers refer into `texts`, which has to live until the last format below is filled.
    const char* const arguments[4] = {texts[0].text, texts[1].text, texts[2].text, texts[3].text};

    const std::string line = FormatPhraseWithTexts(StrGet(newsTemplate->shortFormat), arguments);
    shortText = StrDupN(line.c_str(), kShortTextSize - 1);

    // Objectives and briefings use the first format. Others pick one of three from the current
    // random state without advancing it: a state of 8 gives variant 2. An empty variant falls back
    // to 0.
    int variant = newsTemplate->IsObjectiveOrBriefing() ? 0 : int(world.simulation.lfsrState % 3);
    if (StrEmpty(newsTemplate->bodyFormats[variant])) variant = 0;
    const StrRef format = newsTemplate->bodyFormats[variant];
    std::string body;
    // The poll and the description below belong to the recipient, so the item's recipient must be
    // set before composing, as Deliver does.
    Region* recipientRegion = world.RegionAtSlot(recipient);
    if (format) {
        switch (newsTemplate->textAction) {
        case 0:
        case 1: AppendCut(body, FormatPhraseWithTexts(StrGet(format), arguments)); break;
        case 20:
            AppendCut(body, FormatPhraseWithTexts(StrGet(format), arguments));
            if (attachedText) AppendSection(body, TheNewsServices().OfferSummary(StrGet(attachedText)));
            break;
        case 25:
            AppendCut(body, FormatPhraseWithTexts(StrGet(format), arguments));
            AppendSection(body, TheNewsServices().RegionRanking());
            break;
        case 26:
        case 27:
            AppendCut(body, FormatPhraseWithTexts(StrGet(format), arguments));
            if (recipientRegion) {
                StrRef poll = recipientRegion->FormatPartyPoll();
                AppendSection(body, StrGet(poll));
                // The poll text belongs to this method and is freed once it has been copied into
                // the body.
                StrFree(poll);
            }
            break;
        case 40:
            // The description takes the place of the formatted text, yet the template still needs
            // a body format, or the switch is not reached.
            if (recipientRegion) AppendCut(body, DescriptionOf(*recipientRegion));
            break;
        default: break;
        }
    }
    bodyText = StrDupN(body.c_str(), kBodyTextSize - 1);
}

}  // namespace vt
