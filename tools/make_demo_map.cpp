// make-demo-map: builds the demo map MAPS\<name>.MAPX from its description MAPS\<name>.mapdesc
// (written by tools/make_demo_data.py) with the game's own map writer, reads it back to check it,
// and prints what it holds. A "variant" line of the description writes the same hexes again under
// another name, with its own header flags and imagery picture (the image-map variant).
//
//   make-demo-map [data folder] [map name] [--hexes FILE]
//       (defaults: the repository's data/, "Solvane"); --hexes also writes the terrain of every
//       hex as text, from which the content tool draws the variant's imagery
//       (tools/content/content.json).
//
// The map's stamps come from the description, so the same description always gives the same file.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "world/game_date.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/map_file.h"
#include "world/map_header.h"
#include "world/text_reader.h"
#include "world/world.h"

#ifndef VT_DEFAULT_DATA_DIR
// Fallback for a build that sets no folder of its own; being relative, it is looked up from the
// working directory.
#define VT_DEFAULT_DATA_DIR "data"
#endif

namespace vt {
namespace {

// Terrain indices run 0 to 31. The weights table has this size, and WriteTerrainGrid relies on it
// to give an index a single base-32 digit.
constexpr int kTerrainCount = 32;
constexpr int kProductsWithLevels = 8;
constexpr int kLargestRegionId = 12899;  // the map keeps an owner as hundreds and a remainder

// Centre and radii in hexes. The test is strict, so the rim is outside: with cx 10 and rx 5, on
// the centre row, x = 14 gives 0.64 and is inside, x = 15 gives 1.0 and is not. The radii must not
// be 0; ReadEllipse accepts 1 and up.
struct Ellipse {
    int cx, cy, rx, ry;
    // The same arithmetic as the description's writer, so both agree on every border hex.
    bool Contains(int x, int y) const {
        const double a = double(x - cx) / rx;
        const double b = double(y - cy) / ry;
        return a * a + b * b < 1.0;
    }
};

struct Seed {
    int regionId, x, y;
};

// Capital and cities are kept as indices because the seeds vector still grows while the
// description is read, which would break pointers. The capital stays -1 until its line comes, and
// Check refuses a region left that way.
struct RegionPlan {
    int id, continent;
    std::int64_t people;
    int capital = -1;          // index into seeds
    std::vector<int> cities;   // indices into seeds
};

struct Deposit {
    int product, level;
    Ellipse where;
};

struct Route {
    bool rail;
    HexCoord from, to;
};

// The same hexes under another name, with their own header flags and imagery picture.
struct MapVariant {
    std::string name, imagery;
    std::uint32_t flags = 0;
};

// The parsed description, filled by DescriptionReader and then only read by MapBuilder and Run. A
// width, stamp year or area width of 0 means that the line was not given, which is what Check
// tests. The order of land and features matters: the first land ellipse to hold a hex wins, but
// the last feature.
struct MapDescription {
    int width = 0, height = 0, hexScale = 16;
    std::uint32_t flags = 0;
    std::string imagery, dataSet;
    GameDate stamp{};
    int areaWidth = 0, areaHeight = 0;
    int loyalty = 0;
    int capitalShare = 0, cityShare = 0;
    std::map<std::string, int> terrain;                  // role -> terrain index
    std::map<int, int> continentTheatre;
    std::vector<std::pair<int, Ellipse>> land;           // continent, ellipse (in order)
    std::vector<std::pair<int, Ellipse>> features;       // terrain, ellipse (in order)
    std::vector<RegionPlan> regions;
    std::vector<Seed> seeds;                             // capitals and cities in the order given
    std::array<double, kTerrainCount> weights;
    std::vector<std::array<int, 3>> yields;              // terrain, product, level
    std::vector<Deposit> deposits;
    std::vector<Route> routes;
    std::vector<MapVariant> variants;

    // A terrain without a weight line counts as 1, so people spread evenly where the description
    // says nothing.
    MapDescription() { weights.fill(1.0); }
    // Looks up without inserting, so a role that was not described raises an error instead of
    // quietly becoming terrain 0.
    int Terrain(const char* role) const {
        const auto it = terrain.find(role);
        if (it == terrain.end()) throw std::runtime_error(std::string("no terrain given for ") + role);
        return it->second;
    }
};

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

// Reads the description one directive a line into map_, then checks it as a whole. An object
// serves for one Read, since the result is moved out of it.
class DescriptionReader {
public:
    explicit DescriptionReader(const std::filesystem::path& file) : file_(file) {}

    MapDescription Read() {
        std::ifstream in(file_);
        if (!in) Fail("cannot open " + file_.string());
        std::string line;
        while (std::getline(in, line)) {
            ++lineNumber_;
            // Cuts a comment off; without a '#', find gives npos and the whole line stays. Lines
            // left blank are skipped below but still counted, so error messages name the right
            // line.
            line = line.substr(0, line.find('#'));
            std::istringstream words(line);
            std::string directive;
            if (!(words >> directive)) continue;
            // The stream lives for this pass of the loop only, so the reading helpers may be
            // called just from within Directive.
            words_ = &words;
            Directive(directive);
            // Words left over are an error; otherwise a value too many, or the tail of "12x" read
            // as 12, would go unnoticed.
            std::string extra;
            if (words >> extra) Error("unexpected \"" + extra + "\"");
        }
        Check();
        return std::move(map_);
    }

private:
    [[noreturn]] void Error(const std::string& what) const {
        Fail(file_.string() + ":" + std::to_string(lineNumber_) + ": " + what);
    }
    // Reads into a wider type first, so a number too large for an int is refused by the range test
    // instead of being cut. Both bounds are allowed values.
    int Int(int low, int high) {
        long long value;
        if (!(*words_ >> value)) Error("a number is missing");
        if (value < low || value > high)
            Error(std::to_string(value) + " is not " + std::to_string(low) + " to " + std::to_string(high));
        return int(value);
    }
    double Double() {
        double value;
        if (!(*words_ >> value) || value < 0.0) Error("a weight of 0 or more is missing");
        return value;
    }
    std::string Word() {
        std::string word;
        if (!(*words_ >> word)) Error("a name is missing");
        return word;
    }
    // One statement for each value fixes the reading order: cx, cy, rx, ry. The centre may lie off
    // the map, so that only part of an ellipse shows, but the radii start at 1 because Contains
    // divides by them.
    Ellipse ReadEllipse() {
        Ellipse e;
        e.cx = Int(-1000, 1000);
        e.cy = Int(-1000, 1000);
        e.rx = Int(1, 1000);
        e.ry = Int(1, 1000);
        return e;
    }
    // The map line may still be to come, so the limit here is the largest map side; Check later
    // holds capitals and cities against the real size.
    HexCoord ReadHex() {
        const int x = Int(0, kMaxMapSide);
        const int y = Int(0, kMaxMapSide);
        return HexCoord(std::uint16_t(x), std::uint16_t(y));
    }
    // The reference points into map_.regions and holds only until another region is added. The
    // search makes it a rule that a region's line precedes its capital and cities.
    RegionPlan& Region(int id) {
        for (RegionPlan& r : map_.regions)
            if (r.id == id) return r;
        Error("region " + std::to_string(id) + " is not described yet");
    }

    // Reads the values of one directive in their written order. Directives with a single value,
    // such as map or loyalty, replace an earlier one; land, feature, region, deposit, route and
    // variant lines add to a list. A line that refers to a continent or region must follow the
    // line describing it.
    void Directive(const std::string& d) {
        MapDescription& m = map_;
        if (d == "map") {
            m.width = Int(1, kMaxMapSide);
            m.height = Int(1, kMaxMapSide);
            m.hexScale = Int(1, 1000);
            m.flags = std::uint32_t(Int(0, 3));
        } else if (d == "names") {
            m.imagery = Word();
            m.dataSet = Word();
            if (m.imagery.size() > 19 || m.dataSet.size() > 19) Error("a name is longer than 19 characters");
        } else if (d == "variant") {
            MapVariant v;
            v.name = Word();
            v.flags = std::uint32_t(Int(0, 3));
            v.imagery = Word();
            if (v.name.size() > 19 || v.imagery.size() > 19) Error("a name is longer than 19 characters");
            // Both names become part of a file name under the data folder, so path separators,
            // dots and colons are refused: no other folder and no second extension can be given.
            for (const std::string* plain : {&v.name, &v.imagery})
                if (plain->find_first_of("\\/.:") != std::string::npos) Error("\"" + *plain + "\" is not a plain name");
            m.variants.push_back(v);
        } else if (d == "stamp") {
            m.stamp.year = std::int16_t(Int(1900, 9999));
            m.stamp.month = std::uint8_t(Int(1, 12));
            // Days stop at 28, so that any day fits any month without a table of month lengths.
            m.stamp.day = std::uint8_t(Int(1, 28));
            // Comes after year, month and day, from which the day number is worked out.
            m.stamp.ComputeDayNumber();
        } else if (d == "areas") {
            m.areaWidth = Int(1, kMaxMapSide);
            m.areaHeight = Int(1, kMaxMapSide);
        } else if (d == "loyalty") {
            m.loyalty = Int(0, 255);
        } else if (d == "urbanshare") {
            m.capitalShare = Int(0, 100);
            m.cityShare = Int(0, 100);
        } else if (d == "terrain") {
            const std::string role = Word();
            m.terrain[role] = Int(0, kTerrainCount - 1);
        } else if (d == "continent") {
            // Continents start at 1 because MapBuilder uses 0 for sea.
            const int number = Int(1, 255);
            m.continentTheatre[number] = Int(0, kTheatreCount - 1);
        } else if (d == "land") {
            const int continent = Int(1, 255);
            // Without this, the builder's lookup of the continent's theatre would throw later,
            // with no line number to help.
            if (!m.continentTheatre.count(continent)) Error("continent " + std::to_string(continent) + " is not described");
            m.land.emplace_back(continent, ReadEllipse());
        } else if (d == "feature") {
            const int terrain = Int(0, kTerrainCount - 1);
            m.features.emplace_back(terrain, ReadEllipse());
        } else if (d == "region") {
            RegionPlan r;
            // Region ids start at 1, as 0 stands for a hex without an owner.
            r.id = Int(1, kLargestRegionId);
            r.continent = Int(1, 255);
            r.people = Int(0, 2000000000);
            m.regions.push_back(r);
        } else if (d == "capital" || d == "city") {
            RegionPlan& r = Region(Int(1, kLargestRegionId));
            const HexCoord at = ReadHex();
            m.seeds.push_back(Seed{r.id, at.x, at.y});
            // Position of the seed just added: the third capital or city of the file gets index 2.
            const int index = int(m.seeds.size()) - 1;
            if (d == "city") {
                r.cities.push_back(index);
            } else {
                // The capital must be the first seed of its region. A region that never gets one
                // is caught by Check.
                if (r.capital >= 0 || !r.cities.empty()) Error("a region's capital comes once, before its cities");
                r.capital = index;
            }
        } else if (d == "weight") {
            const int terrain = Int(0, kTerrainCount - 1);
            m.weights[terrain] = Double();
        } else if (d == "yield") {
            const int terrain = Int(0, kTerrainCount - 1);
            const int product = Int(0, kProductsWithLevels - 1);
            m.yields.push_back({terrain, product, Int(0, 3)});
        } else if (d == "deposit") {
            Deposit deposit;
            deposit.product = Int(0, kProductsWithLevels - 1);
            deposit.level = Int(0, 3);
            deposit.where = ReadEllipse();
            m.deposits.push_back(deposit);
        } else if (d == "road" || d == "rail") {
            Route route;
            route.rail = d == "rail";
            route.from = ReadHex();
            route.to = ReadHex();
            m.routes.push_back(route);
        } else {
            Error("unknown directive \"" + d + "\"");
        }
    }

    // Tests what can only be judged once all lines are read, so that the builder can index and
    // divide without testing again.
    void Check() {
        const MapDescription& m = map_;
        if (m.width == 0) Fail(file_.string() + ": no map line");
        if (m.stamp.year == 0) Fail(file_.string() + ": no stamp line");
        // The zero test stands first because the rest divides by the cell size. Both quotients
        // round up, so a partial cell at the edge counts: a map of 100 x 60 with cells of 16 x 10
        // has 7 x 6 = 42 areas.
        if (m.areaWidth == 0 || std::int64_t((m.width + m.areaWidth - 1) / m.areaWidth) *
                                        ((m.height + m.areaHeight - 1) / m.areaHeight) > kAreasPerTheatre)
            Fail(file_.string() + ": the area cells must divide the map into at most 64 areas");
        // Looks up the roles the builder needs, so a missing one stops the run before a map is
        // written.
        for (const char* role : {"sea", "shallows", "lake", "land", "urban"}) m.Terrain(role);
        for (const Seed& s : m.seeds)
            if (s.x >= m.width || s.y >= m.height) Fail(file_.string() + ": a capital or city lies off the map");
        for (const RegionPlan& r : m.regions)
            if (r.capital < 0) Fail(file_.string() + ": region " + std::to_string(r.id) + " has no capital");
        // Reckoned for a region with eight cities: shares of 20 and 10 give 100 and pass, 21 and
        // 10 give 101 and are refused.
        if (m.capitalShare + m.cityShare * 8 > 100) Fail(file_.string() + ": the urban shares leave nobody rural");
    }

    std::filesystem::path file_;
    int lineNumber_ = 0;
    std::istringstream* words_ = nullptr;
    MapDescription map_;
};

// ---- Building the hexes ----

class MapBuilder {
public:
    MapBuilder(const MapDescription& desc, World& world)
        : d_(desc), world_(world), shape_{desc.width, desc.height, (desc.flags & kMapWrapsEastWest) != 0} {}

    // The order of the steps matters. Terrain needs to know what is land; people, resource levels
    // and routes depend on the painted terrain; link slots are written last, when the links of all
    // routes through a hex are known and can be merged.
    void Build() {
        if (NewMapOfSize(world_, d_.width, d_.height) != 0) Fail("cannot create a map of that size");
        MapHeader& h = world_.mapHeader;
        h.hexScale = d_.hexScale;
        // The factor is 1/256, so the default scale of 16 gives 1.0 and a scale of 32 gives 4.0.
        h.areaFactor = float(h.hexScale) * float(h.hexScale) * 0.00390625f;
        h.flags = d_.flags;
        // Both name fields are cleared first because copy adds no end mark; copying one character
        // less than the field holds leaves a zero at the end.
        std::memset(h.imageryName, 0, sizeof h.imageryName);
        std::memset(h.dataSetName, 0, sizeof h.dataSetName);
        d_.imagery.copy(h.imageryName, sizeof h.imageryName - 1);
        d_.dataSet.copy(h.dataSetName, sizeof h.dataSetName - 1);
        world_.PrepareMap();

        // Working tables by hex index: continent 0 is sea, owner 0 is nobody. They stay beside the
        // World, so later steps need not decode the hex bytes.
        continent_.assign(std::size_t(world_.HexCount()), 0);
        owner_.assign(std::size_t(world_.HexCount()), 0);
        PlaceLandAndOwners();
        PaintTerrain();
        SpreadPeople();
        SetResourceLevels();
        for (const Route& route : d_.routes) LayRoute(route);
        WriteLinkSlots();
    }

    // Valid only after Build has filled the owner table; Run uses it for its count.
    int RegionOf(std::int32_t index) const { return owner_[std::size_t(index)]; }

private:
    // Rows lie one after another: on a map 100 wide, hex (3, 2) has index 203.
    std::int32_t Index(int x, int y) const { return y * d_.width + x; }
    Hex& At(int x, int y) { return world_.hexes[Index(x, y)]; }
    // Goes by continent, not by terrain, so a lake painted on a continent still counts as land
    // here. Passable makes the further distinction.
    bool IsLand(std::int32_t index) const { return continent_[std::size_t(index)] != 0; }

    // Continent first whose ellipse holds the hex, in the order described; owner the nearest
    // capital or city of that continent.
    void PlaceLandAndOwners() {
        for (int y = 0; y < d_.height; ++y) {
            for (int x = 0; x < d_.width; ++x) {
                int continent = 0;
                for (const auto& [number, e] : d_.land) {
                    if (e.Contains(x, y)) {
                        continent = number;
                        break;
                    }
                }
                // Sea hexes get no owner or theatre here; only their area number is set, in the
                // loop below.
                if (!continent) continue;
                const std::int32_t i = Index(x, y);
                continent_[std::size_t(i)] = continent;
                owner_[std::size_t(i)] = NearestRegion(continent, x, y);
                Hex& hex = At(x, y);
                const int owner = owner_[std::size_t(i)];
                if (owner) {
                    // The id is split to fit two bytes: region 1234 gives slot 34 and hundreds 12.
                    // Run joins them again when it counts the hexes of a region.
                    hex.ownerSlot = std::uint8_t(owner % 100);
                    hex.claimSlot = std::uint8_t(owner % 100);
                    hex.presenceBits = std::uint8_t(owner / 100);
                    hex.neighbourFlags = std::uint8_t(d_.loyalty & Hex::kLoyaltyMask);
                }
                hex.theatreByte = std::uint8_t(d_.continentTheatre.at(continent));
            }
        }
        // A second pass, because area numbers go to sea hexes as well.
        for (int y = 0; y < d_.height; ++y) {
            for (int x = 0; x < d_.width; ++x) {
                const int columns = (d_.width + d_.areaWidth - 1) / d_.areaWidth;
                // Areas are numbered row by row. With width 100 and cells of 16 x 10 there are 7
                // columns, so hex (35, 24) falls in row 2, column 2 and gets 2 * 7 + 2 = 16.
                At(x, y).theatreArea = std::uint8_t((y / d_.areaHeight) * columns + x / d_.areaWidth);
            }
        }
        // A seed fails this test if it lies in the sea, on another continent, or on the same hex
        // as a seed of a region described earlier. Passing it means that the urban hexes of a
        // region are its own.
        for (const RegionPlan& r : d_.regions) {
            for (int s : SeedsOf(r)) {
                const Seed& seed = d_.seeds[std::size_t(s)];
                if (RegionOf(Index(seed.x, seed.y)) != r.id)
                    Fail("the hex (" + std::to_string(seed.x) + ", " + std::to_string(seed.y) + ") of region " +
                         std::to_string(r.id) + " is not its land");
            }
        }
    }

    // Compares squared distances in columns and rows, not steps over hexes: from (12, 11), a seed
    // at (10, 10) is 5 away and one at (14, 13) is 8. On a tie the seed met first wins, so the
    // order of the regions matters. Returns 0 if the continent has no region, which leaves the
    // land unowned.
    int NearestRegion(int continent, int x, int y) const {
        int best = 0;
        long long bestDistance = -1;
        for (const RegionPlan& r : d_.regions) {
            if (r.continent != continent) continue;
            for (int s : SeedsOf(r)) {
                const Seed& seed = d_.seeds[std::size_t(s)];
                const long long distance = 1LL * (seed.x - x) * (seed.x - x) + 1LL * (seed.y - y) * (seed.y - y);
                if (bestDistance < 0 || distance < bestDistance) {
                    best = r.id;
                    bestDistance = distance;
                }
            }
        }
        return best;
    }

    // Capital first, then the cities. The capital index must be set, which Check has made sure of.
    static std::vector<int> SeedsOf(const RegionPlan& r) {
        std::vector<int> seeds{r.capital};
        seeds.insert(seeds.end(), r.cities.begin(), r.cities.end());
        return seeds;
    }

    void PaintTerrain() {
        const int sea = d_.Terrain("sea"), shallows = d_.Terrain("shallows");
        for (int y = 0; y < d_.height; ++y) {
            for (int x = 0; x < d_.width; ++x) {
                int terrain = sea;
                if (IsLand(Index(x, y))) {
                    terrain = d_.Terrain("land");
                    // No break here: a later feature paints over an earlier one. Features are
                    // tried on land only, so an ellipse reaching over the coast leaves the sea as
                    // it is.
                    for (const auto& [t, e] : d_.features)
                        if (e.Contains(x, y)) terrain = t;
                } else if (TouchesLand(x, y)) {
                    terrain = shallows;
                }
                At(x, y).SetTerrainIndex(terrain);
            }
        }
        // Comes after the painting, so a capital or city is urban whatever feature covers it, and
        // a route can end there even inside a lake's ellipse.
        for (const Seed& seed : d_.seeds) {
            Hex& hex = At(seed.x, seed.y);
            hex.SetTerrainIndex(d_.Terrain("urban"));
            hex.hexFlags |= Hex::kUrban;
        }
    }

    bool TouchesLand(int x, int y) const {
        for (int d = 0; d < kHexDirectionCount; ++d) {
            // A result equal to HexCoord() is taken as no neighbour in that direction and skipped.
            const HexCoord n = HexNeighbour(shape_, HexCoord(std::uint16_t(x), std::uint16_t(y)), d);
            if (n != HexCoord() && IsLand(shape_.IndexOf(n))) return true;
        }
        return false;
    }

    // Each region's capital and cities take their shares; the rest of its people spread over its
    // other hexes by the weight of their terrain.
    void SpreadPeople() {
        for (const RegionPlan& r : d_.regions) {
            std::int64_t rural = r.people;
            for (int s : SeedsOf(r)) {
                const int share = s == r.capital ? d_.capitalShare : d_.cityShare;
                // Multiplied in 64 bits, as 2,000,000,000 people times a share of 100 would
                // overflow an int. What the division drops stays with the rural people, since only
                // the rounded amount is taken off.
                const std::int64_t people = r.people * share / 100;
                const Seed& seed = d_.seeds[std::size_t(s)];
                world_.hexPopulation[Index(seed.x, seed.y)].SetPopulation(std::uint32_t(people));
                rural -= people;
            }
            std::vector<std::int32_t> hexes;
            double totalWeight = 0.0;
            // A first pass, since the total weight must be known before any hex can get its part.
            // Seeds are left out so that their urban share is not overwritten, and hexes of weight
            // 0 so that the total is above 0 whenever a hex is listed.
            for (std::int32_t i = 0; i < world_.HexCount(); ++i) {
                if (RegionOf(i) != r.id || IsSeed(i)) continue;
                const double w = d_.weights[std::size_t(world_.hexes[i].TerrainIndex())];
                if (w <= 0.0) continue;
                hexes.push_back(i);
                totalWeight += w;
            }
            for (std::int32_t i : hexes) {
                const double w = d_.weights[std::size_t(world_.hexes[i].TerrainIndex())];
                // Each part is cut to a whole number: 1000 people over three hexes of equal weight
                // give 333 each, and the last one is dropped.
                world_.hexPopulation[i].SetPopulation(std::uint32_t(double(rural) * w / totalWeight));
            }
        }
    }

    bool IsSeed(std::int32_t index) const {
        for (const Seed& s : d_.seeds)
            if (Index(s.x, s.y) == index) return true;
        return false;
    }

    void SetResourceLevels() {
        for (int y = 0; y < d_.height; ++y) {
            for (int x = 0; x < d_.width; ++x) {
                if (!IsLand(Index(x, y))) continue;
                HexWord& word = world_.hexPopulation[Index(x, y)];
                const int terrain = At(x, y).TerrainIndex();
                // Taking the larger value means that yields and deposits can only raise a level,
                // in whatever order they come: a yield of 1 under a deposit of 3 gives 3, and
                // another deposit of 2 leaves it there.
                for (const auto& [t, product, level] : d_.yields)
                    if (t == terrain) word.SetResourceLevel(product, std::max(level, word.ResourceLevel(product)));
                for (const Deposit& deposit : d_.deposits)
                    if (deposit.where.Contains(x, y))
                        word.SetResourceLevel(deposit.product, std::max(deposit.level, word.ResourceLevel(deposit.product)));
            }
        }
    }

    // ---- Roads and rails ----

    // One link through a hex: the directions of its two ends (kNoHexDirection for an end that
    // leads nowhere), smaller first.
    struct Segment {
        bool rail;
        int a, b;
        friend bool operator==(const Segment&, const Segment&) = default;
    };

    // Needs the terrain to be painted already, since lakes are told apart by their terrain index.
    bool Passable(std::int32_t index) const {
        return IsLand(index) && world_.hexes[index].TerrainIndex() != d_.Terrain("lake");
    }

    // The shortest way over land, found breadth first with the directions tried in order.
    std::vector<HexCoord> ShortestLandPath(HexCoord from, HexCoord to) const {
        const std::int32_t start = shape_.IndexOf(from), goal = shape_.IndexOf(to);
        if (!Passable(start) || !Passable(goal)) Fail("a road or rail ends off the land");
        // Doubles as the mark of visited hexes: -1 is not reached yet. The start is its own
        // parent, so it is not entered again.
        std::vector<std::int32_t> parent(std::size_t(world_.HexCount()), -1);
        std::vector<HexCoord> queue{from};
        parent[std::size_t(start)] = start;
        // The queue is walked by index and keeps its entries, because push_back may move them. The
        // search stops as soon as the goal has a parent.
        for (std::size_t next = 0; next < queue.size() && parent[std::size_t(goal)] < 0; ++next) {
            for (int d = 0; d < kHexDirectionCount; ++d) {
                const HexCoord n = HexNeighbour(shape_, queue[next], d);
                if (n == HexCoord()) continue;
                const std::int32_t i = shape_.IndexOf(n);
                if (parent[std::size_t(i)] >= 0 || !Passable(i)) continue;
                parent[std::size_t(i)] = shape_.IndexOf(queue[next]);
                queue.push_back(n);
            }
        }
        if (parent[std::size_t(goal)] < 0) Fail("no way over land for a road or rail");
        std::vector<HexCoord> path;
        // Follows the parents from goal back to start, hence the reversal after it. The index is
        // split into column and row again: 203 on a map 100 wide is (3, 2).
        for (std::int32_t i = goal;; i = parent[std::size_t(i)]) {
            path.push_back(HexCoord(std::uint16_t(i % d_.width), std::uint16_t(i / d_.width)));
            if (i == start) break;
        }
        std::reverse(path.begin(), path.end());
        return path;
    }

    // Gathers one segment for each hex of the path; nothing is written to the hexes yet. On a path
    // of three hexes, the first and last have one open end and the middle one has both directions.
    void LayRoute(const Route& route) {
        const std::vector<HexCoord> path = ShortestLandPath(route.from, route.to);
        if (path.size() < 2) return;
        for (std::size_t i = 0; i < path.size(); ++i) {
            int a = i > 0 ? HexDirectionTo(shape_, path[i], path[i - 1]) : kNoHexDirection;
            int b = i + 1 < path.size() ? HexDirectionTo(shape_, path[i], path[i + 1]) : kNoHexDirection;
            // With the ends in order, two routes along the same stretch in opposite directions
            // give equal segments, and the second is not added. MergeEnds also expects an open end
            // to be in b, so kNoHexDirection must compare greater than the real directions.
            if (a > b) std::swap(a, b);
            std::vector<Segment>& here = segments_[shape_.IndexOf(path[i])];
            const Segment segment{route.rail, a, b};
            if (std::find(here.begin(), here.end(), segment) == here.end()) here.push_back(segment);
        }
    }

    // Two links that each end in the hex become one link through it; an end that another link of
    // the same kind already has adds nothing.
    static void MergeEnds(std::vector<Segment>& segments) {
        auto hasEnd = [&](const Segment& other, int direction) { return other.a == direction || other.b == direction; };
        for (std::size_t i = 0; i < segments.size(); ++i) {
            Segment& s = segments[i];
            if (s.b != kNoHexDirection) continue;
            for (std::size_t j = 0; j < segments.size(); ++j) {
                if (j == i || segments[j].rail != s.rail) continue;
                // A road ending in direction 1 is dropped if another road through the hex, say 1
                // to 4, already leaves that way.
                if (hasEnd(segments[j], s.a)) {
                    segments.erase(segments.begin() + std::ptrdiff_t(i));
                    MergeEnds(segments);
                    return;
                }
                // Two open ends with different directions, as equal ones were caught above: ends 1
                // and 4 become one link 1 to 4.
                if (segments[j].b == kNoHexDirection) {
                    // Built before the erasing, which would leave s referring to a removed
                    // element. The higher index is erased first so that the lower one stays valid.
                    const Segment joined{s.rail, std::min(s.a, segments[j].a), std::max(s.a, segments[j].a)};
                    segments.erase(segments.begin() + std::ptrdiff_t(std::max(i, j)));
                    segments.erase(segments.begin() + std::ptrdiff_t(std::min(i, j)));
                    segments.push_back(joined);
                    MergeEnds(segments);
                    return;
                }
            }
        }
    }

    void WriteLinkSlots() {
        for (auto& [index, segments] : segments_) {
            MergeEnds(segments);
            Hex& hex = world_.hexes[index];
            // A hex has two link slots, so the count is tested after merging; a road junction that
            // cannot be reduced to two links stops the run.
            if (segments.size() > 2)
                Fail("the hex (" + std::to_string(index % d_.width) + ", " + std::to_string(index / d_.width) +
                     ") needs more than two road or rail links");
            std::uint8_t state = 0;
            for (std::size_t slot = 0; slot < segments.size(); ++slot) {
                const Segment& s = segments[slot];
                // The first direction takes the low three bits and the second the next three: 1
                // and 4 give 1 + 32 = 33, to which the flags are added.
                hex.linkSlots[slot] = std::uint8_t(Hex::kLinkInUse | (s.rail ? Hex::kLinkRail : 0) | s.a | (s.b << 3));
                const int ends = (s.a != kNoHexDirection ? Hex::kLinkEnd0 : 0) | (s.b != kNoHexDirection ? Hex::kLinkEnd1 : 0);
                // Each slot has four bits of the state byte: the ends of slot 0 go to the low
                // half, those of slot 1 to the high half.
                state = std::uint8_t(state | (ends << (4 * slot)));
            }
            // Pending and confirmed get the same value, so the map starts with no difference
            // between the two.
            hex.linkStatePending = state;
            hex.linkStateConfirmed = state;
            // Keeps the weather bits and replaces the rest of the byte.
            hex.weatherFlags = std::uint8_t((hex.weatherFlags & Hex::kWeatherMask) | Hex::kLinkComplete);
            // Counts links hex by hex, not routes: a lone road over three hexes adds 3.
            for (const Segment& s : segments) (s.rail ? railLinks_ : roadLinks_) += 1;
        }
    }

public:
    int RoadLinks() const { return roadLinks_; }
    int RailLinks() const { return railLinks_; }

private:
    const MapDescription& d_;
    World& world_;
    HexMapShape shape_;
    std::vector<int> continent_;
    std::vector<int> owner_;
    // Links by hex index, with entries only for hexes that a route crosses. The links of a hex are
    // gathered over all routes before WriteLinkSlots merges them.
    std::map<std::int32_t, std::vector<Segment>> segments_;
    int roadLinks_ = 0;
    int railLinks_ = 0;
};

// Writes MAPS\<name>.MAPX from the built world and reads it back: what the game reads must be
// what was built. Returns the world read back (the current world is left unset).
std::unique_ptr<World> WriteAndCheck(World& built, const std::string& name) {
    SetCurrentWorld(&built);
    // Copied before the write, so the comparison is with the hexes as built even if writing should
    // touch them.
    const std::string hexes(reinterpret_cast<const char*>(built.hexes), std::size_t(built.HexCount()) * kBytesPerHex);
    if (built.WriteMapFile(name.c_str(), nullptr) != 0) Fail("cannot write MAPS\\" + name + ".MAPX");
    auto check = std::make_unique<World>();
    SetCurrentWorld(check.get());
    if (check->ReadMapFile(name.c_str(), nullptr) != 0) Fail("the written map " + name + " does not read back");
    if (std::memcmp(check->hexes, hexes.data(), hexes.size()) != 0) Fail("the map " + name + " read back differs from the map built");
    // The world read back now belongs to the caller, so the global pointer must not keep referring
    // to it after it is freed.
    SetCurrentWorld(nullptr);
    return check;
}

// The terrain of every hex as text: a line "hexes <width> <height>", then a line a row, a
// character a hex: its terrain index as a digit of base 32 (0-9, then a-v).
void WriteTerrainGrid(const World& world, const std::filesystem::path& file) {
    // Binary mode keeps line ends as a single '\n' on Windows too, so the text is the same on each
    // platform.
    std::ofstream out(file, std::ios::binary);
    if (!out) Fail("cannot write " + file.string());
    const char* digits = "0123456789abcdefghijklmnopqrstuv";
    const MapHeader& h = world.mapHeader;
    out << "hexes " << h.width << ' ' << h.height << '\n';
    for (int y = 0; y < h.height; ++y) {
        std::string row;
        // Terrain 10 becomes 'a' and 31 becomes 'v'; the mask keeps the index within the 32
        // digits.
        for (int x = 0; x < h.width; ++x) row += digits[world.hexes[y * h.width + x].TerrainIndex() & 31];
        out << row << '\n';
    }
    if (!out) Fail("cannot write " + file.string());
}

// Reads the description, builds and writes the main map, reports on it from the copy read back,
// then writes the variants and, if asked, the terrain grid. Any failure leaves by an exception
// that main reports.
int Run(const std::filesystem::path& dataFolder, const std::string& name, const std::filesystem::path& grid) {
    const MapDescription desc = DescriptionReader(dataFolder / "MAPS" / (name + ".mapdesc")).Read();
    ScopedDataRoot root(dataFolder);
    // Sets the local time to the description's stamp and must stay in scope until the last variant
    // is written, or the stamps would follow the real clock.
    ScopedLocalTimeOverride clock(desc.stamp);

    auto world = std::make_unique<World>();
    SetCurrentWorld(world.get());
    MapBuilder builder(desc, *world);
    builder.Build();
    const std::unique_ptr<World> check = WriteAndCheck(*world, name);
    // Taken right after the main map is written, because the variants below are written from the
    // same World and header.
    const std::uint32_t compressed = world->mapHeader.block1Size;

    std::printf("MAPS\\%s.MAPX: %d x %d hexes, %u bytes, checksum %08x\n", name.c_str(), check->mapHeader.width,
                check->mapHeader.height, kMapDataOffset + compressed, check->mapHeader.fileChecksum);
    int land = 0;
    for (std::int32_t i = 0; i < check->HexCount(); ++i) land += builder.RegionOf(i) != 0;
    std::printf("  %d land hexes; links through hexes: %d road, %d rail\n", land, builder.RoadLinks(), builder.RailLinks());
    for (const RegionPlan& r : desc.regions) {
        int hexes = 0;
        std::uint64_t people = 0;
        for (std::int32_t i = 0; i < check->HexCount(); ++i) {
            const Hex& hex = check->hexes[i];
            // Joins the two owner bytes again: hundreds 12 and slot 34 match region 1234. The
            // figures come from the copy read back, so they show what the file holds.
            if (hex.presenceBits * 100 + hex.ownerSlot != r.id) continue;
            ++hexes;
            people += check->hexPopulation[i].Population();
        }
        std::printf("  region %d: %d hexes, %llu people\n", r.id, hexes, static_cast<unsigned long long>(people));
    }
    for (const MapVariant& v : desc.variants) {
        // Variants reuse the built world and change only these header fields. Both are set anew
        // for each variant, so nothing carries over from the one before; the data set name stays
        // that of the main map.
        MapHeader& h = world->mapHeader;
        h.flags = v.flags;
        std::memset(h.imageryName, 0, sizeof h.imageryName);
        v.imagery.copy(h.imageryName, sizeof h.imageryName - 1);
        const std::unique_ptr<World> copy = WriteAndCheck(*world, v.name);
        std::printf("MAPS\\%s.MAPX: the same hexes, header flags %u, imagery GRAPHICS\\Imagery\\%s.PNG\n",
                    v.name.c_str(), copy->mapHeader.flags, copy->mapHeader.imageryName);
    }
    if (!grid.empty()) {
        WriteTerrainGrid(*check, grid);
        std::printf("%s: the terrain of every hex\n", grid.string().c_str());
    }
    return 0;
}

}  // namespace
}  // namespace vt

int main(int argc, char** argv) {
    std::vector<std::string> plain;
    std::filesystem::path grid;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A --hexes without a file after it falls through to the next branch and prints the usage,
        // as do unknown options and a third plain argument. That exits with 2, while a failed run
        // exits with 1.
        if (arg == "--hexes" && i + 1 < argc) {
            grid = argv[++i];
        } else if (arg.rfind("--", 0) == 0 || plain.size() == 2) {
            std::fprintf(stderr, "usage: make-demo-map [data folder] [map name] [--hexes FILE]\n");
            return 2;
        } else {
            plain.push_back(arg);
        }
    }
    const std::filesystem::path data = plain.size() > 0 ? plain[0] : VT_DEFAULT_DATA_DIR;
    const std::string name = plain.size() > 1 ? plain[1] : "Solvane";
    try {
        return vt::Run(data, name, grid);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make-demo-map: %s\n", e.what());
        return 1;
    }
}
