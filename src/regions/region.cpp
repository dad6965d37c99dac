#include "regions/region.h"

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

}  // namespace vt
