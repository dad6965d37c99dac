// The scenario sections of the generated regions, in the demo scenario's own form: a CVP record
// for each region with figures drawn around the demo regions' own, its opening stocks and social
// spending, a relation or two with its neighbours, its order of battle, the cities and facilities
// of the map and the list of regions that take part.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "big_world_internal.h"

namespace vt::big_world {

namespace {

// Unit classes of the demo data set.
constexpr int kInfantry = 1001;
constexpr int kArmour = 1101;
constexpr int kArtillery = 1102;
constexpr int kAirDefence = 1104;
constexpr int kLorries = 1105;
constexpr int kFighters = 2101;
constexpr int kFrigate = 3001;
constexpr int kHeadquarters = 6001;
// Facilities: the capital and city complexes, and the works of a city.
constexpr int kCapitalComplex = 20009;
constexpr int kCityComplex = 20005;
constexpr int kTownComplex = 20003;
constexpr int kGarrisonBase = 21020;
constexpr int kAirStation = 21021;
constexpr int kDockyard = 21022;
constexpr int kResearchInstitute = 21030;
constexpr int kPowerStation = 21013;
constexpr int kCityWorks[] = {21010, 21011, 21012, 21013, 21014};  // grain, oil, alloys, power, munitions
constexpr int kComplexFacilitySlot = 6;
constexpr int kProducts = 10;

// A fixed-point value as the data files write decimals: Decimal(-42, 3) is "-0.042".
std::string Decimal(std::int64_t value, int places) {
    std::int64_t scale = 1;
    for (int p = 0; p < places; ++p) scale *= 10;
    const bool negative = value < 0;
    const std::uint64_t magnitude = std::uint64_t(negative ? -value : value);
    char text[48];
    std::snprintf(text, sizeof text, "%s%llu.%0*llu", negative ? "-" : "",
                  static_cast<unsigned long long>(magnitude / scale), places,
                  static_cast<unsigned long long>(magnitude % scale));
    return text;
}

std::string Whole(std::int64_t value) { return std::to_string(value) + ".0"; }

// Thousandths from `low` to `high`.
std::string Share(Random& random, std::int32_t low, std::int32_t high) { return Decimal(random.Between(low, high), 3); }

class SectionWriter {
public:
    explicit SectionWriter(BigWorldCounts& counts) : counts_(counts) {}

    void Key(const char* key, const std::string& value) { text_ += std::string(key) + "\t" + value + "\n"; }
    void Key(const char* key, std::int64_t value) { Key(key, std::to_string(value)); }
    void Line(const std::string& line) { text_ += line + "\n"; }
    void Header(const char* section, std::int64_t number) {
        Line("&&" + std::string(section) + " " + std::to_string(number));
    }
    void Header(const char* section) { Line("&&" + std::string(section)); }
    void End() { Line("&&END"); }

    // One order-of-battle row: class, x, y, hex name, count, reserve, ordinal, name, fortification,
    // quality, equipment, training days, strength, ordered size, cost left, facing.
    void UnitRow(int unitClass, HexCoord at, const std::string& count, bool reserve, const std::string& name) {
        const HexCoord where = reserve ? HexCoord() : at;
        Line(std::to_string(unitClass) + ", " + std::to_string(where.x) + ", " + std::to_string(where.y) + ", , " +
             count + ", " + (reserve ? "1" : "0") + ", 0, " + Quoted(name) + ", 0, 0.6, 0.85, 0, 0.0, 0.0, 0.0, 0.0");
        ++counts_.unitRows;
    }
    // One facility row: the order-of-battle columns, the facility slot in the fortification
    // column, and the facility's four bytes.
    void FacilityRow(int unitClass, HexCoord at, const std::string& hexName, int slot) {
        Line(std::to_string(unitClass) + ", " + std::to_string(at.x) + ", " + std::to_string(at.y) + ", " +
             Quoted(hexName) + ", 0.0, 0, 0, , " + std::to_string(slot) +
             ", 0.7, 1.0, 0, 1.0, 0.0, 0.0, 0.0, 0, 0, 0, 0");
        ++counts_.facilityRows;
    }

    std::string Take() { return std::move(text_); }

private:
    static std::string Quoted(const std::string& text) { return text.empty() ? std::string() : "\"" + text + "\""; }

    BigWorldCounts& counts_;
    std::string text_;
};

std::string Millions(std::uint64_t people) { return Decimal(std::int64_t(people / 1000), 3); }

void WriteRegion(SectionWriter& out, Random& random, const PlannedRegion& region) {
    static constexpr const char* kPrefixes[] = {
        "Republic of", "Kingdom of", "Federation of", "Commonwealth of", "Free State of", "Union of", "the"};
    const PlannedCity& capital = region.cities.front();
    const std::uint64_t spread = random.Below(42000);
    const std::uint64_t gdpc = 3000 + spread * spread / 42000;
    const std::uint64_t army = region.people * 3 / 1000;

    out.Header("CVP", region.id);
    out.Key("regionname", "\"" + region.name + "\"");
    out.Key("prefixname", std::string("\"") + kPrefixes[random.Below(std::size(kPrefixes))] + "\"");
    out.Key("altregionname", "\"" + region.name + " Union\", \"" + region.name + "\", \"Greater " + region.name + "\"");
    out.Key("continentnum", region.theatre);
    out.Key("govtype", random.Between(1, 6));
    out.Key("flagnum", random.Between(1, 6));
    char colour[16];
    std::snprintf(colour, sizeof colour, "0xFF%06X", unsigned(random.Below(0x1000000)));
    out.Key("regioncolor", colour);
    out.Key("politic", Share(random, -500, 500));
    out.Key("refpopulation", Millions(region.people));
    out.Key("poptotalarmy", Whole(std::int64_t(army)));
    out.Key("popminreserve", Whole(std::int64_t(army * 4)));
    out.Key("treasury", Whole(std::int64_t(region.people / 1000 * gdpc / 200000)));
    out.Key("nationaldebtgdp", Share(random, 200, 900));
    out.Key("techlevel", Whole(random.Between(115, 135)));
    out.Key("civapproval", Share(random, 400, 700));
    out.Key("milapproval", Share(random, 400, 700));
    out.Key("loyalty", "0.9");
    out.Key("prodefficiency", Share(random, 700, 900));
    const char* letters = region.theatre == 1 ? "\"AB\"" : "\"AC\"";
    out.Key("worldavail", letters);
    out.Key("armsavail", letters);
    out.Key("worldintegrity", "0.7");
    out.Key("treatyintegrity", "0.85");
    out.Key("envrating", Share(random, 300, 700));
    out.Key("creditrating", Share(random, 400, 800));
    out.Key("tourismrating", Share(random, 200, 600));
    out.Key("literacy", Share(random, 600, 990));
    out.Key("lifeexp", Whole(random.Between(60, 82)));
    out.Key("unemployment", Share(random, 40, 150));
    out.Key("crimerate", Share(random, 20, 80));
    out.Key("gdpc", Whole(std::int64_t(gdpc)));
    out.Key("inflation", Share(random, 10, 60));
    out.Key("inscenario", 1);
    out.Key("defcon", random.Between(1, 3));
    out.Key("bwmmember", random.Below(2));
    out.Key("capitalx", capital.at.x);
    out.Key("capitaly", capital.at.y);
    out.Key("fanaticism", "0.1");
    out.Key("RacePrimary", region.theatre);
    out.Key("couppossibility", "0.01");
    out.Key("revoltpossibility", "0.02");
    out.Key("sphere", Share(random, -600, 600));
    out.Key("civiliansphere", Share(random, -500, 500));
    out.Key("theatrehome", region.theatre);

    // Opening stocks of two to four products (product, output base, extra demand, stock).
    out.Header("REGIONPRODUCTS", region.id);
    const std::uint32_t first = random.Below(kProducts);
    const std::uint32_t products = 2 + random.Below(3);
    const std::uint64_t millions = std::max<std::uint64_t>(1, region.people / 1000000);
    for (std::uint32_t k = 0; k < products; ++k)
        out.Line(std::to_string((first + k * 3) % kProducts) + ", 0.0, 0.0, " +
                 Whole(std::int64_t(millions * (40 + random.Below(40)))));
    out.End();
    out.Header("REGIONSOCIALS", region.id);
    for (int social = 0; social < 3; ++social) out.Line(std::to_string(social) + ", " + Share(random, 300, 600));
    out.End();
}

// Each region thinks something of the next one of its theatre, and now and then is its ally.
void WriteRelations(SectionWriter& out, Random& random, const std::vector<PlannedRegion>& regions) {
    for (std::size_t r = 0; r < regions.size(); ++r) {
        for (std::size_t k = 1; k < regions.size(); ++k) {
            const PlannedRegion& other = regions[(r + k) % regions.size()];
            if (other.theatre != regions[r].theatre) continue;
            const bool allied = random.Below(6) == 0;
            out.Header("CVPREL", regions[r].id);
            out.Line(std::to_string(other.id) + (allied ? ", 1, " : ", 0, ") + Share(random, -300, 700) + ", " +
                     Share(random, -200, 500) + ", " + Share(random, 0, 300));
            out.End();
            break;
        }
    }
}

// An army in proportion to the region: infantry at the capital and in every city, the capital's
// support arms, a frigate in a coastal capital of the eastern theatre, aircraft and lorries in
// reserve.
void WriteOrderOfBattle(SectionWriter& out, const PlannedRegion& region) {
    const PlannedCity& capital = region.cities.front();
    const std::int32_t brigades = 1 + region.hexes / 1500;
    out.Header("OOB", region.id);
    out.UnitRow(kInfantry, capital.at, Whole(brigades), false, capital.name + " Guards");
    out.UnitRow(kHeadquarters, capital.at, "1.0", false, "");
    out.UnitRow(kArtillery, capital.at, "1.0", false, "");
    out.UnitRow(kAirDefence, capital.at, "1.0", false, "");
    if (region.theatre == 1) out.UnitRow(kArmour, capital.at, "1.0", false, region.name + " Lancers");
    if (region.theatre == 2 && capital.coastal) out.UnitRow(kFrigate, capital.at, "1.0", false, "");
    for (std::size_t c = 1; c < region.cities.size(); ++c)
        out.UnitRow(kInfantry, region.cities[c].at, "1.0", false, region.cities[c].name + " Rifles");
    out.UnitRow(kFighters, capital.at, "1.0", true, "");
    out.UnitRow(kLorries, capital.at, "1.0", true, "");
    out.End();
}

void WriteFacilities(SectionWriter& out, const std::vector<PlannedRegion>& regions) {
    out.Header("OOF", 0);
    for (const PlannedRegion& region : regions) {
        for (std::size_t c = 0; c < region.cities.size(); ++c) {
            const PlannedCity& city = region.cities[c];
            int slot = 0;
            if (city.capital) {
                out.FacilityRow(kCapitalComplex, city.at, city.name, kComplexFacilitySlot);
                for (const int works : {kGarrisonBase, kAirStation, kResearchInstitute, kPowerStation})
                    out.FacilityRow(works, city.at, "", slot++);
            } else {
                out.FacilityRow(c == 1 ? kCityComplex : kTownComplex, city.at, city.name, kComplexFacilitySlot);
                out.FacilityRow(kCityWorks[(region.id + c) % std::size(kCityWorks)], city.at, "", slot++);
            }
            if (city.coastal) out.FacilityRow(kDockyard, city.at, "", slot++);
        }
    }
    out.End();
}

}  // namespace

std::string WriteSections(const BigWorldOptions& options, const std::vector<PlannedRegion>& regions,
                          BigWorldCounts& counts) {
    SectionWriter out(counts);
    Random figures = StreamOf(options.seed, Stream::kFigures);
    out.Line("");
    out.Line("// The generated regions of the full-size test world (seed " + std::to_string(options.seed) + ").");
    for (const PlannedRegion& region : regions) WriteRegion(out, figures, region);
    WriteRelations(out, figures, regions);
    for (const PlannedRegion& region : regions) WriteOrderOfBattle(out, region);
    WriteFacilities(out, regions);
    out.Header("REGIONINCL");
    for (const PlannedRegion& region : regions) out.Line(std::to_string(region.id));
    out.End();
    return out.Take();
}

}  // namespace vt::big_world
