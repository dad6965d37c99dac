// Diplomacy between regions: treaties, war and peace, world opinion and relations, attacks and
// claims, and the access sets that say whose hexes a region's units may enter. The routines are
// Region members (regions/region.h); they post news through the one news seam, and what they ask
// of the world DEFCON, command posting and unit building goes through DiplomacyServices, so that
// a test can record it.
//
// Change counts: of these routines only the command handlers count (Region::DeclareWar,
// CancelTreaty, CancelAllTreatiesWith, CancelTradeItemsWith): +1 before the pending pass, -1 with
// the refresh at 0 after the confirmed pass, whatever either pass found to do, so that the two
// passes of one command always balance. The routines they call inside (SetTreaty, EndWarWith, the
// target's answer, the other side's cancellations) never count; a region that only the confirmed
// pass changed gets the refresh when none of its own changes is outstanding.
#pragma once

#include <cstdint>

#include "sim/region_lifecycle.h"

namespace vt {

struct Hex;
struct Region;
struct RegionState;

// News templates the diplomacy raises.
inline constexpr std::uint32_t kNewsAllianceSigned = 301;
inline constexpr std::uint32_t kNewsAllianceLocalEmail = 929;
inline constexpr std::uint32_t kNewsTreatyCancelled = 149;
inline constexpr std::uint32_t kNewsTreatyCancelledByOther = 276;
inline constexpr std::uint32_t kNewsTreatyCancelledOwn = 275;
inline constexpr std::uint32_t kNewsTiesCutNotice = 246;
inline constexpr std::uint32_t kNewsTiesCut = 248;
inline constexpr std::uint32_t kNewsPeace = 300;

// Treaty types with a fixed meaning.
inline constexpr std::uint32_t kTreatyTypeAlliance = 1;
inline constexpr std::uint32_t kTreatyTypeTruce = 3;
inline constexpr std::uint32_t kTreatyTypePeace = 4;
inline constexpr std::uint32_t kTreatyTypeFriend = 10;
inline constexpr std::uint32_t kTreatyTypeNonAggression = 12;
inline constexpr std::uint32_t kTreatyTypeLandAccess = 13;
inline constexpr std::uint32_t kTreatyTypeSeaAccess = 15;
inline constexpr std::uint32_t kTreatyTypeSharedSight = 30;

class DiplomacyServices {
public:
    virtual ~DiplomacyServices() = default;

    // Simulation::UpdateWorldDefcon.
    virtual void UpdateWorldDefcon(std::int32_t level);
    // True when this machine runs the region in the slot (its own, in single player any, on the
    // host those no human leads): only then does it post the region's own commands.
    virtual bool RunsHere(std::uint8_t slot);
    // Posts command 0xB1 for the region in `issuerSlot` against `targetSlot` (GameCommand::Post).
    virtual void PostDeclareWar(std::uint8_t issuerSlot, std::uint8_t targetSlot);
    // True in a running game (not in the map editor): cities then count the people their region
    // holds outside the hex words.
    virtual bool InRunningGame();
    // Region::BuildAndPlaceUnits(class, 1, hex, 0, 0, null, 1): one claimant unit at the hex.
    virtual void BuildClaimantUnit(Region& claimant, std::uint32_t classId, std::uint32_t hexWord);
};

// The table in use: the defaults unless a ScopedDiplomacyServices is alive.
DiplomacyServices& TheDiplomacyServices();

class ScopedDiplomacyServices {
public:
    explicit ScopedDiplomacyServices(DiplomacyServices& services);
    ~ScopedDiplomacyServices();
    ScopedDiplomacyServices(const ScopedDiplomacyServices&) = delete;
    ScopedDiplomacyServices& operator=(const ScopedDiplomacyServices&) = delete;

private:
    DiplomacyServices* previous_;
};

// ---- Shared by the routines ----

// The region record in `slot` when it is in the world's slots 1..regionCount with a record of a
// type other than 0 (a defunct region counts); null otherwise. Every slot a command or a caller
// names is checked through it.
Region* RegionInPlayAt(std::uint32_t slot);

// Without a war against a region in play, the DEFCON of the pass's copy comes down to 3 at most;
// in the confirmed pass a sphere leader's level goes to the world DEFCON (and, with
// `mirrorPending`, the pending copy takes the confirmed level).
void EaseDefconWithoutWar(Region& region, bool confirmed, bool mirrorPending);

// Every live region (in play, not defunct) other than `self`, slots 1..regionCount in order.
template <class Visit>
void ForEachLiveOther(const Region& self, Visit visit) {
    ForEachOtherRegion(self, [&](Region& other) {
        if (other.IsLive()) visit(other);
    });
}

// Bit `slot` is at war in the state copy, and neither truce holds it.
void MarkAtWar(RegionState& state, std::uint8_t slot);

// A relation, grievance or rating read from a file may be NaN; it counts as 0.
inline float FiniteOrZero(float value) { return value == value ? value : 0.0f; }

// The hex a packed position names, its column wrapped onto the map (the packed word is rewritten
// with it); null when there is no map or the row lies off it.
Hex* HexAtPacked(std::uint32_t& packed);

// The cancellations without a count of their own: for the routines that call them inside a
// command (the declaration of war, third regions taking sides) and for the region life-cycle
// routines, which add the refresh of a settled region themselves.
void CancelAllTreatiesWithoutCount(Region& region, bool confirmed, std::uint8_t otherSlot, std::uint32_t announce,
                                   std::uint32_t newsTemplateId);
void CancelTradeItemsWithoutCount(Region& region, bool confirmed, std::uint8_t otherSlot);
void CancelTreatyWithoutCount(Region& region, bool confirmed, std::uint8_t otherSlot, std::uint32_t type,
                              std::uint32_t byOther);

// Whether the game's second rule word has `bit`; and the interface's note that the screens changed.
bool Rule2(std::uint32_t bit);
void RefreshScreens();

}  // namespace vt
