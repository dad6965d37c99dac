/*
 * Carries each action that a game command asks of a region, hex, unit or research project to the
 * routine that performs it. The default methods keep no state and hand their arguments on
 * unchanged, so any checking is left to the routine called. Callers get the table from
 * TheCommandServices, which reads one process-wide slot: null there means the built-in defaults,
 * anything else is a table put in by a ScopedCommandServices. As the methods are virtual, a
 * replacement can override some actions and inherit the real ones for the rest.
 */
#include "sim/command_services.h"

#include <atomic>

#include "regions/news_services.h"
#include "regions/region.h"
#include "regions/research.h"
#include "screens/interface_state.h"
#include "units/unit.h"
#include "world/hex.h"

namespace vt {

namespace {

// Holds the one pointer that TheCommandServices reads and ScopedCommandServices swaps. Keeping it
// inside a function means it exists by the time of first use, even when that comes from another
// file's static initialiser.
std::atomic<CommandServices*>& CurrentServicesSlot() {
    // Null is a meaningful value here: no replacement is installed, and lookups fall back to the
    // defaults.
    static std::atomic<CommandServices*> slot{nullptr};
    return slot;
}

}  // namespace

// ---- Region actions ----

void CommandServices::IssueBond(Region& r, bool confirmed, std::uint32_t bondId, std::uint32_t termMonths) {
    // The bond's id comes from the caller and none is allocated here, so an override sees the very
    // id the new bond is to take.
    r.IssueBond(confirmed, bondId, termMonths);
}
// The pass goes on untouched, here and in the other methods that take `confirmed`. An override
// that forwards to the real routine has to hand on the same value, or the action runs for the
// wrong pass.
void CommandServices::RepayBond(Region& r, bool confirmed, std::uint32_t bondId) { r.RepayBond(confirmed, bondId); }
void CommandServices::SetGovernmentType(Region& r, bool confirmed, std::uint32_t type) {
    r.SetGovernmentType(confirmed, type);
}
void CommandServices::MoveCapital(Region& r, bool confirmed, std::uint32_t hexWord, std::uint32_t quiet) {
    r.MoveCapital(confirmed, hexWord, quiet);
}
void CommandServices::SetWorldOrganisationMember(Region& r, bool confirmed, std::uint32_t join) {
    r.SetWorldOrganisationMember(confirmed, join);
}
void CommandServices::DeclareWar(Region& r, bool confirmed, std::uint32_t targetSlot, std::uint32_t a,
                                 std::uint32_t b) {
    r.DeclareWar(confirmed, targetSlot, a, b);
}
// Unlike its neighbours this one takes no leading bool: `confirmedFlag` comes last and as an
// integer. The text is passed as a bare pointer and not copied here, so an override that keeps it
// for later must make its own copy.
void CommandServices::ExecuteOffer(Region& r, std::uint32_t offerId, std::uint32_t proposerSlot, const char* text,
                                   std::uint32_t confirmedFlag) {
    r.ExecuteOffer(offerId, proposerSlot, text, confirmedFlag);
}
void CommandServices::SurrenderTo(Region& r, bool confirmed, std::uint32_t masterSlot, std::uint32_t a,
                                  std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    r.SurrenderTo(confirmed, masterSlot, a, b, c, d);
}
void CommandServices::CancelTreaty(Region& r, bool confirmed, std::uint32_t otherSlot, std::uint32_t treatyType,
                                   std::uint32_t quiet) {
    r.CancelTreaty(confirmed, otherSlot, treatyType, quiet);
}
void CommandServices::CancelAllTreatiesWith(Region& r, bool confirmed, std::uint32_t otherSlot, std::uint32_t quiet,
                                            std::uint32_t newsTemplateId) {
    r.CancelAllTreatiesWith(confirmed, otherSlot, quiet, newsTemplateId);
}
void CommandServices::CancelTradeItemsWith(Region& r, bool confirmed, std::uint32_t otherSlot) {
    r.CancelTradeItemsWith(confirmed, otherSlot);
}
void CommandServices::MobilizeForWar(Region& r, bool confirmed, std::uint32_t a) { r.MobilizeForWar(confirmed, a); }
// The amount is signed and keeps its sign on the way through. The two slots have the same type, so
// the compiler does not notice if a caller swaps them.
void CommandServices::ShiftRelations(Region& r, bool confirmed, std::uint32_t firstSlot, std::uint32_t secondSlot,
                                     std::int32_t amount) {
    r.ShiftRelations(confirmed, firstSlot, secondSlot, amount);
}
void CommandServices::SpawnClaimantUnitAtHex(Region& r, bool confirmed, std::uint32_t hexWord,
                                             std::uint32_t claimantSlot) {
    r.SpawnClaimantUnitAtHex(confirmed, hexWord, claimantSlot);
}
// Size is a float here and a hex word follows it, whereas CreateUnitWithCount takes a whole count
// in that position and no hex. Mixing the two up still compiles: a size of 2.5 passed as a count
// arrives as 2.
void CommandServices::CreateUnit(Region& r, bool confirmed, std::uint32_t id, std::uint32_t unitClass, float size,
                                 std::uint32_t hexWord, std::uint32_t extra) {
    r.CreateUnit(confirmed, id, unitClass, size, hexWord, extra);
}
void CommandServices::CreateUnitWithCount(Region& r, bool confirmed, std::uint32_t id, std::uint32_t unitClass,
                                          std::int32_t count, std::uint32_t extra) {
    r.CreateUnitWithCount(confirmed, id, unitClass, count, extra);
}
void CommandServices::DisbandUnit(Region& r, std::uint32_t unitId, std::int32_t a) { r.DisbandUnit(unitId, a); }
void CommandServices::AddResearchProject(Region& r, bool confirmed, std::uint32_t projectId, std::uint32_t kind,
                                         std::uint32_t item, std::uint32_t flags, float headStart) {
    r.AddResearchProject(confirmed, projectId, kind, item, flags, headStart);
}
void CommandServices::CancelResearchProject(Region& r, bool confirmed, std::uint32_t projectId, std::uint32_t a) {
    r.CancelResearchProject(confirmed, projectId, a);
}
// The receiver is the project itself and not its region, so the caller must have found the project
// record before it can make this call.
void CommandServices::SetResearchProjectFlags(ResearchProject& p, bool confirmed, std::uint32_t bits,
                                              std::uint32_t set) {
    p.SetFlags(confirmed, bits, set);
}

// ---- Government and colonies ----

void CommandServices::ChangeGovernment(Region& r, std::uint8_t newType, std::uint16_t leader, bool opinion,
                                       bool revolution, bool silent, bool breakFromMaster, bool takeHexes) {
    r.ChangeGovernment(newType, leader, opinion, revolution, silent, breakFromMaster, takeHexes);
}
void CommandServices::HandOverClaimedHexes(Region& r, std::uint8_t target, bool keepRelations) {
    r.HandOverClaimedHexes(target, keepRelations);
}
void CommandServices::ReassignColonies(Region& r, std::uint8_t heir) { r.ReassignColonies(heir); }
// The receiver is the master and the colony is given by slot. ReleaseColony is the other way
// round: it is called on the colony and names no master.
void CommandServices::MakeColony(Region& master, std::uint8_t colony) { master.MakeColony(colony); }
void CommandServices::ReleaseColony(Region& colony) { colony.ReleaseColony(); }

// ---- Hexes and their facilities ----

void CommandServices::BuildFacility(Hex& h, bool confirmed, std::uint32_t id, std::uint8_t regionSlot,
                                    std::uint32_t unitClass, float size, std::uint32_t checkOnly, float initialSize,
                                    std::uint32_t slot) {
    h.BuildFacility(confirmed, id, regionSlot, unitClass, size, checkOnly, initialSize, slot);
}
// The `unused` argument is forwarded like the others, so an override receives the full argument
// list of the command.
void CommandServices::BuildLink(Hex& h, bool confirmed, std::uint32_t id, std::uint8_t regionSlot,
                                std::uint32_t linkClass, std::uint32_t direction, std::uint32_t unused,
                                float initialProgress) {
    h.BuildLink(confirmed, id, regionSlot, linkClass, direction, unused, initialProgress);
}
void CommandServices::StandDownFacility(Hex& h, bool confirmed, std::uint8_t regionSlot, std::uint32_t facilitySlot,
                                        std::uint32_t value) {
    h.StandDownFacility(confirmed, regionSlot, facilitySlot, value);
}
void CommandServices::ActivateFacility(Hex& h, bool confirmed, std::uint8_t regionSlot, std::uint32_t facilitySlot) {
    h.ActivateFacility(confirmed, regionSlot, facilitySlot);
}
void CommandServices::SetFacilityInactive(Hex& h, bool confirmed, std::uint8_t regionSlot,
                                          std::uint32_t facilitySlot, std::uint32_t state) {
    h.SetFacilityInactive(confirmed, regionSlot, facilitySlot, state);
}
void CommandServices::SetFacilityRunning(Hex& h, bool confirmed, std::uint8_t regionSlot, std::uint32_t facilitySlot,
                                         std::uint32_t value) {
    h.SetFacilityRunning(confirmed, regionSlot, facilitySlot, value);
}
void CommandServices::SetFacilityHold(Hex& h, bool confirmed, std::uint8_t regionSlot, std::uint32_t facilitySlot,
                                      std::uint32_t value) {
    h.SetFacilityHold(confirmed, regionSlot, facilitySlot, value);
}
void CommandServices::StandDownComplex(Hex& h, bool confirmed) { h.StandDownComplex(confirmed); }
void CommandServices::ResumeLinkConstruction(Hex& h, bool confirmed) { h.ResumeLinkConstruction(confirmed); }
// From here on the facility methods take no region slot: the hex and the facility slot are all
// that identify the target.
void CommandServices::SetFacilityOrderFlag(Hex& h, bool confirmed, std::uint32_t facilitySlot, std::uint32_t value) {
    h.SetFacilityOrderFlag(confirmed, facilitySlot, value);
}
void CommandServices::SetFacilityDestination(Hex& h, bool confirmed, std::uint32_t facilitySlot,
                                             std::uint32_t hexWord) {
    h.SetFacilityDestination(confirmed, facilitySlot, hexWord);
}
void CommandServices::ChangeComplexLevel(Hex& h, bool confirmed, std::uint32_t direction) {
    h.ChangeComplexLevel(confirmed, direction);
}
// No pass is given, and the pointer is handed on as it is; the text must stay valid at least until
// the call returns.
void CommandServices::SetHexName(Hex& h, const char* text) { h.SetName(text); }

// ---- Unit orders ----

void CommandServices::ActivateFromReserve(Unit& u, bool confirmed) { u.ActivateFromReserve(confirmed); }
void CommandServices::SetOrderFlags(Unit& u, bool confirmed, std::uint32_t bits, std::uint32_t set) {
    u.SetOrderFlags(confirmed, bits, set);
}
void CommandServices::ResetSpeedFromOption(Unit& u, bool confirmed) { u.ResetSpeedFromOption(confirmed); }
void CommandServices::SetMissionTarget(Unit& u, bool confirmed, std::uint32_t hexWord) {
    u.SetMissionTarget(confirmed, hexWord);
}
// The other unit is a pointer and is not tested for null here. SetTargetUnit and LoadMeet pass
// their unit pointers on in the same way.
void CommandServices::SetMissionParameter(Unit& u, bool confirmed, Unit* other) {
    u.SetMissionParameter(confirmed, other);
}
void CommandServices::SetTargetUnit(Unit& u, bool confirmed, Unit* target) { u.SetTargetUnit(confirmed, target); }
void CommandServices::SetOptionBits(Unit& u, bool confirmed, std::uint32_t bits, std::uint32_t set) {
    u.SetOptionBits(confirmed, bits, set);
}
void CommandServices::SetOption(Unit& u, bool confirmed, std::uint32_t index, std::uint32_t value) {
    u.SetOption(confirmed, index, value);
}
void CommandServices::SetMissionCount(Unit& u, bool confirmed, std::uint32_t count) {
    u.SetMissionCount(confirmed, count);
}
// The amount is signed, unlike the count in SetMissionCount, so -1 reaches the unit as -1 and not
// as a huge unsigned number.
void CommandServices::AddMissionCount(Unit& u, bool confirmed, std::int32_t amount) {
    u.AddMissionCount(confirmed, amount);
}
void CommandServices::SetMissionWord(Unit& u, bool confirmed, std::uint32_t word) { u.SetMissionWord(confirmed, word); }
// The partner is passed twice, as `partner` and as `partnerAgain`. Both go through without being
// compared, so an override can record each one separately.
void CommandServices::LoadMeet(Unit& u, bool confirmed, std::uint32_t orderId, Unit* partner, std::uint8_t option6,
                               std::uint8_t missionCount, std::uint32_t targetHex, Unit* partnerAgain) {
    u.LoadMeet(confirmed, orderId, partner, option6, missionCount, targetHex, partnerAgain);
}
void CommandServices::SetTargetCategoryMask(Unit& u, bool confirmed, std::uint32_t mask) {
    u.SetTargetCategoryMask(confirmed, mask);
}
void CommandServices::SetSpeedPercent(Unit& u, bool confirmed, std::int32_t percent) {
    u.SetSpeedPercent(confirmed, percent);
}
// This calls a free function and not a method of the unit. It takes no pass, as it concerns the
// unit's place in the scheduler's queue.
void CommandServices::MakeQueueEntryDue(Unit& u) { MakeUnitQueueEntryDue(u); }

// ---- The interface ----

std::uint32_t CommandServices::InterfaceMode() { return GameUiMode(); }

// ---- The current table ----

CommandServices& TheCommandServices() {
    // Allocated once on first use and never deleted, so code that runs during static destruction
    // can still call the defaults.
    static CommandServices* defaults = new CommandServices;  // lives until the very end
    // The acquire load pairs with the releasing writes in ScopedCommandServices: a thread that
    // sees a new pointer also sees the table it points to fully built.
    CommandServices* services = CurrentServicesSlot().load(std::memory_order_acquire);
    return services ? *services : *defaults;
}

// The exchange installs the new table and fetches the old pointer in one step. The table is not
// owned and must outlive this object.
ScopedCommandServices::ScopedCommandServices(CommandServices& services)
    : previous_(CurrentServicesSlot().exchange(&services, std::memory_order_acq_rel)) {}

// Puts back what was current before, so scopes nest if they end in reverse order. With A installed
// and then B, the slot goes null, A, B, then back to A and to null, which brings the defaults
// back.
ScopedCommandServices::~ScopedCommandServices() { CurrentServicesSlot().store(previous_, std::memory_order_release); }

}  // namespace vt
