// Activation and colonies on small hand-made worlds: the clean slate of an activated region, hexes
// handed back to the regions that claim them, colonies made, released and re-homed. The services
// double acts on the records as diplomacy and the hex code would (treaty bits with their change
// counts, hex owners), so the tests check outcomes; every expected figure follows the rules'
// formulas by hand.
#include <gtest/gtest.h>

#include "support/area_news.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/fp_mode.h"
#include "regions/region.h"
#include "regions/region_state.h"
#include "regions/two_copy.h"
#include "sim/region_lifecycle.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/map_file.h"
#include "world/record_heap.h"
#include "world/world.h"
#include "support/region_fixture.h"

namespace vt {
namespace {

// Stands for a damaged value in a record; the routines must turn it into a usable number and not
// pass it on.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr std::uint32_t kTruce = 3;

// Diplomacy and the hex code as far as these routines see them: a treaty bit with its mirror into
// the pending copy, the cancellations built on it (no count of their own; a settled region's
// pending copy follows), hexes changing hands.
class LifecycleDouble : public RegionLifecycleServices, public AreaNews {
public:
    void SpreadWorldOpinion(Region& region, float amount, const float (&w)[6]) override {
        // One entry is the region's slot, the amount and then the six weights, the layout that the
        // release test compares against.
        opinion.push_back({float(region.slotIndex), amount, w[0], w[1], w[2], w[3], w[4], w[5]});
    }
    // Ends each confirmed treaty the region holds with the other, beginning at type 1, and only
    // then refreshes the pending copy, so that a settled region ends with equal copies.
    void CancelAllTreatiesWith(Region& region, std::uint8_t other, std::uint32_t news) override {
        calls.push_back("cancel treaties " + Pair(region.slotIndex, other) + " news " + std::to_string(news));
        for (std::uint32_t t = 1; t < std::uint32_t(kTreatyTypes); ++t)
            if (region.confirmedState.treatySets[t].Has(other)) ApplyTreaty(region, true, t, false, other);
        RefreshPendingStateIfSettled(region);
    }
    void CancelTradeItemsWith(Region& region, std::uint8_t other) override {
        tradeCancelled.push_back(Pair(region.slotIndex, other));
        RefreshPendingStateIfSettled(region);
    }
    void SetTreaty(Region& region, bool confirmed, std::uint32_t type, bool on, std::uint8_t other) override {
        // Logged before the change is applied, so a call that alters nothing still appears and the
        // order of calls can be checked.
        calls.push_back(std::string("treaty ") + (on ? "set " : "clear ") + std::to_string(type) + " " +
                        Pair(region.slotIndex, other) + (confirmed ? " confirmed" : " pending"));
        ApplyTreaty(region, confirmed, type, on, other);
    }
    void ChooseLeaders(Region&) override {}
    void Posted(Region&, std::uint8_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                std::uint32_t) override {}
    void PostedToAll(Region&, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                     std::uint32_t, std::uint32_t, std::uint32_t) override {}
    void CaptureHex(Hex& hex, std::uint8_t newOwner) override { hex.ownerSlot = newOwner; }
    void TransferFacilities(Hex& hex, std::uint8_t newOwner) override {
        // Written before the owner changes: "1:2->1" is a hex claimed by 1 and held by 2 that goes
        // to 1.
        transfers.push_back(std::to_string(hex.claimSlot) + ":" + std::to_string(hex.ownerSlot) + "->" +
                            std::to_string(newOwner));
        hex.ownerSlot = newOwner;
    }

    static std::string Pair(int a, int b) { return std::to_string(a) + "-" + std::to_string(b); }

    std::vector<std::string> calls;
    std::vector<std::string> tradeCancelled;
    std::vector<std::string> transfers;
    std::vector<std::vector<float>> opinion;

private:
    static void ApplyTreaty(Region& region, bool confirmed, std::uint32_t type, bool on, std::uint8_t other) {
        RegionState& s = confirmed ? region.confirmedState : region.pendingState;
        // Leaves before the side effects when the bit already has the wanted value. Without this,
        // clearing a truce that was never there would start a war.
        if (s.treatySets[type].Has(other) == on) return;
        s.treatySets[type].Set(other, on);
        // An alliance moves the allied set with it, and making one ends a war between the two.
        // Ending one does not bring the war back.
        if (type == kTreatyAlliance) {
            s.alliedSet.Set(other, on);
            if (on) s.atWarSet.Remove(other);
        }
        // Ending a truce without an alliance is war again.
        if (type == kTruce && !on && !s.alliedSet.Has(other)) s.atWarSet.Add(other);
        // Only the treaty bit is mirrored into the pending copy here. The allied and war sets
        // reach it when the whole copy is refreshed, so a missing refresh shows up in the tests.
        if (confirmed) region.pendingState.treatySets[type] = s.treatySets[type];
    }
};

constexpr std::uint32_t kHandedComplex = 40;  // a city complex a colony hands to its master
constexpr std::uint32_t kKeptComplex = 41;    // a complex of another kind

// Builds a 4 by 4 map with regions added by slot. Tests set the records up by hand, call one
// routine through Run, and then check the records and what the double logged.
class ColoniesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Measured before the world is made, so that TearDown can demand exactly the same number
        // once the world and the units are gone.
        heapAtStart_ = RecordHeapBytesInUse();
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        ASSERT_EQ(NewMapOfSize(*world_, kWidth, kWidth), 0);
        world_->gameSetup.ruleFlags2 = 0;
        UnitClass& handed = world_->unitClasses[kHandedComplex];
        handed.classFlags = UnitClass::ClassFlag::facility;
        handed.classFlags2 = UnitClass::ClassFlag2::complex;
        handed.complexKinds = 0x4;
        UnitClass& kept = world_->unitClasses[kKeptComplex];
        // Copies the first class and then changes only the kind, so the two complexes differ in
        // nothing else that a routine might look at.
        kept = handed;
        kept.complexKinds = 0x2;
    }
    void TearDown() override {
        // The units are records the fixture made itself, so it deletes them itself, before the
        // world and before the heap is measured.
        for (Unit* unit : units_) DeleteRecord(unit);
        world_.reset();
        SetCurrentWorld(nullptr);
        EXPECT_EQ(RecordHeapBytesInUse(), heapAtStart_) << "records left behind";
    }

    static constexpr int kWidth = 4;

    // The region id is 100 plus the slot. Parent links hold ids and sets hold slots, so code that
    // confuses them finds no region: slot 2 has id 102.
    Region& AddRegion(int slot, std::uint32_t type = kRegionComputer) {
        Region* region = PlaceRegion(*world_, slot);
        region->regionType = type;
        region->regionId = std::uint16_t(100 + slot);
        region->govtype = type == kRegionDefunct ? kGovDefunct : kGovIndependent;
        // The count is the highest slot in use, not the number of regions, so slots may be filled
        // with gaps.
        if (slot > world_->simulation.regionCount) world_->simulation.regionCount = slot;
        return *region;
    }
    Region& R(int slot) { return *world_->regionsBySlot[slot]; }
    Hex& At(int i) { return world_->hexes[i]; }
    void SetHex(int i, int claim, int owner) {
        At(i).claimSlot = std::uint8_t(claim);
        At(i).ownerSlot = std::uint8_t(owner);
    }
    // Writes only the colony's side of the tie. The master's colonySet is left as it is, and a
    // test that needs it adds the slot itself.
    static void MakeColonyOf(Region& colony, const Region& master) {
        colony.parentregion = std::int16_t(master.regionId);
        colony.govtype = kGovColony;
    }
    // Both sides, both copies.
    static void SetBoth(Region& a, Region& b, SlotSet RegionState::*set) {
        // Writes the pending and the confirmed copy alike, so no change counts as outstanding and
        // the regions start out settled.
        for (RegionState* s : {&a.pendingState, &a.confirmedState}) (s->*set).Add(b.slotIndex);
        for (RegionState* s : {&b.pendingState, &b.confirmedState}) (s->*set).Add(a.slotIndex);
    }
    static void TreatyBoth(Region& a, Region& b, int type) {
        for (RegionState* s : {&a.pendingState, &a.confirmedState}) s->treatySets[type].Add(b.slotIndex);
        for (RegionState* s : {&b.pendingState, &b.confirmedState}) s->treatySets[type].Add(a.slotIndex);
    }
    Unit* PlaceFacility(int hex, std::uint32_t classId, std::uint8_t facilitySlot, std::uint32_t flags = kUnitFacility) {
        Unit* unit = NewRecord<Unit>();
        units_.push_back(unit);
        unit->classId = std::uint16_t(classId);
        unit->unitClass = classId;
        unit->unitFlags = flags;
        unit->facilitySlot = facilitySlot;
        unit->unitId = std::uint32_t(units_.size());
        Ref<Unit>& head = world_->hexUnitHeads[hex];
        // The old head becomes the new unit's successor before the head is replaced. The unit
        // placed last is therefore first on its hex, which the test with a destroyed complex
        // depends on.
        unit->nextOnHex = UnitHandle::Of(head.get());
        head = unit;
        // Comes after the linking, as the mark has to reflect the units now on the hex.
        UpdateFacilityMark(*world_, hex);
        return unit;
    }
    // Takes the raw bytes of each region record and the owner of each hex, so a test for "nothing
    // happens" also catches a change in a field nobody thought to list.
    std::vector<unsigned char> Snapshot() {
        std::vector<unsigned char> bytes;
        for (int slot = 1; slot <= world_->simulation.regionCount; ++slot) {
            const auto* p = reinterpret_cast<const unsigned char*>(world_->regionsBySlot[slot]);
            if (p) bytes.insert(bytes.end(), p, p + sizeof(Region));
        }
        for (int i = 0; i < kWidth * kWidth; ++i) bytes.push_back(At(i).ownerSlot);
        return bytes;
    }
    // Runs a routine with the double installed, in the game's floating-point mode.
    template <class F>
    void Run(F f) {
        // The three scopes last for the call alone. The double serves both as lifecycle and as
        // news services, so one object records everything.
        ScopedGameFloatingPointMode fp;
        ScopedRegionLifecycleServices scoped(services_);
        ScopedNewsServices scopedNews(services_);
        f();
    }

    std::unique_ptr<World> world_;
    std::vector<Unit*> units_;
    LifecycleDouble services_;
    std::size_t heapAtStart_ = 0;
};

// True if the region is linked to the other by war, alliance, peace, the flag set or a treaty of
// any type. It looks at one copy and one direction, so callers check both copies on both sides.
bool TiedBetween(const RegionState& s, int other) {
    if (s.atWarSet.Has(other) || s.alliedSet.Has(other) || s.peaceSet.Has(other) || s.slotFlagSet.Has(other))
        return true;
    for (const SlotSet& set : s.treatySets)
        if (set.Has(other)) return true;
    return false;
}

bool CopiesAgree(const Region& r) {
    // Compares byte for byte, so the copies must agree in each field and not just in the treaties.
    return std::memcmp(&r.pendingState, &r.confirmedState, sizeof(RegionState)) == 0;
}

// ---- Activation ----

TEST_F(ColoniesTest, ActivationLeavesNoTieWithAnybodyAndSettlesTheCounts) {
    Region& self = AddRegion(1, kRegionHuman);
    for (int j = 2; j <= 5; ++j) AddRegion(j);
    // Regions 2 to 4 get a war, a flag, a treaty and a colony entry, and region 3 a truce too,
    // whose end would put it back at war in the double. Region 5 below is the friendly case, with
    // alliance and peace.
    for (int j = 2; j <= 4; ++j) {
        SetBoth(self, R(j), &RegionState::atWarSet);
        SetBoth(self, R(j), &RegionState::slotFlagSet);
        TreatyBoth(self, R(j), 4);
        R(j).colonySet.Add(1);
        if (j == 3) TreatyBoth(self, R(j), kTruce);
        self.grievance[j] = 0.7f;
        R(j).grievance[1] = 0.9f;
    }
    SetBoth(self, R(5), &RegionState::alliedSet);
    SetBoth(self, R(5), &RegionState::peaceSet);
    TreatyBoth(self, R(5), kTreatyAlliance);
    TreatyBoth(self, R(5), kTreatyFairRelation);
    // An offer still on its way: held in the pending copies only, one change outstanding.
    self.pendingState.treatySets[12].Add(2);
    R(2).pendingState.treatySets[12].Add(1);
    self.pendingChangeCount = 1;
    R(2).pendingChangeCount = 1;

    Run([&] { self.Activate(); });

    EXPECT_EQ(self.regionType, kRegionComputer);
    EXPECT_TRUE(world_->activeRegions.Has(1));
    for (int j = 2; j <= 5; ++j) {
        SCOPED_TRACE(j);
        for (const Region* r : {&self, &R(j)})
            for (const RegionState* s : {&r->pendingState, &r->confirmedState})
                EXPECT_FALSE(TiedBetween(*s, r == &self ? j : 1));
        EXPECT_FALSE(R(j).colonySet.Has(1));
        EXPECT_EQ(self.grievance[j], 0.0f);
        EXPECT_EQ(R(j).grievance[1], 0.0f);
        // Region 2 still has its offer under way, so its count and copies cannot be settled yet;
        // the loop below deals with it.
        if (j == 2) continue;
        EXPECT_EQ(PendingChangeCount(R(j)), 0);
        EXPECT_TRUE(CopiesAgree(R(j)));
    }
    // The offer's own change is still outstanding, and only it: once its confirmed pass comes, the
    // copies agree again.
    for (Region* r : {&self, &R(2)}) {
        EXPECT_EQ(PendingChangeCount(*r), 1);
        CountConfirmedChangeAndRefresh(*r);
        EXPECT_TRUE(CopiesAgree(*r));
    }
    // Trade is cancelled from both sides, the activated region first, going through the others in
    // slot order.
    EXPECT_EQ(services_.tradeCancelled, (std::vector<std::string>{"1-2", "2-1", "1-3", "3-1", "1-4", "4-1", "1-5",
                                                                  "5-1"}));
}

TEST_F(ColoniesTest, ActivationKeepsTheTreatyWithEverybody) {
    Region& self = AddRegion(1);
    // With this flag the region is bound to everybody by one treaty type, which must be there
    // after activation while the ordinary treaty of type 7 is gone.
    self.regionFlags |= kRegionUniversalTreaty;
    AddRegion(2);
    AddRegion(3, kRegionDefunct);
    TreatyBoth(self, R(2), 7);

    Run([&] { self.Activate(); });

    // Region 3 is defunct and is covered all the same.
    for (int j = 2; j <= 3; ++j) {
        SCOPED_TRACE(j);
        for (const RegionState* s : {&self.pendingState, &self.confirmedState}) {
            EXPECT_TRUE(s->treatySets[kTreatyWithEverybody].Has(j));
            EXPECT_FALSE(s->treatySets[7].Has(j));
        }
    }
    EXPECT_FALSE(R(2).confirmedState.treatySets[7].Has(1));
    EXPECT_EQ(PendingChangeCount(self), 0);
    EXPECT_TRUE(CopiesAgree(self));
}

// ---- Hexes handed back ----

// Region 1 claims hexes held by region 2 (the target), its colony 3 and a third region 4.
class HandOverTest : public ColoniesTest {
protected:
    void SetUp() override {
        ColoniesTest::SetUp();
        AddRegion(1);
        Region& target = AddRegion(2);
        target.govtype = 3;
        target.sphere = 0.5f;
        MakeColonyOf(AddRegion(3), target);
        AddRegion(4);
        // Five hexes cover the cases: only those claimed by region 1 and held by the target or its
        // colony may move. With a hexCount of 3, the two that do give the share 2 / (3 + 1) = 0.5.
        SetHex(0, 1, 2);  // passes
        SetHex(1, 1, 3);  // passes: held by the target's colony
        SetHex(2, 1, 4);  // stays
        SetHex(3, 2, 2);  // stays: the target's own claim
        SetHex(4, 1, 1);  // already home
        R(1).hexCount = 3;
    }
};

TEST_F(HandOverTest, ALiveRegionGainsTowardTheGiverByTheShareHandedBack) {
    struct Case {
        const char* name;
        bool atWar;
        bool allied;
        bool keepRelations;
        float relation, civilian, grievance;
    };
    // f = min(2 / (3 + 1), 1) = 0.5; the cap is 0 at war without alliance.
    const Case cases[] = {
        {"peace", false, false, false, 0.7f, 0.1f, 0.4f},
        {"at war", true, false, false, 0.2f, 0.0f, 0.4f},
        {"at war but allied", true, true, false, 0.7f, 0.1f, 0.4f},
        {"relations kept", false, false, true, 0.2f, -0.4f, 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before gave both hexes back, so they return to their holders first. The double
        // never touches hexCount, and the share stays 0.5 in each case.
        SetHex(0, 1, 2);
        SetHex(1, 1, 3);
        Region& self = R(1);
        self.confirmedState.atWarSet.Set(2, c.atWar);
        self.confirmedState.alliedSet.Set(2, c.allied);
        self.relation[2] = 0.2f;
        self.civilianRelation[2] = -0.4f;
        self.grievance[2] = 0.8f;
        services_.transfers.clear();

        Run([&] { self.HandOverClaimedHexes(2, c.keepRelations); });

        EXPECT_EQ(services_.transfers, (std::vector<std::string>{"1:2->1", "1:3->1"}));
        EXPECT_EQ(At(2).ownerSlot, 4);
        EXPECT_EQ(At(3).ownerSlot, 2);
        EXPECT_FLOAT_EQ(self.relation[2], c.relation);
        EXPECT_FLOAT_EQ(self.civilianRelation[2], c.civilian);
        EXPECT_FLOAT_EQ(self.grievance[2], c.grievance);
        EXPECT_EQ(self.govtype, kGovIndependent);
    }
}

TEST_F(HandOverTest, NothingToHandBackChangesNothing) {
    // The two hexes that would have passed are now claimed by region 4, which leaves region 1 only
    // claims held by region 4 or by itself.
    SetHex(0, 4, 2);
    SetHex(1, 4, 3);
    // A colony of the target asking for its own hexes has nothing handed back either.
    MakeColonyOf(R(1), R(2));
    // The defunct type matters here: without a returned hex it must not be revived.
    for (std::uint32_t type : {kRegionComputer, kRegionDefunct}) {
        SCOPED_TRACE(type);
        R(1).regionType = type;
        // Taken after the type is set, so that the setup is not mistaken for a change made by the
        // routine.
        const std::vector<unsigned char> before = Snapshot();
        Run([&] { R(1).HandOverClaimedHexes(2, false); });
        EXPECT_TRUE(Snapshot() == before);
        EXPECT_TRUE(services_.transfers.empty());
        EXPECT_TRUE(services_.calls.empty());
    }
}

TEST_F(HandOverTest, ADefunctRegionRevivesInTheGiversImage) {
    Region& self = R(1);
    Region& target = R(2);
    self.regionType = kRegionDefunct;
    self.govtype = kGovDefunct;
    self.relation[2] = 0.5f;        // + 1 -> capped at 1
    target.relation[1] = -0.5f;     // + 1 -> 0.5
    self.civilianRelation[2] = 0.5f;  // + 0.6 -> capped at 0.9
    target.civilianRelation[1] = kNaN;  // a damaged value starts from the lower bound
    self.grievance[2] = 0.6f;

    Run([&] { self.HandOverClaimedHexes(2, false); });

    EXPECT_EQ(self.regionType, kRegionComputer);
    // The revived region takes over the giver's government type, which the fixture set to 3, and
    // not the independent one that plain activation gives.
    EXPECT_EQ(self.govtype, 3);
    EXPECT_FLOAT_EQ(self.relation[2], 1.0f);
    EXPECT_FLOAT_EQ(target.relation[1], 0.5f);
    EXPECT_FLOAT_EQ(self.civilianRelation[2], 0.9f);
    // The damaged value must come out as a number; a NaN left in place would fail this check,
    // since it equals nothing.
    EXPECT_FLOAT_EQ(target.civilianRelation[1], 0.0f);
    EXPECT_EQ(self.grievance[2], 0.0f);
    // The giver's sphere is 0.5, so the revived region comes close to it without copying it.
    EXPECT_FLOAT_EQ(self.sphere, 0.4f);
    EXPECT_TRUE(self.confirmedState.treatySets[kTreatyFairRelation].Has(2));
    EXPECT_TRUE(target.confirmedState.treatySets[kTreatyFairRelation].Has(1));
    EXPECT_EQ(At(0).ownerSlot, 1);
    EXPECT_EQ(At(1).ownerSlot, 1);
}

TEST_F(HandOverTest, WithoutAGiverADefunctRegionIsOnlyActivated) {
    // Unowned claimed hexes come back; an independent region's hexes are not the giver's.
    SetHex(0, 1, 0);
    // Region 4 has no master, so its parentregion is 0. That must not be read as being a colony of
    // giver 0, or this hex would pass too.
    SetHex(1, 1, 4);
    Region& self = R(1);
    self.regionType = kRegionDefunct;
    self.govtype = kGovDefunct;
    self.relation[0] = 0.25f;

    Run([&] { self.HandOverClaimedHexes(0, false); });

    EXPECT_EQ(services_.transfers, (std::vector<std::string>{"1:0->1"}));
    EXPECT_EQ(self.regionType, kRegionComputer);
    EXPECT_EQ(self.govtype, kGovIndependent);
    // Slot 0 is no region, so the value stored for it stays as it was and no treaty is made with
    // it.
    EXPECT_EQ(self.relation[0], 0.25f);
    EXPECT_FALSE(self.confirmedState.treatySets[kTreatyFairRelation].Has(0));
}

TEST_F(HandOverTest, EveryRegionRecordTakesBackAndGives) {
    struct Case {
        const char* name;
        std::uint32_t selfType, targetType;
        std::uint32_t typeAfter;
        std::uint8_t govtypeAfter;
        float relationAfter;  // toward the target, from 0.2
    };
    // Two hexes come back: f = min(2 / (3 + 1), 1) = 0.5.
    const Case cases[] = {
        {"an empty record takes its claims back but has no relations", kRegionEmpty, kRegionComputer, kRegionEmpty,
         kGovIndependent, 0.2f},
        {"an empty giver gives its colony's hexes too", kRegionComputer, kRegionEmpty, kRegionComputer,
         kGovIndependent, 0.7f},
        {"a defunct region revives in an empty giver's image", kRegionDefunct, kRegionEmpty, kRegionComputer, 3,
         1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an untouched world, so the fixture is taken down and set up again by
        // hand. The double is replaced as well, to start with an empty log.
        TearDown();
        SetUp();
        Region& self = R(1);
        self.regionType = c.selfType;
        R(2).regionType = c.targetType;
        self.relation[2] = 0.2f;
        services_ = LifecycleDouble();

        Run([&] { self.HandOverClaimedHexes(2, false); });

        EXPECT_EQ(services_.transfers, (std::vector<std::string>{"1:2->1", "1:3->1"}));
        EXPECT_EQ(self.regionType, c.typeAfter);
        EXPECT_EQ(self.govtype, c.govtypeAfter);
        // From 0.2 the live region reaches 0.2 + 0.5 = 0.7 and the revived one 0.2 + 1, capped at
        // 1. The empty record keeps 0.2.
        EXPECT_FLOAT_EQ(self.relation[2], c.relationAfter);
    }
}

// ---- Making colonies ----

TEST_F(ColoniesTest, AColonyIsMadeAndAlliedWithItsMaster) {
    Region& master = AddRegion(1);
    master.sphere = -0.3f;
    master.politic = 0.6f;
    Region& colony = AddRegion(2, kRegionHuman);
    colony.civilianRelation[1] = 1.7f;
    // Three kinds of flag are set so that the check can tell them apart: the membership and the
    // 0xF00 bits must go, and conscription must stay.
    colony.confirmedState.stateFlags = kStateWorldOrgMember | 0xF00u | kStateConscription;

    Run([&] { master.MakeColony(2); });

    EXPECT_EQ(colony.regionType, kRegionComputer);
    EXPECT_TRUE(colony.regionFlags & kRegionDissolved);
    // The parent link is the master's id, 100 + 1, and not its slot.
    EXPECT_EQ(colony.parentregion, 101);
    EXPECT_EQ(colony.parentloyalty, 1.0f);
    EXPECT_EQ(colony.govtype, kGovColony);
    EXPECT_EQ(colony.sphere, -0.3f);
    EXPECT_EQ(colony.politic, 0.6f);
    EXPECT_EQ(colony.confirmedState.stateFlags, kStateConscription);
    EXPECT_TRUE(master.colonySet.Has(2));
    EXPECT_TRUE(colony.confirmedState.treatySets[kTreatyAlliance].Has(1));
    // The alliance must stand in both copies on the master's side too, not just in the colony's.
    for (const RegionState* s : {&master.pendingState, &master.confirmedState})
        EXPECT_TRUE(s->treatySets[kTreatyAlliance].Has(2));
    EXPECT_TRUE(CopiesAgree(colony));
}

TEST_F(ColoniesTest, MakingAColonyOfNothingOfItselfOrOfItsOwnMasterDoesNothing) {
    Region& m = AddRegion(1);
    Region& above = AddRegion(2);
    Region& top = AddRegion(3);
    MakeColonyOf(m, above);
    MakeColonyOf(above, top);
    world_->simulation.regionCount = 5;  // slot 5 has no record
    // In turn: no region, the region itself, a slot without a record, its master, and its master's
    // master. Accepting either of the last two would close a loop of masters.
    for (int c : {0, 1, 5, 2, 3}) {
        SCOPED_TRACE(c);
        const std::vector<unsigned char> before = Snapshot();
        Run([&] { m.MakeColony(std::uint8_t(c)); });
        EXPECT_TRUE(Snapshot() == before);
        EXPECT_TRUE(services_.calls.empty());
    }
}

TEST_F(ColoniesTest, EveryColonysHandedComplexesPassToItsMaster) {
    Region& master = AddRegion(1);
    AddRegion(2);
    Region& otherMaster = AddRegion(3);
    // A colony of somebody else, made before the call. Its complex moves as well, because the pass
    // covers the colonies of each master and not only the new one.
    MakeColonyOf(AddRegion(4), otherMaster);
    Region& orphan = AddRegion(5);
    orphan.parentregion = 999;  // a master that no longer resolves
    AddRegion(6);
    // hex: owner, facility class, facility slot, flags
    struct Site {
        int hex, owner;
        std::uint32_t classId;
        std::uint8_t facilitySlot;
        std::uint32_t flags;
    };
    // Each entry differs from the first in one respect, so a hex that wrongly moves points to the
    // condition that was missed.
    const Site sites[] = {
        {0, 2, kHandedComplex, kComplexSlot, kUnitFacility},                   // -> 1
        {1, 2, kKeptComplex, kComplexSlot, kUnitFacility},                     // other kind
        {2, 2, kHandedComplex, 5, kUnitFacility},                              // not the complex
        {3, 2, kHandedComplex, kComplexSlot, kUnitFacility | kUnitDestroyed},  // destroyed
        {4, 2, 30000, kComplexSlot, kUnitFacility},                            // class outside the table
        {5, 4, kHandedComplex, kComplexSlot, kUnitFacility},                   // another colony: -> 3
        {6, 5, kHandedComplex, kComplexSlot, kUnitFacility},                   // master lost
        {7, 6, kHandedComplex, kComplexSlot, kUnitFacility},                   // no master
    };
    for (const Site& s : sites) {
        At(s.hex).ownerSlot = std::uint8_t(s.owner);
        PlaceFacility(s.hex, s.classId, s.facilitySlot, s.flags);
    }
    // Behind a destroyed complex the first live one counts.
    PlaceFacility(8, kHandedComplex, kComplexSlot);
    // Placed second and so first on the hex. The search has to step over the destroyed complex and
    // go by the live one behind it, which sends hex 8 to region 1.
    PlaceFacility(8, kKeptComplex, kComplexSlot, kUnitFacility | kUnitDestroyed);
    At(8).ownerSlot = 2;

    Run([&] { master.MakeColony(2); });

    const int owners[] = {1, 2, 2, 2, 2, 3, 5, 6, 1};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(At(i).ownerSlot, owners[i]) << "hex " << i;
}

TEST_F(ColoniesTest, UnderSharedTreatiesTheColonyTakesItsMastersSide) {
    // With this rule on, a new colony takes over its master's wars, alliances and treaties; the
    // fixture leaves it off.
    world_->gameSetup.ruleFlags2 = GameSetup::RuleFlag2::colonypartreat;
    Region& master = AddRegion(1);
    Region& colony = AddRegion(2);
    Region& enemy = AddRegion(3);
    Region& ally = AddRegion(4);
    Region& partner = AddRegion(5);
    SetBoth(master, enemy, &RegionState::atWarSet);
    // The enemy starts out at peace with the future colony, so the test shows that joining the
    // master's war also removes the old peace and flag.
    for (RegionState* s : {&enemy.pendingState, &enemy.confirmedState}) {
        s->peaceSet.Add(2);
        s->slotFlagSet.Add(2);
    }
    TreatyBoth(master, ally, kTreatyAlliance);
    SetBoth(master, ally, &RegionState::alliedSet);
    // Set in the confirmed copy only. The colony must get it in both copies, so the confirmed
    // treaties are the source.
    ally.confirmedState.treatySets[10].Add(1);
    master.confirmedState.treatySets[20].Add(5);

    Run([&] { master.MakeColony(2); });

    for (const RegionState* s : {&enemy.pendingState, &enemy.confirmedState}) {
        EXPECT_TRUE(s->atWarSet.Has(2));
        EXPECT_FALSE(s->peaceSet.Has(2));
        EXPECT_FALSE(s->slotFlagSet.Has(2));
    }
    for (const RegionState* s : {&ally.pendingState, &ally.confirmedState}) {
        EXPECT_TRUE(s->alliedSet.Has(2));
        EXPECT_TRUE(s->treatySets[10].Has(2));
    }
    for (const RegionState* s : {&colony.pendingState, &colony.confirmedState}) {
        EXPECT_TRUE(s->atWarSet.Has(3));
        EXPECT_TRUE(s->alliedSet.Has(4));
        EXPECT_TRUE(s->alliedSet.Has(1));
        // Walking through the master's allies must not leave the colony allied with itself.
        EXPECT_FALSE(s->alliedSet.Has(2));
        EXPECT_TRUE(s->treatySets[kTreatyAlliance].Has(4));
        EXPECT_TRUE(s->treatySets[20].Has(5));
    }
    // Sharing an ordinary treaty with the master brings no war with it.
    EXPECT_FALSE(partner.confirmedState.atWarSet.Has(2));
    EXPECT_TRUE(CopiesAgree(colony));
}

// Each other region first extends all its treaties with the master to the colony, then the colony
// takes up all the master's treaties with that region: the treaties' side effects follow that order.
TEST_F(ColoniesTest, SharedTreatiesAreCopiedInTwoRunsPerRegion) {
    world_->gameSetup.ruleFlags2 = GameSetup::RuleFlag2::colonypartreat;
    Region& master = AddRegion(1);
    AddRegion(2);
    Region& other = AddRegion(3);
    // Two treaties in each direction are needed to see the order: with one each, copying type by
    // type could not be told from two full runs.
    other.confirmedState.treatySets[10].Add(1);
    other.confirmedState.treatySets[20].Add(1);
    master.confirmedState.treatySets[5].Add(3);
    master.confirmedState.treatySets[30].Add(3);

    Run([&] { master.MakeColony(2); });

    std::vector<std::string> copied;
    // Keeps only the treaties set between the colony and region 3. The colony's own alliance with
    // its master is logged too and would blur the order.
    for (const std::string& call : services_.calls)
        if (call.rfind("treaty set", 0) == 0 && (call.find(" 3-2 ") != std::string::npos || call.find(" 2-3 ") != std::string::npos))
            copied.push_back(call);
    EXPECT_EQ(copied, (std::vector<std::string>{
                          "treaty set 10 3-2 pending", "treaty set 10 3-2 confirmed", "treaty set 20 3-2 pending",
                          "treaty set 20 3-2 confirmed", "treaty set 5 2-3 pending", "treaty set 5 2-3 confirmed",
                          "treaty set 30 2-3 pending", "treaty set 30 2-3 confirmed"}));
}

// ---- Re-homing colonies ----

// Region 1 (M) has colonies 2 and 3; 4 is a candidate master or heir; 5 a defunct colony of M.
class ReassignTest : public ColoniesTest {
protected:
    void SetUp() override {
        ColoniesTest::SetUp();
        AddRegion(1);
        MakeColonyOf(AddRegion(2), R(1));
        MakeColonyOf(AddRegion(3), R(1));
        AddRegion(4);
        MakeColonyOf(AddRegion(5, kRegionDefunct), R(1));
        AddRegion(6);
        // The double leaves this set alone, so the fixture fills it to match the parent links, the
        // defunct colony included.
        for (int k : {2, 3, 5}) R(1).colonySet.Add(k);
    }
    // Checks both ends of the tie for colonies 2 and 3: the parent id, the government, the
    // master's set and the alliance. It also checks that regions 5 and 6 were not swept along.
    void ExpectColoniesOf(int master) {
        for (int k : {2, 3}) {
            SCOPED_TRACE(k);
            EXPECT_EQ(R(k).parentregion, 100 + master);
            EXPECT_EQ(R(k).govtype, kGovColony);
            EXPECT_TRUE(R(master).colonySet.Has(k));
            EXPECT_TRUE(R(k).confirmedState.treatySets[kTreatyAlliance].Has(master));
        }
        EXPECT_EQ(R(5).parentregion, 101);  // defunct colonies are left alone
        EXPECT_EQ(R(6).parentregion, 0);
    }
};

TEST_F(ReassignTest, ALiveMasterWithoutAMasterKeepsItsColonies) {
    // Region 4 is offered as heir, but a live master with nobody above it does not give its
    // colonies away.
    Run([&] { R(1).ReassignColonies(4); });
    ExpectColoniesOf(1);
}

TEST_F(ReassignTest, ALiveMastersColoniesGoToItsOwnMaster) {
    MakeColonyOf(R(1), R(4));
    // No heir is passed, so the new master can only come from region 1's own parent link.
    Run([&] { R(1).ReassignColonies(0); });
    ExpectColoniesOf(4);
    // The old master must forget the colony, or two regions would list it.
    EXPECT_FALSE(R(1).colonySet.Has(2));
}

TEST_F(ReassignTest, ADefunctMastersColoniesGoToTheHeir) {
    R(1).regionType = kRegionDefunct;
    Run([&] { R(1).ReassignColonies(4); });
    ExpectColoniesOf(4);
}

TEST_F(ReassignTest, WithoutAnHeirTheColoniesOfADefunctMasterBecomeIndependent) {
    R(1).regionType = kRegionDefunct;
    for (int heir : {0, 9, 5}) {  // none, a slot without a record, a defunct heir
        SCOPED_TRACE(heir);
        // The round before set both colonies free, so they are tied to region 1 again before the
        // next heir is tried.
        for (int k : {2, 3}) MakeColonyOf(R(k), R(1));
        Run([&] { R(1).ReassignColonies(std::uint8_t(heir)); });
        for (int k : {2, 3}) {
            EXPECT_EQ(R(k).parentregion, 0);
            EXPECT_EQ(R(k).govtype, kGovIndependent);
        }
    }
}

TEST_F(ReassignTest, AColonyThatIsTheHeirGoesFreeAndTakesTheOthers) {
    R(1).regionType = kRegionDefunct;
    // The heir is itself a colony of the defunct master. It has to become independent, and then
    // region 3 gets 102, the heir's id, as its parent.
    Run([&] { R(1).ReassignColonies(2); });
    EXPECT_EQ(R(2).parentregion, 0);
    EXPECT_EQ(R(2).govtype, kGovIndependent);
    EXPECT_EQ(R(3).parentregion, 102);
    EXPECT_TRUE(R(2).colonySet.Has(3));
}

TEST_F(ReassignTest, AMasterChainThatLoopsEnds) {
    // 1 is a colony of its own colony 2.
    MakeColonyOf(R(1), R(2));
    Run([&] { R(1).ReassignColonies(0); });
    // Region 2 is the master found for region 1's colonies, but it cannot become its own colony,
    // so it stays where it is.
    EXPECT_EQ(R(2).parentregion, 101);
    EXPECT_EQ(R(3).parentregion, 102);  // 1's master takes 3
}

// ---- Releasing colonies ----

class ReleaseTest : public ColoniesTest {
protected:
    void SetUp() override {
        ColoniesTest::SetUp();
        Region& master = AddRegion(1);
        Region& colony = AddRegion(2);
        AddRegion(3);
        MakeColonyOf(colony, master);
        master.colonySet.Add(2);
        // The colony wrongly lists its master as a colony, so the release can be checked for
        // clearing the sets in both directions.
        colony.colonySet.Add(1);
        for (RegionState* s : {&colony.pendingState, &colony.confirmedState}) s->stateFlags = 0xF0F;
    }
};

TEST_F(ReleaseTest, OnlyHexesTheMasterHoldsAndTheColonyClaimsComeBack) {
    SetHex(0, 2, 1);  // back to 2
    SetHex(1, 2, 3);  // a third region's: stays
    SetHex(2, 1, 1);  // the master's own
    SetHex(3, 3, 1);  // claimed by another
    SetHex(4, 2, 1);  // back to 2

    Run([&] { R(2).ReleaseColony(); });

    const int owners[] = {2, 3, 1, 1, 2};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(At(i).ownerSlot, owners[i]) << "hex " << i;
    Region& colony = R(2);
    EXPECT_EQ(colony.parentregion, 0);
    EXPECT_EQ(colony.govtype, kGovIndependent);
    EXPECT_TRUE(colony.regionFlags & kRegionDissolved);
    // From 0xF0F the low four bits are kept, and of the 0xF00 group only 0x800 is set after the
    // release.
    EXPECT_EQ(colony.pendingState.stateFlags, 0x80Fu);
    EXPECT_EQ(colony.confirmedState.stateFlags, 0x80Fu);
    EXPECT_FALSE(colony.colonySet.Has(1));
    EXPECT_FALSE(R(1).colonySet.Has(2));
}

// The same release through the real hand-over of hexes: the hexes, their counts and their people
// return to the colony.
TEST_F(ReleaseTest, TheRealHandOverMovesTheHexesWithTheirCountsAndPeople) {
    // Sends the two hex calls on to the base class, so the real hand-over runs, while treaties and
    // opinion still go through the double.
    class RealHandOver : public LifecycleDouble {
    public:
        void CaptureHex(Hex& hex, std::uint8_t owner) override { RegionLifecycleServices::CaptureHex(hex, owner); }
        void TransferFacilities(Hex& hex, std::uint8_t owner) override {
            RegionLifecycleServices::TransferFacilities(hex, owner);
        }
    } real;
    SetHex(0, 2, 1);
    SetHex(1, 2, 3);
    SetHex(2, 1, 1);
    world_->hexPopulation[0].SetPopulation(500);
    R(1).hexCount = 2;
    R(3).hexCount = 1;
    R(1).refpopulation = 5000.0f;
    R(2).refpopulation = 1000.0f;
    {
        // Run would install services_, so the scopes are set up here with the object that does the
        // real hand-over.
        ScopedGameFloatingPointMode fp;
        ScopedRegionLifecycleServices scoped(real);
        ScopedNewsServices scopedNews(real);
        R(2).ReleaseColony();
    }
    EXPECT_EQ(At(0).ownerSlot, 2);
    EXPECT_EQ(At(1).ownerSlot, 3);
    EXPECT_EQ(At(2).ownerSlot, 1);
    // Only hex 0 moves: region 1 goes from 2 hexes to 1 and region 2 from 0 to 1. Its 500 people
    // move too, 5000 - 500 and 1000 + 500.
    EXPECT_EQ(R(1).hexCount, 1);
    EXPECT_EQ(R(2).hexCount, 1);
    EXPECT_FLOAT_EQ(R(1).refpopulation, 4500.0f);
    EXPECT_FLOAT_EQ(R(2).refpopulation, 1500.0f);
}

TEST_F(ReleaseTest, ReleaseWarmsBothSidesAndPleasesTheWorld) {
    struct Case {
        float support, x;
    };
    // x = 0.2 x min(support, 1); a damaged support counts as none.
    const Case cases[] = {{0.5f, 0.1f}, {3.0f, 0.2f}, {kNaN, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.support);
        Region& master = R(1);
        Region& colony = R(2);
        // The case before released the colony, so it needs its master again, and the relations
        // changed then are also set afresh.
        MakeColonyOf(colony, master);
        colony.govSupport[kGovIndependent] = c.support;
        colony.relation[1] = 0.4f;
        colony.civilianRelation[1] = -0.2f;
        colony.grievance[1] = 0.5f;
        master.relation[2] = 0.6f;
        master.civilianRelation[2] = 0.8f;
        master.grievance[2] = 0.5f;
        services_.opinion.clear();

        Run([&] { colony.ReleaseColony(); });

        // Leaving the master first cools both sides (x 0.1; 0.1 v - 0.3 and 0.1 v - 0.2), then
        // the release warms them: + 0.5 on the colony's side, 0.1 v + 0.3 and 0.1 v + 0.2 on the
        // master's.
        EXPECT_FLOAT_EQ(colony.relation[1], 0.04f + 0.5f);
        EXPECT_FLOAT_EQ(colony.civilianRelation[1], -0.02f + 0.5f);
        EXPECT_EQ(colony.grievance[1], 0.0f);
        // In numbers: 0.1 x 0.6 - 0.3 = -0.24 after leaving, then 0.1 x -0.24 + 0.3 = 0.276. The
        // civilian value goes from 0.8 to -0.12 and then to 0.188.
        EXPECT_FLOAT_EQ(master.relation[2], 0.1f * (0.06f - 0.3f) + 0.3f);
        EXPECT_FLOAT_EQ(master.civilianRelation[2], 0.1f * (0.08f - 0.2f) + 0.2f);
        EXPECT_EQ(master.grievance[2], 0.0f);
        // Without two entries the index n - 2 would wrap around, as the size is unsigned. The last
        // two are taken because earlier steps of the release may spread opinion as well.
        ASSERT_GE(services_.opinion.size(), 2u);
        const std::size_t n = services_.opinion.size();
        const std::vector<float>& up = services_.opinion[n - 2];
        const std::vector<float>& down = services_.opinion[n - 1];
        EXPECT_EQ(up, (std::vector<float>{2.0f, c.x, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f}));
        EXPECT_EQ(down[0], 2.0f);
        // The second wave has the opposite sign and a tenth of the strength: for x = 0.1 it is
        // -0.01.
        EXPECT_FLOAT_EQ(down[1], -0.1f * c.x);
        EXPECT_EQ(std::vector<float>(down.begin() + 2, down.end()),
                  (std::vector<float>{0.0f, 0.0f, 0.0f, 1.0f, 0.0f, -0.5f}));
    }
}

TEST_F(ReleaseTest, WithoutAMasterToFindNothingHappens) {
    // 0 means no master, and 999 is an id that no region has. Both must leave the records and the
    // hex owners untouched.
    for (std::int16_t parent : {std::int16_t(0), std::int16_t(999)}) {
        SCOPED_TRACE(parent);
        R(2).parentregion = parent;
        const std::vector<unsigned char> before = Snapshot();
        Run([&] { R(2).ReleaseColony(); });
        EXPECT_TRUE(Snapshot() == before);
    }
}

}  // namespace
}  // namespace vt
