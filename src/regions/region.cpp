#include "regions/region.h"

#include "world/world.h"

namespace vt {

// The record holds its positions as packed hex words; a record is always made zero-filled, and
// the constructor clears these words itself so that a record made elsewhere starts with no
// capital and no recorded cities either.
Region::Region() {
    sampleCityHex = 0;
    largestCityHex = 0;
    for (RegionState* copy : {&pendingState, &confirmedState}) {
        copy->capitalx = 0;
        copy->capitaly = 0;
        for (std::uint32_t& base : copy->homeBases) base = 0;
    }
    firstCapital = 0;
    largestCityHexToday = 0;
}

void Region::Release() {
    StrRef* texts[] = {&regionname, &prefixname, &altregionname[0], &altregionname[1],
                       &altregionname[2]};
    // A scenario event may have copied one alternative name into the name, so two fields can
    // hold the same reference: free each text once and null every field that held it.
    for (StrRef* text : texts) {
        if (!*text) continue;
        const StrRef held = *text;
        for (StrRef* other : texts)
            if (other != text && *other == held) *other = StrRef();
        StrFree(*text);
    }
}

void Region::CopyDayStartFigures() {
    yesterdayTreasury = treasury;
    yesterdayNationalDebt = loanDebt;
    yesterdayRefPopulation = refpopulation;
    civapprovalAtDayStart = civapproval;
    yesterdayMilApproval = milapproval;
    yesterdayGdpc = gdpc;
    yesterdayHexCount = hexCount;
    yesterdayDefcon = confirmedState.defcon;
    yesterdayResearchEfficiency = researchRating;
    yesterdayTechRank = techRank;
    unitEntrySetYesterday = unitEntrySetToday;
}

Region* Region::FindMaster() const {
    const std::uint16_t id = std::uint16_t(parentregion);
    if (id == 0) return nullptr;  // id 0 would find the world organisation's record
    const World& world = TheWorld();
    Region* master = world.FindRegionById(id);
    if (!master || master->slotIndex == 0 || world.RegionAtSlot(master->slotIndex) != master) return nullptr;
    return master;
}

}  // namespace vt
