// The cargo list of a unit's statistics panel: the units it carries, ordinary cargo first and then
// missiles, under an optional line that shows its second supply stock against its capacity.
#include <mutex>
#include <string>

#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "screens/panel_list_frame.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/localized_text.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

// The list's filter word: which cargo is listed (0 lists every kind) and which lines are added.
constexpr std::uint32_t kCargoSupplyLine = 0x10;
constexpr std::uint32_t kCargoMissiles = 0x20;
constexpr std::uint32_t kCargoOrdinary = 0x40;
// What a carried unit answers to: a missile to bit 5, any other unit to bit 6, both to bit 0.
constexpr std::uint32_t kMissileCargoMask = 0x21;
constexpr std::uint32_t kOrdinaryCargoMask = 0x41;
constexpr int kOrdinaryGroup = 0;
constexpr int kMissileGroup = 1;

// The row layouts of the two groups when the list names none of its own.
constexpr const char* kOrdinaryCargoLayout = "USTAT1B_LB1";
constexpr const char* kMissileCargoLayout = "USTAT1B_LB2";

constexpr const char* kUnnamedClass = "--";
constexpr int kSupplyUnitWord = 10;   // produnitss
constexpr int kNoUnitText = 8;        // hexspec
constexpr int kNoCargoText = 45;      // localphrases: a carrier with room for cargo
constexpr int kNoSupplyCargoText = 41;  // localphrases: a supply carrier
constexpr int kEmptyPlatformText = 1;   // emptyplatform

std::string WholeAmount(float amount, const std::string& unitWord) {
    char buffer[kMoneyTextSize];
    FormatMoney(buffer, false, 0, nullptr, false, unitWord.c_str(), false, false, amount);
    return buffer;
}

// "<stock> / <capacity>", each a whole amount followed by the supply unit word.
std::string SupplyLine(const Unit& unit, const UnitClass& cls) {
    const char* word = LocalizedText("produnitss", kSupplyUnitWord);
    const std::string unitWord = word && *word ? std::string(" ") + word : std::string();
    return WholeAmount(unit.reserveSupplies, unitWord) + " / " +
           WholeAmount(cls.liftCapacity * unit.strength, unitWord);
}

const char* EmptyCargoText(const Unit& unit, const UnitClass* cls, std::uint32_t filter) {
    if (unit.classId == 0) return LocalizedText("hexspec", kNoUnitText);
    if (cls && cls->cargoCapacity != 0) return LocalizedText("localphrases", kNoCargoText);
    if (cls && (filter & (kCargoSupplyLine | kCargoOrdinary)) && cls->liftCapacity > 0.0f)
        return LocalizedText("localphrases", kNoSupplyCargoText);
    return LocalizedText("emptyplatform", kEmptyPlatformText);
}

}  // namespace

void InterfaceState::FillUnitCargoList(OBLISTBOX* list, Unit* unit) {
    if (!list) return;
    PanelListFill fill(*list, 0, false);
    if (!unit) return;  // the list stays empty and nothing is restored

    World& world = TheWorld();
    const std::uint32_t filter = list->listFilter;
    const bool byName = list->listMode == 0;
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
    const UnitClass* cls = UnitClassOf(*unit);
    if ((filter & kCargoSupplyLine) && cls && cls->liftCapacity > 0.0f)
        fill.AddPlaceholderRow(SupplyLine(*unit, *cls).c_str());

    // A unit that is itself carried lists nothing. A chain of distinct units is no longer than the
    // unit list: a damaged chain that loops back is cut there rather than listed without end.
    if (!unit->carrier.get()) {
        std::int32_t visited = 0;
        for (const Unit* c = unit->firstCarried.get(); c && c != unit && visited < world.units.Count();
             c = c->firstCarried.get(), ++visited) {
            if (!(c->strength > 0.0f)) continue;
            const bool missile = (c->unitFlags & kUnitMissile) != 0;
            const std::uint32_t mask = missile ? kMissileCargoMask : kOrdinaryCargoMask;
            if (filter != 0 && !(mask & filter)) continue;
            const int group = missile ? kMissileGroup : kOrdinaryGroup;
            const UnitClass* carriedClass = UnitClassOf(*c);
            const std::uint32_t word = UnitInterfaceWord(c);
            if (byName) {
                const char* name = carriedClass && !StrEmpty(carriedClass->name) ? carriedClass->name.get() : kUnnamedClass;
                fill.buckets().InsertText(group, name, word);
            } else {
                fill.buckets().Insert(group, -float(carriedClass ? carriedClass->kind : 0), word);
            }
        }
    }

    fill.AddBucketRows(kOrdinaryGroup, list->rowScreen ? list->rowScreen : FindHap(kOrdinaryCargoLayout), true);
    fill.AddBucketRows(kMissileGroup, list->rowScreen ? list->rowScreen : FindHap(kMissileCargoLayout), true);
    if (list->IsEmpty()) fill.AddPlaceholderRow(EmptyCargoText(*unit, cls, filter));
    fill.Finish();
}

}  // namespace vt
