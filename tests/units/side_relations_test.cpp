// Who a facility's long-range search may fire on: the relation of a region toward a slot, the
// relation values of the facility's side, the hostility of a candidate (wars, friends' ground,
// intruders, fire on a hex) and of a hex's owner.
#include <gtest/gtest.h>

#include "regions/region.h"
#include "support/finish_load_support.h"
#include "units/combat_context.h"
#include "units/auxiliary/side_relations.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/hex.h"

namespace vt::test {
namespace {

constexpr int kInfantry = 40;
constexpr int kComplexClass = 50;
constexpr int kSite = 51;
constexpr int kLand = 0;
constexpr int kWater = 1;

// Region 1 (the facility's side, R) holds a facility on (2, 2), its relation hex. The candidate
// is region 2's (C) infantry on (5, 5), the hex it is judged on (X). Region 3 is a third region
// (T); region 4 a colony of region 5; region 6 a bystander; region 7 names a master that does not
// exist. Everything is land of region 1 until a case says otherwise.
struct Scene {
    World* world = nullptr;
    // Indexed by slot, with the world organisation's record at 0. Masters are named by region id
    // instead, and ids here are 100 + slot, so a parentregion of 101 means r[1].
    Region* r[8] = {};
    Unit* facility = nullptr;
    Unit* candidate = nullptr;
    Unit* complex = nullptr;  // on X, destroyed until a case needs it
    Hex* relation = nullptr;
    Hex* x = nullptr;
    Hex* empty = nullptr;  // (6, 6): no units

    // Writes both directions, so each side has the other as an enemy. An existing alliance is left
    // in place, which lets a case hold both relations at once. Cases that need a one-sided war add
    // to atWarSet directly.
    static void War(Region& a, Region& b) {
        a.confirmedState.atWarSet.Add(b.slotIndex);
        b.confirmedState.atWarSet.Add(a.slotIndex);
    }
    static void Ally(Region& a, Region& b) {
        a.confirmedState.alliedSet.Add(b.slotIndex);
        b.confirmedState.alliedSet.Add(a.slotIndex);
    }
};

// Chooses which of the facility's two tests Judge calls: IsHostileCandidate for a unit on a hex,
// or IsHostileHexOwner for the region that owns the hex.
enum class Judged { kCandidate, kHexOwner };

struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and work
    // through the Scene they are given. It runs after Reset and so states only what differs from
    // peace on region 1's land.
    void (*arrange)(Scene&);
    Judged test;
    std::int32_t kind;  // range kind of a candidate, queue of a hex
    bool hostile;
    bool onEmptyHex = false;
};

class HostilityTest : public FinishLoadTestBase {
protected:
    void SetUp() override {
        FinishLoadTestBase::SetUp();
        MakeMap(10, 8);
        SetTerrain(kLand, {{0, 6}});
        SetTerrain(kWater, {{10, 5}}, true);
        FillMap(kLand, 1);
        s.world = &world();
        AddRegion(100, 0, "World");
        for (int slot = 1; slot <= 7; ++slot) s.r[slot] = AddRegion(100 + slot, slot);
        s.r[0] = world().regionsBySlot[0];
        AddMoverClass(kInfantry, 0, 0, 0);
        AddFacilityClass(kComplexClass);
        AddFacilityClass(kSite);
        world().simulation.unitClassCount = kUnitClassCount;
        s.facility = AddFacilityUnit(1, kSite, 2, 2, 2, 1.0f, 1);
        s.candidate = PlaceUnit(2, kInfantry, 5, 5, 2);
        // The complex belongs to bystander region 6 and stands on X in every case. Its
        // kUnitDestroyed flag, set by Reset, decides whether it counts.
        s.complex = AddFacilityUnit(3, kComplexClass, 5, 5, kComplexSlot, 1.0f, 6);
        s.relation = &HexAtXY(2, 2);
        s.x = &HexAtXY(5, 5);
        s.empty = &HexAtXY(6, 6);
    }

    // Everything back to peace on region 1's land.
    void Reset() {
        // The cases of a table run one after another in the same world, so whatever an arrange
        // function changes has to be restored here. A new case that touches another field needs
        // that field added, or the cases after it inherit the change.
        for (Region* region : s.r) {
            RegionState& st = region->confirmedState;
            st.atWarSet.Clear();
            st.alliedSet.Clear();
            // FriendSet holds the aligned regions, a relation kept apart from alliedSet; the cases
            // expect either one to make a region a friend.
            st.FriendSet().Clear();
            st.policyFlags = 0;
            for (SlotSet& set : st.accessSets) set.Clear();
            region->parentregion = 0;
        }
        // Has to follow the loop, which clears the masters. 105 is the id of region 5, while 999
        // matches none of the ids 100 to 107, so region 7's master cannot be found.
        s.r[4]->parentregion = 105;
        s.r[7]->parentregion = 999;
        for (Hex* hex : {s.relation, s.x, s.empty}) {
            hex->ownerSlot = 1;
            hex->SetTerrainIndex(kLand);
        }
        // The bits of the unit mask are set although no unit was placed on (6, 6). The case on the
        // empty hex therefore cannot pass just because the bits are clear; the missing units
        // themselves have to give the answer.
        s.empty->presenceBits = Hex::kPresenceUnitMask;
        s.facility->ownerSlot = 1;
        s.candidate->ownerSlot = 2;
        s.candidate->movementType = 0;
        s.candidate->unitFlags &= ~kUnitIgnoresAccess;
        s.complex->unitFlags |= kUnitDestroyed;
    }

    bool Judge(const Case& c) {
        // Looked up through the facility instead of taken as r[1], because one case hands the
        // facility to slot 0.
        const Region& own = *world().regionsBySlot[s.facility->ownerSlot];
        // Worked out after arrange has run, since the origin depends on the hex owner, masters and
        // alliances that arrange may change.
        const HostilityOrigin origin = HostilityOriginAt(world(), own, *s.relation);
        const Hex& hex = c.onEmptyHex ? *s.empty : *s.x;
        if (c.test == Judged::kCandidate) return s.facility->IsHostileCandidate(*s.candidate, hex, c.kind, origin);
        return s.facility->IsHostileHexOwner(hex, c.kind, origin);
    }

    Scene s;
};

TEST_F(HostilityTest, RelationToIsSelfThenWarThenAllianceThenOther) {
    Region& r = *world().regionsBySlot[0];
    Reset();
    Region& one = *s.r[1];
    // With region 1 in its own war set, a war check that ran before the check for itself would
    // answer kRelationAtWar.
    one.confirmedState.atWarSet.Add(1);  // never outranks itself
    EXPECT_EQ(one.RelationTo(1), kRelationSelf);
    EXPECT_EQ(one.RelationTo(2), kRelationOther);
    Scene::Ally(one, *s.r[2]);
    EXPECT_EQ(one.RelationTo(2), kRelationAllied);
    // The alliance made above still stands, so both sets name region 2 and the order of the checks
    // decides.
    Scene::War(one, *s.r[2]);
    EXPECT_EQ(one.RelationTo(2), kRelationAtWar) << "a war outranks an alliance";
    EXPECT_EQ(one.RelationTo(0), kRelationOther);
    EXPECT_EQ(r.RelationTo(0), kRelationSelf) << "the world organisation's record in slot 0";
}

TEST_F(HostilityTest, RelationValuesOfTheFacilitysSide) {
    struct OriginCase {
        const char* name;
        int owner;  // of the relation hex
        void (*arrange)(Scene&);
        std::uint8_t controller, hexOwner;
    };
    // The region that counts is the hex owner's master if it has one, else the owner. It must be
    // allied or aligned with region 1 and not at war with it; otherwise both values are 0, as they
    // are when it is region 1 itself. Owner 4 has master 105, region 5: an alliance with 5 gives
    // controller 5 and hexOwner 4, while an alliance with 4 alone gives 0 and 0.
    const OriginCase cases[] = {
        {"its own region's hex, no master", 1, [](Scene&) {}, 0, 0},
        {"a colony of its own region", 3, [](Scene& s) { s.r[3]->parentregion = 101; }, 0, 0},
        {"an ally's hex", 3, [](Scene& s) { Scene::Ally(*s.r[1], *s.r[3]); }, 3, 3},
        {"an aligned region's hex", 3, [](Scene& s) { s.r[1]->confirmedState.FriendSet().Add(3); }, 3, 3},
        {"a bystander's hex", 6, [](Scene&) {}, 0, 0},
        {"an ally at war with it", 3, [](Scene& s) { Scene::Ally(*s.r[1], *s.r[3]); Scene::War(*s.r[1], *s.r[3]); },
         0, 0},
        {"a colony of an ally", 4, [](Scene& s) { Scene::Ally(*s.r[1], *s.r[5]); }, 5, 4},
        {"a colony allied itself, its master no friend", 4, [](Scene& s) { Scene::Ally(*s.r[1], *s.r[4]); }, 0, 0},
        {"a master that no region is: no fallback to the owner", 7, [](Scene& s) { Scene::Ally(*s.r[1], *s.r[7]); },
         0, 0},
        {"nobody's hex", 0, [](Scene&) {}, 0, 0},
    };
    for (const OriginCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        // Has to follow Reset, which hands the hex back to region 1.
        s.relation->ownerSlot = std::uint8_t(c.owner);
        c.arrange(s);
        const HostilityOrigin origin = HostilityOriginAt(world(), *s.r[1], *s.relation);
        EXPECT_EQ(origin.controller, c.controller);
        EXPECT_EQ(origin.hexOwner, c.hexOwner);
    }
}

// The candidate (region 2) is judged on X; the hex owner test judges X's owner.
TEST_F(HostilityTest, CandidatesAndHexOwnersAreHostileByWarsFriendsGroundAndIntrusion) {
    using S = Scene;
    // Many cases have a near twin that differs in one condition and flips the result, such as kind
    // 2 on a bystander's land and on its water. In the hex owner cases the number is a queue: the
    // candidate on X fills queue 0, so X's owner can be hostile for 0 but not for 1.
    const Case cases[] = {
        // Wars and alliances of the two sides.
        {"nobody at war", [](S&) {}, Judged::kCandidate, 0, false},
        {"at war with the candidate", [](S& s) { S::War(*s.r[1], *s.r[2]); }, Judged::kCandidate, 0, true},
        {"at war and allied: the war wins",
         [](S& s) { S::War(*s.r[1], *s.r[2]); S::Ally(*s.r[1], *s.r[2]); }, Judged::kCandidate, 0, true},
        {"an ally, on our ground under the intruder policy",
         [](S& s) { S::Ally(*s.r[1], *s.r[2]); s.r[1]->confirmedState.policyFlags = 0x8; }, Judged::kCandidate, 0,
         false},
        {"a unit of slot 0",
         [](S& s) { s.candidate->ownerSlot = 0; s.r[1]->confirmedState.atWarSet.Add(0); }, Judged::kCandidate, 0,
         false},
        {"a facility of slot 0 never finds anyone hostile",
         [](S& s) { s.facility->ownerSlot = 0; S::War(*s.r[0], *s.r[2]); }, Judged::kCandidate, 0, false},

        // The relation hex's friends: its owner's master (H) and the owner itself (Hr).
        {"the hex's master, our ally, is at war with it",
         [](S& s) { s.relation->ownerSlot = 4; S::Ally(*s.r[1], *s.r[5]); S::War(*s.r[5], *s.r[2]); },
         Judged::kCandidate, 0, true},
        {"the colony owning the hex is at war with it",
         [](S& s) { s.relation->ownerSlot = 4; S::Ally(*s.r[1], *s.r[5]); S::War(*s.r[4], *s.r[2]); },
         Judged::kCandidate, 0, true},
        {"the hex's master is no friend",
         [](S& s) { s.relation->ownerSlot = 4; S::War(*s.r[5], *s.r[2]); S::War(*s.r[4], *s.r[2]); },
         Judged::kCandidate, 0, false},
        {"the hex's owner is aligned with us",
         [](S& s) { s.relation->ownerSlot = 3; s.r[1]->confirmedState.FriendSet().Add(3); S::War(*s.r[3], *s.r[2]); },
         Judged::kCandidate, 0, true},
        {"our own colony's war does not count",
         [](S& s) { s.relation->ownerSlot = 3; s.r[3]->parentregion = 101; S::War(*s.r[3], *s.r[2]); },
         Judged::kCandidate, 0, false},
        {"a master no region is counts as none",
         [](S& s) { s.relation->ownerSlot = 7; S::Ally(*s.r[1], *s.r[7]); S::War(*s.r[7], *s.r[2]); },
         Judged::kCandidate, 0, false},

        // The ground it stands on: a friend of the candidate (T, or T's master T2) at war with us.
        {"on the ground of its ally at war with us",
         [](S& s) { s.x->ownerSlot = 3; S::Ally(*s.r[2], *s.r[3]); S::War(*s.r[1], *s.r[3]); }, Judged::kCandidate, 0,
         true},
        {"on the ground of its ally at peace",
         [](S& s) { s.x->ownerSlot = 3; S::Ally(*s.r[2], *s.r[3]); }, Judged::kCandidate, 0, false},
        {"on the ground of an aligned region at war with us",
         [](S& s) { s.x->ownerSlot = 3; s.r[2]->confirmedState.FriendSet().Add(3); S::War(*s.r[1], *s.r[3]); },
         Judged::kCandidate, 0, true},
        {"on the ground of a bystander at war with us",
         [](S& s) { s.x->ownerSlot = 3; S::War(*s.r[1], *s.r[3]); }, Judged::kCandidate, 0, false},
        {"on a colony whose master is its ally and at war with us",
         [](S& s) { s.x->ownerSlot = 4; S::Ally(*s.r[2], *s.r[5]); S::War(*s.r[1], *s.r[5]); }, Judged::kCandidate, 0,
         true},
        {"on its ally's ground, the ally at war with our hex's master",
         [](S& s) {
             // Region 1 has no war of its own here. Its ally, region 5, owns the relation hex and
             // so becomes the controller, and the candidate stands on the ground of its own ally,
             // region 3, which is at war with region 5. That link is enough.
             s.relation->ownerSlot = 5;
             S::Ally(*s.r[1], *s.r[5]);
             s.x->ownerSlot = 3;
             S::Ally(*s.r[2], *s.r[3]);
             S::War(*s.r[3], *s.r[5]);
         },
         Judged::kCandidate, 0, true},

        // Intruders under policy 0x8.
        {"an intruder on our ground", [](S& s) { s.r[1]->confirmedState.policyFlags = 0x8; }, Judged::kCandidate, 0,
         true},
        {"on our ground without the intruder policy", [](S&) {}, Judged::kCandidate, 0, false},
        {"an intruder whose region has access to our ground",
         [](S& s) {
             // Several things must line up for access to spare an intruder: policy 0x20 in the
             // intruder's own region, and the ground owner's slot, here 1, in that region's access
             // set for the unit's movement type, here 0.
             s.r[1]->confirmedState.policyFlags = 0x8;
             s.r[2]->confirmedState.policyFlags = 0x20;
             s.r[2]->confirmedState.accessSets[0].Add(1);
         },
         Judged::kCandidate, 0, false},
        {"access for another movement type only",
         [](S& s) {
             // The candidate moves by type 0, so the entry in set 1 does not help it and the
             // intruder policy applies.
             s.r[1]->confirmedState.policyFlags = 0x8;
             s.r[2]->confirmedState.policyFlags = 0x20;
             s.r[2]->confirmedState.accessSets[1].Add(1);
         },
         Judged::kCandidate, 0, true},
        {"an access set without the policy to use it",
         [](S& s) { s.r[1]->confirmedState.policyFlags = 0x8; s.r[2]->confirmedState.accessSets[0].Add(1); },
         Judged::kCandidate, 0, true},
        {"an intruder that goes anywhere (movement type 3)",
         [](S& s) { s.r[1]->confirmedState.policyFlags = 0x8; s.candidate->movementType = 3; }, Judged::kCandidate, 0,
         false},
        {"a withdrawing intruder",
         [](S& s) { s.r[1]->confirmedState.policyFlags = 0x8; s.candidate->unitFlags |= kUnitIgnoresAccess; },
         Judged::kCandidate, 0, false},
        {"on its own ground under the intruder policy",
         [](S& s) { s.r[1]->confirmedState.policyFlags = 0x8; s.x->ownerSlot = 2; }, Judged::kCandidate, 0, false},
        {"an intruder on our ally's ground",
         [](S& s) { s.r[1]->confirmedState.policyFlags = 0x8; s.x->ownerSlot = 3; S::Ally(*s.r[1], *s.r[3]); },
         Judged::kCandidate, 0, true},
        {"an intruder on an aligned region's ground",
         [](S& s) { s.r[1]->confirmedState.policyFlags = 0x8; s.x->ownerSlot = 3; s.r[1]->confirmedState.FriendSet().Add(3); },
         Judged::kCandidate, 0, true},
        {"an intruder on our colony's ground (its master is us)",
         [](S& s) { s.r[1]->confirmedState.policyFlags = 0x8; s.x->ownerSlot = 3; s.r[3]->parentregion = 101; },
         Judged::kCandidate, 0, true},
        {"on a bystander's ground under the intruder policy",
         [](S& s) { s.r[1]->confirmedState.policyFlags = 0x8; s.x->ownerSlot = 6; }, Judged::kCandidate, 0, false},

        // Fire on a hex (kind 2): the ground of a third region must be open to our fire.
        {"kind 2 on its own ground", [](S& s) { S::War(*s.r[1], *s.r[2]); s.x->ownerSlot = 2; },
         Judged::kCandidate, kBombardment, true},
        {"kind 2 on a bystander's land", [](S& s) { S::War(*s.r[1], *s.r[2]); s.x->ownerSlot = 3; },
         Judged::kCandidate, kBombardment, false},
        {"kind 0 on a bystander's land", [](S& s) { S::War(*s.r[1], *s.r[2]); s.x->ownerSlot = 3; },
         Judged::kCandidate, 0, true},
        {"kind 2 on a bystander's water",
         [](S& s) { S::War(*s.r[1], *s.r[2]); s.x->ownerSlot = 3; s.x->SetTerrainIndex(kWater); },
         Judged::kCandidate, kBombardment, true},
        {"kind 2 on a bystander's water with a live complex",
         [](S& s) {
             // Differs from the case before only in the live complex. The candidate is hostile
             // through the war either way, but the complex closes the water to kind 2 as if it
             // were a bystander's land.
             S::War(*s.r[1], *s.r[2]);
             s.x->ownerSlot = 3;
             s.x->SetTerrainIndex(kWater);
             s.complex->unitFlags &= ~kUnitDestroyed;
         },
         Judged::kCandidate, kBombardment, false},
        {"kind 2 on the land of a region at war with us",
         [](S& s) { S::War(*s.r[1], *s.r[2]); s.x->ownerSlot = 3; S::War(*s.r[1], *s.r[3]); }, Judged::kCandidate,
         kBombardment, true},
        {"kind 2 on land whose owner is at war with our hex's master",
         [](S& s) {
             // Kind 2 asks two questions. The war with region 2 makes the candidate hostile; the
             // ground of region 3 is open because region 5, master of the relation hex, is at war
             // with it, although region 1 is not.
             S::War(*s.r[1], *s.r[2]);
             s.relation->ownerSlot = 5;
             S::Ally(*s.r[1], *s.r[5]);
             s.x->ownerSlot = 3;
             S::War(*s.r[5], *s.r[3]);
         },
         Judged::kCandidate, kBombardment, true},
        {"kind 2 on a colony whose master only we are at war with",
         [](S& s) { S::War(*s.r[1], *s.r[2]); s.x->ownerSlot = 4; S::War(*s.r[1], *s.r[5]); }, Judged::kCandidate,
         kBombardment, false},
        {"kind 2 on a colony whose master the record of slot 0 is at war with",
         [](S& s) { S::War(*s.r[1], *s.r[2]); s.x->ownerSlot = 4; s.r[0]->confirmedState.atWarSet.Add(5); },
         Judged::kCandidate, kBombardment, true},
        {"kind 2 never falls on our own land, not even on an intruder",
         [](S& s) { s.r[1]->confirmedState.policyFlags = 0x8; }, Judged::kCandidate, kBombardment, false},
        {"kind 2 falls on our own water", [](S& s) { S::War(*s.r[1], *s.r[2]); s.x->SetTerrainIndex(kWater); },
         Judged::kCandidate, kBombardment, true},

        // The hex's owner (P) and its master (P2); no intruder or port rule.
        {"a hex of nobody", [](S& s) { s.x->ownerSlot = 0; S::War(*s.r[1], *s.r[2]); S::War(*s.r[1], *s.r[0]); },
         Judged::kHexOwner, 0, false},
        {"a hex of a region at war with us", [](S& s) { s.x->ownerSlot = 2; S::War(*s.r[1], *s.r[2]); },
         Judged::kHexOwner, 0, true},
        {"our own hex", [](S& s) { s.r[1]->confirmedState.atWarSet.Add(1); }, Judged::kHexOwner, 0, false},
        {"an ally's hex", [](S& s) { s.x->ownerSlot = 3; S::Ally(*s.r[1], *s.r[3]); }, Judged::kHexOwner, 0, false},
        {"a hex without units of the queue", [](S& s) { s.x->ownerSlot = 2; S::War(*s.r[1], *s.r[2]); },
         Judged::kHexOwner, 1, false},
        {"a hex without units at all",
         [](S& s) { s.empty->ownerSlot = 2; S::War(*s.r[1], *s.r[2]); }, Judged::kHexOwner, 0, false, true},
        {"a hex whose owner our hex's master is at war with",
         [](S& s) {
             // The war is region 5's, not region 1's: as controller of the relation hex it makes
             // the hexes of its enemies hostile for the facility. The candidate only supplies the
             // unit on X; its own region is not judged.
             s.relation->ownerSlot = 5;
             S::Ally(*s.r[1], *s.r[5]);
             s.x->ownerSlot = 3;
             S::War(*s.r[5], *s.r[3]);
         },
         Judged::kHexOwner, 0, true},
        {"a colony whose allied master is at war with us",
         [](S& s) { s.x->ownerSlot = 4; S::Ally(*s.r[4], *s.r[5]); S::War(*s.r[1], *s.r[5]); }, Judged::kHexOwner, 0,
         true},
        {"a colony whose master is no friend of it",
         [](S& s) { s.x->ownerSlot = 4; S::War(*s.r[1], *s.r[5]); }, Judged::kHexOwner, 0, false},
        {"an intruder's hex is no hostile hex", [](S& s) { s.x->ownerSlot = 2; s.r[1]->confirmedState.policyFlags = 0x8; },
         Judged::kHexOwner, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order is fixed: Reset clears what the last case left, arrange builds on that, and
        // Judge reads the result. The trace gives a failure its case name, which the loop alone
        // would not show.
        Reset();
        c.arrange(s);
        EXPECT_EQ(Judge(c), c.hostile);
    }
}

// The same rules hold for the engagement's own tests, worked from a packed reference hex.
TEST_F(HostilityTest, TheFacilitysTestsAgreeWithTheEngagementsOwn) {
    Reset();
    // These are the relation hex and X in packed form, so both sets of functions judge the same
    // scene.
    const std::uint32_t reference = HexCoord(2, 2).Packed();
    const std::uint32_t at = HexCoord(5, 5).Packed();
    // Stays valid for the whole test although taken before the changes. The relation hex remains
    // region 1's own, which gives 0 for both values, and neither the policy, X's new owner nor the
    // wars with regions 2 and 3 alter that.
    const HostilityOrigin origin = HostilityOriginAt(world(), *s.r[1], *s.relation);
    s.r[1]->confirmedState.policyFlags = 0x8;
    // Nobody is at war yet, so the intruder policy on region 1's ground is the sole reason for
    // hostility here.
    EXPECT_TRUE(s.r[1]->IsUnitHostileAt(*s.candidate, reference, at));
    EXPECT_TRUE(s.facility->IsHostileCandidate(*s.candidate, *s.x, 0, origin));
    // X passes to region 3, which is at peace with region 1. The war with region 2 makes the
    // candidate hostile, yet the ground is closed to bombardment until the war with region 3 below
    // opens it and makes X's owner hostile as well.
    s.x->ownerSlot = 3;
    Scene::War(*s.r[1], *s.r[2]);
    EXPECT_FALSE(s.r[1]->MayBombardAt(*s.candidate, reference, at));
    EXPECT_FALSE(s.facility->IsHostileCandidate(*s.candidate, *s.x, kBombardment, origin));
    Scene::War(*s.r[1], *s.r[3]);
    EXPECT_TRUE(s.r[1]->MayBombardAt(*s.candidate, reference, at));
    EXPECT_TRUE(s.r[1]->IsHexOwnerHostileAt(reference, at));
    // Asked for queue 0, the one the candidate fills; the engagement's test above takes no queue.
    EXPECT_TRUE(s.facility->IsHostileHexOwner(*s.x, 0, origin));
}

}  // namespace
}  // namespace vt::test
