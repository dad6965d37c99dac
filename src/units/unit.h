// The unit record: every military unit, facility, missile stock and placeholder on the map, 448
// bytes. A game image stores bytes 4..447 byte for byte, so every offset is part of that format
// (the comment gives it in bytes).
//
// Units live in the record heap: make them with NewRecord<Unit>() and free them with
// DeleteRecord(unit), which releases what the unit owns (its name, paths and combat context) and
// retires its handle. The first word, which images never store, holds the unit's own handle.
// Never free a unit's block any other way (IntrusiveList::FreeAll, RemoveItem, Iterator::Erase):
// its handle would go on naming freed memory.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "regions/slot_set.h"
#include "regions/state_copy.h"
#include "units/unit_handle.h"
#include "units/unit_order.h"
#include "world/containers.h"
#include "world/record_heap.h"

namespace vt {

class OBLISTBOX;
struct Hex;
struct HostilityOrigin;
struct Region;
struct UnitClass;

// Bits of Unit::unitFlags.
inline constexpr std::uint32_t kUnitCovert = 0x20;
inline constexpr std::uint32_t kUnitMissile = 0x800;
inline constexpr std::uint32_t kUnitProducingFacility = 0x1000;
inline constexpr std::uint32_t kUnitFacility = 0x2000;
inline constexpr std::uint32_t kUnitDestroyed = 0x8000;
inline constexpr std::uint32_t kUnitDogfighting = 0x80;  // met a fighter not yet attacking; with kUnitAirEngaged
inline constexpr std::uint32_t kUnitInMotion = 0x100;    // turned or moved this minute (an air unit: airborne)
inline constexpr std::uint32_t kUnitAirEngaged = 0x80000;  // flies an attack on air-combat figures
inline constexpr std::uint32_t kUnitHomeIsCarrier = 0x1000000;  // home is the ship in UnitOrder::targetUnit
inline constexpr std::uint32_t kUnitHomeIsTanker = 0x20000000;  // home is the tanker in UnitOrder::targetUnit
inline constexpr std::uint32_t kUnitNeverExempt = 0x40000;     // never retreats, never spared a hold
inline constexpr std::uint32_t kUnitLanded = 0x100000;         // at rest: a hovering unit at its base, a transport ready for cargo
inline constexpr std::uint32_t kUnitIgnoresAccess = 0x400000;  // never trespassing, never held at a border
// The quiet flag of the minute update: set as the update begins, cleared by anything the unit does
// (a move order, a step, an attack, a load); a unit quiet twice in a row may sleep longer.
inline constexpr std::uint32_t kUnitUpdatedThisMinute = 0x2000000;
// Supplied to the full: the minute update may let the unit sleep past the 127-minute cap. Every
// loss, attack, arrival, capture, boarding and sortie clears it.
inline constexpr std::uint32_t kUnitFullySupplied = 0x4000000;
// The missile loading flag: a launcher or carrier goes on loading missiles at its next update,
// which comes the next minute.
inline constexpr std::uint32_t kUnitLoadingGoesOn = 0x8000000;
// The stack is over its limit: the unit's next minute update runs the stack dispersal.
inline constexpr std::uint32_t kUnitDisperses = 0x10000000;
inline constexpr std::uint32_t kUnitUnregistered = 0x40000000;  // left out of counting and linking
// Bits of Unit::unitFlags2.
inline constexpr std::uint32_t kUnitAnchor = 0x400;
inline constexpr std::uint32_t kUnitNextHexFull = 0x20;   // set while the hex stepped into is full
inline constexpr std::uint32_t kUnitNoBaseFound = 0x4000;  // the last base search found nothing
inline constexpr std::uint32_t kUnitPurged = 0x80000000;
// Bits of Unit::unitFlags3.
inline constexpr std::uint32_t kUnitSelected = 0x1;
// The unit is shown on its hex while its activation command is on its way (the issuing machine
// only): linked into the hex's chain without marking the hex, its manpower held by its region.
inline constexpr std::uint32_t kUnitActivationPreview = 0x200;
inline constexpr std::uint32_t kUnitLargerStack = 0x400;  // stacks up to 17 units on an own base
inline constexpr std::uint32_t kUnitCombatContextValid = 0x40000000;
// The AI's marks, written only on the machine that runs the unit's region: sent by the response
// to an event (struck at the next scan), and the transport step's mark of the build planner.
inline constexpr std::uint32_t kUnitAiAssigned = 0x1000;
inline constexpr std::uint32_t kUnitAiTransportMarked = 0x2000;

// Bits of Unit::localMarks.
// A record made by the pending pass of a creation command on the issuing machine alone: it shows
// the new unit at once and is registered (or dropped) when the command executes. Walks that decide
// shared results and the world hash leave it out.
inline constexpr std::uint8_t kUnitPostedHere = 0x1;
// What the pending pass of a facility's activation or deactivation did to its owner's promised
// manpower (Region::reservedActivationManpower) on this machine: the confirmed pass undoes exactly
// that, and machines that did not run the pending pass leave the figure alone.
inline constexpr std::uint8_t kUnitActivationReserved = 0x2;
inline constexpr std::uint8_t kUnitDeactivationCredited = 0x4;

// Unit::movementType (and the movement type a base hosts).
inline constexpr std::uint8_t kLandMovement = 0;
inline constexpr std::uint8_t kAirMovement = 1;
inline constexpr std::uint8_t kSeaMovement = 2;
inline constexpr std::uint8_t kUnboundMovement = 3;  // goes anywhere, never asks for access

inline constexpr std::uint8_t kNoFacilitySlot = 0xFF;
inline constexpr std::uint8_t kComplexSlot = 6;
inline constexpr std::uint8_t kNoFacingDirection = 6;

struct Unit : ListNode {
    // Gives the record its handle and clears the list links, the position and next hex, the
    // destination, home, mission target and target hexes of both orders and the engaged hex. All
    // other fields rely on the zero-filled allocation.
    Unit();

    // ---- Identity ----
    std::uint16_t classId;               // 12: UnitClass index; 0 = none (bad entry, anchor unit)
    std::int16_t pictureNumber;          // 14: 0 = the class's picture
    StrRef name;                         // 16: custom name, owned; null = the generated name
    std::uint8_t originSlot;             // 20
    std::uint8_t classKind;              // 21: copy of UnitClass::kind
    std::uint8_t ownerSlot;              // 22
    std::uint8_t ownerHundreds;          // 23: while a new game loads, hundreds of the owner's id
    std::uint16_t spotCountdown;         // 24: minutes until the daily spotting refresh
    std::uint16_t spotTimer;             // 26: minute countdown of the visibility rules
    std::uint32_t unitId;                // 28: (creator slot << 24) | 0x800000 | serial
    std::uint8_t facilityBytes[4];       // 32: four bytes of a facility's data row
    std::uint32_t commissionDate;        // 36: day number of completion
    std::uint32_t orderMinute;           // 40: minute of the last new order
    float combatValue;                   // 44
    float combatValueNow;                // 48: reduced by damage
    std::uint8_t scanMinutes;            // 52: minutes since the last long-range search
    std::uint8_t shortCountdown;         // 53: minute countdowns (engagement, supply, cargo)
    std::uint8_t mediumCountdown;        // 54
    std::uint8_t longCountdown;          // 55

    // ---- Position and movement ----
    std::int16_t x;                      // 56: (0, 0) = not on the map
    std::int16_t y;                      // 58
    HexCoord nextHex;                    // 60: hex being stepped into, (0, 0) none
    float facing;                        // 64: radians clockwise from north
    float aimAngle;                      // 68: direction facing turns toward
    float heading;                       // 72
    float targetHeading;                 // 76
    // 80: the minute the unit last withdrew on its own for want of supplies (initiative); a
    // withdrawal whose base search found nothing is not asked again within a day of it.
    std::uint32_t withdrawalMinute;
    std::uint8_t facingDirection;        // 84: hex direction 0..5 of the path step, 6 none
    std::uint8_t free85;
    std::uint8_t dispersalCount;         // 86
    std::uint8_t launchesLeft;           // 87
    std::uint8_t facilitySlot;           // 88: 0..5 edge slots, 6 the complex, 0xFF none
    std::uint8_t hostedAircraft;         // 89
    std::uint8_t hexStepMinutes;         // 90: step cost of the unit's own hex, 0 impassable
    std::uint8_t free91;
    float markerOffset[2];               // 92: marker position from the hex centre (pixels)

    // ---- Stocks and ratings ----
    float fuel;                          // 100
    float supply;                        // 104
    float reserveSupplies;               // 108: the reserve / cargo stock
    std::int32_t stepMinutes;            // 112: flight range in hexes
    float strength;                      // 116: at most 0 = dead; a facility's built size
    float targetSize;                    // 120
    float remainingCost;                 // 124
    float quality;                       // 128: first rating factor
    float equipment;                     // 132: second rating factor
    float readiness;                     // 136: third rating factor
    std::uint8_t trainingDaysLeft;       // 140
    std::uint8_t killValue;              // 141
    std::uint8_t fortification;          // 142: percent
    std::uint8_t cooldown;               // 143
    float speedFactor;                   // 144: fuel use factor
    float storedGarrison;                // 148
    float damage;                        // 152: 0..1
    float condition;                     // 156: fourth rating factor
    std::uint16_t kills;                 // 160
    std::uint16_t tallyBits;             // 162
    std::uint8_t garrisonCount[4];       // 164: by movement type
    float markerVelocity[2];             // 168
    std::uint32_t unitFlags;             // 176
    std::uint32_t unitFlags2;            // 180
    float moveRate;                      // 184: map pixels per minute
    float moveRateRatio;                 // 188
    float supplyDemand;                  // 192
    std::uint8_t free196[4];

    // ---- Orders ----
    // Commands applied to the pending order and not executed yet; never below 0. Written from
    // several threads: use CountPendingOrderChange / CountConfirmedOrderChange. While a data row
    // is read it carries the row's load value instead.
    std::int16_t pendingOrderChanges;    // 200
    std::uint8_t free202[2];
    UnitOrder confirmedOrder;            // 204
    UnitOrder pendingOrder;              // 268

    // ---- Links (handles into tables outside the record) ----
    std::uint32_t engagedHex;            // 332: packed hex of the current engagement
    UnitHandle linkedUnit;               // 336: the unit being fought
    std::uint32_t paths[2];              // 340: move path handles: ordered route, return path
    UnitHandle firstCarried;             // 348: on a carrier its first carried unit; on a
                                         //      carried unit the next one of the same carrier
    UnitHandle carrier;                  // 352
    UnitHandle nextOnHex;                // 356
    std::uint32_t unitFlags3;            // 360
    std::uint8_t group;                  // 364: unit group 1..98, 0 none
    std::uint8_t pointValue;             // 365
    std::uint8_t groupMember;            // 366
    std::uint8_t free367[17];
    std::uint32_t saveKey;               // 384: the unit's key in a game image
    std::uint8_t free388[4];
    std::uint8_t queueIndex;             // 392: category 0 army, 1 air, 2 navy, 3 submarine
    std::uint8_t movementType;           // 393: 0 land, 1 air, 2 sea, 3
    std::uint8_t localMarks;             // 394: this machine's own marks (kUnitPostedHere), never shared
    std::uint8_t free395;
    SlotSet spottedBy;                   // 396: region slots that see the unit
    std::uint32_t unitClass;             // 428: class index (as classId), resolved at load
    std::uint32_t queueEntry;            // 432: locator of the unit's queue entry, 0 none
    std::uint32_t combatContext;         // 436: combat context handle, owned; 0 none
    std::uint8_t free440[2];
    std::uint16_t ordinal;               // 442: number within its region and class kind
    std::uint8_t free444[4];

    // ---- Operations ----
    UnitHandle Handle() const { return UnitHandle::FromValue(tableWord); }

    UnitOrder& Order(StateCopy copy) {
        return copy == StateCopy::kConfirmed ? confirmedOrder : pendingOrder;
    }
    const UnitOrder& Order(StateCopy copy) const {
        return copy == StateCopy::kConfirmed ? confirmedOrder : pendingOrder;
    }

    // Packed position word, x in the low half.
    std::uint32_t PackedPosition() const {
        return std::uint32_t(std::uint16_t(x)) | std::uint32_t(std::uint16_t(y)) << 16;
    }
    bool IsPlaced() const { return x != 0 || y != 0; }
    // Stores a step cost in hexStepMinutes: held at 255, since a larger cost cut to a byte could
    // read 0, impassable, and strand the unit; a negative cost counts as 0.
    void SetHexStepMinutes(std::int32_t minutes) {
        hexStepMinutes = std::uint8_t(minutes < 0 ? 0 : minutes > 255 ? 255 : minutes);
    }
    // unitFlags3 is written by the simulation thread, by the pending passes of commands on the
    // posting threads and by the AI workers: every change of its bits goes through these two
    // atomic operations, so no writer loses another's bit.
    void SetFlags3(std::uint32_t bits) { std::atomic_ref<std::uint32_t>(unitFlags3).fetch_or(bits, std::memory_order_relaxed); }
    void ClearFlags3(std::uint32_t bits) { std::atomic_ref<std::uint32_t>(unitFlags3).fetch_and(~bits, std::memory_order_relaxed); }
    std::uint32_t Flags3() const {
        return std::atomic_ref<std::uint32_t>(const_cast<std::uint32_t&>(unitFlags3)).load(std::memory_order_relaxed);
    }
    // A pending pass's record that exists on this machine only (see kUnitPostedHere).
    bool IsPostedHere() const { return (localMarks & kUnitPostedHere) != 0; }

    // Copies bytes 4..447 of another unit: everything but the first word, so this record keeps
    // its own handle. References are copied as they are, owned ones included (name, paths,
    // combat context): the caller decides which of the two records keeps them and clears them
    // in the other before either is freed.
    void CopyFrom(const Unit& other);

    // Releases what the unit owns: its custom name, its move paths and its combat context (the
    // references are nulled).
    void ReleaseOwned();

    // ---- Order setters that game commands carry (units/unit_orders.cpp) ----
    // `confirmed` is the pass: false writes pendingOrder, true confirmedOrder; each keeps
    // pendingOrderChanges by the two-copy rule.
    // The handler of the activation command (units/reserve_activation.cpp): the pending pass shows
    // the unit on its hex and holds its manpower where its region runs; the confirmed pass decides
    // on every machine whether it leaves the reserve.
    void ActivateFromReserve(bool confirmed);
    // What the screens and the AI call: posts the activation when the free reserve manpower
    // exceeds the unit's (a running game), or activates it at once in the map editor. 1 when done.
    std::int32_t RequestActivation();
    // The units of this unit's owner on its hex (this unit included when it qualifies) that are
    // neither facilities nor destroyed nor held, whose pending state is `incomplete` or complete,
    // and that are active and free (not in reserve, not carried) exactly when `activeFree`. The
    // callers ask (true, false), (false, false) and (false, true); safe from any thread (it holds
    // the unit-list lock for its walk).
    std::uint32_t CountSimilarOnHex(bool incomplete, bool activeFree) const;
    void SetOrderFlags(bool confirmed, std::uint32_t bits, std::uint32_t set);
    void ResetSpeedFromOption(bool confirmed);
    void SetMissionTarget(bool confirmed, std::uint32_t hexWord);
    void SetMissionParameter(bool confirmed, Unit* unit);
    void SetTargetUnit(bool confirmed, Unit* unit);
    void SetOptionBits(bool confirmed, std::uint32_t bits, std::uint32_t set);
    void SetOption(bool confirmed, std::uint32_t index, std::uint32_t value);
    void SetMissionCount(bool confirmed, std::uint32_t count);
    void AddMissionCount(bool confirmed, std::int32_t amount);
    void SetMissionWord(bool confirmed, std::uint32_t word);
    // Gives the unit the mission of row `orderId` of the orders table toward `targetHex` (packed, 0
    // none), with `partner` (a transport or carrier to meet, or a unit to attack; null none):
    // the current mission cancelled, the row merged, the move path built, its carrier and partner
    // sent where the mission needs them (units/missions.cpp). `option6` 255 keeps the default speed
    // option; `missionCount` 255 is unlimited. The seventh word is the partner again, unread.
    void LoadMeet(bool confirmed, std::uint32_t orderId, Unit* partner, std::uint8_t option6,
                  std::uint8_t missionCount, std::uint32_t targetHex, Unit* partnerAgain);
    void SetTargetCategoryMask(bool confirmed, std::uint32_t mask);
    void SetSpeedPercent(bool confirmed, std::int32_t percent);
    // The player's disbanding of the unit: posts for the local region 0x152 clearing the production
    // bit, 0x152 setting the hold bit, 0x152 setting the stand-down bit, then 0x111 (units/unit_orders.cpp).
    void PostDisband();

    // Takes over a unit the loader built from an OOB or OOF row (its hex name still in unitClass):
    // derives its figures, splits oversized rows and enters the result into the World's unit list
    // (units/unit_rows.cpp).
    void AddFromOobRow();

    // Re-makes the unit as a unit of class `classIndex` that is still to be built, in facility slot
    // `slot`, in the order copy of the pass (`confirmed` false: the pending copy, and the record is
    // flagged 0x40000000). The confirmed call enters it in its owner's queues.
    void InitAsClass(bool confirmed, std::uint32_t classIndex, std::uint8_t slot);

    // ---- Names ----
    // The unit's display name: its custom name, its number and kind, or its design name, as the
    // local region sees it. The text stays valid until this thread's next call.
    const char* FormatName(std::int32_t allowLabel, std::int32_t showGroup);
    // Refills `list` with the unit's status lines (the unit panels' list; the screens' lists).
    void ListStatusLines(OBLISTBOX* list);
    // The number and kind with the design name (the label of mixed lists).
    const char* FormatLabelPart(std::int32_t showGroup);
    // Replaces the custom name (null clears it) under the unit-list lock; the stored copy.
    const char* SetCustomName(const char* text);

    // Reserve units at this base's hex of the movement type the base keeps; 0 for a unit that
    // is not such a base.
    std::int32_t CountBasedReserveUnits() const;

    // ---- Services of the unit code that finishing a load calls ----
    // Takes the unit out of play (counts, hex chain, queues, carried units, paths; units/losses.cpp).
    // `noLosses` 0: destroyed in action (the owner's loss tallies and casualties are recorded); 1:
    // disbanding, merging, loading and other removals. Returns the units destroyed that count as
    // losses: 1 for the unit unless it is a facility, a missile or a covert unit, plus its cargo's.
    // The record stays in the unit list, marked destroyed; a second call only unlinks and
    // releases again.
    std::int32_t Destroy(std::int32_t noLosses);
    // The unit passes to the region in `newOwnerSlot` with its counts, queue entry and missile
    // counters; its orders end and it takes the new owner's defaults (units/change_of_owner.cpp).
    // `keepCondition` non-zero keeps its training, morale, experience and readiness; `asDeal` gives
    // part of it to the new owner's stocks and sends it to the new owner's home base. A unit being
    // built is disbanded in the new owner's favour instead, a command or covert unit destroyed.
    void ChangeOwner(std::uint8_t newOwnerSlot, std::uint8_t keepCondition, std::uint32_t asDeal);
    // Moves up to n of the unit's strength (at most its whole strength) into the reserve unit of
    // the same class of the region in `slot`, creating that unit when missing (missile stocks).
    void GiveStrengthToRegion(std::uint8_t slot, std::int32_t n);
    // Loads the unit into `transport` (or its order's target unit when null) by the loading rules:
    // aboard when it fits (always with `force`), sent toward the transport when it is elsewhere
    // (units/loading.cpp). The one way a unit boards. A missile stock hands over one missile per
    // call. A destroyed or carried transport takes nobody; a unit on a transport mission may also
    // go into an inactive or classless one (its region's holding unit).
    void Loadinto(Unit* transport, std::int32_t force);
    // ---- Unloading and the reserve (units/unloading.cpp) ----
    // Called on a carrier: takes `cargo` out of the carried chain and sets it down at its confirmed
    // target hex, or at the carrier's own hex when that is (0, 0) or off the map; with neither on
    // the map it stays aboard. A unit set down away from the carrier loses a fifth of its first
    // rating unless its class moves along coasts.
    void UnloadCargoUnit(Unit* cargo);
    // Called on the unit that held `missile` (its carrier, or the unit being updated): moves the
    // missile's strength (all of it when its confirmed mission count is 255, else at most that
    // count) into its region's reserve stock of the same class, made when missing, moves the
    // region's missile counts with it and ends the missile's mission.
    void ReturnToReserve(Unit* missile);
    // A unit standing at a base of its kind on its owner's ground (a ship also at its home port up
    // to one hex away) enters the reserve there; 1 when it did, 0 when nothing was done or the
    // unit did not survive.
    std::int32_t RelocateToHomeBase();
    // Takes the unit out of play without a fight: its stocks and manpower go back to its region
    // and its worth as goods (`sell` 0) or as money (else); the owner is told and the unit ends
    // destroyed.
    void Disband(std::uint32_t sell);
    // The automatic mission of an idle fit land or sea unit: scores its six neighbouring hexes and
    // orders a move into the best one. `accessMask`: the owner's access for the unit's movement
    // type, or null.
    void SeekMissionTarget(const SlotSet* accessMask);
    // A stock unit (aircraft on a carrier or base, missiles in a launcher) launches up to `maxCount`
    // pieces at its target as a new unit on the carrier's hex (units/sortie.cpp). The pieces
    // launched; 0 when the strike was refused or cancelled.
    std::int32_t LaunchSortie(std::int32_t maxCount);
    // ---- Combat (units/pending.cpp until built) ----
    // This unit fires on `target` when hostility, trespass, range and sight allow it. Non-zero when
    // an attack took place (1 after a bombardment, else what ResolveCombat returned); 0 when there
    // was no engagement, and then the unit has been disengaged.
    std::int32_t BeginCombat(Unit* target);
    // Bombards every eligible unit of the hex (packed) with the weight of the first hit.
    void AttackHexUnits(std::uint32_t packedHex, float weight);
    // The attacker's bookkeeping after an attack of kind 0..3 (facing, effects, supplies,
    // experience, ratings, reload time, flight figures).
    void PlayAttackEffect(std::int32_t attackKind);
    // The exchange of fire with `target` at the range ratio. 1 when fire was exchanged, 0 when the
    // target was already destroyed or this unit has no attack value against it.
    std::int32_t ResolveCombat(Unit* target, std::int32_t attackKind, float rangeRatio);
    // Takes `loss` strength points off the unit (and its share off its cargo); the military
    // casualties counted, 0 when the unit had no strength (units/losses.cpp).
    float ApplyLosses(float loss);
    // Empties the unit's hold: units are set down at its hex (and destroyed with `destroyCargo`),
    // missiles go back to the stock, and the aircraft based on it take off (units/unloading.cpp).
    void UnloadAllCargo(std::int32_t destroyCargo);
    // ---- Movement services (units/pending.cpp until built) ----
    // The only way a unit comes to stand on a hex (packed); the unit is in no chain when called.
    // Returns the hex it stands on, or null when it did not survive the arrival. `carriedAlong`: an
    // aircraft moving with its carrier; `leftOwner`: owner slot of the hex just left (0 otherwise).
    Hex* PlaceAtHex(std::uint32_t hexWord, bool carriedAlong, std::uint8_t leftOwner);
    // Whether the unit can take ground and hold it (units/arrival.cpp): a class that may defend,
    // with an attack against land units (army) or ships (navy), not waiting for an attack order,
    // with the supplies of an attack or on its own region's hex, and not retreating.
    bool IsFightingUnit() const;
    // ---- Blocks of the arrival that come with spotting and interception (units/pending.cpp) ----
    // The unit, just linked on its new hex, refreshes who sees it and what it sees.
    void SpotOnArrival();
    // A missile arriving over foreign ground may be shot down: the hex, or null when it was.
    Hex* InterceptMissileAt(Hex& hex);
    // A warship on open sea may raid the enemy's convoys.
    void RaidConvoysAt(Hex& hex);
    // Orders a move to the hex (packed) on the ordered route, or the return path with
    // `useReturnPath`; `allowedOwners`, when given, is the owner's access set for the unit.
    void SetMoveOrder(std::uint32_t target, bool useReturnPath, bool cancelRoute, const SlotSet* allowedOwners);
    // The move home: to a base, a carrier ship or an airborne tanker by the home rules, limited to
    // owners whose relation to the unit's owner is in `relationMask` (1 self, 2 allied, 4 neutral,
    // 8 at war, 16 the friend treaty; 15 any). Returns the hex the unit now heads for: its
    // destination, or its own hex when nothing changed.
    std::uint32_t ReturnToBase(bool ownBasesOnly, bool forceSearch, std::uint8_t noTanker, std::uint32_t relationMask);
    // Sets the speed percent (-1: from the speed option; 0: keep the current one, 100 when none)
    // and recomputes the move rate, its ratio, the fuel use factor and the range.
    void SetSpeed(std::int32_t percent);
    // Falls back one hex away from the attacker's hex (packed), or sends an aircraft home. 1 when
    // a retreat was ordered, 0 when no hex qualified.
    std::int32_t Retreat(std::uint32_t attackerHex);

    // ---- Steps of the minute update shared with other unit code (units/hex_rules.cpp) ----
    // Minutes one step onto the hex (packed) takes this unit: its terrain's value for the
    // unit's movement class, coastal stepping, and the cheaper offers of a complex, a flagged hex
    // and the links on it. 0 is impassable. `approach` 0..5: the step is an approach in that
    // direction, and the coastal rule asks only whether the hex beyond, in the same direction, can
    // be crossed (instead of any of the six neighbours).
    std::int32_t HexStepCost(std::uint32_t hexWord, int approach = 6) const;
    // The same for any unit of the class, wherever it is (a unit aboard a carrier asking whether
    // it could be put ashore there).
    static std::int32_t HexStepCost(const UnitClass& unitClass, std::uint32_t hexWord, int approach = 6);
    // Whether a land unit about to step into its next hex must hold: the stacking limit, enemy
    // contact and access rights. Sets or clears the held and check-requested order flags.
    void CheckMoveHold();
    // Whether the unit is never held by CheckMoveHold (so a move order need not ask for the check):
    // an air or submarine unit, a sea unit, one whose order copy has option bit 0x20000, or a
    // fighting unit that still carries the supplies for an attack. IsExemptFromMoveHold is the one
    // test; SetMoveOrder asks it before it sets the hold-check request 0x10.
    bool IsExemptFromMoveHold(StateCopy copy) const;
    // A unit on a hex it cannot cross orders a one-hex move to the best passable neighbour toward
    // its facing; the step cost of the last passable neighbour tried (0 when none was passable).
    std::int32_t StepTowardHeading();

    // ---- Finding a base (units/nearest_base.cpp) ----
    // The base (land base, airfield or port) of kind `kind` (-1: the unit's movement type) the
    // unit should go to from hex `start`: its own region's first, preferring the start's theatre
    // and area, then, unless `ownOnly`, those of regions whose relation to the owner is in
    // `relationMask` (15 any; 0x10 adds the friend treaty) and that the owner may use.
    // `needsHosting` asks for a base that hosts units, `stackCheck` refuses a crowded one, and
    // `allowStartOwner` also opens the bases of the start hex's owner and its colonies. A land
    // unit measures the way by a flood over the hexes it may cross, the others in straight hexes.
    // Writes the base's packed hex to `out` (0 none) and remembers the base (FoundBase); with
    // nothing found the unit gets kUnitNoBaseFound. `fallback`, when given, receives the nearest
    // base the flood did not reach (null none). The words without names are not read.
    void FindNearestBase(std::uint32_t* out, std::uint32_t start, std::int32_t ownOnly, std::int32_t needsHosting,
                         std::int32_t kind, std::uint8_t stackCheck, std::uint32_t relationMask, std::uint32_t,
                         std::int32_t allowStartOwner, std::uint32_t, std::uint32_t, Unit** fallback);

    // ---- Weapon ranges and hostility of the special-queue updates (units/auxiliary) ----
    // How far the unit's weapons reach against target category 0..3 (army, air, navy,
    // submarines), in map units: WeaponReach of its class and owner; 0 without a class.
    float EffectiveRange(int category) const;
    // The largest of the four.
    float LongestEffectiveRange() const;
    // The hexes a search reaches against the category: the effective range over the map's hex
    // scale, truncated, plus one.
    std::int32_t RangeInHexes(int category) const;
    // The hostility test of a long-range candidate (a unit of a region the search does not hold at
    // war) judged on hex `hex` with range kind `rangeKind` (the port rule applies to kind 2 only),
    // for the side whose relation values `origin` gives. True: the candidate is evaluated.
    bool IsHostileCandidate(const Unit& candidate, const Hex& hex, std::int32_t rangeKind,
                            const HostilityOrigin& origin) const;
    // The hostility of a hex's owner for a bombardment of the units of category `queue` on it.
    bool IsHostileHexOwner(const Hex& hex, std::int32_t queue, const HostilityOrigin& origin) const;

    // ---- The minute updates the unit scheduler calls (units/update, pending until built) ----
    // Each runs the unit's minute with `minutes` since its last update (1..255) and leaves the
    // unit's next delay in its queue entry, with the entry's elapsed minutes set to 0.
    void MinuteUpdate(std::int32_t minutes);
    void MinuteUpdateCarried(std::int32_t minutes);
    void MinuteUpdateFacility(std::int32_t minutes);
    void MinuteUpdateReserve(std::int32_t minutes);
    void MinuteUpdateReserveMissile(std::int32_t minutes);
    // The facility update's sections after its engagement (units/auxiliary, pending until built).
    // `minutes` is the update's own argument; `supplyLevel` is the spread level of the facility's
    // hex less one, read as the update begins. Each section decides by its own tests whether it
    // does anything.
    // The supply section: the facility draws from its owner's stocks (while not replenished and
    // where supplyLevel is above 0), then shares its stores with the units around it.
    void ResupplyFacility(std::int32_t minutes, std::int32_t supplyLevel);
    void ShareStores();
    // The cargo section: a launcher loads a missile from its owner's stock; the outcome is the
    // missile loading flag kUnitLoadingGoesOn.
    void LoadStockMissile(std::int32_t supplyLevel);
    // The sensor section: the sweep reloads the sensor countdown (spotTimer) and marks what the
    // facility sees on the local player's visibility map.
    void SweepSensors(std::int32_t supplyLevel);
    // The missile branch of the carried unit's update (units/auxiliary): readiness, the search from
    // the carrier's hex and the launch, or the way back to stock. `idleDelay` comes in as 254 and
    // leaves as the delay the branch chose for a unit still idle. False when the update ended
    // early (the missile left its carrier or is gone): no delay is then written.
    bool UpdateCarriedMissile(Unit& carrier, std::int32_t minutes, std::int32_t& idleDelay);
    // A reserve unit brought back to full fuel, supplies and strength at its base from its owner's
    // stocks, a little at each update (units/auxiliary); `hex` is the unit's hex. Sets or clears the
    // replenished flag kUnitFullySupplied, or leaves it where the hex gives no supply.
    void ReplenishInReserve(Hex& hex, std::int32_t minutes);

    // ---- Orders and facility state (units/order_reset.cpp, units/facility_state.cpp) ----
    // `confirmed` is the order copy, kept by the two-copy rule as the order setters keep it.
    // The order reset: mission, targets, movement and order words dropped, the speed option back to
    // the owner's default. Counts three times in each pass (twice for a hovering unit that keeps
    // station). The cancel command also ends the unit's training and its count of dispersals
    // (`keepTraining` false); ClearOrders, the form the special queues' updates use, keeps both.
    void CancelOrders(bool confirmed, bool keepTraining = false);
    void ClearOrders(bool confirmed) { CancelOrders(confirmed, true); }
    // A facility's built size; the incomplete bit and the cost left follow, then the combat values.
    void SetStrength(float size);
    // The size a facility is to reach; the incomplete bit and the cost left follow.
    void SetTargetStrength(float size);
    // Puts a facility under construction (`on`) or takes it out, with its owner's count of
    // facilities under construction.
    void SetUnderConstruction(bool confirmed, std::uint32_t on);
    // Deactivates (`inactive` non-zero) or activates the unit, moving a base's manpower between
    // its owner's reserve and army. An incomplete facility goes under construction instead of
    // activating unless `force` is set.
    void SetInactive(bool confirmed, std::uint32_t inactive, std::uint32_t force);
    // Stands a facility down (`on`): it is taken apart day by day, at once with `demolish` where
    // the hex allows.
    void StandDown(bool confirmed, std::uint32_t on, std::uint32_t demolish);
    // Sets (`on` non-zero) or clears the hold bit 0x40000000 of the copy's order flags.
    void SetHoldFlag(bool confirmed, std::uint32_t on);
    // Destroys a facility (re-made as class 0); a complex takes its hex's other facilities and
    // reserve units with it (given to nobody with `dispose`), and its links on a hex that is not land.
    void DestroyFacility(std::int32_t dispose);
    // One day of taking down a facility whose confirmed order has the stand-down bit.
    void AdvanceDismantling();
    // A complex turns its stored garrison into garrison units at its hex, one per whole 1.0.
    void ReleaseStoredGarrison();
};

// The base the last Unit::FindNearestBase chose; null when it found none or the base has gone.
Unit* FoundBase();

static_assert(sizeof(Unit) == 448);
static_assert(std::is_trivially_copyable_v<Unit>);

// Asks the processor for the whole record ahead of its use; the walks over many units call it some
// units ahead, so that a record's first read is no cache miss. A record need not start on a cache
// line, so the line its last byte may spill into is asked for as well.
inline void PrefetchUnitRecord(const Unit* unit) {
    const char* record = reinterpret_cast<const char*>(unit);
    for (std::size_t line = 0; line <= sizeof(Unit); line += 64) __builtin_prefetch(record + line);
}

// Unit is not standard-layout (its list links live in the base class), which g++ still supports
// for offsetof; the layout is the saved format, so it is checked field by field.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(Unit, next) == 4);
static_assert(offsetof(Unit, prev) == 8);
static_assert(offsetof(Unit, classId) == 12);
static_assert(offsetof(Unit, pictureNumber) == 14);
static_assert(offsetof(Unit, name) == 16);
static_assert(offsetof(Unit, originSlot) == 20);
static_assert(offsetof(Unit, classKind) == 21);
static_assert(offsetof(Unit, ownerSlot) == 22);
static_assert(offsetof(Unit, ownerHundreds) == 23);
static_assert(offsetof(Unit, spotCountdown) == 24);
static_assert(offsetof(Unit, spotTimer) == 26);
static_assert(offsetof(Unit, unitId) == 28);
static_assert(offsetof(Unit, facilityBytes) == 32);
static_assert(offsetof(Unit, commissionDate) == 36);
static_assert(offsetof(Unit, orderMinute) == 40);
static_assert(offsetof(Unit, combatValue) == 44);
static_assert(offsetof(Unit, combatValueNow) == 48);
static_assert(offsetof(Unit, scanMinutes) == 52);
static_assert(offsetof(Unit, shortCountdown) == 53);
static_assert(offsetof(Unit, longCountdown) == 55);
static_assert(offsetof(Unit, x) == 56);
static_assert(offsetof(Unit, y) == 58);
static_assert(offsetof(Unit, nextHex) == 60);
static_assert(offsetof(Unit, facing) == 64);
static_assert(offsetof(Unit, aimAngle) == 68);
static_assert(offsetof(Unit, heading) == 72);
static_assert(offsetof(Unit, targetHeading) == 76);
static_assert(offsetof(Unit, withdrawalMinute) == 80);
static_assert(offsetof(Unit, facingDirection) == 84);
static_assert(offsetof(Unit, dispersalCount) == 86);
static_assert(offsetof(Unit, launchesLeft) == 87);
static_assert(offsetof(Unit, facilitySlot) == 88);
static_assert(offsetof(Unit, hostedAircraft) == 89);
static_assert(offsetof(Unit, hexStepMinutes) == 90);
static_assert(offsetof(Unit, markerOffset) == 92);
static_assert(offsetof(Unit, fuel) == 100);
static_assert(offsetof(Unit, supply) == 104);
static_assert(offsetof(Unit, reserveSupplies) == 108);
static_assert(offsetof(Unit, stepMinutes) == 112);
static_assert(offsetof(Unit, strength) == 116);
static_assert(offsetof(Unit, targetSize) == 120);
static_assert(offsetof(Unit, remainingCost) == 124);
static_assert(offsetof(Unit, quality) == 128);
static_assert(offsetof(Unit, equipment) == 132);
static_assert(offsetof(Unit, readiness) == 136);
static_assert(offsetof(Unit, trainingDaysLeft) == 140);
static_assert(offsetof(Unit, killValue) == 141);
static_assert(offsetof(Unit, fortification) == 142);
static_assert(offsetof(Unit, cooldown) == 143);
static_assert(offsetof(Unit, speedFactor) == 144);
static_assert(offsetof(Unit, storedGarrison) == 148);
static_assert(offsetof(Unit, damage) == 152);
static_assert(offsetof(Unit, condition) == 156);
static_assert(offsetof(Unit, kills) == 160);
static_assert(offsetof(Unit, tallyBits) == 162);
static_assert(offsetof(Unit, garrisonCount) == 164);
static_assert(offsetof(Unit, markerVelocity) == 168);
static_assert(offsetof(Unit, unitFlags) == 176);
static_assert(offsetof(Unit, unitFlags2) == 180);
static_assert(offsetof(Unit, moveRate) == 184);
static_assert(offsetof(Unit, moveRateRatio) == 188);
static_assert(offsetof(Unit, supplyDemand) == 192);
static_assert(offsetof(Unit, pendingOrderChanges) == 200);
static_assert(offsetof(Unit, confirmedOrder) == 204);
static_assert(offsetof(Unit, pendingOrder) == 268);
static_assert(offsetof(Unit, confirmedOrder) + offsetof(UnitOrder, orderState) == 264);
static_assert(offsetof(Unit, engagedHex) == 332);
static_assert(offsetof(Unit, linkedUnit) == 336);
static_assert(offsetof(Unit, paths) == 340);
static_assert(offsetof(Unit, firstCarried) == 348);
static_assert(offsetof(Unit, carrier) == 352);
static_assert(offsetof(Unit, nextOnHex) == 356);
static_assert(offsetof(Unit, unitFlags3) == 360);
static_assert(offsetof(Unit, group) == 364);
static_assert(offsetof(Unit, pointValue) == 365);
static_assert(offsetof(Unit, groupMember) == 366);
static_assert(offsetof(Unit, saveKey) == 384);
static_assert(offsetof(Unit, queueIndex) == 392);
static_assert(offsetof(Unit, movementType) == 393);
static_assert(offsetof(Unit, localMarks) == 394);
static_assert(offsetof(Unit, spottedBy) == 396);
static_assert(offsetof(Unit, unitClass) == 428);
static_assert(offsetof(Unit, queueEntry) == 432);
static_assert(offsetof(Unit, combatContext) == 436);
static_assert(offsetof(Unit, ordinal) == 442);
#pragma GCC diagnostic pop

// Releases what the unit owns, retires its handle and frees the record.
template <>
void DeleteRecord<Unit>(Unit* unit);

// Makes a purged record a new unit in place: what it owned is released, its old handle retired
// (every reference to the old unit resolves to none), the record cleared and constructed again
// with a new handle. Returns the record.
Unit* ReuseUnitRecord(Unit* unit);

// ---- What a unit takes from its class ----

// The unit flags of the class: facility (kUnitFacility), missile (kUnitMissile) and producing
// facility (kUnitProducingFacility).
std::uint32_t UnitFlagsOfClass(const UnitClass& unitClass);
inline constexpr std::uint32_t kClassDerivedUnitFlags = kUnitFacility | kUnitMissile | kUnitProducingFacility;
// The class of covert units (always shown by its design name, never a target): whatever makes a
// unit of it, a creation or a row of the data files, marks it covert with MarkCovertUnit.
inline constexpr std::uint32_t kCovertUnitClass = 349;
inline constexpr std::uint32_t kCovertUnitFlags3 = 0x20000000;
inline void MarkCovertUnit(Unit& unit) {
    if (unit.classId != kCovertUnitClass) return;
    unit.unitFlags |= kUnitCovert;
    unit.SetFlags3(kCovertUnitFlags3);
}
// The movement type of the class's units: 2 (sea) for submarines, 3 for kind 8, else the category.
std::uint8_t MovementTypeOfClass(const UnitClass& unitClass);

// ---- Counting order changes (the unit's two-copy rule) ----

std::int16_t PendingOrderChangeCount(const Unit& unit);
// Pending pass: one more outstanding change. Counting before writing the pending order keeps a
// concurrent refresh from overwriting the write.
void CountPendingOrderChange(Unit& unit);
// Confirmed pass, after writing the confirmed order: one change fewer when above 0; when none is
// then outstanding the confirmed order is copied over the pending one. Returns true when it copied.
bool CountConfirmedOrderChange(Unit& unit);

// The "numsuffix" word of a number: entry 0 for 0, entries 1..3 for numbers ending in 1..3 (but
// not 11..13 of a hundred), else `fallback`. Never null.
const char* OrdinalSuffix(std::uint32_t n, const char* fallback);

// ---- Services of the movement and combat code that a unit's release calls ----

// Releases a move path (its step array goes back to its pool).
void ReleaseMovePath(std::uint32_t pathHandle);
// Releases a combat context.
void ReleaseCombatContext(std::uint32_t contextHandle);
// Frees the unit's entry in its unit queue (the entry stops naming it); Unit::queueEntry is left
// to the caller.
void DetachUnitQueueEntry(Unit& unit);

// The count of the unit's region that holds it by its confirmed state: the active or the reserve
// count of its category, or null for a unit that no such count holds (one in production, a
// facility, a missile, a covert unit, a unit without a class). Every routine that moves a unit
// into or out of a region's counts goes through it, so that each count moves once
// (units/losses.cpp).
std::uint16_t* UnitCountOf(Region& region, const Unit& unit);

// The unit's standing in its confirmed order and record: active (not inactive or in reserve),
// aboard a carrier, destroyed.
inline bool IsActive(const Unit& unit) { return !(unit.confirmedOrder.orderState & kOrderStateInactive); }
inline bool IsCarried(const Unit& unit) { return !unit.carrier.IsNone(); }
inline bool IsDestroyed(const Unit& unit) { return (unit.unitFlags & kUnitDestroyed) != 0; }
// A unit every machine holds alike, which rules that decide shared results may count: not left
// out of counting, and not a record that only this machine's pending pass made.
inline bool IsSharedUnit(const Unit& unit) { return !(unit.unitFlags & kUnitUnregistered) && !unit.IsPostedHere(); }
// A shared unit that is still in the game: not destroyed, and of a class.
inline bool IsSharedLiveUnit(const Unit& unit) { return !IsDestroyed(unit) && unit.classId != 0 && IsSharedUnit(unit); }
// A land or sea unit that is unfit to act on its own: short of the supplies of one attack, without
// a first or second attack value, of a class or flag that never spares it the move hold. Air and
// submarine units never are (units/missions.cpp).
bool IsUnfitToAct(const Unit& unit, const UnitClass& unitClass);

// Visits the units `carrier` carries, in chain order (each carried unit's firstCarried names the
// next). The next unit is read before `visit` runs, so the visit may destroy or unload the unit it
// is given. A chain that loops (a damaged game image) ends after as many steps as units can exist.
template <class Visit>
void ForEachCarried(const Unit& carrier, Visit visit) {
    Unit* next = carrier.firstCarried.get();
    for (std::uint32_t steps = 0; next && steps < kMaxUnitHandleSlots; ++steps) {
        Unit* carried = next;
        next = carried->firstCarried.get();
        visit(*carried);
    }
}

}  // namespace vt
