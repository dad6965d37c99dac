// Finishing a load (World::FinishLoad, declared in world/world.h): the data files leave raw values
// (populations in millions, zeros for whatever a scenario leaves out, region ids where slots are
// needed, letters where masks are needed, unit references as stored keys); the finish turns them
// into a world the simulation can run. The steps live in finish_load.cpp (the order),
// finish_load_regions.cpp (regions and hexes) and finish_load_units.cpp (the unit passes).
//
// The finish calls services of subsystems built elsewhere (units, regions, the game screens)
// through LoadFinishServices: the game uses the defaults, which call those services by their own
// names; a test installs a recording double for the life of a ScopedLoadFinishServices.
#pragma once

#include <cstdint>

#include "regions/state_copy.h"
#include "world/record_heap.h"

namespace vt {

struct Hex;
struct Region;
struct RelationRecord;
struct Unit;
class World;

class LoadFinishServices {
public:
    virtual ~LoadFinishServices() = default;

    // The game controller's mode (kGameUiMapEditor, kGameUiMenus, kGameUiRunning).
    virtual std::uint32_t InterfaceMode();

    // Region::CreateUnit in the confirmed pass: a unit of the class for the region, entered into
    // the World's unit list; null when none is made.
    virtual Unit* CreateUnit(Region& owner, std::uint32_t id, std::uint32_t unitClass, float size,
                             std::uint32_t hexWord);
    virtual void GrantTech(Region& region, std::uint32_t tech);
    virtual void GrantTechsOfKnownDesigns(Region& region);
    virtual void ApplyRelationRecord(Region& region, const RelationRecord& record);
    // Region::SetTreaty in the confirmed copy, setting the treaty.
    virtual void SetTreaty(Region& region, std::uint32_t treatyType, std::uint8_t otherSlot, std::uint32_t a,
                           std::uint32_t b, std::uint32_t c);
    // Region::SurrenderTo in the confirmed pass with the further words 1, 0, 0, 0.
    virtual void SurrenderTo(Region& region, std::uint8_t masterSlot);
    virtual void ComputeSocialCosts(Region& region);
    virtual void ComputeBudget(Region& region, StateCopy copy);
    virtual const char* DisplayName(Region& region);

    virtual const char* UnitName(Unit& unit);
    // Unit::Destroy with the flag 1.
    virtual void DestroyUnit(Unit& unit);
    virtual Unit* FindLeastLoadedFacility(std::uint8_t regionSlot, std::int32_t kind, bool allowOthers);
    // Unit::Loadinto (transport, 0): a land unit left at sea boards its new transport.
    virtual void LoadInto(Unit& cargo, Unit& transport);
    // Hex::TransferFacilities to the new owner (further words 0, 0, 0).
    virtual void TransferFacilities(Hex& hex, std::uint8_t newOwnerSlot);
    virtual void RecountMailItems();
};

// The services in use: the defaults unless a ScopedLoadFinishServices is alive.
LoadFinishServices& TheLoadFinishServices();

class ScopedLoadFinishServices {
public:
    explicit ScopedLoadFinishServices(LoadFinishServices& services);
    ~ScopedLoadFinishServices();
    ScopedLoadFinishServices(const ScopedLoadFinishServices&) = delete;
    ScopedLoadFinishServices& operator=(const ScopedLoadFinishServices&) = delete;

private:
    LoadFinishServices* previous_;
};

// What a loaded world lacks that every game needs, as "no region in play", "no unit classes" or
// "no terrain types" (none with values of its own: names alone come from the localized texts);
// null when it has all three. A data file cut short or damaged can lose a whole table without any
// reader noticing (a region section, a TERRAIN section, everything after a NUL byte), and a game
// without one of these cannot be played: the launch refuses it.
const char* MissingGameTable(const World& world);

// ---- The availability letters of the regions (CVP keys worldavail and armsavail) ----
//
// The record fields hold masks only; the letters read from the data wait here until a new game's
// fix-up turns them into masks, so that a second read of the data (after a saved game) never takes
// a mask for a text.

// Takes over the texts read for `region` (a null text: the key was not given, keeping what was
// kept before).
void KeepAvailabilityLetters(const Region& region, StrRef worldLetters, StrRef armsLetters);
// The kept texts of `region` ("" when none).
const char* KeptWorldLetters(const Region& region);
const char* KeptArmsLetters(const Region& region);
// Forgets what was kept for one region, or for every region.
void ForgetAvailabilityLetters(const Region& region);
void ForgetAvailabilityLetters();

// The bits of a letters text: all ones with a '*' anywhere; else bit ((c - 64) mod 32) for each
// leading character c of code 64 or more (lower case shares the bits of upper case); 0 for none.
// A unit class takes these bits as they are.
std::uint32_t AvailabilityLetterBits(const char* letters);
// A region's mask of a letters text: its bits, where none becomes 1.
std::uint32_t AvailabilityMask(const char* letters);
// The first letter as 0..27 ('@' 0, 'A' 1, ...).
std::uint8_t AvailabilityLetter(const char* letters);

}  // namespace vt
