/*
 * Keeps the player's achievements in memory and passes each newly won one to the store in use.
 * Init must come first: it starts the store, notes the game's id and, for a logged-on player, asks
 * for the statistics. The answer comes back through RunCallbacks, which hands it to the handlers
 * below; they set statsReady, and until then SetAchievement refuses everything. A separate lookup
 * turns a scenario code into an achievement number.
 */
#include "shell/steam_stats.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/achievements.h"
#include "regions/region_names.h"
#include "sim/transport.h"

namespace vt {

// Our own scenario codes: entry 1 is the demo scenario's; the rest are reserved for the
// scenarios that will carry achievements.
const char* const kScenarioAchievementCodeTable[kScenarioAchievementCodes] = {
    "XXXXX", "SOLV1", "9VIVJ", "S1QD7", "RXGXA", "6AG5X", "BV5DB", "PUFKV",
    "KE4XF", "SKEI8", "25UZY", "CQ369", "CHV94", "GEYZM", "2YAQO", "PLBFG",
    "HLBI5", "A36K8", "S82ZD", "Y7R86", "KV4S5", "GW8FW", "3YA23", "GOX8K",
    "3GPTH", "P1D0W", "39BLG", "5U6G7", "P82PJ", "NZNQO", "86Z2M", "J2G28",
    "NAW0Q", "OMXXC", "8KD3U", "SHFY4", "DDY1B", "WQAII", "35HTV", "3ZHB9",
    "FJW6S", "9CNV2", "WY1ED", "H7XEC", "M1OFY", "TEWUJ", "Q5RKM", "22XE4",
    "L5JX0", "6J1OC", "NPR6O", "A8LCS", "3LS9U", "75C0T", "VQ5XR", "LLSIY",
    "NNHFX", "MLKJR", "52IVM", "A43S0", "G40I3", "VSDI5", "PTEEL", "6JXTB",
    "MEMPI", "WQIJA", "U3QKD", "3885Z", "VYXQF", "B50RQ", "6X69Z", "FO9SW",
    "27FUM", "9M6ZE", "B5IMI", "J92KR", "NGTP7", "9PQ8Y", "31SNG", "FVBUY",
    "6ICLU", "5K71L", "B9JW6", "YZNRH", "IYV6T", "CKEAM", "6GKQ0", "34837",
    "QBNDP", "HL63N", "HB1XQ", "9BY9F", "BLBR3", "VBTPF", "XB9B0", "ABKXE",
    "ZQI22", "88J4K", "EXH97", "IUWZ7", "R2FMT", "2L4Z6", "H63AB", "40UEM",
    "ILG4M", "BFB9P", "7T8XG", "DYYA6", "M29D5", "IOIUW", "A73K1", "5VPQY",
    "EM6JO", "RQSFQ", "IWJWT", "0MFSV", "622UN", "AXVAX", "15VJL", "FIH5E",
    "3IZ86", "8UX65", "8WML5", "DGGK4", "MMBLV", "5WOA8", "U6EPE", "DB3SN",
    "5C103", "8B3TR", "B3ERN", "Z7SXR", "GYLB5", "4L64K", "DM1AE", "1TIXW",
    "A7ZA4", "3048J", "L4HT7", "HTI79", "X7IVN", "FUAYG", "HC3EG", "ROGNY",
    "WOHY1", "M7SOL", "XPUI7", "9MVN2", "O77LN", "O8M0H", "YYBAQ", "JN0BB",
    "ATA7W", "K3VK2", "M0CK4", "MJBJB", "EXGJ5", "Q5Y04", "DJ3QL", "YGV6S",
    "KM8EK", "4OLR3", "HFGYO", "3BE95",
};

// Made on first use and never deleted, so it stays usable while other static objects are being
// destroyed.
SteamStats& TheSteamStats() {
    static SteamStats* stats = new SteamStats;
    return *stats;
}

void SteamStats::UseStore(AchievementStore* store) { store_ = store; }

AchievementStore& SteamStats::Store() const {
    // One shared stand-by store answers when none was set, so callers can use the reference
    // without a null check.
    static UnavailableAchievementStore unavailable;
    return store_ ? *store_ : unavailable;
}

void SteamStats::Init() {
    AchievementStore& store = Store();
    steamAvailable = store.Init() ? 1 : 0;
    if (!steamAvailable) return;
    // The callback handlers compare against this id, so it must be known before the statistics are
    // asked for.
    gameId = store.AppId();
    if (store.LoggedOn()) store.RequestCurrentStats();
    NetStage& stage = TheNetStage();
    // A store that knows no persona (the local file) leaves the name as it is.
    const std::string persona = store.PersonaName();
    // A name the player chose is kept; only one that still counts as a default gives way to the
    // store's persona.
    if (!persona.empty() && IsDefaultPlayerName(stage.playerName)) stage.SetPlayerName(persona.c_str());
}

void SteamStats::Shutdown() {
    if (steamAvailable) Store().Shutdown();
}

void SteamStats::RunCallbacks() {
    Store().RunCallbacks([this](const StoreCallback& callback) {
        switch (callback.id) {
            case kCallbackStatsReceived: OnUserStatsReceived(callback.gameId, callback.result); break;
            case kCallbackStatsStored: OnUserStatsStored(callback.gameId, callback.result); break;
            case kCallbackAchievementStored: OnAchievementStored(); break;
            default: break;
        }
    });
}

void SteamStats::OnUserStatsReceived(std::uint64_t id, std::int32_t result) {
    // An answer for another game's id, or one with a failure result, leaves the statistics marked
    // as not ready.
    if (id == gameId && result == kStoreResultOk) statsReady = 1;
}

void SteamStats::OnUserStatsStored(std::uint64_t id, std::int32_t result) {
    // The store reverted values that broke a rule: what it holds now is known.
    if (id == gameId && result == kStoreResultInvalidParam) statsReady = 1;
}

// Needs the statistics to have arrived and a number from 0 to 767. The entry is marked before the
// store is called, so a second request in the same run returns true without reaching the store.
bool SteamStats::SetAchievement(std::int32_t number) {
    if (!statsReady) return false;
    if (number < 0 || number >= kAchievementCount) return false;
    Entry& entry = achievements[number];
    if (entry.achieved && entry.stored) return true;
    entry.achieved = 1;
    entry.stored = 1;  // sent once per run, even when the store refuses it
    char name[16];
    // Padded to three digits: 7 becomes "ACH007" and 767 becomes "ACH767", which fits the buffer
    // with its terminator.
    std::snprintf(name, sizeof name, "ACH%03d", number);
    Store().SetAchievement(name);
    // The caller gets the answer to this request to store, not the answer to the call above it.
    return Store().StoreStats();
}

// Searches the table from the front with an exact, case-sensitive comparison: "SOLV1" gives 1 and
// "9VIVJ" gives 2. A null or unknown code gives 0, the same as entry 0 itself.
std::int32_t FindScenarioAchievement(const char* code) {
    if (code == nullptr) return 0;
    for (std::int32_t i = 0; i < kScenarioAchievementCodes; ++i) {
        if (std::strcmp(code, kScenarioAchievementCodeTable[i]) == 0) return i;
    }
    return 0;
}

}  // namespace vt
