// The display codes of one region: its name, flag, leader and government, its relation to the
// region of the context id, its DEFCON, population, forces and counters, its economy figures and
// budget lines, the influence tables, the trend arrows against the day's snapshot and the text of
// the end of the game. The region is the context region; its "state" is the pending copy, which
// is what the player's own screens show.
//
// Figures named only by number are read through the region's checked accessors (Region::
// ReadFigure, ReadUnitCounter, ReadDailyTally): a number that a layout's id moves outside its
// block shows nothing. The trend arrows compare with World::localRegionSnapshot, a copy the
// simulation takes at launch and at each day change; with none they show nothing.
#include <algorithm>
#include <cstdint>
#include <string>

#include "gui/hap_object.h"
#include "gui/layout_files.h"
#include "gui/word_list.h"
#include "regions/budget.h"
#include "regions/cabinet_review.h"
#include "regions/region.h"
#include "screens/display/display_refresh.h"
#include "screens/interface_state.h"
#include "screens/panel_display.h"
#include "sim/production.h"
#include "sim/chat.h"
#include "sim/transport.h"
#include "world/lookups.h"
#include "world/localized_text.h"
#include "world/politic_class.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt {

namespace {

// Texts the bodies build live here until the output has written them (window thread only).
std::string g_text;
// The end-of-game text is cut here: the names in it come from the World.
constexpr std::size_t kEndTextLimit = 1023;

World& TheW() { return TheWorld(); }
// The bodies below read the state through this one accessor, so switching them to another copy of
// the state would be a change here. The exception is ShowBudgetLine, which also passes
// StateCopy::kPending to ReadBudgetOutlook.
const RegionState& StateOf(const Region& region) { return region.pendingState; }

// kNone means the slot number itself is invalid, while kNeutral means a valid slot that stands in
// neither set. Callers that treat the two alike do so through the default branch of StanceWord.
enum class Relation { kOwn, kAllied, kNeutral, kAtWar, kNone };

// The region's relation to `slot` by its pending sets; `warFirst` decides which set wins when a
// slot stands in both. A slot outside 0..255 has none.
Relation RelationTo(const Region& region, std::int32_t slot, bool warFirst) {
    // The range test comes first because Has below is asked about the same slot; context ids come
    // from layouts and may hold other numbers. The region's own slot is settled next, so it counts
    // as own even if a set contains it.
    if (!SlotSet::IsValidSlot(slot)) return Relation::kNone;
    if (slot == region.slotIndex) return Relation::kOwn;
    const RegionState& state = StateOf(region);
    const bool allied = state.alliedSet.Has(slot), atWar = state.atWarSet.Has(slot);
    // For a slot in both sets, warFirst true gives kAtWar here. With warFirst false the inner test
    // fails because allied is true, and the next line gives kAllied. A slot in one set only gets
    // the same answer either way.
    if (atWar && (warFirst || !allied)) return Relation::kAtWar;
    if (allied) return Relation::kAllied;
    return Relation::kNeutral;
}

// The `stance` word of a relation: 0 own, 1 allied, 2 neutral, 3 at war.
std::int32_t StanceWord(Relation relation) {
    switch (relation) {
        case Relation::kOwn: return 0;
        case Relation::kAllied: return 1;
        case Relation::kAtWar: return 3;
        // Neutral and kNone both end up as word 2. A caller that must tell an invalid slot apart
        // has to test for kNone before calling, as ShowRelationIcon and StanceOfSlot do.
        default: return 2;
    }
}

bool AtWarWithActiveRegion(const Region& region) {
    return StateOf(region).atWarSet.Intersects(TheW().activeRegions);
}

// DEFCON of the pending state, kept to 0..4.
std::int32_t Defcon(const Region& region) { return std::clamp(StateOf(region).defcon, kMinDefcon, kMaxDefcon); }

// Sets selected on each call, so a figure that climbs back to 0 or above loses its mark. Exactly 0
// is not marked.
void ShowNeg(RefreshContext& c, float value) {
    c.ShowFloat(value);
    c.selected = value < 0.0f;
}

// ---- Names, flags and relations ----

void ShowRegionExists(RefreshContext& c) {
    c.StateOnly();
    c.visible = c.region != nullptr;
}

// Picks the sub-layout by relation with the allied set winning, unlike the icon of code 106, where
// war wins. For a slot in both sets this loads the allied page while the icon shows war. The
// region's own slot and an invalid id name no page, so ShowHap is not called.
void ShowRelationPage(RefreshContext& c) {
    c.StateOnly();
    if (!c.region) return;
    const char* page = nullptr;
    switch (RelationTo(*c.region, c.id, false)) {
        case Relation::kAllied: page = "STA2_5C"; break;
        case Relation::kNeutral: page = "STA2_5B"; break;
        case Relation::kAtWar: page = "STA2_5A"; break;
        default: break;
    }
    if (page) ShowHap(page, 0, c.object, kKeepCurrent, 0);
}

// War wins here, so a slot that is also in the allied set still counts as at war. Without a region
// the test stops at the null check and the object is hidden.
void ShowAtWarWithId(RefreshContext& c) {
    c.StateOnly();
    c.visible = c.region && RelationTo(*c.region, c.id, true) == Relation::kAtWar;
}

void ShowFlagAndName(RefreshContext& c) {
    c.StateOnly();
    if (c.region) ShowRegionFlagAndName(c.object, c.region->slotIndex, 1, nullptr);
}

void ShowDisplayName(RefreshContext& c) {
    if (!c.region) return c.ShowNothing();
    c.ShowText(c.region->GetDisplayName(0));
}

void ShowRelationIcon(RefreshContext& c) {
    c.StateOnly();
    if (!c.region) return;
    const Relation relation = RelationTo(*c.region, c.id, true);
    // An invalid id has no relation to describe, so this returns before the tooltip is set. Going
    // on would label it with word 2, neutral.
    if (relation == Relation::kNone) {
        c.visible = false;
        c.selected = false;
        return;
    }
    // Only an ally or an enemy makes the icon visible, and selected tells the two apart: allied is
    // visible and unselected, at war is visible and selected. The region itself and neutral slots
    // are hidden but still get their tooltip.
    c.visible = relation == Relation::kAllied || relation == Relation::kAtWar;
    c.selected = relation == Relation::kAtWar;
    HapObject::SetToolTip(c.object, LocalizedTextOrEmpty("stance", StanceWord(relation)), 0);
}

// Reads the local region's own pending war set and looks for the context region in it, not the
// other way round. ShowStanceToLocal goes in the opposite direction, from the context region's
// sets to the local slot. Without a local or a context region the answer is false.
bool LocalAtWarWithContext(const RefreshContext& c) {
    const Region* local = TheW().localRegion;
    return local && c.region && StateOf(*local).atWarSet.Has(c.region->slotIndex);
}

// The counterpart of ShowIfLocalAtWar, built on the same test. With no context region that test is
// false, so this object is shown and the other one is hidden.
void ShowUnlessLocalAtWar(RefreshContext& c) {
    c.StateOnly();
    // The bit is set on every refresh, whatever the war test says, and nothing in this body clears
    // it again.
    c.object->obState |= 0x2;
    c.visible = !LocalAtWarWithContext(c);
}

void ShowIfLocalAtWar(RefreshContext& c) {
    c.StateOnly();
    c.visible = LocalAtWarWithContext(c);
}

void ShowIfEmptyOrDefunct(RefreshContext& c) {
    c.StateOnly();
    // The null test must stay on the left: it makes an empty context count as a match and keeps
    // IsLive from being called without a region.
    c.visible = !c.region || !c.region->IsLive();
}

void ShowNamePhrase(RefreshContext& c) {
    if (!c.region) return c.ShowNothing();
    g_text = FormatPhraseWithText(LocalizedTextOrEmpty("localwords", 26), c.region->GetDisplayName(0));
    c.ShowText(g_text.c_str());
}

void ShowWarPhrase(RefreshContext& c) {
    if (!c.region) return c.ShowNothing();
    // Phrase 16 is chosen when the pending war set shares at least one slot with the World's
    // active regions, otherwise 15. Wars with slots that are not active therefore do not count.
    c.ShowText(LocalizedTextOrEmpty("localphrases", AtWarWithActiveRegion(*c.region) ? 16 : 15));
}

void ShowPoliticWord(RefreshContext& c) {
    if (!c.region) return c.ShowNothing();
    c.ShowText(LocalizedTextOrEmpty("politic", PoliticClassOf(c.region->politic)));
}

void ShowStanceToLocal(RefreshContext& c) {
    if (!c.region) return c.ShowNothing();
    // The allied set wins if the local slot is in both sets. When the context region is the local
    // one the word is 0, own; a local slot outside the valid range falls through to 2, neutral.
    c.ShowText(LocalizedTextOrEmpty("stance", StanceWord(RelationTo(*c.region, TheW().simulation.localSlot, false))));
}

void ShowLeaderName(RefreshContext& c) {
    if (!c.region) return c.ShowNothing();
    c.ShowText(c.region->GetLeaderName());
}

void ShowGovernmentWord(RefreshContext& c) {
    if (!c.region) return c.ShowNothing();
    c.ShowText(LocalizedTextOrEmpty("govtype", c.region->govtype));
}

// ---- DEFCON ----

void ShowDefcon(RefreshContext& c) {
    if (!c.region) return c.ShowNothing();
    const std::int32_t defcon = Defcon(*c.region);
    switch (c.object->obData) {
        case 139:
            c.StateOnly();
            c.selected = c.id == defcon;
            break;
        case 140:
        // The shown number runs against the stored one: with the stored range 0..4, a stored 0 is
        // shown as 5 and a stored 4 as 1. Code that compares levels, such as case 139 with its
        // context id, uses the stored value.
        case 265: c.ShowInt(kMaxDefcon + 1 - defcon); break;
        case 141:
        case 267: c.ShowText(LocalizedTextOrEmpty("defcons", defcon)); break;
        case 142: {
            // Levels 0 to 2 give nothing, 3 gives 0.1 and 4 gives 0.2, each then multiplied by the
            // government type's factor. The test below 3 also keeps levels 0 and 1 from giving a
            // negative figure.
            const float level = defcon < 3 ? 0.0f : float(defcon - 2) * 0.1f;
            c.ShowFloat(level * GovernmentFactor(c.region->govtype, kGovFactorUnitProduction));
            break;
        }
        case 143:
            // Unlike case 142 this grows from the first step: level 1 gives 0.05 and level 4 gives
            // 0.2, before the government factor.
            c.ShowFloat(float(defcon) * 0.05f * GovernmentFactor(c.region->govtype, kGovFactorAlert));
            break;
        // The cost is kept per year and divided by the figure scale here, while code 171 shows it
        // undivided. With a scale of 365, a cost of 730 reads 2 here and 730 there.
        case 147: c.ShowFloat(StateOf(*c.region).preparednessCost / TheInterface().figureScale); break;
        case 148:
            c.ShowText(LocalizedTextOrEmpty("defcons", defcon));
            // Each level gets a style of its own, from 51 at level 0 down to 47 at level 4. The
            // text target may be absent, in which case only the word is shown.
            if (c.textTarget) c.textTarget->obStyle = 51 - defcon;
            break;
        case 149:
            c.StateOnly();
            c.SetBitmapFrame(defcon);
            HapObject::SetToolTip(c.object, LocalizedTextOrEmpty("defcons", defcon), 0);
            break;
        default: c.ShowFloat(StateOf(*c.region).preparednessCost); break;  // 171, a year's cost
    }
}

// ---- Population, forces and counters ----

void ShowForces(RefreshContext& c) {
    if (!c.region) return c.ShowNothing();
    const Region& r = *c.region;
    switch (c.object->obData) {
        case 161: c.ShowFloat(r.popminreserve); break;
        case 162: c.ShowFloat(r.poptotalarmy + r.popminreserve); break;
        default: c.ShowFloat(r.poptotalarmy); break;  // 160, 242
    }
}

// A counter, tally or figure read by number: nothing when the number lies outside its block.
void ShowCounter(RefreshContext& c, bool ok, std::int32_t value) {
    if (ok) c.ShowInt(value);
    else c.ShowNothing();
}

// The defence panel's category stands in for a context id above 3.
std::int32_t CategoryOf(const RefreshContext& c) { return c.id > 3 ? TheInterface().defenceCategory : c.id; }
bool InGroupOfFour(std::int32_t index) { return index >= 0 && index < 4; }

// Each case turns the code and the context id into a counter number, which is read once at the
// end. A word of -1 stands for no counter and ends in ShowNothing. The id is checked before the
// offset is added because a wrong id could otherwise land on a neighbouring counter: with code
// 165, id 4 would read counter 10.
void ShowUnitCounter(RefreshContext& c) {
    if (!c.region) return c.ShowNothing();
    const Region& r = *c.region;
    std::int32_t value = 0;
    std::int32_t word = -1;
    switch (c.object->obData) {
        case 165: word = InGroupOfFour(c.id) ? 6 + c.id : -1; break;       // reserve by movement type
        case 172:
        case 539: word = c.id >= 0 && c.id < 6 ? c.id : -1; break;          // active by movement type
        case 186: word = InGroupOfFour(CategoryOf(c)) ? 48 + CategoryOf(c) : -1; break;  // build load
        case 190: word = 37; break;
        case 193: word = InGroupOfFour(CategoryOf(c)) ? 44 + CategoryOf(c) : -1; break;  // build capacity
        case 197: word = 36; break;
        case 199: word = 5; break;
        case 200: word = 4; break;
        case 201: {  // the three satellite counters
            // The results of the three reads are not tested. The sums start at 0, and this case
            // returns a number directly instead of going through ShowCounter.
            std::int32_t a = 0, b = 0, d = 0;
            r.ReadUnitCounter(55, a);
            r.ReadUnitCounter(56, b);
            r.ReadUnitCounter(57, d);
            return c.ShowInt(a + b + d);
        }
        default: break;
    }
    // The test for a negative word comes first, so the accessor is not called with -1.
    const bool ok = word >= 0 && r.ReadUnitCounter(word, value);
    ShowCounter(c, ok, value);
}

void ShowDailyTally(RefreshContext& c) {
    if (!c.region) return c.ShowNothing();
    std::int32_t value = 0;
    // Code 169 passes the id straight on and relies on the accessor's check. Code 176 maps ids 0
    // to 3 to tallies 4 to 7 and needs its own check, since id -1 would otherwise reach tally 3,
    // which belongs to another group.
    const bool ok = c.object->obData == 169 ? c.region->ReadDailyTally(c.id, value)
                                            : InGroupOfFour(c.id) && c.region->ReadDailyTally(4 + c.id, value);
    ShowCounter(c, ok, value);
}

// The initiative level of branch id as a number 0..4: levels 1-33 are 1, 34-66 2, 67-99 3.
bool InitiativeStep(const RefreshContext& c, std::int32_t& step) {
    if (!c.region || c.id < 0 || c.id >= 3) return false;
    const std::int32_t level = StateOf(*c.region).aiLevels[c.id];
    // Adding 32 before the division rounds up: level 0 gives 0, level 33 gives 65 / 33 = 1, level
    // 34 gives 66 / 33 = 2 and level 100 gives 132 / 33 = 4. The minimum keeps higher levels at 4.
    step = std::min((level + 32) / 33, 4);
    return true;
}

void ShowInitiativeWord(RefreshContext& c) {
    std::int32_t step = 0;
    if (!InitiativeStep(c, step)) return c.ShowNothing();
    c.ShowText(LocalizedTextOrEmpty("unitinit", step));
}

void ShowInitiativeValue(RefreshContext& c) {
    c.StateOnly();
    std::int32_t step = 0;
    // Without a region or with an id outside 0 to 2 the object keeps the value it had.
    if (InitiativeStep(c, step)) c.object->SetValue(step, 0);
}

void ShowLandArea(RefreshContext& c) {
    if (!c.region) return c.ShowNothing();
    c.ShowInt(GetLandArea(*c.region));
}

// ---- Economy figures ----

void ShowFigure(RefreshContext& c) {
    if (!c.region) return c.ShowNothing();
    const Region& r = *c.region;
    // The type of the variable handed to ReadFigure decides how the figure is read: value for
    // fractions, whole and the counts in case 240 for integers. Most cases only fill value and
    // leave the loop to the shared ShowFloat at the end.
    float value = 0.0f;
    std::int32_t whole = 0;
    const float hexScale = float(TheW().mapHeader.hexScale);
    switch (c.object->obData) {
        case 232:
        case 234: {
            const bool ok = r.ReadFigure(c.object->obData == 232 ? 141 : 138, whole);
            return ShowCounter(c, ok, whole);
        }
        case 236: r.ReadFigure(144, value); break;
        case 237:
        case 289: r.ReadFigure(27, value); break;
        case 238: r.ReadFigure(151, value); break;
        case 239:
        case 290: r.ReadFigure(28, value); break;
        case 251: r.ReadFigure(29, value); break;
        case 253: r.ReadFigure(30, value); break;
        case 163: r.ReadFigure(124, value); break;
        case 164: r.ReadFigure(125, value); break;
        case 240: {
            std::int32_t gained = 0, lost = 0;
            r.ReadFigure(135, gained);
            r.ReadFigure(132, lost);
            // Hexes become an area through the square of the hex scale, and the cast drops any
            // fraction. With 12 gained, 20 lost and a scale of 2 the result is -8 x 2 x 2 = -32,
            // which is also marked as a loss.
            const std::int32_t area = std::int32_t(float(gained - lost) * hexScale * hexScale);
            c.ShowInt(area);
            c.selected = area < 0;
            return;
        }
        // Roads (id 0) and rails (id 1); any other id names no link kind.
        case 260:
            if (c.id != 0 && c.id != 1) return c.ShowNothing();
            // Links are a length, so the count is multiplied by the hex scale once, not squared as
            // for the area in case 240.
            return c.ShowInt(std::int32_t(float(c.id == 0 ? r.roadCount : r.railCount) * hexScale));
        case 261:
            if (c.id != 0 && c.id != 1) return c.ShowNothing();
            value = c.id == 0 ? r.roadUpkeep : r.railUpkeep;
            break;
        case 288: {
            float lower = 0.0f;
            r.ReadFigure(27, value);
            r.ReadFigure(28, lower);
            value -= lower;
            break;
        }
        default: break;
    }
    c.ShowFloat(value);
}

void ShowRating(RefreshContext& c) {
    if (!c.region) return c.ShowNothing();
    const Region& r = *c.region;
    switch (c.object->obData) {
        case 233: return c.ShowFloat(r.civapproval);
        case 235: return c.ShowFloat(r.milapproval);
        case 241: return c.ShowFloat(r.literacy);
        case 243: return c.ShowFloat(r.tourismrating);
        case 257:
        case 279: return c.ShowFloat(r.refpopulation);
        case 259:
        case 284: return c.ShowFloat(r.gdpc);
        case 263:
        case 282: return c.ShowFloat(r.loanDebt);
        case 276: return c.ShowFloat(r.unemployment);
        case 278: return c.ShowFloat(r.inflation);
        case 286:
        case 911: return c.ShowFloat(GetOverallTaxRate(r, false));
        case 287: return c.ShowFloat(r.creditrating);
        // Only this balance is divided by the figure scale. The next one is built from two figures
        // of a single day and is shown as it stands.
        case 273: return ShowNeg(c, (r.marketSales - r.marketPurchases) / TheInterface().figureScale);
        case 274:
        case 322: return ShowNeg(c, r.dayRevenue - r.dayExpense);
        // The treasury is also the fallback, so a code added to this body's registration without a
        // case of its own would show the treasury.
        default: return ShowNeg(c, r.treasury);  // 280, 2099
    }
}

// The yearly budget lines of the pending copy, as the ministers read them (ReadBudgetOutlook):
// income, expenses and balance, divided by the figure scale.
void ShowBudgetLine(RefreshContext& c) {
    if (!c.region) return c.ShowNothing();
    const Region& r = *c.region;
    const float scale = TheInterface().figureScale;
    const RegionState& state = StateOf(r);
    switch (c.object->obData) {
        case 270:
            // Trade and budget income are yearly already, while interest and other income are
            // daily and are first multiplied up to a year; only then is the sum divided. Dividing
            // the daily parts directly would make them too small by a factor of kDaysPerYear.
            return c.ShowFloat((state.tradeIncome + state.budgetIncome +
                                kDaysPerYear * (r.interestIncome + r.otherIncome)) / scale);
        case 271: return c.ShowFloat(ReadBudgetOutlook(r, StateCopy::kPending).yearlyExpenses / scale);
        default: return ShowNeg(c, ReadBudgetOutlook(r, StateCopy::kPending).balanceBase / scale);  // 272
    }
}

void ShowBuildSwitch(RefreshContext& c) {
    c.StateOnly();
    // Switch id sits in bit 8 + id, so id 2 reads bit 10. The shift binds tighter than the mask,
    // which leaves just that one bit. With another id, or without a region, selected is not
    // written.
    if (c.region && InGroupOfFour(c.id)) c.selected = (StateOf(*c.region).stateFlags >> (8 + c.id) & 1u) != 0;
}

void ShowInfluence(RefreshContext& c) {
    if (!c.region) return c.ShowNothing();
    const World& world = TheW();
    const Region& r = *c.region;
    const std::int32_t slot = r.slotIndex;
    // The object is hidden only when the rule limits play to the scenario and this region is not
    // part of it. Without the rule every region's influence may be shown.
    c.visible = !(world.gameSetup.ruleFlags & GameSetup::RuleFlag::limitinscenario) ||
                (r.regionFlags & kRegionInScenario) != 0;
    switch (c.object->obData) {
        case 226: return c.ShowFloat(world.influenceTotal[slot]);
        case 227: return c.ShowInt(world.influenceRank[slot]);
        default: return c.ShowFloat(world.influenceTotalYesterday[slot]);  // 228
    }
}

// ---- Trend arrows ----

// Compares today's figure with the snapshot's: hidden when equal, selected when it fell (for the
// influence rank: when it is smaller than the day before). Nothing without a snapshot or for
// another region than the local one, whose figures the snapshot keeps.
template <typename T>
void ShowTrend(RefreshContext& c, T today, T before) {
    c.visible = today != before;
    c.selected = today < before;
}

void ShowTrendArrow(RefreshContext& c) {
    c.StateOnly();
    const World& world = TheW();
    const Region* snapshot = world.localRegionSnapshot;
    const Region* r = c.region;
    // A snapshot that is the region itself would compare each figure with itself, and another
    // region's figures would be measured against the local region's past. Both cases are hidden
    // before the switch.
    if (!snapshot || !r || snapshot == r || r->slotIndex != world.simulation.localSlot) {
        c.visible = false;
        return;
    }
    switch (c.object->obData) {
        case 292: return ShowTrend(c, r->treasury, snapshot->treasury);
        case 293: return ShowTrend(c, r->gdpc, snapshot->gdpc);
        case 294: return ShowTrend(c, r->refpopulation, snapshot->refpopulation);
        case 295: return ShowTrend(c, r->civapproval, snapshot->civapproval);
        case 296: return ShowTrend(c, r->milapproval, snapshot->milapproval);
        case 297: return ShowTrend(c, r->hexCount, snapshot->hexCount);
        case 298: return ShowTrend(c, r->populationFigure, snapshot->populationFigure);
        default: {  // 299: the ranking lives in the World, which keeps the day before beside it
            const std::int32_t slot = r->slotIndex;
            // A move from rank 5 to rank 3 selects the arrow, because the number became smaller,
            // although the selected state means a fall for the other figures.
            return ShowTrend(c, world.influenceRank[slot], world.influenceRankYesterday[slot]);
        }
    }
}

// ---- End of the game ----

const char* NameOfSlot(std::int32_t slot, bool leader) {
    Region* region = TheW().RegionAtSlot(slot);
    if (!region) return "";
    const char* name = leader ? region->GetLeaderName() : region->GetDisplayName(0);
    return name ? name : "";
}

std::string EndOfGameText() {
    const World& world = TheW();
    const Simulation& sim = world.simulation;
    const std::int32_t code = sim.victoryCode;
    const bool network = IsNetworkGame();
    const char* winner = NameOfSlot(sim.winnerSlot, false);
    const char* leader = NameOfSlot(sim.winnerSlot, true);
    const Tech* tech = DefinedTechAt(world, sim.victoryTech);
    const char* techName = tech && tech->name ? StrGet(tech->name) : "";
    // Codes 95, 100 and 101 are settled before the winner test, so they give the same text to
    // every player. Subtracting 90 finds the phrase: 95 uses entry 5 and 100 uses entry 10.
    // Network games have a list of their own that also takes the leader's name.
    if (code == 95 || code == 100) {
        if (network)
            return FormatPhraseWithValues(LocalizedTextOrEmpty("losetextmp", code - 90), {}, {winner, leader});
        return FormatPhraseWithText(LocalizedTextOrEmpty("losetext", code - 90), winner);
    }
    if (code == 101) {
        // The order of the names differs between the two lists: the network phrase is given the
        // tech first, the other one the winner first. They must stay in the order the localized
        // texts expect.
        if (network)
            return FormatPhraseWithValues(LocalizedTextOrEmpty("losetextmp", 11), {}, {techName, winner, leader});
        return FormatPhraseWithValues(LocalizedTextOrEmpty("losetext", 11), {}, {winner, techName});
    }
    const std::int32_t local = sim.localSlot;
    // The winners are a bit set in 32-bit words: slot 70 is bit 6 of word 2. The range check has
    // to come first, since the slot picks the array element.
    const bool localWon = local >= 0 && local < 256 && (sim.winnerSet[local >> 5] >> (local & 31) & 1u);
    if (code < 90 && localWon) {
        std::string text = code == 11 ? FormatPhraseWithText(LocalizedTextOrEmpty("wintext", 11), techName)
                                      : std::string(LocalizedTextOrEmpty("wintext", std::clamp(code, 0, 11)));
        return text + LocalizedTextOrEmpty("uitext", 8);
    }
    // Codes below 90 keep their number and those from 90 on start again at 0, so 3 and 93 share
    // entry 3. A negative code leaves a negative remainder, which yields no phrase. Code 96 is the
    // one that goes without the closing text.
    const std::int32_t word = code % 90;
    std::string text = word >= 0 ? LocalizedTextOrEmpty("losetext", word) : "";
    if (code != 96) text += LocalizedTextOrEmpty("uitext", 9);
    return text;
}

void ShowEndOfGame(RefreshContext& c) {
    c.StateOnly();
    // The cast is unchecked, so code 173 belongs only on word list objects. The null test covers a
    // context that has no word list.
    auto* words = static_cast<OBWORDLIST*>(c.wordList);
    if (!words) return;
    g_text = EndOfGameText();
    if (g_text.size() > kEndTextLimit) g_text.resize(kEndTextLimit);
    words->SetWordListText(g_text.c_str(), 0, false);
}

}  // namespace

// The stance word for callers outside this file, with the allied set winning. An invalid slot
// gives -1 instead of the neutral 2 that StanceWord would return, so a caller must test for it
// before using the result as a word index.
std::int32_t StanceOfSlot(const Region& region, std::int32_t slot) {
    const Relation relation = RelationTo(region, slot, false);
    return relation == Relation::kNone ? -1 : StanceWord(relation);
}

// None of these bodies is wrapped in NeedsRegion, so each one that uses the context region tests
// it for null itself, and a new one must too. Several switches serve their last codes through
// default, for example 171, 272 and 228; a code added to a list needs its own case or it shows
// that figure.
void RegisterRegionCodes(DisplayCodeTable& table) {
    table.Register(29, ShowRegionExists);
    table.Register(52, ShowRelationPage);
    table.Register(53, ShowAtWarWithId);
    table.Register(97, ShowFlagAndName);
    for (std::int32_t code : {102, 1071}) table.Register(code, ShowDisplayName);
    table.Register(106, ShowRelationIcon);
    table.Register(138, ShowUnlessLocalAtWar);
    table.Register(152, ShowIfEmptyOrDefunct);
    table.Register(168, ShowNamePhrase);
    table.Register(173, ShowEndOfGame);
    table.Register(191, ShowWarPhrase);
    table.Register(207, ShowIfLocalAtWar);
    table.Register(229, ShowPoliticWord);
    table.Register(230, ShowStanceToLocal);
    table.Register(231, ShowLeaderName);
    for (std::int32_t code : {255, 1076}) table.Register(code, ShowGovernmentWord);
    for (std::int32_t code : {139, 140, 141, 142, 143, 147, 148, 149, 171, 265, 267}) table.Register(code, ShowDefcon);
    for (std::int32_t code : {160, 161, 162, 242}) table.Register(code, ShowForces);
    for (std::int32_t code : {165, 172, 186, 190, 193, 197, 199, 200, 201, 539}) table.Register(code, ShowUnitCounter);
    table.Register(166, ShowInitiativeWord);
    table.Register(167, ShowInitiativeValue);
    for (std::int32_t code : {169, 176}) table.Register(code, ShowDailyTally);
    table.Register(244, ShowLandArea);
    for (std::int32_t code : {163, 164, 232, 234, 236, 237, 238, 239, 240, 251, 253, 260, 261, 288, 289, 290})
        table.Register(code, ShowFigure);
    for (std::int32_t code : {233, 235, 241, 243, 257, 259, 263, 273, 274, 276, 278, 279, 280, 282, 284, 286, 287,
                              322, 911, 2099})
        table.Register(code, ShowRating);
    for (std::int32_t code : {270, 271, 272}) table.Register(code, ShowBudgetLine);
    table.Register(281, ShowBuildSwitch);
    for (std::int32_t code : {226, 227, 228}) table.Register(code, ShowInfluence);
    for (std::int32_t code = 292; code <= 299; ++code) table.Register(code, ShowTrendArrow);
}

}  // namespace vt
