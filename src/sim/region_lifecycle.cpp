/*
 * Default implementations of the calls by which a region's changes of life reach diplomacy, chat,
 * window messages, hexes and units, mostly one forwarded call with its fixed arguments filled in.
 * Callers fetch the current table through TheRegionLifecycleServices, which reads one file-wide
 * pointer. That pointer starts at the defaults, and a scoped object swaps in another table and
 * puts the former one back when it ends.
 */
#include "sim/region_lifecycle.h"

#include "regions/news_services.h"
#include "regions/region.h"
#include "regions/two_copy.h"
#include "sim/diplomacy.h"
#include "shell/chat_line.h"
#include "shell/window_messages.h"
#include "screens/interface_state.h"
#include "sim/hex_scan.h"
#include "sim/transport.h"
#include "units/unit.h"
#include "world/hex.h"
#include "world/record_heap.h"
#include "world/world.h"

namespace vt {

namespace {

RegionLifecycleServices& DefaultServices() {
    static RegionLifecycleServices services;
    return services;
}

RegionLifecycleServices* g_services = &DefaultServices();

}  // namespace

void RegionLifecycleServices::SpreadWorldOpinion(Region& region, float amount, const float (&weights)[6]) {
    region.SpreadWorldOpinion(amount, weights[0], weights[1], weights[2], weights[3], weights[4], weights[5]);
}

void RegionLifecycleServices::CancelAllTreatiesWith(Region& region, std::uint8_t otherSlot,
                                                    std::uint32_t newsTemplateId) {
    // The cancellation changes the confirmed copy first, so that the refresh after it works from
    // the new state.
    CancelAllTreatiesWithoutCount(region, true, otherSlot, 1, newsTemplateId);
    RefreshPendingStateIfSettled(region);
}

void RegionLifecycleServices::CancelTradeItemsWith(Region& region, std::uint8_t otherSlot) {
    CancelTradeItemsWithoutCount(region, true, otherSlot);
    RefreshPendingStateIfSettled(region);
}

void RegionLifecycleServices::SetTreaty(Region& region, bool confirmed, std::uint32_t treatyType, bool on,
                                        std::uint8_t otherSlot) {
    region.SetTreaty(confirmed, treatyType, on ? 1 : 0, otherSlot, 0, 0, 0);
}

void RegionLifecycleServices::ChooseLeaders(Region& region) { region.ChooseLeaders(0); }

const char* RegionLifecycleServices::GetDisplayName(Region& region) { return region.GetDisplayName(0); }

void RegionLifecycleServices::SendChatToLocalPlayer(const char* text) {
    // A mask of 0 addresses the sender alone: this machine's player.
    ChatLine* line = NewRecord<ChatLine>(std::uint32_t(TheNetStage().localSlot), 0u, text);
    // Without a record for the line the message is dropped, and the caller is not told.
    if (!line) return;
    line->Send();
    ChatLine::Destroy(line);
}

void RegionLifecycleServices::PostGameEvent(std::uint32_t code) { PostWindowMessage(kWmGameEvent, code, 0); }
// A free function, so it can be handed over as a plain function pointer; an installed table's
// PostGameEvent still receives the code.
void PostLifecycleGameEvent(std::uint32_t code) { TheRegionLifecycleServices().PostGameEvent(code); }

void RegionLifecycleServices::SelectRegion(std::uint8_t slot) { TheInterface().selectedRegionSlot = slot; }

// The vt:: is needed: the bare name would find this member first and call itself without end.
bool RegionLifecycleServices::IsNetworkGame() { return vt::IsNetworkGame(); }

void RegionLifecycleServices::CaptureHex(Hex& hex, std::uint8_t newOwnerSlot) {
    hex.Capture(newOwnerSlot, 0, kCaptureAnyRelation, 0, 1, 1);
}

void RegionLifecycleServices::TransferFacilities(Hex& hex, std::uint8_t newOwnerSlot) {
    hex.TransferFacilities(newOwnerSlot, 0, 0, 0);
}

// With an activationFlag of 1 this makes the same call as CaptureHex.
void RegionLifecycleServices::HandOverHex(Hex& hex, std::uint8_t newOwnerSlot, std::uint32_t activationFlag) {
    hex.Capture(newOwnerSlot, 0, kCaptureAnyRelation, 0, 1, activationFlag);
}

void RegionLifecycleServices::MergeHex(Hex& hex, std::uint8_t newOwnerSlot, std::uint32_t claimFollows) {
    hex.TransferFacilities(newOwnerSlot, claimFollows, 0, 0);
}

void RegionLifecycleServices::DestroyUnit(Unit& unit) { unit.Destroy(1); }

void RegionLifecycleServices::ChangeUnitOwner(Unit& unit, std::uint8_t newOwnerSlot, std::uint8_t heirSlot) {
    unit.ChangeOwner(newOwnerSlot, heirSlot, 0);
}

void SpreadOpinion(Region& region, float amount, float w0, float w1, float w2, float w3, float w4, float w5) {
    // The order must match the default SpreadWorldOpinion, which unpacks weights[0] to weights[5]
    // by position.
    const float weights[6] = {w0, w1, w2, w3, w4, w5};
    TheRegionLifecycleServices().SpreadWorldOpinion(region, amount, weights);
}

RegionLifecycleServices& TheRegionLifecycleServices() { return *g_services; }

// Only the address is kept, so the table must outlive this object. The old pointer is saved before
// the body overwrites it.
ScopedRegionLifecycleServices::ScopedRegionLifecycleServices(RegionLifecycleServices& services)
    : previous_(g_services) {
    g_services = &services;
}

// Nested scopes must end in reverse order. If A, then B are installed and A ends first, B's end
// would bring A's table back after its scope is over.
ScopedRegionLifecycleServices::~ScopedRegionLifecycleServices() { g_services = previous_; }

}  // namespace vt
