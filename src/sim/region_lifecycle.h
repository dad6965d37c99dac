// The services that a region's changes of life call on other subsystems: the government change
// (sim/government_change.cpp), survival and elimination (sim/survival.cpp), activation and
// colonies (sim/colonies.cpp). The routines themselves are Region members (regions/region.h)
// and call one another directly; what they ask of diplomacy, news, hexes and units goes through
// this one table, so that a test can record it.
#pragma once

#include <algorithm>
#include <cstdint>

#include "regions/region.h"
#include "world/world.h"

namespace vt {

struct Hex;
struct Unit;

// Government types the routines set.
inline constexpr std::uint8_t kGovIndependent = 1;  // independence and revival; holds elections
inline constexpr std::uint8_t kGovRevolutionary = 4;
inline constexpr std::uint8_t kGovColony = 6;
inline constexpr std::uint8_t kGovDefunct = 7;

// Treaty types the routines set (numbers of the data's treaty table). Types 84 and 90
// (kTreatyHighRelation, kTreatyFairRelation of regions/region_state.h) outlive a revolution.
inline constexpr std::uint32_t kTreatyAlliance = 1;
inline constexpr std::uint32_t kTreatyWithEverybody = 15;  // held by regions with kRegionUniversalTreaty

class RegionLifecycleServices {
public:
    virtual ~RegionLifecycleServices() = default;

    // ---- Diplomacy ----
    // Region::SpreadWorldOpinion with the amount and the six weights.
    virtual void SpreadWorldOpinion(Region& region, float amount, const float (&weights)[6]);
    // The cancellation of Region::CancelAllTreatiesWith in the confirmed copy, without a count of
    // its own; the pending copy follows when none of the region's changes is outstanding. News
    // template 0 cancels quietly.
    virtual void CancelAllTreatiesWith(Region& region, std::uint8_t otherSlot, std::uint32_t newsTemplateId);
    // The same for Region::CancelTradeItemsWith.
    virtual void CancelTradeItemsWith(Region& region, std::uint8_t otherSlot);
    // Region::SetTreaty: sets (`on`) or clears one treaty type with the other region in a copy
    // (no count; the confirmed pass mirrors the changed sets into the pending copy).
    virtual void SetTreaty(Region& region, bool confirmed, std::uint32_t treatyType, bool on, std::uint8_t otherSlot);
    // Region::ChooseLeaders(0): a new head of state.
    virtual void ChooseLeaders(Region& region);

    // Region::GetDisplayName(0).
    virtual const char* GetDisplayName(Region& region);
    // A chat line addressed to this machine's player only (ChatLine::Send).
    virtual void SendChatToLocalPlayer(const char* text);
    // WM_APP+2 with the code (96 the player decides about a defeated region, 98 lost, 99 won).
    virtual void PostGameEvent(std::uint32_t code);
    // The interface's selected region (the region the code-96 decision is about).
    virtual void SelectRegion(std::uint8_t slot);
    virtual bool IsNetworkGame();

    // ---- Hexes and units ----
    // Hex::Capture for the new owner under any relation (kCaptureAnyRelation), no unit, further
    // words 0, 1, 1.
    virtual void CaptureHex(Hex& hex, std::uint8_t newOwnerSlot);
    // Hex::TransferFacilities: the hex passes to the new owner with its facilities.
    virtual void TransferFacilities(Hex& hex, std::uint8_t newOwnerSlot);
    // A surrender's hand-over of one hex: Hex::Capture for the new owner under any relation, no
    // spread, as a hand-over, with `activationFlag` as its last word.
    virtual void HandOverHex(Hex& hex, std::uint8_t newOwnerSlot, std::uint32_t activationFlag);
    // A merge's hand-over of one hex: Hex::TransferFacilities with `claimFollows`.
    virtual void MergeHex(Hex& hex, std::uint8_t newOwnerSlot, std::uint32_t claimFollows);
    // Unit::Destroy(1).
    virtual void DestroyUnit(Unit& unit);
    // Unit::ChangeOwner to the new owner, with the heir of the disposal.
    virtual void ChangeUnitOwner(Unit& unit, std::uint8_t newOwnerSlot, std::uint8_t heirSlot);
};

// ---- Helpers the routines share ----

// Every other region with a record in play (type not 0), slots 1..regionCount in slot order.
template <class Visit>
void ForEachOtherRegion(const Region& self, Visit visit) {
    const World& world = TheWorld();
    const int last = std::min(world.simulation.regionCount, kRegionSlots - 1);
    for (int slot = 1; slot <= last; ++slot) {
        Region* other = world.RegionAtSlot(slot);
        if (!other || other == &self || other->regionType == kRegionEmpty) continue;
        visit(*other);
    }
}

// A leader index the people table holds; anything else (from scenario data) stands for none (0).
std::uint16_t KnownLeader(std::uint16_t leader);
// The region's new head of state: the person `leader` (a known index), who then holds every
// region's bit, or one chosen from the people of the world for 0.
void InstallHeadOfState(Region& region, std::uint16_t leader);

// A world-opinion event through the services table, the six weights given one by one.
void SpreadOpinion(Region& region, float amount, float w0, float w1, float w2, float w3, float w4, float w5);

// The table in use: the defaults unless a ScopedRegionLifecycleServices is alive.
RegionLifecycleServices& TheRegionLifecycleServices();
// The game's end event through the table in use (the poster EndTheGame takes).
void PostLifecycleGameEvent(std::uint32_t code);

// Makes `services` current for the life of the object; the previous table returns after.
class ScopedRegionLifecycleServices {
public:
    explicit ScopedRegionLifecycleServices(RegionLifecycleServices& services);
    ~ScopedRegionLifecycleServices();
    ScopedRegionLifecycleServices(const ScopedRegionLifecycleServices&) = delete;
    ScopedRegionLifecycleServices& operator=(const ScopedRegionLifecycleServices&) = delete;

private:
    RegionLifecycleServices* previous_;
};

}  // namespace vt
