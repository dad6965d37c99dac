// A recording stand-in for the actions game commands carry: each call becomes one line of text
// ("IssueBond confirmed region 2 0x2000007 12"), so that a test compares what a command asked
// for with what the rules say it must ask for. Nothing is carried out.
#pragma once

#include "support/area_news.h"

#include <cstdio>
#include <string>
#include <vector>

#include "regions/region.h"
#include "regions/research.h"
#include "sim/command_services.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "world/hex.h"
#include "world/world.h"

namespace vt::test {

// Builds one line of text by chaining: the constructor sets the call's name, and each method
// appends a space and one argument, then returns the same object. The order of the chain is
// therefore the order of the words, and a test's expected line must follow it exactly.
class CallText {
public:
    explicit CallText(const char* name) : text_(name) {}

    // Writes the flag as a word, so it can't be mistaken for one of the 0 or 1 arguments that
    // follow it.
    CallText& Pass(bool confirmed) { return Add(confirmed ? "confirmed" : "pending"); }
    CallText& In(const Region& region) { return Add("region " + std::to_string(region.slotIndex)); }
    // Turns the hex's index into column and row: in a map 100 wide, index 250 becomes "hex 50,2".
    // The hex must belong to TheWorld(), whose map width must already be set, because it is the
    // divisor.
    CallText& On(const Hex& hex) {
        const World& world = TheWorld();
        const std::int32_t index = HexIndexOf(world, hex);
        const std::int32_t width = world.mapHeader.width;
        return Add("hex " + std::to_string(index % width) + "," + std::to_string(index / width));
    }
    // A null unit is a valid argument and becomes "none"; otherwise the unit's id is written in
    // hexadecimal.
    CallText& Of(const Unit* unit) { return unit ? Id(unit->unitId) : Add("none"); }
    // The wide parameter holds every 32-bit value, signed or unsigned, without change: -5 stays
    // "-5" and 0xFFFFFFFF becomes "4294967295". Bools become 0 or 1, and 8-bit values print as
    // numbers rather than characters.
    CallText& Num(long long value) { return Add(std::to_string(value)); }
    // Hexadecimal without leading zeros, so 33554439 becomes "0x2000007" and 0 becomes "0x0". The
    // longest result is ten characters and the terminator, which fits the buffer.
    CallText& Id(std::uint32_t id) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%X", id);
        return Add(text);
    }
    // %g keeps six significant digits and drops trailing zeros: 1.0 becomes "1", 0.25 stays "0.25"
    // and 1234567 becomes "1.23457e+06". Values that differ only beyond the sixth digit give the
    // same line.
    CallText& Float(float value) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", double(value));
        return Add(text);
    }
    // The quotes keep an empty text visible and show where a text with spaces ends. Quotes inside
    // the text are not escaped, and the pointer must not be null.
    CallText& Text(const char* text) { return Add(std::string("\"") + text + "\""); }

    // Implicit on purpose of the call sites: a finished chain can be handed straight to Note,
    // which takes a string.
    operator std::string() const { return text_; }

private:
    // The one place that writes the separator, so a line has single spaces between arguments and
    // none at its end.
    CallText& Add(const std::string& part) {
        text_ += " " + part;
        return *this;
    }
    std::string text_;
};

// Implements both interfaces over one list, so a test can pass the same object for either and
// still see how actions and news were ordered against each other. The overrides change no region,
// hex or unit. Arguments follow one notation: ids, hex numbers and bit masks mostly go through Id
// as hexadecimal, while slots, counts and switches go through Num as decimal.
class RecordingCommandServices : public CommandServices, public AreaNews {
public:
    // Lines in the order the calls came in. Nothing here empties the list, so a test that checks
    // several commands in turn has to clear it between them.
    std::vector<std::string> calls;

    void IssueBond(Region& r, bool c, std::uint32_t id, std::uint32_t term) override {
        Note(CallText("IssueBond").Pass(c).In(r).Id(id).Num(term));
    }
    void RepayBond(Region& r, bool c, std::uint32_t id) override { Note(CallText("RepayBond").Pass(c).In(r).Id(id)); }
    void SetGovernmentType(Region& r, bool c, std::uint32_t type) override {
        Note(CallText("SetGovernmentType").Pass(c).In(r).Num(type));
    }
    // The target hex is written as a hexadecimal number, not as column and row: hex 500 with quiet
    // 1 in region 2 gives "MoveCapital confirmed region 2 0x1F4 1".
    void MoveCapital(Region& r, bool c, std::uint32_t hex, std::uint32_t quiet) override {
        Note(CallText("MoveCapital").Pass(c).In(r).Id(hex).Num(quiet));
    }
    void SetWorldOrganisationMember(Region& r, bool c, std::uint32_t join) override {
        Note(CallText("SetWorldOrganisationMember").Pass(c).In(r).Num(join));
    }
    void DeclareWar(Region& r, bool c, std::uint32_t target, std::uint32_t a, std::uint32_t b) override {
        Note(CallText("DeclareWar").Pass(c).In(r).Num(target).Num(a).Num(b));
    }
    // Has no confirmed flag, so the region follows the name directly. The text is copied into the
    // line, and the caller's buffer need not outlive the call.
    void ExecuteOffer(Region& r, std::uint32_t id, std::uint32_t proposer, const char* text,
                      std::uint32_t flag) override {
        Note(CallText("ExecuteOffer").In(r).Id(id).Num(proposer).Text(text).Num(flag));
    }
    void SurrenderTo(Region& r, bool c, std::uint32_t master, std::uint32_t a, std::uint32_t b, std::uint32_t d,
                     std::uint32_t e) override {
        Note(CallText("SurrenderTo").Pass(c).In(r).Num(master).Num(a).Num(b).Num(d).Num(e));
    }
    void CancelTreaty(Region& r, bool c, std::uint32_t other, std::uint32_t type, std::uint32_t quiet) override {
        Note(CallText("CancelTreaty").Pass(c).In(r).Num(other).Num(type).Num(quiet));
    }
    void CancelAllTreatiesWith(Region& r, bool c, std::uint32_t other, std::uint32_t quiet,
                               std::uint32_t news) override {
        Note(CallText("CancelAllTreatiesWith").Pass(c).In(r).Num(other).Num(quiet).Num(news));
    }
    void CancelTradeItemsWith(Region& r, bool c, std::uint32_t other) override {
        Note(CallText("CancelTradeItemsWith").Pass(c).In(r).Num(other));
    }
    void MobilizeForWar(Region& r, bool c, std::uint32_t a) override {
        Note(CallText("MobilizeForWar").Pass(c).In(r).Num(a));
    }
    // The amount is signed and keeps its minus sign, so a drop of 15 ends the line with "-15".
    void ShiftRelations(Region& r, bool c, std::uint32_t first, std::uint32_t second, std::int32_t amount) override {
        Note(CallText("ShiftRelations").Pass(c).In(r).Num(first).Num(second).Num(amount));
    }
    void SpawnClaimantUnitAtHex(Region& r, bool c, std::uint32_t hex, std::uint32_t claimant) override {
        Note(CallText("SpawnClaimantUnitAtHex").Pass(c).In(r).Id(hex).Num(claimant));
    }
    void CreateUnit(Region& r, bool c, std::uint32_t id, std::uint32_t unitClass, float size, std::uint32_t hex,
                    std::uint32_t extra) override {
        Note(CallText("CreateUnit").Pass(c).In(r).Id(id).Num(unitClass).Float(size).Id(hex).Num(extra));
    }
    // Unlike CreateUnit, this line has a whole-number count in place of the size, and no hex.
    void CreateUnitWithCount(Region& r, bool c, std::uint32_t id, std::uint32_t unitClass, std::int32_t count,
                             std::uint32_t extra) override {
        Note(CallText("CreateUnitWithCount").Pass(c).In(r).Id(id).Num(unitClass).Num(count).Num(extra));
    }
    void DisbandUnit(Region& r, std::uint32_t unitId, std::int32_t a) override {
        Note(CallText("DisbandUnit").In(r).Id(unitId).Num(a));
    }
    void AddResearchProject(Region& r, bool c, std::uint32_t id, std::uint32_t kind, std::uint32_t item,
                            std::uint32_t flags, float headStart) override {
        // Kept in a variable because the last word is optional: a head start of 0 adds nothing, so
        // a line for an ordinary project ends with its flags.
        CallText call = CallText("AddResearchProject").Pass(c).In(r).Id(id).Num(kind).Num(item).Num(flags);
        if (headStart != 0.0f) call.Float(headStart);  // a catch-up's head start, in days
        Note(call);
    }
    void CancelResearchProject(Region& r, bool c, std::uint32_t id, std::uint32_t a) override {
        Note(CallText("CancelResearchProject").Pass(c).In(r).Id(id).Num(a));
    }
    // No region is passed, so the project is identified by its own id. The bits are in hexadecimal
    // and the new setting in decimal.
    void SetResearchProjectFlags(ResearchProject& p, bool c, std::uint32_t bits, std::uint32_t set) override {
        Note(CallText("SetResearchProjectFlags").Pass(c).Id(p.id).Id(bits).Num(set));
    }

    // The five switches come out as 0 or 1 in parameter order. With only opinion and silent set,
    // the line ends "1 0 1 0 0".
    void ChangeGovernment(Region& r, std::uint8_t type, std::uint16_t leader, bool opinion, bool revolution,
                          bool silent, bool breakFromMaster, bool takeHexes) override {
        Note(CallText("ChangeGovernment").In(r).Num(type).Num(leader).Num(opinion).Num(revolution).Num(silent)
                 .Num(breakFromMaster).Num(takeHexes));
    }
    // Recorded as "PostNews", not under the method's own name, so expected lines must use that
    // word.
    void Posted(Region& recipient, std::uint8_t subject, std::uint32_t id, std::uint32_t p1, std::uint32_t p2,
                std::uint32_t p3, std::uint32_t p4) override {
        Note(CallText("PostNews").In(recipient).Num(subject).Num(id).Num(p1).Num(p2).Num(p3).Num(p4));
    }
    // Recorded as "PostNewsToAll". The four numbers for self, allied, other and atWar come before
    // the parameters p1 to p4.
    void PostedToAll(Region& subject, std::uint32_t self, std::uint32_t allied, std::uint32_t other,
                     std::uint32_t atWar, std::uint32_t p1, std::uint32_t p2, std::uint32_t p3,
                       std::uint32_t p4) override {
        Note(CallText("PostNewsToAll").In(subject).Num(self).Num(allied).Num(other).Num(atWar).Num(p1).Num(p2)
                 .Num(p3).Num(p4));
    }
    void HandOverClaimedHexes(Region& r, std::uint8_t target, bool keepRelations) override {
        Note(CallText("HandOverClaimedHexes").In(r).Num(target).Num(keepRelations));
    }
    void ReassignColonies(Region& r, std::uint8_t heir) override {
        Note(CallText("ReassignColonies").In(r).Num(heir));
    }
    // The region acted on is written as "region N" and the colony as a bare slot number, so
    // "MakeColony region 2 7" keeps the two roles apart.
    void MakeColony(Region& r, std::uint8_t colony) override { Note(CallText("MakeColony").In(r).Num(colony)); }
    void ReleaseColony(Region& r) override { Note(CallText("ReleaseColony").In(r)); }

    // Two floats sit among the integers. Id 16, slot 3, class 21, size 1, checkOnly 0, initial 0.5
    // and facility slot 4 on hex 50,2 give "BuildFacility confirmed hex 50,2 0x10 3 21 1 0 0.5 4".
    // A checkOnly call is recorded like any other.
    void BuildFacility(Hex& h, bool c, std::uint32_t id, std::uint8_t slot, std::uint32_t unitClass, float size,
                       std::uint32_t checkOnly, float initial, std::uint32_t facilitySlot) override {
        Note(CallText("BuildFacility").Pass(c).On(h).Id(id).Num(slot).Num(unitClass).Float(size).Num(checkOnly)
                 .Float(initial).Num(facilitySlot));
    }
    // The unused argument is written too, so expected lines need a number between the direction
    // and the progress.
    void BuildLink(Hex& h, bool c, std::uint32_t id, std::uint8_t slot, std::uint32_t linkClass,
                   std::uint32_t direction, std::uint32_t unused, float progress) override {
        Note(CallText("BuildLink").Pass(c).On(h).Id(id).Num(slot).Num(linkClass).Num(direction).Num(unused)
                 .Float(progress));
    }
    void StandDownFacility(Hex& h, bool c, std::uint8_t slot, std::uint32_t facility, std::uint32_t value) override {
        Note(CallText("StandDownFacility").Pass(c).On(h).Num(slot).Num(facility).Num(value));
    }
    void ActivateFacility(Hex& h, bool c, std::uint8_t slot, std::uint32_t facility) override {
        Note(CallText("ActivateFacility").Pass(c).On(h).Num(slot).Num(facility));
    }
    void SetFacilityInactive(Hex& h, bool c, std::uint8_t slot, std::uint32_t facility, std::uint32_t state) override {
        Note(CallText("SetFacilityInactive").Pass(c).On(h).Num(slot).Num(facility).Num(state));
    }
    void SetFacilityRunning(Hex& h, bool c, std::uint8_t slot, std::uint32_t facility, std::uint32_t value) override {
        Note(CallText("SetFacilityRunning").Pass(c).On(h).Num(slot).Num(facility).Num(value));
    }
    void SetFacilityHold(Hex& h, bool c, std::uint8_t slot, std::uint32_t facility, std::uint32_t value) override {
        Note(CallText("SetFacilityHold").Pass(c).On(h).Num(slot).Num(facility).Num(value));
    }
    void StandDownComplex(Hex& h, bool c) override { Note(CallText("StandDownComplex").Pass(c).On(h)); }
    void ResumeLinkConstruction(Hex& h, bool c) override { Note(CallText("ResumeLinkConstruction").Pass(c).On(h)); }
    void SetFacilityOrderFlag(Hex& h, bool c, std::uint32_t facility, std::uint32_t value) override {
        Note(CallText("SetFacilityOrderFlag").Pass(c).On(h).Num(facility).Num(value));
    }
    // The facility is decimal and the destination hexadecimal, while the hex that holds the
    // facility is given as column and row.
    void SetFacilityDestination(Hex& h, bool c, std::uint32_t facility, std::uint32_t hex) override {
        Note(CallText("SetFacilityDestination").Pass(c).On(h).Num(facility).Id(hex));
    }
    // The direction is unsigned, so a caller that passes -1 is recorded as 4294967295.
    void ChangeComplexLevel(Hex& h, bool c, std::uint32_t direction) override {
        Note(CallText("ChangeComplexLevel").Pass(c).On(h).Num(direction));
    }
    void SetHexName(Hex& h, const char* text) override { Note(CallText("SetHexName").On(h).Text(text)); }

    void ActivateFromReserve(Unit& u, bool c) override { Note(CallText("ActivateFromReserve").Pass(c).Of(&u)); }
    void SetOrderFlags(Unit& u, bool c, std::uint32_t bits, std::uint32_t set) override {
        Note(CallText("SetOrderFlags").Pass(c).Of(&u).Id(bits).Num(set));
    }
    void ResetSpeedFromOption(Unit& u, bool c) override { Note(CallText("ResetSpeedFromOption").Pass(c).Of(&u)); }
    void SetMissionTarget(Unit& u, bool c, std::uint32_t hex) override {
        Note(CallText("SetMissionTarget").Pass(c).Of(&u).Id(hex));
    }
    // The first unit is a reference and so has an id; the other may be null, which gives "none".
    void SetMissionParameter(Unit& u, bool c, Unit* other) override {
        Note(CallText("SetMissionParameter").Pass(c).Of(&u).Of(other));
    }
    void SetTargetUnit(Unit& u, bool c, Unit* target) override {
        Note(CallText("SetTargetUnit").Pass(c).Of(&u).Of(target));
    }
    void SetOptionBits(Unit& u, bool c, std::uint32_t bits, std::uint32_t set) override {
        Note(CallText("SetOptionBits").Pass(c).Of(&u).Id(bits).Num(set));
    }
    void SetOption(Unit& u, bool c, std::uint32_t index, std::uint32_t value) override {
        Note(CallText("SetOption").Pass(c).Of(&u).Num(index).Num(value));
    }
    void SetMissionCount(Unit& u, bool c, std::uint32_t count) override {
        Note(CallText("SetMissionCount").Pass(c).Of(&u).Num(count));
    }
    void AddMissionCount(Unit& u, bool c, std::int32_t amount) override {
        Note(CallText("AddMissionCount").Pass(c).Of(&u).Num(amount));
    }
    void SetMissionWord(Unit& u, bool c, std::uint32_t word) override {
        Note(CallText("SetMissionWord").Pass(c).Of(&u).Num(word));
    }
    // Both unit pointers may be null independently. Mission 4, target 0x12, count 1, flag 0, hex
    // 500 and a null second unit give "4 0x12 1 0 0x1F4 none" after the unit's own id.
    void LoadMeet(Unit& u, bool c, std::uint32_t mission, Unit* target, std::uint8_t count, std::uint8_t flag,
                  std::uint32_t hex, Unit* again) override {
        Note(CallText("LoadMeet").Pass(c).Of(&u).Num(mission).Of(target).Num(count).Num(flag).Id(hex).Of(again));
    }
    void SetTargetCategoryMask(Unit& u, bool c, std::uint32_t mask) override {
        Note(CallText("SetTargetCategoryMask").Pass(c).Of(&u).Id(mask));
    }
    void SetSpeedPercent(Unit& u, bool c, std::int32_t percent) override {
        Note(CallText("SetSpeedPercent").Pass(c).Of(&u).Num(percent));
    }
    void MakeQueueEntryDue(Unit& u) override { Note(CallText("MakeQueueEntryDue").Of(&u)); }

private:
    // Every override ends here, so each call adds exactly one line.
    void Note(const std::string& call) { calls.push_back(call); }
};

}  // namespace vt::test
