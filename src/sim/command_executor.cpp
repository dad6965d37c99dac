#include "sim/command_executor.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/log.h"
#include "regions/budget.h"
#include "regions/news_services.h"
#include "regions/offer_text.h"
#include "regions/region.h"
#include "regions/research.h"
#include "regions/slot_set.h"
#include "regions/trade_item.h"
#include "regions/two_copy.h"
#include "shell/player_slot.h"
#include "sim/command_ownership.h"
#include "sim/command_services.h"
#include "sim/game_end.h"
#include "sim/link_step.h"
#include "sim/region_lifecycle.h"
#include "sim/scenario_event.h"
#include "sim/transport.h"
#include "sim/unit_order_commands.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt {

namespace {

const std::uint32_t* Args(const CommandContext& c) { return c.command.args; }
std::int32_t Signed(std::uint32_t word) { return static_cast<std::int32_t>(word); }

CommandServices& Services() { return TheCommandServices(); }

// ---- Values that index the game's tables ----
// A command carries them as a peer sent them; one outside its table changes nothing but the
// count, the same verdict on every machine.

bool IsGovernmentType(std::uint32_t type) { return type < std::uint32_t(kGovernmentTypes); }  // 0: no request

bool IsUnitClassIndex(std::uint32_t index) {
    const World& world = TheWorld();
    const std::int32_t count = std::min(world.simulation.unitClassCount, kUnitClassCount);
    return world.unitClasses && count > 0 && index < std::uint32_t(count);
}

bool IsTechIndex(std::uint32_t index) {
    const World& world = TheWorld();
    const std::int32_t count = std::min(world.simulation.techCount, kTechCount);
    return world.techs && count > 0 && index < std::uint32_t(count);
}

bool IsResearchItem(std::uint32_t kind, std::uint32_t item) {
    if (kind == ResearchProject::kTech) return IsTechIndex(item);
    if (kind == ResearchProject::kUnitDesign) return IsUnitClassIndex(item);
    return false;
}

constexpr std::uint32_t kHexDirections = 6;

bool IsLinkClass(std::uint32_t linkClass) { return linkClass == kRoadClass || linkClass == kRailClass; }

// One log line per machine for a refused command: the confirmed pass runs on every machine, the
// pending pass on the issuing one only.
template <class... Values>
void Refuse(const CommandContext& c, const char* what, Values... values) {
    if (!c.confirmed) return;
    char reason[160];
    std::snprintf(reason, sizeof reason, what, values...);
    LogLine("Game command 0x%X of region slot %u refused: %s", c.command.code, c.command.regionSlot, reason);
}

// ---- Region actions ----

void IssueBond(CommandContext& c) { Services().IssueBond(c.region, c.confirmed, c.command.sequence, Args(c)[0]); }
// A bond is repaid by the region that issued it. An id that names no line reaches the handler,
// which repays nothing: the line may have left the list since the command was posted, and both
// passes must reach the handler alike.
void RepayBond(CommandContext& c) {
    const TradeItem* bond = TheWorld().FindTradeItemById(Args(c)[0]);
    if (bond && !MayRepayBond(c.command, *bond)) {
        Refuse(c, "bond 0x%X is slot %u's", Args(c)[0], unsigned(bond->payerSlot));
        return;
    }
    Services().RepayBond(c.region, c.confirmed, Args(c)[0]);
}
void SetGovernmentType(CommandContext& c) {
    const std::uint32_t type = Args(c)[0];
    if (!IsGovernmentType(type)) {
        Refuse(c, "government type %u", type);
        return;
    }
    Services().SetGovernmentType(c.region, c.confirmed, type);
}
void MoveCapital(CommandContext& c) { Services().MoveCapital(c.region, c.confirmed, c.command.position, 0); }
void SetWorldOrganisationMember(CommandContext& c) {
    Services().SetWorldOrganisationMember(c.region, c.confirmed, Args(c)[0]);
}
void DeclareWar(CommandContext& c) { Services().DeclareWar(c.region, c.confirmed, Args(c)[0], 0, 0); }
// The offer's text travels in the command, so that every machine carries out the same offer; every
// machine checks it alike first. The text ends at its first NUL, within the payload.
void ExecuteOffer(CommandContext& c) {
    if (!c.confirmed) return;
    const char* text = c.command.PayloadText();
    const std::string_view carried(text, strnlen(text, c.command.payloadSize));
    if (const OfferFault fault = CheckOfferToExecute(carried, c.command.regionSlot, Args(c)[0])) {
        Refuse(c, "offer %s", fault.reason);
        return;
    }
    Services().ExecuteOffer(c.region, c.command.sequence, Args(c)[0], text, 0);
}
void CancelTreaty(CommandContext& c) {
    Services().CancelTreaty(c.region, c.confirmed, Args(c)[0], Args(c)[1], Args(c)[2]);
}
void CancelAllTreaties(CommandContext& c) {
    Services().CancelAllTreatiesWith(c.region, c.confirmed, Args(c)[0], Args(c)[1], Args(c)[2]);
}
void CancelTradeWith(CommandContext& c) { Services().CancelTradeItemsWith(c.region, c.confirmed, Args(c)[0]); }
void MobilizeForWar(CommandContext& c) { Services().MobilizeForWar(c.region, c.confirmed, 0); }
void ShiftRelations(CommandContext& c) {
    Services().ShiftRelations(c.region, c.confirmed, Args(c)[0], Args(c)[1], Signed(Args(c)[2]));
}
void SpawnClaimantUnit(CommandContext& c) {
    Services().SpawnClaimantUnitAtHex(c.region, c.confirmed, c.command.position, Args(c)[0]);
}

// A dead trade item is skipped by the daily pass from then on; id 0 only forgets the lookup's
// cached item.
void CancelTradeItem(CommandContext& c) {
    World& world = TheWorld();
    if (Args(c)[0] == 0) {
        world.lastFoundTradeItem = nullptr;
        return;
    }
    TradeItem* item = world.FindTradeItemById(Args(c)[0]);
    if (!item) return;
    if (!MayCancelTradeItem(c.command, *item)) {
        Refuse(c, "trade item 0x%X is between slots %u and %u", Args(c)[0], unsigned(item->payerSlot),
               unsigned(item->payeeSlot));
        return;
    }
    if (c.confirmed) item->kind = TradeItem::kDead;
}

// A unit ordered by command is of a class in use (class 0 is the regions' anchor units only) and of
// a size that is a number and not negative (0 builds the class's default size).
bool IsOrderableUnitClass(std::uint32_t index) {
    return index != 0 && IsUnitClassIndex(index) && TheWorld().unitClasses[index].baseQuantity != 0;
}

void CreateUnit(CommandContext& c) {
    const float size = c.command.ArgFloat(1);
    if (!IsOrderableUnitClass(Args(c)[0]) || !std::isfinite(size) || size < 0.0f) {
        Refuse(c, "unit class %u of size %g", Args(c)[0], double(size));
        return;
    }
    Services().CreateUnit(c.region, c.confirmed, c.command.sequence, Args(c)[0], size, c.command.position,
                          Args(c)[2]);
}
void CreateUnits(CommandContext& c) {
    if (!IsOrderableUnitClass(Args(c)[0]) || Signed(Args(c)[1]) < 0) {
        Refuse(c, "unit class %u of size %d", Args(c)[0], Signed(Args(c)[1]));
        return;
    }
    Services().CreateUnitWithCount(c.region, c.confirmed, c.command.sequence, Args(c)[0], Signed(Args(c)[1]),
                                   Args(c)[2]);
}
// An id that names no unit reaches the handler, which does nothing with it.
void DisbandUnit(CommandContext& c) {
    if (!c.confirmed) return;
    const Unit* unit = CommandUnit(Args(c)[0]);
    if (unit && !MayOrderUnit(c.command, *unit)) {
        Refuse(c, "unit 0x%X is slot %u's", Args(c)[0], unsigned(unit->ownerSlot));
        return;
    }
    Services().DisbandUnit(c.region, Args(c)[0], -1);
}
void AddResearchProject(CommandContext& c) {
    if (!IsResearchItem(Args(c)[0], Args(c)[1])) {
        Refuse(c, "research project kind %u, item %u", Args(c)[0], Args(c)[1]);
        return;
    }
    // args[3]: the research days a scenario's catch-up gives the new project (float bits, 0 none).
    Services().AddResearchProject(c.region, c.confirmed, c.command.sequence, Args(c)[0], Args(c)[1], Args(c)[2],
                                  std::bit_cast<float>(Args(c)[3]));
}
// A project lives in the list of the slot its id's top byte names; a region changes its own.
bool IsOwnResearchProject(CommandContext& c, std::uint32_t projectId) {
    if (MayChangeResearchProject(c.command, projectId)) return true;
    Refuse(c, "research project 0x%X is slot %u's", projectId, projectId >> 24);
    return false;
}
void CancelResearchProject(CommandContext& c) {
    if (IsOwnResearchProject(c, Args(c)[0])) Services().CancelResearchProject(c.region, c.confirmed, Args(c)[0], 1);
}
// Id 0 only forgets the lookup's cached project.
void SetResearchProjectFlags(CommandContext& c) {
    World& world = TheWorld();
    if (Args(c)[0] == 0) {
        world.lastResearchProject = nullptr;
        return;
    }
    if (!IsOwnResearchProject(c, Args(c)[0])) return;
    if (ResearchProject* project = world.FindResearchProject(Args(c)[0]))
        Services().SetResearchProjectFlags(*project, c.confirmed, Args(c)[1], Args(c)[2]);
}
void AddToStateByte(CommandContext& c) { c.region.AddToStateByte(c.confirmed, Args(c)[0], Signed(Args(c)[1])); }

// ---- Government and colonies ----
// The screens' decisions about the region's own government and about regions it has defeated.
// They change the confirmed copies and other regions at the minute, alike on every machine;
// posting does nothing.

constexpr std::uint32_t kNewsUpheaval = 484;
constexpr std::uint32_t kNewsUpheavalAtHome = 485;

// The region args[0] names: a record in play in slots 1..regionCount; null (refused) otherwise,
// and for the command's own region unless `mayBeOwn`.
Region* OtherRegion(CommandContext& c, bool mayBeOwn) {
    const World& world = TheWorld();
    const std::uint32_t slot = Args(c)[0];
    const std::uint32_t last = std::uint32_t(world.simulation.LastRegionSlot());
    Region* other = slot >= 1 && slot <= last ? world.RegionAtSlot(int(slot)) : nullptr;
    if (!other || other->regionType == kRegionEmpty) {
        Refuse(c, "slot %u holds no region", slot);
        return nullptr;
    }
    if (!mayBeOwn && slot == c.command.regionSlot) {
        Refuse(c, "slot %u is the region's own", slot);
        return nullptr;
    }
    return other;
}

// A surrender goes to a live region other than the surrendering one; slot 0 surrenders to nobody
// and leaves only the survival check. Money, stocks and hexes move to the named record, so a slot
// that names none is refused before anything moves.
void Surrender(CommandContext& c) {
    const std::uint32_t target = Args(c)[0];
    if (target != 0) {
        const Region* other = OtherRegion(c, false);
        if (!other) return;
        if (other->regionType == kRegionDefunct) {
            Refuse(c, "slot %u is out of play", target);
            return;
        }
    }
    Services().SurrenderTo(c.region, c.confirmed, target, 0, 0, 0, 0);
}

// A region the command's region has defeated: gone from play, or already its colony. Only such a
// region's fate is the command region's to decide.
Region* DefeatedRegion(CommandContext& c) {
    Region* other = OtherRegion(c, false);
    if (other && other->regionType != kRegionDefunct && !other->IsColonyOf(c.region)) {
        Refuse(c, "slot %u is neither defunct nor the region's colony", Args(c)[0]);
        return nullptr;
    }
    return other;
}

// The screens make the direct changes of territory and colonies (the conquest, claimed hexes handed
// back, colonies made, handed on and released) only in a game of one player: a network game, where a
// peer could send them about anybody, refuses them on every machine alike.
bool OneMachineGame(CommandContext& c) {
    if (!IsNetworkGame()) return true;
    Refuse(c, "the screens change territory directly only in a game of one player");
    return false;
}

// A region led by a player or by the computer.
bool InPlay(const Region& region) {
    return region.regionType == kRegionHuman || region.regionType == kRegionComputer;
}

// Only a region in play overturns its own government.
void GovernmentUpheaval(CommandContext& c) {
    if (!c.confirmed) return;
    Region& region = c.region;
    if (!InPlay(region)) {
        Refuse(c, "region type %u is not in play", region.regionType);
        return;
    }
    CommandServices& services = Services();
    services.ChangeGovernment(region, kGovRevolutionary, 0, true, false, false, false, true);
    TheNewsServices().PostAlikeToAll(region, kNewsUpheaval, region.slotIndex, 0,
                           0, 0);
    TheNewsServices().Post(region, region.slotIndex, kNewsUpheavalAtHome, 0, 0, 0, 0);
}
void ReturnClaimedHexes(CommandContext& c) {
    if (!c.confirmed || !OneMachineGame(c)) return;
    Region* other = OtherRegion(c, false);
    if (!other) return;
    Services().HandOverClaimedHexes(*other, c.command.regionSlot, false);
    Services().ReassignColonies(*other, 0);
}
void MakeColony(CommandContext& c) {
    if (!c.confirmed || !OneMachineGame(c)) return;
    Region* other = DefeatedRegion(c);
    if (!other) return;
    Services().HandOverClaimedHexes(*other, c.command.regionSlot, true);
    Services().MakeColony(c.region, other->slotIndex);
    Services().ReassignColonies(*other, 0);
}
void TakeOverColonies(CommandContext& c) {
    if (!c.confirmed || !OneMachineGame(c)) return;
    if (Region* other = DefeatedRegion(c)) Services().ReassignColonies(*other, c.command.regionSlot);
}
// Only the colony or its master ends the tie.
void ReleaseColony(CommandContext& c) {
    if (!c.confirmed || !OneMachineGame(c)) return;
    Region* other = OtherRegion(c, true);
    if (!other) return;
    if (other != &c.region && !other->IsColonyOf(c.region)) {
        Refuse(c, "slot %u is not the region's colony", Args(c)[0]);
        return;
    }
    Services().ReleaseColony(*other);
}
// The direct conquest of the screens: the region declares war, the other's answer applied at once
// and without news, and the other, a region in play, surrenders to it at the same minute.
void ConquerRegion(CommandContext& c) {
    if (!c.confirmed || !OneMachineGame(c)) return;
    if (!InPlay(c.region)) {
        Refuse(c, "region type %u is not in play", c.region.regionType);
        return;
    }
    Region* other = OtherRegion(c, false);
    if (!other) return;
    if (!InPlay(*other)) {
        Refuse(c, "slot %u is out of play", Args(c)[0]);
        return;
    }
    CommandServices& services = Services();
    services.DeclareWar(c.region, true, other->slotIndex, 1, 1);
    services.SurrenderTo(*other, true, c.command.regionSlot, 0, 0, 1, 0);
}
// The victory screen's "play on": every machine lifts the game's end conditions at the same minute.
// The screen offers it only to a player whose region is among the winners.
void ResumeAfterVictory(CommandContext& c) {
    if (!c.confirmed) return;
    if (c.region.regionType != kRegionHuman) {
        Refuse(c, "region type %u is not a player's", c.region.regionType);
        return;
    }
    if (!WinnersOf(TheWorld().simulation).Has(c.command.regionSlot)) {
        Refuse(c, "the region is not among the winners");
        return;
    }
    TheWorld().simulation.ResumeAfterVictory();
}

// ---- Hexes and facilities ----

template <void (*Act)(CommandContext&, Hex&)>
void OnHex(CommandContext& c) {
    if (Hex* hex = CommandHex(c.command)) Act(c, *hex);
}

template <void (*Act)(CommandContext&, Hex&)>
void OnOwnHex(CommandContext& c) {
    Hex* hex = CommandHex(c.command);
    if (hex && IsOwnHex(*hex, c.command)) Act(c, *hex);
}

void BuildFacility(CommandContext& c, Hex& h) {
    if (!IsUnitClassIndex(Args(c)[0])) {
        Refuse(c, "facility class %u", Args(c)[0]);
        return;
    }
    // The size becomes the facility's target and its cost: a peer's size that is no number, or
    // none at all, would reach the daily costs and the treasury.
    const float size = c.command.ArgFloat(1);
    if (!std::isfinite(size) || !(size > 0.0f)) {
        Refuse(c, "facility size %g", double(size));
        return;
    }
    Services().BuildFacility(h, c.confirmed, c.command.sequence, c.command.regionSlot, Args(c)[0], size, 0, 0.0f, 0);
}
void BuildLink(CommandContext& c, Hex& h) {
    if (!IsLinkClass(Args(c)[0]) || Args(c)[1] >= kHexDirections) {
        Refuse(c, "link class %u, direction %u", Args(c)[0], Args(c)[1]);
        return;
    }
    Services().BuildLink(h, c.confirmed, c.command.sequence, c.command.regionSlot, Args(c)[0], Args(c)[1], 0, 0.0f);
}
void StandDownFacility(CommandContext& c, Hex& h) {
    Services().StandDownFacility(h, c.confirmed, c.command.regionSlot, Args(c)[0], Args(c)[1]);
}
void ActivateFacility(CommandContext& c, Hex& h) {
    Services().ActivateFacility(h, c.confirmed, c.command.regionSlot, Args(c)[0]);
}
void SetFacilityInactive(CommandContext& c, Hex& h) {
    Services().SetFacilityInactive(h, c.confirmed, c.command.regionSlot, Args(c)[0], Args(c)[1]);
}
void SetFacilityRunning(CommandContext& c, Hex& h) {
    Services().SetFacilityRunning(h, c.confirmed, c.command.regionSlot, Args(c)[0], Args(c)[1]);
}
void SetFacilityHold(CommandContext& c, Hex& h) {
    Services().SetFacilityHold(h, c.confirmed, c.command.regionSlot, Args(c)[0], Args(c)[1]);
}
void StandDownComplex(CommandContext& c, Hex& h) { Services().StandDownComplex(h, c.confirmed); }
void ResumeLinkConstruction(CommandContext& c, Hex& h) { Services().ResumeLinkConstruction(h, c.confirmed); }
void SetFacilityOrderFlag(CommandContext& c, Hex& h) {
    Services().SetFacilityOrderFlag(h, c.confirmed, Args(c)[0], Args(c)[1]);
}
// The destination's setter itself asks nothing of the hex's owner.
void SetFacilityDestination(CommandContext& c, Hex& h) {
    if (!MayDirectFacilityAt(c.command, h)) {
        Refuse(c, "facility hex %d,%d is slot %u's", int(c.command.HexX()), int(c.command.HexY()),
               unsigned(h.ownerSlot));
        return;
    }
    Services().SetFacilityDestination(h, c.confirmed, Args(c)[0], Args(c)[1]);
}
void ChangeComplexLevel(CommandContext& c, Hex& h) { Services().ChangeComplexLevel(h, c.confirmed, Args(c)[0]); }

// The name is given at posting, on the issuing machine only, and only to a hex of the issuer
// (an unowned hex counts as the slot-0 record's).
void SetHexName(CommandContext& c, Hex& h) {
    if (c.confirmed) return;
    const World& world = TheWorld();
    const Region* owner = world.RegionAtSlot(h.ownerSlot);
    if (!owner) owner = world.RegionAtSlot(0);
    if (owner && owner->slotIndex == c.command.regionSlot) Services().SetHexName(h, c.command.PayloadText());
}

// ---- Unit orders ----

// The unit of args[0], when there is one and it is the command's region's.
template <void (*Act)(CommandContext&, Unit&)>
void OnUnit(CommandContext& c) {
    Unit* unit = CommandUnit(Args(c)[0]);
    if (!unit) return;
    if (!MayOrderUnit(c.command, *unit)) {
        Refuse(c, "unit 0x%X is slot %u's", Args(c)[0], unsigned(unit->ownerSlot));
        return;
    }
    Act(c, *unit);
}

void ActivateUnit(CommandContext& c, Unit& u) { Services().ActivateFromReserve(u, c.confirmed); }
void SetUnitOrderFlags(CommandContext& c, Unit& u) { Services().SetOrderFlags(u, c.confirmed, Args(c)[1], Args(c)[2]); }
void ResetUnitSpeed(CommandContext& c, Unit& u) { Services().ResetSpeedFromOption(u, c.confirmed); }
void SetUnitMissionTarget(CommandContext& c, Unit& u) {
    Services().SetMissionTarget(u, c.confirmed, c.command.position);
}
void SetUnitMissionParameter(CommandContext& c, Unit& u) {
    Services().SetMissionParameter(u, c.confirmed, CommandUnit(Args(c)[1]));
}
void SetUnitTarget(CommandContext& c, Unit& u) { Services().SetTargetUnit(u, c.confirmed, CommandUnit(Args(c)[1])); }
void SetUnitOptionBits(CommandContext& c, Unit& u) { Services().SetOptionBits(u, c.confirmed, Args(c)[1], Args(c)[2]); }
void SetUnitOption(CommandContext& c, Unit& u) { Services().SetOption(u, c.confirmed, Args(c)[1], Args(c)[2]); }
void SetUnitMissionCount(CommandContext& c, Unit& u) { Services().SetMissionCount(u, c.confirmed, Args(c)[1]); }
void AddUnitMissionCount(CommandContext& c, Unit& u) {
    Services().AddMissionCount(u, c.confirmed, Signed(Args(c)[1]));
}
void SetUnitMissionWord(CommandContext& c, Unit& u) { Services().SetMissionWord(u, c.confirmed, Args(c)[1]); }
// The order id names a row of the orders table; one past it would read beyond the table.
void SetUnitMission(CommandContext& c, Unit& u) {
    const std::uint32_t orderId = Args(c)[1];
    if (orderId >= std::uint32_t(kOrderRows)) {
        Refuse(c, "order %u", orderId);
        return;
    }
    Unit* partner = CommandUnit(Args(c)[2]);
    const auto option6 = static_cast<std::uint8_t>(Args(c)[3] & 0xFF);
    const auto missionCount = static_cast<std::uint8_t>((Args(c)[3] >> 8) & 0xFF);
    Services().LoadMeet(u, c.confirmed, orderId, partner, option6, missionCount, c.command.position, partner);
}
void SetUnitTargetCategories(CommandContext& c, Unit& u) {
    Services().SetTargetCategoryMask(u, c.confirmed, Args(c)[1]);
}
void SetUnitSpeed(CommandContext& c, Unit& u) { Services().SetSpeedPercent(u, c.confirmed, Signed(Args(c)[1])); }

// ---- System commands ----

// A peer's checksum report is compared in the confirmed pass; the comparison takes the block.
void SyncCheck(CommandContext& c) {
    if (!c.confirmed) return;
    GameCommand& command = c.command;
    if (std::int32_t(command.regionSlot) == TheWorld().simulation.localSlot) return;
    const PayloadRef report = command.payload;
    const std::uint32_t reportSize = command.payloadSize;
    command.payload = PayloadRef();  // the size stays: the queue counts it out with the command
    TheSystemCommandServices().CompareSyncChecksums(command.regionSlot, command.args[0], reportSize, report);
}
void SetRegionType(CommandContext& c) {
    if (c.confirmed) c.region.regionType = Args(c)[0];
}
void SetSpeed(CommandContext& c) { TheSystemCommandServices().SetSimulationSpeed(c.confirmed, Signed(Args(c)[0])); }
void SaveGame(CommandContext& c) { TheSystemCommandServices().SaveMultiplayerGame(c.confirmed); }

void RegionSetting(CommandContext& c) { ApplyRegionSetting(c); }

struct CommandEntry {
    std::uint32_t code;
    CommandHandler handler;
    // The handler counts the region's change itself and refreshes the pending copy (moving the
    // capital, government type, bonds, world organisation membership, war, treaty and trade
    // cancellations); the executor's exit then refreshes at 0 as well.
    bool keepsItsOwnCount = false;
};
constexpr bool kKeepsItsOwnCount = true;

// Every code that does more than count. Codes missing here count and do nothing else.
constexpr CommandEntry kCommandTable[] = {
    // Region settings: plain stores into the copy of the pass.
    {CMD_SET_TAX_RATE, RegionSetting},
    {CMD_SET_EXTRA_TAX_RATE, RegionSetting},
    {CMD_SET_IMMIGRATION_FEE, RegionSetting},
    {CMD_SET_SOCIAL_SPENDING, RegionSetting},
    {CMD_SET_PRODUCT_PRICE_FACTOR, RegionSetting},
    {CMD_SET_PRODUCT_VALUE_4, RegionSetting},
    {CMD_SET_PRODUCT_VALUE_8, RegionSetting},
    {CMD_SET_PRODUCT_EXPORT_SHARE, RegionSetting},
    {CMD_SET_PRODUCT_MAX_IMPORT_PRICE, RegionSetting},
    {CMD_SET_PRODUCT_FLAG_1, RegionSetting},
    {CMD_SET_PRODUCT_FLAG_2, RegionSetting},
    {CMD_SET_PRODUCT_FLAG_4, RegionSetting},
    {CMD_SET_PRODUCT_EXPORT_TRANSFER, RegionSetting},
    {CMD_SET_PRODUCT_MIN_EXPORT_PRICE, RegionSetting},
    {CMD_SET_PRODUCT_VALUE_28, RegionSetting},
    {CMD_SET_PRODUCT_VALUE_32, RegionSetting},
    {CMD_SET_STATE_SWITCH, RegionSetting},
    {CMD_SET_STATE_RELIGION, RegionSetting},
    {CMD_SET_DEFCON, RegionSetting},
    {CMD_SET_MILITARY_SALARIES, RegionSetting},
    {CMD_SET_MILITARY_INTELLIGENCE, RegionSetting},
    {CMD_SET_MILITARY_OPERATIONS, RegionSetting},
    {CMD_SET_STATE_FLOAT, RegionSetting},
    {CMD_SET_RESEARCH_SPENDING, RegionSetting},
    {CMD_SET_CONSCRIPTION, RegionSetting},
    {CMD_SET_AI_LEVEL, RegionSetting},
    {CMD_SET_POLICY_FLAG_20, RegionSetting},
    {CMD_SET_POLICY_FLAG_40, RegionSetting},
    {CMD_SET_POLICY_FLAG_80, RegionSetting},
    {CMD_SET_POLICY_FLAG_100, RegionSetting},
    {CMD_SET_POLICY_FLAG_400, RegionSetting},
    {CMD_SET_POLICY_FLAG_200, RegionSetting},
    {CMD_SET_POLICY_BIT, RegionSetting},
    {CMD_SET_POLICY_FLAG_2000, RegionSetting},
    {CMD_SET_POLICY_FLAG_1000, RegionSetting},
    {CMD_SET_POLICY_FLAG_8, RegionSetting},
    {CMD_SET_POLICY_FLAG_10, RegionSetting},
    {CMD_SET_POLICY_VALUE, RegionSetting},
    {CMD_SET_POLICY_FLAG_800, RegionSetting},
    {CMD_SET_INDEX_MASK, RegionSetting},
    {CMD_SET_BUILD_SWITCH, RegionSetting},
    {CMD_SET_SETTING_PAIR, RegionSetting},
    {CMD_SET_SETTING_BYTES, RegionSetting},
    {CMD_SET_POLICY_FLAG_2, RegionSetting},
    {CMD_SET_POLICY_FLAG_4, RegionSetting},
    {CMD_SET_PEACE_WITH, RegionSetting},
    {CMD_SET_SLOT_FLAG, RegionSetting},
    {CMD_SET_MOBILISATION, RegionSetting},
    {CMD_SET_SETTING_BYTE_A, RegionSetting},
    {CMD_SET_POSITION_WORD, RegionSetting},
    {CMD_SET_FLOAT_SETTING, RegionSetting},
    {CMD_SET_SETTING_BYTE_B, RegionSetting},
    {CMD_SET_INDEX_BYTE_7, RegionSetting},
    {CMD_SET_INDEX_BYTE_8, RegionSetting},
    {CMD_SET_INDEX_BYTE_9, RegionSetting},
    {CMD_SET_INDEX_BYTE_18, RegionSetting},
    {CMD_SET_INDEX_BYTE_19, RegionSetting},
    {CMD_SET_RECORD_BYTE, RegionSetting},
    {CMD_SET_RECORD_HALF, RegionSetting},
    {CMD_SET_RECORD_FLAGS, RegionSetting},
    {CMD_SET_RECORD_MASK, RegionSetting},
    {CMD_SET_DEFAULT_UNIT_OPTIONS, RegionSetting},
    {CMD_CHANGE_RECORD_MASK, RegionSetting},
    {CMD_SET_COUNTER_BIT, RegionSetting},
    {CMD_ADD_TO_STATE_BYTE, AddToStateByte},

    // Region actions.
    {CMD_ISSUE_BOND, IssueBond, kKeepsItsOwnCount},
    {CMD_REPAY_BOND, RepayBond, kKeepsItsOwnCount},
    {CMD_SET_GOVERNMENT_TYPE, SetGovernmentType, kKeepsItsOwnCount},
    {CMD_MOVE_CAPITAL, MoveCapital, kKeepsItsOwnCount},
    {CMD_SET_WORLD_ORGANISATION_MEMBER, SetWorldOrganisationMember, kKeepsItsOwnCount},
    {CMD_DECLARE_WAR, DeclareWar, kKeepsItsOwnCount},
    {CMD_EXECUTE_OFFER, ExecuteOffer},
    {CMD_SURRENDER, Surrender},
    {CMD_CANCEL_TREATY, CancelTreaty, kKeepsItsOwnCount},
    {CMD_CANCEL_ALL_TREATIES, CancelAllTreaties, kKeepsItsOwnCount},
    {CMD_CANCEL_TRADE_WITH, CancelTradeWith, kKeepsItsOwnCount},
    {CMD_MOBILIZE_FOR_WAR, MobilizeForWar},
    {CMD_SHIFT_RELATIONS, ShiftRelations},
    {CMD_SPAWN_CLAIMANT_UNIT, SpawnClaimantUnit},
    {CMD_CANCEL_TRADE_ITEM, CancelTradeItem},
    {CMD_CREATE_UNIT, CreateUnit},
    {CMD_CREATE_UNITS, CreateUnits},
    {CMD_DISBAND_UNIT, DisbandUnit},
    {CMD_ACTIVATE_UNIT, OnUnit<ActivateUnit>},
    {CMD_ADD_RESEARCH_PROJECT, AddResearchProject},
    {CMD_CANCEL_RESEARCH_PROJECT, CancelResearchProject},
    {CMD_SET_RESEARCH_PROJECT_FLAGS, SetResearchProjectFlags},
    {CMD_SET_SCENARIO_EVENT_FLAG, SetScenarioEventFlag},

    // Government and colonies (an extension: the screens' decisions, made on every machine).
    {CMD_GOVERNMENT_UPHEAVAL, GovernmentUpheaval},
    {CMD_RETURN_CLAIMED_HEXES, ReturnClaimedHexes},
    {CMD_MAKE_COLONY, MakeColony},
    {CMD_TAKE_OVER_COLONIES, TakeOverColonies},
    {CMD_RELEASE_COLONY, ReleaseColony},
    {CMD_RESUME_AFTER_VICTORY, ResumeAfterVictory},
    {CMD_CONQUER_REGION, ConquerRegion},

    // Hexes and facilities.
    {CMD_BUILD_FACILITY, OnHex<BuildFacility>},
    {CMD_BUILD_LINK, OnHex<BuildLink>},
    {CMD_STAND_DOWN_FACILITY, OnHex<StandDownFacility>},
    {CMD_ACTIVATE_FACILITY, OnHex<ActivateFacility>},
    {CMD_SET_FACILITY_INACTIVE, OnHex<SetFacilityInactive>},
    {CMD_SET_FACILITY_RUNNING, OnHex<SetFacilityRunning>},
    {CMD_SET_FACILITY_HOLD, OnHex<SetFacilityHold>},
    {CMD_STAND_DOWN_COMPLEX, OnOwnHex<StandDownComplex>},
    {CMD_RESUME_LINK_CONSTRUCTION, OnOwnHex<ResumeLinkConstruction>},
    {CMD_SET_FACILITY_ORDER_FLAG, OnOwnHex<SetFacilityOrderFlag>},
    {CMD_SET_FACILITY_DESTINATION, OnHex<SetFacilityDestination>},
    {CMD_CHANGE_COMPLEX_LEVEL, OnOwnHex<ChangeComplexLevel>},
    {CMD_SET_HEX_NAME, OnHex<SetHexName>},

    // Unit orders.
    {CMD_CANCEL_UNIT_ORDERS, OnUnit<CancelUnitOrders>},
    {CMD_ADD_UNIT_ORDER_BITS, OnUnit<AddUnitOrderBits>},
    {CMD_SET_UNIT_ORDER_FLAGS, OnUnit<SetUnitOrderFlags>},
    {CMD_SET_UNIT_DESTINATION, OnUnit<SetUnitDestination>},
    {CMD_RESET_UNIT_SPEED, OnUnit<ResetUnitSpeed>},
    {CMD_SET_UNIT_MISSION_TARGET, OnUnit<SetUnitMissionTarget>},
    {CMD_SET_UNIT_MISSION_PARAMETER, OnUnit<SetUnitMissionParameter>},
    {CMD_SET_UNIT_TARGET, OnUnit<SetUnitTarget>},
    {CMD_CANCEL_UNIT_MOVE, OnUnit<CancelUnitMove>},
    {CMD_CANCEL_UNIT_MISSION, OnUnit<CancelUnitMission>},
    {CMD_SET_UNIT_TARGET_HEX, OnUnit<SetUnitTargetHex>},
    {CMD_SET_UNIT_OPTION_BITS, OnUnit<SetUnitOptionBits>},
    {CMD_SET_UNIT_OPTION_WORD, OnUnit<SetUnitOptionWord>},
    {CMD_SET_UNIT_OPTION, OnUnit<SetUnitOption>},
    {CMD_SET_UNIT_MISSION_COUNT, OnUnit<SetUnitMissionCount>},
    {CMD_ADD_UNIT_MISSION_COUNT, OnUnit<AddUnitMissionCount>},
    {CMD_SET_UNIT_MISSION_WORD, OnUnit<SetUnitMissionWord>},
    {CMD_SET_UNIT_OPTIONS, OnUnit<SetUnitOptions>},
    {CMD_SET_UNIT_MISSION, OnUnit<SetUnitMission>},
    {CMD_SET_UNIT_TARGET_CATEGORIES, OnUnit<SetUnitTargetCategories>},
    {CMD_SET_UNIT_SPEED, OnUnit<SetUnitSpeed>},

    // System commands.
    {CMD_SYNC_CHECK, SyncCheck},
    {CMD_SET_REGION_TYPE, SetRegionType},
    {CMD_SET_SPEED, SetSpeed},
    {CMD_SAVE_GAME, SaveGame},
};

// Game codes are small and system codes sit just above the system bit, so one array indexed
// directly holds them both.
constexpr std::uint32_t kGameCodeLimit = 0x200;
constexpr std::uint32_t kSystemCodeLimit = 0x10;

class HandlerTable {
public:
    HandlerTable() {
        for (const CommandEntry& entry : kCommandTable) {
            *Slot(entry.code) = entry.handler;
            keepsItsOwnCount_[Index(entry.code)] = entry.keepsItsOwnCount;
        }
    }
    // Null for a code outside both ranges.
    std::atomic<CommandHandler>* Slot(std::uint32_t code) {
        const std::size_t index = Index(code);
        return index < handlers_.size() ? &handlers_[index] : nullptr;
    }
    bool KeepsItsOwnCount(std::uint32_t code) const {
        const std::size_t index = Index(code);
        return index < keepsItsOwnCount_.size() && keepsItsOwnCount_[index];
    }

private:
    static constexpr std::size_t kSlots = kGameCodeLimit + kSystemCodeLimit;
    // The slot of a code; kSlots for a code outside both ranges.
    static std::size_t Index(std::uint32_t code) {
        if (code < kGameCodeLimit) return code;
        const std::uint32_t system = code - kSystemCommandBit;
        if (code >= kSystemCommandBit && system < kSystemCodeLimit) return kGameCodeLimit + system;
        return kSlots;
    }

    std::array<std::atomic<CommandHandler>, kSlots> handlers_{};
    std::array<bool, kSlots> keepsItsOwnCount_{};
};

HandlerTable& Handlers() {
    static HandlerTable* table = new HandlerTable;  // lives until the very end
    return *table;
}

std::atomic<SystemCommandServices*>& CurrentServicesSlot() {
    static std::atomic<SystemCommandServices*> slot{nullptr};
    return slot;
}

}  // namespace

// ---- Argument conventions ----

Hex* CommandHex(const GameCommand& command) {
    const World& world = TheWorld();
    const std::int32_t width = world.mapHeader.width;
    const std::int32_t y = command.HexY();
    if (!world.hexes || width <= 0 || y < 0 || y >= world.mapHeader.height) return nullptr;
    const std::int32_t x = WrapHexColumn(command.HexX(), width);
    return &world.hexes[std::size_t(y) * std::size_t(width) + std::size_t(x)];
}

bool IsOwnHex(const Hex& hex, const GameCommand& command) { return hex.ownerSlot == command.regionSlot; }

Unit* CommandUnit(std::uint32_t unitId) { return unitId ? TheWorld().FindUnitById(unitId) : nullptr; }

// ---- The table ----

CommandHandler FindCommandHandler(std::uint32_t code) {
    std::atomic<CommandHandler>* slot = Handlers().Slot(code);
    return slot ? slot->load(std::memory_order_acquire) : nullptr;
}

ScopedCommandHandler::ScopedCommandHandler(std::uint32_t code, CommandHandler handler) : code_(code), previous_() {
    if (std::atomic<CommandHandler>* slot = Handlers().Slot(code)) previous_ = slot->exchange(handler);
}

ScopedCommandHandler::~ScopedCommandHandler() {
    if (std::atomic<CommandHandler>* slot = Handlers().Slot(code_)) slot->store(previous_);
}

// ---- The frame ----

bool GameCommand::RunsOnThisMachine() const {
    const World& world = TheWorld();
    if (std::int32_t(regionSlot) == world.simulation.localSlot) return true;
    const Region* region = world.RegionAtSlot(regionSlot);
    if (!region || region->regionType == kRegionEmpty) return false;
    NetStage& stage = TheNetStage();
    if (!stage.multiplayerGame) return true;
    if (!stage.isHost) return false;
    const std::uint32_t index = region->playerSlotIndex;
    if (index >= std::uint32_t(kPlayerSlots)) return true;
    std::lock_guard<std::recursive_mutex> guard(TheNetStage().slotLock);  // a player may leave meanwhile
    return world.playerSlots[index].slotState != PlayerSlot::kSlotHuman;
}

bool RegionRunsHere(std::uint8_t slot) {
    GameCommand probe{};
    probe.regionSlot = slot;
    return probe.RunsOnThisMachine();
}

void GameCommand::Execute(GameCommand* command, bool confirmed) {
    if (!command) return;
    Region* region = TheWorld().RegionAtSlot(command->regionSlot);
    if (!region) {
        LogLine("Skipped game command 0x%X: region slot %u holds no region", command->code, command->regionSlot);
        return;
    }
    if (!confirmed && !command->IsSystemCommand() && !command->RunsOnThisMachine()) return;
    CommandContext context{*command, *region, confirmed ? region->confirmedState : region->pendingState,
                           confirmed};
    // The pending pass counts first: a refresh of the pending copy that runs meanwhile on the
    // simulation thread then finds a change outstanding and cannot overwrite what follows.
    if (!confirmed) CountPendingChange(*region);
    if (CommandHandler handler = FindCommandHandler(command->code)) handler(context);
    if (!confirmed) return;
    // A handler that keeps its own count refreshes at 0, but on the issuing machine this exit's
    // own change is still outstanding then: the refresh waits for it.
    if (Handlers().KeepsItsOwnCount(command->code)) CountConfirmedChangeAndRefresh(*region);
    else CountConfirmedChange(*region);
}

// ---- Scenario events ----

// Only bit 0 of the value counts; the other bits of the event's flag word stay.
void SetScenarioEventFlag(CommandContext& c) {
    if (!c.confirmed) return;
    ScenarioEvent* event = FindScenarioEventById(c.command.args[0]);
    if (!event) return;
    const std::uint32_t fired = (c.command.args[1] & 1u) ? ScenarioEvent::fired : 0u;
    event->eventFlags = (event->eventFlags & ~ScenarioEvent::fired) | fired;
}

// ---- Services of the system commands ----

void SystemCommandServices::SetSimulationSpeed(bool confirmed, std::int32_t minutesPerSecond) {
    vt::SetSimulationSpeed(confirmed, minutesPerSecond);
}
void SystemCommandServices::SaveMultiplayerGame(bool confirmed) { vt::SaveMultiplayerGame(confirmed); }
void SystemCommandServices::CompareSyncChecksums(std::uint8_t regionSlot, std::uint32_t reportWord,
                                                 std::uint32_t reportSize, PayloadRef report) {
    vt::CompareSyncChecksums(regionSlot, reportWord, reportSize, report);
}

SystemCommandServices& TheSystemCommandServices() {
    static SystemCommandServices* defaults = new SystemCommandServices;  // lives until the very end
    SystemCommandServices* services = CurrentServicesSlot().load(std::memory_order_acquire);
    return services ? *services : *defaults;
}

ScopedSystemCommandServices::ScopedSystemCommandServices(SystemCommandServices& services)
    : previous_(CurrentServicesSlot().exchange(&services, std::memory_order_acq_rel)) {}

ScopedSystemCommandServices::~ScopedSystemCommandServices() {
    CurrentServicesSlot().store(previous_, std::memory_order_release);
}

}  // namespace vt
