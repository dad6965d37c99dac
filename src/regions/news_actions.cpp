/*
 * Carries out the response chosen on a news item for one region. RunNewsItemAction finds the
 * item's template, bundles region, item, template and services into a Response, and switches on
 * the action number; actions 1, 18, 29 and 59 go on to RunSelectedResponse, which switches on the
 * template's action code instead. Orders to the simulation leave as game commands stamped with the
 * region's slot, while answered and hidden flags are written in place. Screens, map moves and
 * raised news go through the service table held in one atomic pointer, and the default services
 * near the end forward to the real functions.
 */
#include "regions/news_actions.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "gui/layout_files.h"
#include "mapview/map_view.h"
#include "regions/auto_accept.h"
#include "regions/budget.h"
#include "regions/diplomacy_offer.h"
#include "regions/news.h"
#include "regions/region.h"
#include "regions/region_state.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "sim/game_command.h"
#include "sim/world_market.h"
#include "units/unit.h"
#include "world/hex.h"
#include "world/world.h"

namespace vt {

namespace {

// Parameter kinds the responses look for.
constexpr std::uint8_t kRegionKind = 1;
constexpr std::uint8_t kUnitKind = 6;
constexpr std::uint8_t kRegionSetKind = 12;
constexpr std::uint8_t kHexKind = 31;
constexpr std::uint8_t kSelectableRegionKind = 36;

constexpr std::uint8_t kOfferTextAction = 20;
constexpr std::uint32_t kPostingActionCode = 96;
constexpr std::int32_t kDiplomacyDepartment = 4;
constexpr std::int32_t kRegionSubTab = 8;
constexpr std::int32_t kRememberedSubTab = -1;
constexpr std::uint32_t kLastProduct = 10;
constexpr std::uint32_t kPeaceTreaty = 4;
constexpr const char* kDiplomacyLayout = "POP_DIP";

// Departments of action 6 (by p1) and of actions 39 to 43.
constexpr std::int32_t kDepartmentsByChoice[] = {5, 6, 3, 1, 2};

// News templates the responses raise.
constexpr std::uint32_t kProtestNews = 88;
constexpr std::uint32_t kDenounceNews = 474;
constexpr std::uint32_t kAppealNews = 30;

// Null stands for the default services. The pointer is borrowed: ScopedNewsActionServices swaps it
// in and out and frees nothing.
std::atomic<NewsActionServices*> g_services{nullptr};

NewsActionServices& DefaultServices() {
    // Built on the first call, so code that runs during static initialisation can already use it.
    static NewsActionServices services;
    return services;
}

bool IsRegionKind(std::uint8_t kind) {
    return kind == kRegionKind || kind == kSelectableRegionKind || kind == kRegionSetKind;
}

// The response being carried out: the item, its template and the commands it posts.
struct Response {
    // All four members are references, so a Response owns nothing and has to stay within the call
    // that made it. They also let the const methods below act on the region and the item.
    Region& region;
    NewsItem& item;
    NewsTemplate& tmpl;
    NewsActionServices& services;

    std::uint32_t P(int i) const { return item.params[i]; }

    // A region slot named by a value, or null when the value names no region record.
    Region* RegionOf(std::uint32_t slot) const {
        // The unsigned comparison comes first, so a value such as 0xFFFFFFFF is refused before the
        // cast could turn it into slot -1. The second bound is inclusive: with a regionCount of 5,
        // slot 5 passes and slot 6 gives null.
        return slot < std::uint32_t(kRegionSlots) && std::int32_t(slot) <= TheWorld().simulation.regionCount
                   ? TheWorld().RegionAtSlot(std::int32_t(slot))
                   : nullptr;
    }
    // The value of the first parameter of a kind; false without one.
    bool FirstOfKind(std::uint8_t kind, std::uint32_t& value) const {
        // The lowest index wins when two parameters share a kind. Without a match the output is
        // left untouched, which is why callers set it to 0 beforehand.
        for (int i = 0; i < 4; ++i) {
            if (tmpl.paramKinds[i] == kind) {
                value = item.params[i];
                return true;
            }
        }
        return false;
    }

    GameCommand* Command(std::uint32_t code) const { return NewRecord<GameCommand>(code, region.slotIndex); }
    void Post(std::uint32_t code, std::uint32_t a0 = 0, std::uint32_t a1 = 0, std::uint32_t a2 = 0) const {
        GameCommand* command = Command(code);
        command->args[0] = a0;
        command->args[1] = a1;
        command->args[2] = a2;
        services.PostCommand(command);
    }
    // The float has to go in through SetArgFloat: handed to Post, 0.95f would be converted to the
    // integer 0.
    void PostFloat(std::uint32_t code, std::uint32_t a0, float a1) const {
        GameCommand* command = Command(code);
        command->args[0] = a0;
        command->SetArgFloat(1, a1);
        services.PostCommand(command);
    }

    // The region of the first selectable-region parameter becomes the selection and the map
    // goes to its capital; false without one.
    bool SelectRegionParam() const {
        // Both checks come before the first service call, so a false result leaves selection and
        // map as they were. Kinds 1 and 12 do not count here, though IsRegionKind accepts them.
        std::uint32_t slot = 0;
        if (!FirstOfKind(kSelectableRegionKind, slot)) return false;
        Region* target = RegionOf(slot);
        if (!target) return false;
        services.SelectRegion(std::int32_t(slot));
        services.CentreMapOnCapital(*target);
        return true;
    }

    void RunSelectedResponse(std::uint32_t code) const;
};

// The response chosen by the template's action code (actions 1, 18, 29 and 59). A parameter that
// is no product, category or hex of the tables does nothing.
void Response::RunSelectedResponse(std::uint32_t code) const {
    World& world = TheWorld();
    const std::uint32_t p0 = P(0);
    // The bound is inclusive, so products run from 0 to 10. The test matters just to the product
    // codes; others read the same parameter as a spending category, a research item or a plain
    // argument.
    const bool product = p0 <= kLastProduct;
    switch (code) {
    case 30: Post(CMD_CHANGE_RECORD_MASK, 2, 0x40000, 0); break;
    case 43:
        if (!product || !world.worldMarket) break;
        PostFloat(CMD_SET_PRODUCT_EXPORT_SHARE, p0, 1.0f);
        // The minimum price is set 5 percent under the world price: 200 on the market gives 190.
        // This read is why the case needs the market record as well as a valid product.
        PostFloat(CMD_SET_PRODUCT_MIN_EXPORT_PRICE, p0, 0.95f * world.worldMarket->products[p0].worldPrice);
        break;
    case 44:
        if (!product) break;
        PostFloat(CMD_SET_PRODUCT_VALUE_8, p0, 1.0f);
        Post(CMD_SET_PRODUCT_FLAG_4, p0, 1);
        break;
    case 47:
    case 48:
        // The parameter comes from the item's data and indexes the array directly, so it is
        // checked against the array's own size first.
        if (p0 >= std::size(region.pendingState.socialSpending)) break;
        // Code 47 cuts the pending value by a tenth and code 48 raises it by a tenth: 50 becomes
        // 45 or 55. The command carries the resulting amount, not the factor.
        PostFloat(CMD_SET_SOCIAL_SPENDING, p0, (code == 47 ? 0.9f : 1.1f) * region.pendingState.socialSpending[p0]);
        break;
    case 62:
        if (product) PostFloat(CMD_SET_PRODUCT_MAX_IMPORT_PRICE, p0, GetProductPriceLimit(std::int32_t(p0)));
        break;
    case 64: Post(CMD_SET_DEFCON, p0); break;
    case 65:
        // At 0 nothing is posted, since one less would reach the command as 0xFFFFFFFF.
        if (region.pendingState.defcon != 0) Post(CMD_SET_DEFCON, std::uint32_t(region.pendingState.defcon - 1));
        break;
    case 66: services.PostNewsToAll(region, kAppealNews, region.slotIndex, p0); break;
    case 70: {
        if (world.mapHeader.width <= 0) break;
        // The parameter packs the column in its low 16 bits and the row in its high 16, both read
        // as signed. 0x0005FFFF therefore means row 5 and column -1, and the column is then
        // wrapped to the map's width.
        const std::int32_t x = WrapHexColumn(std::int16_t(P(2) & 0xFFFF), world.mapHeader.width);
        const std::int32_t y = std::int16_t(P(2) >> 16);
        services.ResupplyUnitsAtHex(x, y);
        break;
    }
    case 73: Post(CMD_SET_CONSCRIPTION, 0); break;
    case 91: services.QueueResearch(region, p0, 2); break;
    case 97: Post(CMD_SET_BUILD_SWITCH, P(1), 1); break;
    case 98: services.QueueResearch(region, p0, 1); break;
    case 102: Post(CMD_SET_COUNTER_BIT, p0); break;
    default: break;
    }
}

}  // namespace

// An unknown template ends the call with 1 before anything is touched. Otherwise the result is
// either fixed by the action or taken from byDefault, which is 0 for objectives and briefings and
// 1 for other items.
std::int32_t Region::RunNewsItemAction(NewsItem& item, std::int32_t action) {
    World& world = TheWorld();
    NewsTemplate* found = world.NewsTemplateById(item.templateId);
    if (!found) return 1;
    NewsTemplate& tmpl = *found;
    const Response r{*this, item, tmpl, TheNewsActionServices()};
    NewsActionServices& services = r.services;
    const std::int32_t byDefault = tmpl.IsObjectiveOrBriefing() ? 0 : 1;
    // Here 0 means that the parameter is not a region. Actions 55 and 56 do nothing when the first
    // is 0 but accept a second of 0.
    const std::uint32_t regionA = IsRegionKind(tmpl.paramKinds[0]) ? item.params[0] : 0;
    const std::uint32_t regionB = IsRegionKind(tmpl.paramKinds[1]) ? item.params[1] : 0;
    const std::uint32_t p0 = item.params[0];
    const std::uint32_t p1 = item.params[1];
    const std::uint32_t code = tmpl.actionCode;
    const char* attached = StrGet(item.attachedText);
    // The null test has to stand before the look at the first character. An empty text counts as
    // no offer, even when the template's text action is the offer one.
    const bool carriesOffer = tmpl.textAction == kOfferTextAction && attached && attached[0];

    switch (action) {
    case 1:
    case 18:
    case 29:
    case 59:
        r.RunSelectedResponse(code);
        // Action 59 differs from the other three by this extra command, posted after the
        // response's own.
        if (action == 59) r.Post(CMD_SET_SCENARIO_EVENT_FLAG, item.eventId, 1);
        item.newsFlags |= NewsItem::answeredFlag;
        return byDefault;
    case 2:
    case 30:
        // The flag sits on the template, not the item, so other items of the same template are
        // hidden too; RebuildNewsHexMarkers leaves them out of the marker grid.
        tmpl.optionFlags |= NewsTemplate::hiddenFlag;
        item.newsFlags |= NewsItem::answeredFlag;
        return 1;
    case 58: item.newsFlags |= NewsItem::answeredFlag; return 1;
    case 3:
    case 15: return 0;
    case 5: services.OpenDepartment(kDiplomacyDepartment, kRememberedSubTab); return 0;
    case 6:
        // The second parameter is an index into the table, not a department number: 2 opens
        // department 3. A value past the table opens nothing.
        if (p1 < std::size(kDepartmentsByChoice)) services.OpenDepartment(kDepartmentsByChoice[p1], 0);
        return byDefault;
    case 7:
        // The region is selected before the department opens, and without a valid region the
        // department stays closed.
        if (r.SelectRegionParam()) services.OpenDepartment(kDiplomacyDepartment, kRegionSubTab);
        return byDefault;
    case 8: r.Post(CMD_CANCEL_TREATY, p0, 1, 0); return byDefault;
    case 9:
        if (r.SelectRegionParam()) {
            services.OpenDepartment(kDiplomacyDepartment, kRememberedSubTab);
            services.OpenLayout(kDiplomacyLayout);
        }
        return 0;
    case 11: {
        // The seat's request word gains the bit of the action code; a code past the word's bits
        // (the data can hold one) asks for nothing.
        if (tmpl.reporterSeat < 2 || code == 0 || code >= 32) return byDefault;
        // Reporter seats 2 to 5 map to cabinet indices 0 to 3, and anything higher shares index 5:
        // seat 4 gives 2, seat 7 gives 5.
        std::int32_t seat = tmpl.reporterSeat - 2;
        if (seat > 3) seat = 5;
        // The command carries the whole word, so the bits already pending are merged in. With 1
        // pending and code 3, the mask is 1 | 8 = 9.
        const std::uint32_t mask = pendingState.cabinetSeats[seat].postRequests | (1u << code);
        r.Post(CMD_SET_RECORD_FLAGS, std::uint32_t(seat), mask);
        return byDefault;
    }
    case 12:
    case 57:
        if (carriesOffer) {
            GameCommand* command = r.Command(CMD_EXECUTE_OFFER);
            command->args[0] = p0;
            command->SetPayload(attached, std::uint32_t(std::strlen(attached) + 1));  // with its terminating zero
            services.PostCommand(command);
            // Auto-accept is keyed on the item's sender, whereas the command above takes its
            // region from the first parameter. An item without an offer changes neither.
            if (action == 57) SetAutoAcceptOffersFrom(*this, item.sender, true);
        }
        return byDefault;
    case 13:
        // This case does not test carriesOffer, so the text passed on can be null or empty.
        if (Region* proposer = r.RegionOf(p0))
            services.CreateNewsItem(*proposer, kOfferRefusedNews, p0, attached, slotIndex);
        return byDefault;
    case 14:
        // The reply item is set even when there is no offer to open, and before the pop-up, so it
        // is in place by the time the pop-up opens.
        services.SetReplyItem(item);
        if (carriesOffer) services.OpenDiplomacyPopup(item.sender, attached, 1);
        return 0;
    case 33:
        if (code == kPostingActionCode) {
            if (Region* target = r.RegionOf(p0)) services.PostNews(*target, std::uint8_t(p0), kProtestNews, slotIndex);
        }
        return byDefault;
    case 35: r.Post(CMD_CANCEL_TREATY, p0, p1, 1); return byDefault;
    case 36:
        r.Post(CMD_CANCEL_ALL_TREATIES, p0, 1, code);
        r.Post(CMD_CANCEL_TRADE_WITH, p0, 1, 0);
        return byDefault;
    case 39:
    case 40:
    case 41:
    case 42:
    // The index is not checked: the five case labels match the table's five entries, and a new
    // label needs a new entry. Action 41 gives index 2 and so department 3.
    case 43: services.OpenDepartment(kDepartmentsByChoice[action - 39], kRememberedSubTab); return 0;
    case 44:
        if (code == kPostingActionCode) services.PostNewsToAll(*this, kDenounceNews, slotIndex, p0);
        return byDefault;
    case 49: {
        std::uint32_t packed = 0;
        if (r.FirstOfKind(kHexKind, packed)) services.SelectAndCentreHex(packed);
        return 0;
    }
    case 50: {
        std::uint32_t id = 0;
        if (r.FirstOfKind(kUnitKind, id)) {
            if (Unit* unit = world.FindUnitById(id)) services.CentreMapOnUnit(*unit);
        }
        return 0;
    }
    case 51:
        // Sender 0 is treated as no sender, and an item from the region itself has no partner to
        // negotiate with.
        if (item.sender != 0 && item.sender != slotIndex) {
            if (Region* sender = r.RegionOf(item.sender)) {
                services.SelectRegion(item.sender);
                services.CentreMapOnCapital(*sender);
                services.OpenLayout(kDiplomacyLayout);
            }
        }
        return 0;
    case 55:
    case 56:
        if (regionA != 0) {
            // The shift is made signed before it is negated. Priority 20 gives 20 for action 55
            // and -20 for action 56, which travels in the unsigned argument as 0xFFFFFFEC.
            const std::int32_t shift = action == 55 ? std::int32_t(item.priority) : -std::int32_t(item.priority);
            r.Post(CMD_SHIFT_RELATIONS, regionA, regionB, std::uint32_t(shift));
        }
        return byDefault;
    default: return byDefault;
    }
}

// Writes the proposal in the text form that DiplomacyOffer::ReadText loads, with the peace treaty
// as the first entry of both the offered and the requested list. For other slot 7 and own slot 3
// the header line begins "7,3,0,3". The sides are already in place, so swap is 0.
void Region::OpenTreatyProposal(std::uint8_t otherSlot) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "DIPOFFER\n%d,%d,0,3,0,0,0,0,0\nITEMSOFFER\n%d,%d\n-1\n-1\n-1\n-1\n-1\n-1\nITEMSREQUEST\n%d,%d\n-1\n-1\n-1\n-1\n-1\n-1\n\n",
                  otherSlot, slotIndex, kPeaceTreaty, 1, kPeaceTreaty, 1);
    TheNewsActionServices().OpenDiplomacyPopup(otherSlot, text, 0);
}

void OpenDiplomacyPopup(std::int32_t slot, const char* text, std::uint32_t swap) {
    World& world = TheWorld();
    Region* region = slot >= 0 && slot < kRegionSlots ? world.RegionAtSlot(slot) : nullptr;
    // These checks precede the first change, so a bad slot or absent offers leave selection, map
    // and screens alone.
    if (!region || !world.offers) return;
    InterfaceState& ui = TheInterface();
    ui.selectedRegionSlot = slot;
    const bool local = slot == world.simulation.localSlot;
    // The local region is read from its pending state and other regions from their confirmed
    // state. A packed capital of 0 counts as none, and the map then stays where it is.
    const std::uint32_t capital = (local ? region->pendingState : region->confirmedState).PackedCapital();
    if (capital != 0) {
        world.simulation.SelectHex(std::uint16_t(capital & 0xFFFF), std::uint16_t(capital >> 16));
        MapView::CenterOnHex(capital);
    }
    ui.OpenDepartment(kDiplomacyDepartment, kRememberedSubTab);
    DiplomacyOffer& offer = world.offers[slot];
    // The slot's offer record is reused, so it is emptied before the new text is read into it.
    offer.Clear();
    offer.ReadText(text, swap);
    // These resets follow ReadText so that they hold whatever the text put into the same fields.
    StrFree(offer.message);
    offer.offerFlags &= ~DiplomacyOffer::atWarFlag;
    offer.state = 3;
    offer.sentDate = 0;
    offer.sentMinute = 0;
    // The layout opens last, once the offer it works on is filled.
    OpenHapAt(kDiplomacyLayout, 0x7fffffff, -1, -1, 0x7fffffff, 0);
}

// ---- Default services ----

void NewsActionServices::PostCommand(GameCommand* command) { GameCommand::Post(command); }
void NewsActionServices::OpenDepartment(std::int32_t department, std::int32_t subTab) {
    TheInterface().OpenDepartment(department, subTab);
}
void NewsActionServices::SelectRegion(std::int32_t slot) { TheInterface().selectedRegionSlot = slot; }
void NewsActionServices::CentreMapOnCapital(Region& region) { region.CentreMapOnCapital(); }
void NewsActionServices::OpenLayout(const char* name) { OpenHapAt(name, 0x7fffffff, -1, -1, 0x7fffffff, 0); }
void NewsActionServices::SelectAndCentreHex(std::uint32_t packedHex) {
    TheInterface().SelectHexPacked(packedHex);
    MapView::CenterOnHex(packedHex);
}
// The vt:: prefix is needed: inside the class the bare name finds this member, which would then
// call itself without end. The same goes for ResupplyUnitsAtHex and OpenDiplomacyPopup.
void NewsActionServices::CentreMapOnUnit(Unit& unit) { vt::CentreMapOnUnit(unit); }
void NewsActionServices::ResupplyUnitsAtHex(std::int32_t x, std::int32_t y) { vt::ResupplyUnitsAtHex(x, y); }
void NewsActionServices::QueueResearch(Region& region, std::uint32_t item, std::uint32_t kind) {
    region.QueueResearch(item, kind);
}
void NewsActionServices::SetReplyItem(NewsItem& item) { TheInterface().replyItem = &item; }
void NewsActionServices::OpenDiplomacyPopup(std::int32_t slot, const char* text, std::uint32_t swap) {
    vt::OpenDiplomacyPopup(slot, text, swap);
}
void NewsActionServices::CreateNewsItem(Region& recipient, std::uint32_t templateId, std::uint32_t sender,
                                        const char* text, std::uint32_t p1) {
    recipient.CreateNewsItem(0, templateId, sender, text, p1, 0, 0, 0, 0, 0, 0);
}
void NewsActionServices::PostNews(Region& recipient, std::uint8_t subjectSlot, std::uint32_t templateId,
                                  std::uint32_t p1) {
    recipient.PostNews(subjectSlot, templateId, nullptr, p1, 0, 0, 0, 0, 0, 0, 0);
}
void NewsActionServices::PostNewsToAll(Region& subject, std::uint32_t templateId, std::uint32_t p1, std::uint32_t p2) {
    subject.PostNewsToAll(templateId, templateId, templateId, templateId, p1, p2, 0, 0, 0, 0);
}

NewsActionServices& TheNewsActionServices() {
    // The acquire pairs with the release in the scope's constructor and destructor, so a thread
    // that sees the pointer also sees the object as it was when installed.
    NewsActionServices* services = g_services.load(std::memory_order_acquire);
    return services ? *services : DefaultServices();
}

// Keeps the pointer it replaces, so scopes can nest, provided they end in reverse order. The
// services object has to outlive the scope.
ScopedNewsActionServices::ScopedNewsActionServices(NewsActionServices& services)
    : previous_(g_services.exchange(&services, std::memory_order_acq_rel)) {}

// For the outermost scope the saved pointer is null, which brings the defaults back.
ScopedNewsActionServices::~ScopedNewsActionServices() { g_services.store(previous_, std::memory_order_release); }

}  // namespace vt
