// The game-setup record. Its first 168 bytes are the setup block: the message the host sends whole
// to every player and the block stored at offset 512 of every saved game, so every offset inside
// the block is a wire and file format. The rest (the scenario's strings, the keys that do not
// travel, the region-id tables) lives in memory only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "world/containers.h"
#include "world/record_heap.h"

namespace vt {

inline constexpr std::uint32_t kSetupMessageKind = 0x20003;
inline constexpr std::uint32_t kSetupBlockSize = 168;
inline constexpr int kRegionIdCount = 12900;  // region ids 0..12,899

// A GMC date: year, month and day as the keys give them; replaced by its day number once the
// scenario has loaded.
union SetupDate {
    struct {
        std::int16_t year;
        std::uint8_t month;
        std::uint8_t day;
    } ymd;
    std::uint32_t dayNumber;
};
static_assert(sizeof(SetupDate) == 4);

struct GameSetup {
    // --- the setup block (wire and file format) ---
    std::uint32_t messageKind;          // kSetupMessageKind, kept so the block is sent as it lies
    std::uint32_t messageSize;          // kSetupBlockSize
    std::uint32_t commandDelay;         // minutes; copied to Simulation::commandDelay at game start
    std::uint32_t localPlayerMode;      // 2 in a network session, else 0 -> Simulation::playMode
    std::uint32_t stepPauseMode;        // turn type -> Simulation::turnMode
    std::uint8_t reserved20;            // no key; read by nothing
    std::uint8_t svictorycond;          // index into the victory condition words
    std::uint8_t difficulty[3];
    std::uint8_t resources;
    std::uint8_t gamelength;            // months; 255 when a victory date is given
    std::uint8_t techtreedefault;
    std::uint32_t ruleFlags;            // RuleFlag bits
    std::uint32_t ruleFlags2;           // RuleFlag2 bits
    std::uint8_t free36[8];
    std::int32_t startyear;
    std::int32_t turnlength;            // minutes per turn
    std::int32_t turnBasedTimer;        // default from the option optbtimer:
    std::int32_t startupTimer;          // default from the option opstartuptimer:
    std::uint8_t initialfunds;
    std::uint8_t reservelimit;
    std::uint8_t aistance;
    std::uint8_t approvaleff;
    std::uint8_t wmdeff;
    std::uint8_t relationseffect;
    std::uint8_t randomevents;
    std::uint8_t free67[2];
    std::uint8_t mapmusic;
    std::uint8_t mapgui;
    std::uint8_t scenarioFamily;        // set by the scenario loader
    std::uint16_t defaultregion;        // region id of the local slot in a single-player lobby
    std::uint8_t free74[2];
    std::uint32_t gameSeed;
    std::uint32_t programVersion;       // (minor << 8) | 0x90013
    std::uint8_t free84[4];
    char scenarioCode[8];               // up to 7 characters and a NUL
    std::uint8_t effectiveDifficulty[3];
    std::uint8_t free99[69];            // part of the block; sent as zero

    // --- in memory only ---
    StrRef savedGameFolder;             // folder of the loaded saved game (empty after a scenario)
    StrRef inclfile;                    // data set the scenario includes; default "AllLoad"
    StrRef playsetfile;                 // default "DEFAULT"
    StrRef nextupmap;
    StrRef scenarioid;
    std::int32_t maplevel;
    SetupDate startymd;
    SetupDate victoryymd;
    std::uint32_t buildFlags;           // BuildFlag bits
    std::uint8_t transferLimit;         // compared with 2 by the offer candidate lists
    std::uint8_t free205[19];
    HexCoord victoryhex;                // copied to Simulation::victoryHex at game start
    std::int32_t victorytech;
    std::uint16_t regionallies;         // region id
    std::uint16_t regionaxis;           // region id
    float fastfwddays;
    std::uint32_t scenarioFlags;        // ScenarioFlag bits
    std::uint8_t cvictorycond;
    std::uint8_t numwinchoice;
    std::uint8_t numlosechoice;
    std::uint8_t spherenn;              // copied to Simulation::sphereLeaderCount
    std::int16_t mapsplash;             // picture number, 0 = none
    std::uint16_t regionIndexById[kRegionIdCount];  // region id -> regionsByIndex index, 0 = none
    std::uint8_t regionPresentById[kRegionIdCount]; // 1 for the region ids that take part
    std::uint8_t free38950[3078];

    // Frees the record's strings, zero-fills it whole and gives the setup block its defaults.
    void Reset();
    // The defaults of the setup block (the new-game options, a fresh seed); the rest is untouched.
    void SetDefaults();
    // A setup read from a file or a peer: the fields that size a wait or a countdown are brought
    // into their ranges (out of range: the default, with a log line naming the field).
    void SettleRanges();

    // The first two words of the block, which the World writes when it is constructed.
    void WriteFirstWords() {
        messageKind = kSetupMessageKind;
        messageSize = kSetupBlockSize;
    }

    // Frees the strings the record owns and clears their references.
    void ReleaseStrings() {
        StrFree(savedGameFolder);
        StrFree(inclfile);
        StrFree(playsetfile);
        StrFree(nextupmap);
        StrFree(scenarioid);
    }

    const std::uint8_t* Block() const { return reinterpret_cast<const std::uint8_t*>(this); }
    std::uint8_t* Block() { return reinterpret_cast<std::uint8_t*>(this); }

    // ruleFlags: one GMC key per bit; bits without a key are named by what sets them.
    struct RuleFlag {
        enum : std::uint32_t {
            fogofwar = 0x1,
            gamespeedlock = 0x2,
            teamplay = 0x4,
            norangemult = 0x8,
            advfogofwar = 0x10,
            nomisrangemult = 0x20,
            cheatsUsed = 0x40,               // no key: cheats allowed, then no achievement
            regionequip = 0x80,
            nospotrangemult = 0x100,
            nocapitalmove = 0x200,
            limitdareffect = 0x400,
            limitmareffect = 0x800,
            wminvolve = 0x1000,
            wmduse = 0x2000,
            fastbuild = 0x4000,
            govchoice = 0x8000,
            onlyhostspeed = 0x10000,
            tbclocktype = 0x20000,
            elimobserve = 0x40000,
            grouployaltymerge = 0x80000,
            groupresearchmerge = 0x100000,
            missilenolimit = 0x200000,
            alliedvictory = 0x400000,
            restricttechtrade = 0x800000,
            lockspload = 0x1000000,
            gameStartRecord = 0x2000000,     // no key: a game-start record is present
            campaigngame = 0x4000000,
            unkeyed8000000 = 0x8000000,      // no key: cleared by the defaults
            unkeyed10000000 = 0x10000000,    // no key: cleared by the defaults
            cameWithGameImage = 0x20000000,  // no key: the world came with a game image
            limitinscenario = 0x40000000,
            hotrelations = 0x80000000u,
        };
    };
    struct RuleFlag2 {
        enum : std::uint32_t {
            debtfree = 0x1,
            nounits = 0x2,
            regionfallunitdie = 0x4,
            thirdpartyrel = 0x8,
            unexpulsion = 0x10,
            dipunitreal = 0x20,
            noelecsale = 0x40,
            regioncolkeepmil = 0x80,
            colonypartreat = 0x100,
            weathersystem = 0x200,
            battleatlantic = 0x400,
            difficultyChanged = 0x800,       // no key: set by every lobby difficulty change
            noloypenalty = 0x1000,
            nosphere = 0x2000,
        };
    };
    struct ScenarioFlag {
        enum : std::uint32_t {
            campaignstart = 0x1,
            mapmission = 0x2,
            oldformat = 0x4,
        };
    };
    struct BuildFlag {
        enum : std::uint32_t {
            builtFromFiles = 0x8,  // this launch built the world from the map and data files
        };
    };

    static constexpr std::uint32_t kDefaultRuleFlags = 0xB2B081;
    static constexpr std::uint32_t kDefaultRuleFlags2 = 0x728;
};

static_assert(std::is_trivially_copyable_v<GameSetup>);
static_assert(sizeof(GameSetup) == 42028);
static_assert(offsetof(GameSetup, messageKind) == 0);
static_assert(offsetof(GameSetup, messageSize) == 4);
static_assert(offsetof(GameSetup, commandDelay) == 8);
static_assert(offsetof(GameSetup, localPlayerMode) == 12);
static_assert(offsetof(GameSetup, stepPauseMode) == 16);
static_assert(offsetof(GameSetup, reserved20) == 20);
static_assert(offsetof(GameSetup, svictorycond) == 21);
static_assert(offsetof(GameSetup, difficulty) == 22);
static_assert(offsetof(GameSetup, resources) == 25);
static_assert(offsetof(GameSetup, gamelength) == 26);
static_assert(offsetof(GameSetup, techtreedefault) == 27);
static_assert(offsetof(GameSetup, ruleFlags) == 28);
static_assert(offsetof(GameSetup, ruleFlags2) == 32);
static_assert(offsetof(GameSetup, free36) == 36);
static_assert(offsetof(GameSetup, startyear) == 44);
static_assert(offsetof(GameSetup, turnlength) == 48);
static_assert(offsetof(GameSetup, turnBasedTimer) == 52);
static_assert(offsetof(GameSetup, startupTimer) == 56);
static_assert(offsetof(GameSetup, initialfunds) == 60);
static_assert(offsetof(GameSetup, reservelimit) == 61);
static_assert(offsetof(GameSetup, aistance) == 62);
static_assert(offsetof(GameSetup, approvaleff) == 63);
static_assert(offsetof(GameSetup, wmdeff) == 64);
static_assert(offsetof(GameSetup, relationseffect) == 65);
static_assert(offsetof(GameSetup, randomevents) == 66);
static_assert(offsetof(GameSetup, free67) == 67);
static_assert(offsetof(GameSetup, mapmusic) == 69);
static_assert(offsetof(GameSetup, mapgui) == 70);
static_assert(offsetof(GameSetup, scenarioFamily) == 71);
static_assert(offsetof(GameSetup, defaultregion) == 72);
static_assert(offsetof(GameSetup, free74) == 74);
static_assert(offsetof(GameSetup, gameSeed) == 76);
static_assert(offsetof(GameSetup, programVersion) == 80);
static_assert(offsetof(GameSetup, free84) == 84);
static_assert(offsetof(GameSetup, scenarioCode) == 88);
static_assert(offsetof(GameSetup, effectiveDifficulty) == 96);
static_assert(offsetof(GameSetup, free99) == 99);
static_assert(offsetof(GameSetup, savedGameFolder) == kSetupBlockSize);
static_assert(offsetof(GameSetup, inclfile) == 172);
static_assert(offsetof(GameSetup, playsetfile) == 176);
static_assert(offsetof(GameSetup, nextupmap) == 180);
static_assert(offsetof(GameSetup, scenarioid) == 184);
static_assert(offsetof(GameSetup, maplevel) == 188);
static_assert(offsetof(GameSetup, startymd) == 192);
static_assert(offsetof(GameSetup, victoryymd) == 196);
static_assert(offsetof(GameSetup, buildFlags) == 200);
static_assert(offsetof(GameSetup, transferLimit) == 204);
static_assert(offsetof(GameSetup, free205) == 205);
static_assert(offsetof(GameSetup, victoryhex) == 224);
static_assert(offsetof(GameSetup, victorytech) == 228);
static_assert(offsetof(GameSetup, regionallies) == 232);
static_assert(offsetof(GameSetup, regionaxis) == 234);
static_assert(offsetof(GameSetup, fastfwddays) == 236);
static_assert(offsetof(GameSetup, scenarioFlags) == 240);
static_assert(offsetof(GameSetup, cvictorycond) == 244);
static_assert(offsetof(GameSetup, numwinchoice) == 245);
static_assert(offsetof(GameSetup, numlosechoice) == 246);
static_assert(offsetof(GameSetup, spherenn) == 247);
static_assert(offsetof(GameSetup, mapsplash) == 248);
static_assert(offsetof(GameSetup, regionIndexById) == 250);
static_assert(offsetof(GameSetup, regionPresentById) == 26050);
static_assert(offsetof(GameSetup, free38950) == 38950);

}  // namespace vt
