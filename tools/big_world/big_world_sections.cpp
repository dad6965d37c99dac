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
#include "world/hex_geometry.h"

namespace vt::big_world {

namespace {

// Unit classes of the demo data set.
constexpr int kInfantry = 1001;
constexpr int kArmour = 1101;
constexpr int kArtillery = 1102;
constexpr int kAirDefence = 1104;
constexpr int kLorries = 1105;
constexpr int kFighters = 2101;
constexpr int kBombers = 2102;
constexpr int kAirTransport = 2104;
constexpr int kFrigate = 3001;
constexpr int kDestroyer = 3002;
constexpr int kMissileCruiser = kMissileCruiserClass;
constexpr int kSubmarine = 4001;
constexpr int kCruiseMissile = kCruiseMissileClass;
constexpr int kHeadquarters = 6001;
// Facilities: the capital and city complexes, and the works of a city.
constexpr int kCapitalComplex = 20009;
constexpr int kCityComplex = 20005;
constexpr int kTownComplex = 20003;
constexpr int kGarrisonBase = 21020;
constexpr int kAirStation = 21021;
constexpr int kDockyard = 21022;
constexpr int kResearchInstitute = 21030;
constexpr int kSignalsStation = 21031;       // a sensor site
constexpr int kCoastalBattery = 21032;       // a missile launcher with its own stores: a depot too
constexpr int kPowerStation = 21013;
constexpr int kCityWorks[] = {21010, 21011, 21012, 21013, 21014};  // grain, oil, alloys, power, munitions
constexpr int kComplexFacilitySlot = 6;
constexpr int kSensorFacilitySlot = 5;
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

// The forces of a region at peace, `count` units of every category: army units in its cities,
// aircraft at the capital (bombers and transports in reserve), ships and submarines at a coastal
// capital (army units inland), cruise missiles in stock. Twenty picks in turn: infantry 6, armour
// 2, artillery 2, fighters 2, bombers 1, air transports 1, frigates 1, destroyers 1, submarines
// 1, missiles 1, infantry in reserve 2.
void WritePeaceForces(SectionWriter& out, const PlannedRegion& region, std::int32_t count, std::int32_t& rows) {
    if (count <= 0 || region.cities.empty()) return;
    const PlannedCity& capital = region.cities.front();
    out.Header("OOB", region.id);
    for (std::int32_t u = 0; u < count; ++u) {
        const PlannedCity& city = region.cities[std::size_t(u) % region.cities.size()];
        int unitClass = kInfantry;
        HexCoord at = city.at;
        bool reserve = false;
        switch (u % 20) {
        case 6: case 7: unitClass = kArmour; break;
        case 8: case 9: unitClass = kArtillery; break;
        case 10: case 11: unitClass = kFighters; at = capital.at; break;
        case 12: unitClass = kBombers; at = capital.at; reserve = true; break;
        case 13: unitClass = kAirTransport; at = capital.at; reserve = true; break;
        case 14: unitClass = capital.coastal ? kFrigate : kInfantry; break;
        case 15: unitClass = capital.coastal ? kDestroyer : kArmour; break;
        case 16: unitClass = capital.coastal ? kSubmarine : kArtillery; break;
        case 17: unitClass = kCruiseMissile; at = capital.at; reserve = true; break;
        case 18: case 19: reserve = true; break;
        default: break;
        }
        if (unitClass == kFrigate || unitClass == kDestroyer || unitClass == kSubmarine) at = capital.at;
        out.UnitRow(unitClass, at, "1.0", reserve, "");
        ++rows;
    }
    out.End();
}

// A region at peace keeps a missile cruiser in every coastal city and a stock of cruise missiles
// for each (LoadMissileCarriers puts them aboard once the world runs), besides the missiles in
// stock of its other forces, which its coastal batteries draw on.
void WriteMissileCarriers(SectionWriter& out, const PlannedRegion& region, BigWorldCounts& counts) {
    bool opened = false;
    for (const PlannedCity& city : region.cities) {
        if (!city.coastal) continue;
        if (!opened) out.Header("OOB", region.id);
        opened = true;
        out.UnitRow(kMissileCruiser, city.at, "1.0", false, "");
        out.UnitRow(kCruiseMissile, city.at, Whole(kMissilesPerCarrier), true, city.name + " Magazine");
        ++counts.missileCarrierRows;
    }
    if (opened) out.End();
}

// Every capital keeps a signals station and every other coastal city a missile battery, whose
// magazines also make it the depot of the units round it.
void WriteFacilities(SectionWriter& out, const std::vector<PlannedRegion>& regions, BigWorldCounts& counts) {
    out.Header("OOF", 0);
    for (const PlannedRegion& region : regions) {
        for (std::size_t c = 0; c < region.cities.size(); ++c) {
            const PlannedCity& city = region.cities[c];
            int slot = 0;
            if (city.capital) {
                out.FacilityRow(kCapitalComplex, city.at, city.name, kComplexFacilitySlot);
                for (const int works : {kGarrisonBase, kAirStation, kResearchInstitute, kPowerStation})
                    out.FacilityRow(works, city.at, "", slot++);
                out.FacilityRow(kSignalsStation, city.at, "", kSensorFacilitySlot);
                ++counts.sensorSiteRows;
            } else {
                out.FacilityRow(c == 1 ? kCityComplex : kTownComplex, city.at, city.name, kComplexFacilitySlot);
                out.FacilityRow(kCityWorks[(region.id + c) % std::size(kCityWorks)], city.at, "", slot++);
            }
            if (city.coastal) out.FacilityRow(kDockyard, city.at, "", slot++);
            if (city.coastal && !city.capital) {
                out.FacilityRow(kCoastalBattery, city.at, "", slot++);
                ++counts.launcherRows;
            }
        }
    }
    out.End();
}

// ---- The two warring blocs ----

// The generated region that holds a hex of the plan (owners are written as region ids: the
// hundreds in the presence byte), or -1 for none.
std::int32_t PlannedOwnerIndex(const Hex& hex, const std::vector<std::int32_t>& indexOfId) {
    const std::int32_t id = std::int32_t(hex.presenceBits) * 100 + hex.ownerSlot;
    return id > 0 && id < std::int32_t(indexOfId.size()) ? indexOfId[std::size_t(id)] : -1;
}

// Western regions with land, ordered across the continent by their capitals' columns and dealt
// out to the two blocs in turn, so that neighbours tend to end up on opposite sides; every region
// of one bloc is at war with every region of the other. Each bloc's units are shared out among its
// regions, half of each region's on hexes at the border with the other bloc (all of them on its
// land anywhere when it has no such border).
class BlocWriter {
public:
    BlocWriter(const BigWorldOptions& options, const MapPlan& plan, BigWorldCounts& counts)
        : options_(options), plan_(plan), counts_(counts), random_(StreamOf(options.seed, Stream::kBlocs)) {}

    void Choose() {
        std::vector<std::size_t> west;
        for (std::size_t r = 0; r < plan_.regions.size(); ++r)
            if (plan_.regions[r].theatre == 1 && plan_.regions[r].hexes > 0 && !plan_.regions[r].cities.empty())
                west.push_back(r);
        std::stable_sort(west.begin(), west.end(), [&](std::size_t a, std::size_t b) {
            const HexCoord ca = plan_.regions[a].cities.front().at, cb = plan_.regions[b].cities.front().at;
            return ca.x != cb.x ? ca.x < cb.x : ca.y < cb.y;
        });
        const std::size_t each = std::min<std::size_t>(std::size_t(options_.blocRegions), west.size() / 2);
        bloc_.assign(plan_.regions.size(), -1);
        for (std::size_t i = 0; i < 2 * each; ++i) {
            members_[i % 2].push_back(west[i]);
            bloc_[west[i]] = std::int32_t(i % 2);
        }
    }

    bool InBloc(std::size_t region) const { return region < bloc_.size() && bloc_[region] >= 0; }

    void WriteWars(SectionWriter& out) {
        for (const std::size_t a : members_[0])
            for (const std::size_t b : members_[1]) {
                out.Header("CVPREL", plan_.regions[a].id);
                out.Line(std::to_string(plan_.regions[b].id) + ", -1, -0.8, -0.6, 0.5");
                out.End();
                ++counts_.wars;
            }
    }

    void WriteUnits(SectionWriter& out) {
        if (members_[0].empty() || options_.blocUnits <= 0) return;
        FindHexes();
        for (int side = 0; side < 2; ++side) {
            const std::vector<std::size_t>& members = members_[side];
            for (std::size_t m = 0; m < members.size(); ++m) {
                const std::size_t r = members[m];
                const std::int32_t share = options_.blocUnits / std::int32_t(members.size()) +
                                           (std::int32_t(m) < options_.blocUnits % std::int32_t(members.size()));
                if (land_[r].empty()) continue;
                out.Header("OOB", plan_.regions[r].id);
                for (std::int32_t u = 0; u < share; ++u) {
                    const std::vector<HexCoord>& from = (u % 2 == 0 && !border_[r].empty()) ? border_[r] : land_[r];
                    const HexCoord at = from[random_.Below(std::uint32_t(from.size()))];
                    out.UnitRow(ClassFor(random_.Below(20)), at, "1.0", false, "");
                    ++counts_.blocUnitRows;
                }
                out.End();
            }
        }
    }

private:
    // Infantry, armour, artillery and air defence, 9 : 5 : 4 : 2.
    static int ClassFor(std::uint32_t pick) {
        if (pick < 9) return kInfantry;
        if (pick < 14) return kArmour;
        if (pick < 18) return kArtillery;
        return kAirDefence;
    }

    void FindHexes() {
        std::vector<std::int32_t> indexOfId(kRegionIdSpace, -1);
        for (std::size_t r = 0; r < plan_.regions.size(); ++r)
            if (plan_.regions[r].id < kRegionIdSpace) indexOfId[plan_.regions[r].id] = std::int32_t(r);
        land_.assign(plan_.regions.size(), {});
        border_.assign(plan_.regions.size(), {});
        const HexMapShape shape{plan_.width, plan_.height, false};
        for (std::int32_t y = 0; y < plan_.height; ++y) {
            for (std::int32_t x = 0; x < plan_.width; ++x) {
                const Hex& hex = plan_.hexes[std::size_t(y) * std::size_t(plan_.width) + std::size_t(x)];
                const std::int32_t r = PlannedOwnerIndex(hex, indexOfId);
                if (r < 0 || bloc_[std::size_t(r)] < 0) continue;
                const HexCoord at{std::uint16_t(x), std::uint16_t(y)};
                land_[std::size_t(r)].push_back(at);
                for (int d = 0; d < kHexDirectionCount; ++d) {
                    const HexCoord n = HexNeighbour(shape, at, d);
                    if (n.Packed() == 0) continue;
                    const std::int32_t other = PlannedOwnerIndex(plan_.hexes[std::size_t(shape.IndexOf(n))], indexOfId);
                    if (other >= 0 && bloc_[std::size_t(other)] >= 0 &&
                        bloc_[std::size_t(other)] != bloc_[std::size_t(r)]) {
                        border_[std::size_t(r)].push_back(at);
                        break;
                    }
                }
            }
        }
    }

    static constexpr std::int32_t kRegionIdSpace = 65536;

    const BigWorldOptions& options_;
    const MapPlan& plan_;
    BigWorldCounts& counts_;
    Random random_;
    std::vector<std::size_t> members_[2];
    std::vector<std::int32_t> bloc_;  // by region index: 0, 1, or -1 for neither
    std::vector<std::vector<HexCoord>> land_, border_;
};

}  // namespace

std::string WriteSections(const BigWorldOptions& options, const MapPlan& plan, BigWorldCounts& counts) {
    const std::vector<PlannedRegion>& regions = plan.regions;
    SectionWriter out(counts);
    BlocWriter blocs(options, plan, counts);
    blocs.Choose();
    Random figures = StreamOf(options.seed, Stream::kFigures);
    out.Line("");
    out.Line("// The generated regions of the full-size test world (seed " + std::to_string(options.seed) + ").");
    for (const PlannedRegion& region : regions) WriteRegion(out, figures, region);
    WriteRelations(out, figures, regions);
    blocs.WriteWars(out);
    for (const PlannedRegion& region : regions) WriteOrderOfBattle(out, region);
    blocs.WriteUnits(out);
    std::vector<std::size_t> atPeace;
    for (std::size_t r = 0; r < regions.size(); ++r)
        if (!blocs.InBloc(r) && regions[r].hexes > 0 && !regions[r].cities.empty()) atPeace.push_back(r);
    for (std::size_t i = 0; i < atPeace.size(); ++i) {
        const std::int32_t n = std::int32_t(atPeace.size());
        const std::int32_t share = options.peaceUnits / n + (std::int32_t(i) < options.peaceUnits % n);
        WritePeaceForces(out, regions[atPeace[i]], share, counts.peaceUnitRows);
        WriteMissileCarriers(out, regions[atPeace[i]], counts);
    }
    WriteFacilities(out, regions, counts);
    out.Header("REGIONINCL");
    for (const PlannedRegion& region : regions) out.Line(std::to_string(region.id));
    out.End();
    return out.Take();
}

}  // namespace vt::big_world
