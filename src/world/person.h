// People: one record per PEOPLE line (heads of state and cabinet candidates), stored whole in game
// images with the four texts as pool strings. The record is zero-filled on creation, so it has no
// constructor; Destroy frees its texts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "regions/slot_set.h"
#include <type_traits>

#include "world/record_heap.h"

namespace vt {

// The side of a political position: 0 left (below -0.4), 1 centre (up to 0.4), 2 right. Persons,
// parties and a region's ruling party follow it.
int PoliticSide(float politic);

struct Simulation;
class World;
class Texture;  // the shell's managed texture; the world only passes pointers to it around

inline constexpr int kPersonCount = 2400;
inline constexpr std::int32_t kNoPicture = 20000;
// Texture flags of a portrait when the hi-res unit bitmap setting is on (else 0).
inline constexpr std::uint32_t kHiResPortraitFlags = 21;

struct Person {
    std::int32_t personId;         // the record's index (every row's); portraits are cached by it
    std::int32_t regionCode;       // primary region id
    StrRef firstName;
    StrRef lastName;
    StrRef thirdText;
    StrRef fourthText;
    std::uint32_t personFlags;     // PersonFlag bits
    std::int32_t role;             // 1 head-of-state candidate, 0 cabinet candidate
    std::int32_t startAge;
    std::int32_t pictureNumber;    // kNoPicture = none; 0 = never chosen
    float politic;                 // about -1..1
    float values44[3];             // PEOPLE columns 11..13
    std::uint32_t race;
    std::uint32_t secondaryRegionId;
    float cabinetTrait;
    float values68[2];             // PEOPLE columns 17, 18
    std::uint32_t seatMask;        // bit s: suits cabinet seat s
    std::uint32_t values80[6];     // PEOPLE columns 20..25
    SlotSet regionSet;             // regions holding the person (all bits for a head of state)
    std::uint8_t free136[60];

    struct PersonFlag {
        enum : std::uint32_t {
            modernFigure = 0x1,
        };
    };

    // Age in whole years on the current game day.
    int Age(const Simulation& simulation) const;
    int Age(std::uint32_t startDate, std::uint32_t currentDate) const;
    // Index into the three texts of the localized list "politic": left, centre, right.
    int PoliticIndex() const;
    // A row the data set filled: every filled row has a name.
    bool InUse() const { return bool(firstName) || bool(lastName); }
    // "first last" (or "last first" when reversed) in a static 32-byte buffer that the next call
    // overwrites; a fixed name when either name is missing.
    const char* DisplayName(bool reverse) const;
    // The address of this person's slot in the portrait cache, loaded or restored; null for an id
    // outside the cache. A portrait that cannot be loaded falls back to the no-picture portrait.
    Texture** Portrait(bool hiResUnitBitmaps) const;
    // Frees the four texts.
    void Destroy();
};

static_assert(std::is_trivially_copyable_v<Person>);
static_assert(sizeof(Person) == 196);
static_assert(offsetof(Person, personId) == 0);
static_assert(offsetof(Person, regionCode) == 4);
static_assert(offsetof(Person, firstName) == 8);
static_assert(offsetof(Person, lastName) == 12);
static_assert(offsetof(Person, thirdText) == 16);
static_assert(offsetof(Person, fourthText) == 20);
static_assert(offsetof(Person, personFlags) == 24);
static_assert(offsetof(Person, role) == 28);
static_assert(offsetof(Person, startAge) == 32);
static_assert(offsetof(Person, pictureNumber) == 36);
static_assert(offsetof(Person, politic) == 40);
static_assert(offsetof(Person, values44) == 44);
static_assert(offsetof(Person, race) == 56);
static_assert(offsetof(Person, secondaryRegionId) == 60);
static_assert(offsetof(Person, cabinetTrait) == 64);
static_assert(offsetof(Person, values68) == 68);
static_assert(offsetof(Person, seatMask) == 76);
static_assert(offsetof(Person, values80) == 80);
static_assert(offsetof(Person, regionSet) == 104);
static_assert(offsetof(Person, free136) == 136);

// What the portraits need of the shell's textures. The shell installs its implementation at
// start-up; until then (and whenever none is installed) the shell's default answers.
class PortraitTextures {
public:
    // A managed texture for the image file at `path` (a data-file path with backslashes); null when
    // none can be made. A texture whose file is missing has no device texture.
    virtual Texture* Create(const char* path, std::uint32_t flags) = 0;
    // Reloads a managed texture whose device texture was lost.
    virtual void Restore(Texture* texture) = 0;
    virtual bool HasDeviceTexture(const Texture* texture) const = 0;
    // Whether the texture is still a live one: the display frees every texture when it ends (a
    // game's screens closing, the program's end), and a cached portrait must then be forgotten,
    // never restored or released.
    virtual bool Holds(const Texture* texture) const = 0;
    virtual void Release(Texture* texture) = 0;

protected:
    ~PortraitTextures() = default;
};

// Installs the textures the portraits use; null returns to the shell's default.
void SetPortraitTextures(PortraitTextures* textures);
// The shell's default portrait textures (defined in the shell).
PortraitTextures& ShellPortraitTextures();
// Releases every cached portrait and empties the cache; the World calls it when it frees persons.
void ReleasePortraits();

// Person `index` of the World's table, or null: 0 (no person), a negative index and one at or past
// the persons in use name nobody. Indexes from seats, news items and peers are read only so.
const Person* PersonAt(const World& world, std::int32_t index);

}  // namespace vt
