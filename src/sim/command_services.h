// The actions of regions, hexes and units that game commands carry. The executor reaches every one
// of them through this table, so that a test can record what a command asked for: the pass, the
// arguments and the id a new object takes. The defaults call the real routines.
#pragma once

#include <cstdint>

namespace vt {

struct Region;
struct Hex;
struct Unit;
struct ResearchProject;

class CommandServices {
public:
    virtual ~CommandServices() = default;

    // ---- Region actions ----
    virtual void IssueBond(Region& region, bool confirmed, std::uint32_t bondId, std::uint32_t termMonths);
    virtual void RepayBond(Region& region, bool confirmed, std::uint32_t bondId);
    virtual void SetGovernmentType(Region& region, bool confirmed, std::uint32_t type);
    virtual void MoveCapital(Region& region, bool confirmed, std::uint32_t hexWord, std::uint32_t quiet);
    virtual void SetWorldOrganisationMember(Region& region, bool confirmed, std::uint32_t join);
    virtual void DeclareWar(Region& region, bool confirmed, std::uint32_t targetSlot, std::uint32_t a,
                            std::uint32_t b);
    virtual void ExecuteOffer(Region& region, std::uint32_t offerId, std::uint32_t proposerSlot, const char* text,
                              std::uint32_t confirmedFlag);
    virtual void SurrenderTo(Region& region, bool confirmed, std::uint32_t masterSlot, std::uint32_t a,
                             std::uint32_t b, std::uint32_t c, std::uint32_t d);
    virtual void CancelTreaty(Region& region, bool confirmed, std::uint32_t otherSlot, std::uint32_t treatyType,
                              std::uint32_t quiet);
    virtual void CancelAllTreatiesWith(Region& region, bool confirmed, std::uint32_t otherSlot,
                                       std::uint32_t quiet, std::uint32_t newsTemplateId);
    virtual void CancelTradeItemsWith(Region& region, bool confirmed, std::uint32_t otherSlot);
    virtual void MobilizeForWar(Region& region, bool confirmed, std::uint32_t a);
    virtual void ShiftRelations(Region& region, bool confirmed, std::uint32_t firstSlot, std::uint32_t secondSlot,
                                std::int32_t amount);
    virtual void SpawnClaimantUnitAtHex(Region& region, bool confirmed, std::uint32_t hexWord,
                                        std::uint32_t claimantSlot);
    virtual void CreateUnit(Region& region, bool confirmed, std::uint32_t id, std::uint32_t unitClass, float size,
                            std::uint32_t hexWord, std::uint32_t extra);
    virtual void CreateUnitWithCount(Region& region, bool confirmed, std::uint32_t id, std::uint32_t unitClass,
                                     std::int32_t count, std::uint32_t extra);
    virtual void DisbandUnit(Region& region, std::uint32_t unitId, std::int32_t a);
    virtual void AddResearchProject(Region& region, bool confirmed, std::uint32_t projectId, std::uint32_t kind,
                                    std::uint32_t item, std::uint32_t flags, float headStart);
    virtual void CancelResearchProject(Region& region, bool confirmed, std::uint32_t projectId, std::uint32_t a);
    virtual void SetResearchProjectFlags(ResearchProject& project, bool confirmed, std::uint32_t bits,
                                         std::uint32_t set);

    // ---- Government and colonies (the screens' decisions, made at the same minute everywhere) ----
    virtual void ChangeGovernment(Region& region, std::uint8_t newType, std::uint16_t leader, bool opinion,
                                  bool revolution, bool silent, bool breakFromMaster, bool takeHexes);
    virtual void HandOverClaimedHexes(Region& region, std::uint8_t target, bool keepRelations);
    virtual void ReassignColonies(Region& region, std::uint8_t heir);
    virtual void MakeColony(Region& master, std::uint8_t colony);
    virtual void ReleaseColony(Region& colony);

    // ---- Hexes and their facilities ----
    virtual void BuildFacility(Hex& hex, bool confirmed, std::uint32_t id, std::uint8_t regionSlot,
                               std::uint32_t unitClass, float size, std::uint32_t checkOnly, float initialSize,
                               std::uint32_t slot);
    virtual void BuildLink(Hex& hex, bool confirmed, std::uint32_t id, std::uint8_t regionSlot,
                           std::uint32_t linkClass, std::uint32_t direction, std::uint32_t unused,
                           float initialProgress);
    virtual void StandDownFacility(Hex& hex, bool confirmed, std::uint8_t regionSlot, std::uint32_t facilitySlot,
                                   std::uint32_t value);
    virtual void ActivateFacility(Hex& hex, bool confirmed, std::uint8_t regionSlot, std::uint32_t facilitySlot);
    virtual void SetFacilityInactive(Hex& hex, bool confirmed, std::uint8_t regionSlot, std::uint32_t facilitySlot,
                                     std::uint32_t state);
    virtual void SetFacilityRunning(Hex& hex, bool confirmed, std::uint8_t regionSlot, std::uint32_t facilitySlot,
                                    std::uint32_t value);
    virtual void SetFacilityHold(Hex& hex, bool confirmed, std::uint8_t regionSlot, std::uint32_t facilitySlot,
                                 std::uint32_t value);
    virtual void StandDownComplex(Hex& hex, bool confirmed);
    virtual void ResumeLinkConstruction(Hex& hex, bool confirmed);
    virtual void SetFacilityOrderFlag(Hex& hex, bool confirmed, std::uint32_t facilitySlot, std::uint32_t value);
    virtual void SetFacilityDestination(Hex& hex, bool confirmed, std::uint32_t facilitySlot, std::uint32_t hexWord);
    virtual void ChangeComplexLevel(Hex& hex, bool confirmed, std::uint32_t direction);
    virtual void SetHexName(Hex& hex, const char* text);

    // ---- Unit orders ----
    virtual void ActivateFromReserve(Unit& unit, bool confirmed);
    virtual void SetOrderFlags(Unit& unit, bool confirmed, std::uint32_t bits, std::uint32_t set);
    virtual void ResetSpeedFromOption(Unit& unit, bool confirmed);
    virtual void SetMissionTarget(Unit& unit, bool confirmed, std::uint32_t hexWord);
    virtual void SetMissionParameter(Unit& unit, bool confirmed, Unit* other);
    virtual void SetTargetUnit(Unit& unit, bool confirmed, Unit* target);
    virtual void SetOptionBits(Unit& unit, bool confirmed, std::uint32_t bits, std::uint32_t set);
    virtual void SetOption(Unit& unit, bool confirmed, std::uint32_t index, std::uint32_t value);
    virtual void SetMissionCount(Unit& unit, bool confirmed, std::uint32_t count);
    virtual void AddMissionCount(Unit& unit, bool confirmed, std::int32_t amount);
    virtual void SetMissionWord(Unit& unit, bool confirmed, std::uint32_t word);
    virtual void LoadMeet(Unit& unit, bool confirmed, std::uint32_t orderId, Unit* partner, std::uint8_t option6,
                          std::uint8_t missionCount, std::uint32_t targetHex, Unit* partnerAgain);
    virtual void SetTargetCategoryMask(Unit& unit, bool confirmed, std::uint32_t mask);
    virtual void SetSpeedPercent(Unit& unit, bool confirmed, std::int32_t percent);
    // The unit's queue entry waits no longer: the unit is updated at the next minute.
    virtual void MakeQueueEntryDue(Unit& unit);

    // ---- The interface ----
    // The game controller's mode (GameUiMode): the map editor lets commands act on anything.
    virtual std::uint32_t InterfaceMode();
};

CommandServices& TheCommandServices();

// Makes `services` current for the life of the object. Not for use while commands execute on
// other threads.
class ScopedCommandServices {
public:
    explicit ScopedCommandServices(CommandServices& services);
    ~ScopedCommandServices();
    ScopedCommandServices(const ScopedCommandServices&) = delete;
    ScopedCommandServices& operator=(const ScopedCommandServices&) = delete;

private:
    CommandServices* previous_;
};

// Sets the delay of the unit's queue entry (Unit::queueEntry) to 0 so that the unit scheduler takes
// it at the next minute; nothing for a unit without an entry (units: the unit queues).
void MakeUnitQueueEntryDue(Unit& unit);

}  // namespace vt
