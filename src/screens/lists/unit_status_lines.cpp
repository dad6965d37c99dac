// A unit's status lines in the unit panels: destroyed, being built, held, in training or in the
// reserve; for an active unit its order, its strain from fighting, its order options, its state
// flags and where it is going. The texts are the "unitorders" words; the one value a line fills in
// goes in through the phrase formatters, never as a format, so a word with another conversion
// shows as written. Window thread only: the unit and its order copies are read whole, word by
// word, while the simulation may write them.
#include <cstdint>
#include <string>

#include "gui/list_box.h"
#include "screens/display/shared_read.h"
#include "screens/game_files.h"
#include "screens/hex_name_text.h"
#include "sim/chat.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "units/upkeep_rules.h"
#include "world/data_tables.h"
#include "world/hex.h"
#include "world/localized_text.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr const char* kStatusWords = "unitorders";

// The words of the lines.
enum StatusWord : int {
    kDestroyedWord = 0,
    kIncompleteWord = 1,
    kWorkHeldWord = 2,
    kReadyInWord = 3,          // "%s": the construction time left
    kActivationWord = 4,
    kFillUpWord = 5,
    kReserveWord = 6,
    kStandFastWord = 7,
    kExhaustedWord = 8,
    kWornWord = 9,
    kStrainedWord = 10,
    kOwnBasesWord = 11,
    kReturnWord = 12,
    kCarriedByShipWord = 13,
    kMoveHeldWord = 14,
    kAttackUnitWord = 15,
    kPressAttackWord = 16,
    kAwaitLoadingWord = 17,
    kGroundedWord = 18,
    kReadyForCargoWord = 19,
    kAirCombatWord = 20,
    kDestinationWord = 21,     // "%s": the place
    kMissionTargetWord = 22,   // "%s": the place
    kTrainingWord = 36,        // "%s": the programme
    kTrainingDaysWord = 37,    // "%d": the days left
};

// Bits the lines read (pending orderFlags, pending and confirmed orderWord, unit flags).
constexpr std::uint32_t kOrderFlagWorkHeld = 0x40000000;
constexpr std::uint32_t kOrderFlagActivationRequested = 0x4000000;
constexpr std::uint32_t kOrderWordFillUp = 0x2000000;
constexpr std::uint32_t kOrderWordAirborne = 0x8000;
constexpr std::uint32_t kOrderFlagReturnOwnBases = 0x4;
constexpr std::uint32_t kOrderFlagReturn = 0x2;
constexpr std::uint32_t kOrderFlagCarriedBySea = 0x8;
constexpr std::uint32_t kUnitAttacksUnit = 0x10000;
constexpr std::uint32_t kUnitPressesAttack = 0x20000;
constexpr std::uint32_t kUnitAwaitsLoading = 0x200000;

constexpr std::uint8_t kAirCategory = 1;
constexpr std::uint8_t kFirstProgramme = 1;

// The row ids of the lines: a line keeps its id across refreshes, so its selection stays.
enum StatusRow : std::int32_t {
    kFirstRow = 1,
    kSecondRow = 2,
    kAirRow = 3,
    kTimeRow = 4,
    kReturnRow = 5,
    kCarriedRow = 6,
    kMoveHeldRow = 7,
    kAttackRow = 8,
    kPressRow = 9,
    kLoadingRow = 10,
    kAirCombatRow = 11,
    kStrainRow = 12,
    kDestinationRow = 21,
    kMissionTargetRow = 22,
};

const char* Word(int index) { return LocalizedTextOrEmpty(kStatusWords, index); }

class StatusList {
public:
    explicit StatusList(OBLISTBOX& list) : list_(list) {}
    // A line showing a word (or an order's name) as it stands.
    void Add(std::int32_t row, const char* text) { list_.AddTextRow(text, row, 0, 0, false, true, true, nullptr); }
    // A line whose text was filled in: the row keeps its own copy.
    void Add(std::int32_t row, const std::string& text) {
        list_.AddTextRowCopy(text.c_str(), row, 0, 0, false, true, true, nullptr);
    }

private:
    OBLISTBOX& list_;
};

// The place a packed position names: x (signed) wrapped onto the map whether or not it wraps, the
// row as given; no place for a row off the map, or without a map or its names.
std::string PlaceName(const World& world, std::uint32_t packed) {
    const std::int32_t width = world.mapHeader.width;
    if (!world.hexes || width <= 0) return {};
    const std::int32_t x = WrapHexColumn(std::int16_t(packed & 0xFFFF), width);
    const Hex* hex = HexAt(world, x, std::int16_t(packed >> 16));
    return hex ? FormatHexNameText(world, *hex) : std::string();
}

// The name of the order the unit follows; none for a word past the order table.
const char* OrderName(const World& world, std::uint32_t missionWord) {
    return missionWord < std::uint32_t(kOrderRows) ? StrGet(world.orderRows[missionWord].name) : "";
}

void AddInactiveLines(const World& world, const Unit& unit, std::uint32_t state, StatusList& lines) {
    const std::uint32_t orderFlags = SharedRead(unit.pendingOrder.orderFlags);
    const std::uint32_t missionFlags = SharedRead(unit.pendingOrder.missionFlags);
    if (state & kOrderStateIncomplete) {
        lines.Add(kFirstRow, Word(kIncompleteWord));
        if (orderFlags & kOrderFlagWorkHeld) lines.Add(kSecondRow, Word(kWorkHeldWord));
        lines.Add(kTimeRow, FormatPhraseWithText(Word(kReadyInWord), FormatDuration(SharedRead(unit.remainingCost))));
    } else if (orderFlags & kOrderFlagActivationRequested) {
        lines.Add(kFirstRow, Word(kActivationWord));
    } else if (SharedRead(unit.pendingOrder.orderWord) & kOrderWordFillUp) {
        lines.Add(kFirstRow, Word(kFillUpWord));
    } else if (missionFlags & kMissionTraining) {
        // A programme outside the table (a peer's order or a game image; the day drops it) shows
        // an empty line.
        const std::uint32_t programme = SharedRead(unit.pendingOrder.missionCount);
        const bool known = programme >= kFirstProgramme && programme < std::uint32_t(kTrainingProgrammes);
        lines.Add(kFirstRow, known ? FormatPhraseWithText(Word(kTrainingWord),
                                                          StrGet(world.trainingProgrammes[programme].name))
                                   : std::string());
        if (const std::uint32_t days = SharedRead(unit.trainingDaysLeft))
            lines.Add(kSecondRow, FormatPhraseWithValues(Word(kTrainingDaysWord), {std::int64_t(days)}, {}));
    } else {
        lines.Add(kFirstRow, Word(kReserveWord));
    }
}

void AddActiveLines(const World& world, const Unit& unit, StatusList& lines) {
    const std::uint32_t flags = SharedRead(unit.unitFlags);
    const std::uint32_t orderFlags = SharedRead(unit.confirmedOrder.orderFlags);
    lines.Add(kFirstRow, OrderName(world, SharedRead(unit.pendingOrder.missionWord)));
    if (flags & (kUnitNeverExempt | kUnitIgnoresAccess)) lines.Add(kSecondRow, Word(kStandFastWord));
    // A strain that is no number shows nothing.
    const float strain = SharedRead(unit.damage);
    if (strain > 0.98f) lines.Add(kStrainRow, Word(kExhaustedWord));
    else if (strain > 0.5f) lines.Add(kStrainRow, Word(kWornWord));
    else if (strain > 0.05f) lines.Add(kStrainRow, Word(kStrainedWord));
    if (orderFlags & kOrderFlagReturnOwnBases) lines.Add(kReturnRow, Word(kOwnBasesWord));
    else if (orderFlags & kOrderFlagReturn) lines.Add(kReturnRow, Word(kReturnWord));
    if (orderFlags & kOrderFlagCarriedBySea) lines.Add(kCarriedRow, Word(kCarriedByShipWord));
    if (orderFlags & kOrderFlagMoveHeld) lines.Add(kMoveHeldRow, Word(kMoveHeldWord));
    if (flags & kUnitAttacksUnit) lines.Add(kAttackRow, Word(kAttackUnitWord));
    if (flags & kUnitPressesAttack) lines.Add(kPressRow, Word(kPressAttackWord));
    if (flags & kUnitAwaitsLoading) lines.Add(kLoadingRow, Word(kAwaitLoadingWord));
    const UnitClass* c = UnitClassOf(unit);
    const bool hovering = c && c->group == kHoveringGroup;
    const bool landed = (flags & kUnitLanded) != 0;
    if (SharedRead(unit.queueIndex) == kAirCategory && !(SharedRead(unit.confirmedOrder.orderWord) & kOrderWordAirborne) &&
        !(flags & kUnitInMotion) && (!hovering || landed)) {
        lines.Add(kAirRow, Word(kGroundedWord));
    } else if (landed && SharedRead(unit.movementType) == kLandMovement) {
        lines.Add(kAirRow, Word(kReadyForCargoWord));
    }
    if (flags & kUnitAirEngaged) lines.Add(kAirCombatRow, Word(kAirCombatWord));
    if (const std::uint32_t to = SharedRead(unit.pendingOrder.destination).Packed())
        lines.Add(kDestinationRow, FormatPhraseWithText(Word(kDestinationWord), PlaceName(world, to).c_str()));
    if (const std::uint32_t target = SharedRead(unit.pendingOrder.missionTarget))
        lines.Add(kMissionTargetRow, FormatPhraseWithText(Word(kMissionTargetWord), PlaceName(world, target).c_str()));
}

}  // namespace

void Unit::ListStatusLines(OBLISTBOX* list) {
    if (!list) return;
    const World& world = TheWorld();
    list->SaveSelection();
    list->Clear(false);
    StatusList lines(*list);
    const std::uint32_t state = SharedRead(pendingOrder.orderState);
    if (SharedRead(unitFlags) & kUnitDestroyed) lines.Add(kFirstRow, Word(kDestroyedWord));
    else if (state & kOrderStateInactive) AddInactiveLines(world, *this, state, lines);
    else AddActiveLines(world, *this, lines);
    list->RestoreSelection(false);
}

}  // namespace vt
