// Game start: the rules of a new game applied to a loaded world, the calendar, the sight range,
// and the threads of the running game (the simulation, the imagery loader, the AI workers). Runs
// on the window thread; every change to the world is made before the first thread starts.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "ai/ai_player.h"
#include "gui/hap_object.h"
#include "mapview/map_view.h"
#include "mapview/marker_layouts.h"
#include "platform/log.h"
#include "platform/result_codes.h"
#include "regions/news.h"
#include "regions/news_services.h"
#include "regions/region.h"
#include "regions/region_state.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/app_settings.h"
#include "shell/application.h"
#include "shell/game_launch.h"
#include "shell/game_options.h"
#include "shell/player_slot.h"
#include "sim/autosave.h"
#include "sim/chat.h"
#include "sim/game_start.h"
#include "sim/random.h"
#include "sim/research_day.h"
#include "sim/simulation_thread.h"
#include "sim/transport.h"
#include "sim/visibility.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/float_convert.h"
#include "world/game_date.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/localized_text.h"
#include "world/lookups.h"
#include "world/person.h"
#include "world/saved_game.h"
#include "world/scenario_loader.h"
#include "world/world.h"

namespace vt {

namespace {

// The stock factors of the "resources" setting (0..5).
constexpr float kResourceFactors[6] = {0.2f, 0.5f, 1.0f, 2.0f, 4.0f, 6.0f};
constexpr int kProductCount = 11;
constexpr int kProductNotScaled = 7;
constexpr std::uint8_t kStanceDraw = 4;
constexpr std::uint8_t kHotRelationsEffect = 4;
constexpr std::uint16_t kFirstFourYears = 4;
constexpr std::uint32_t kEventResponsePlayer = 25;
constexpr std::uint32_t kEventResponseSecond = 75;
constexpr std::uint32_t kPolicyAutomationOff = 0x10000;
constexpr std::uint8_t kVictoryByYears = 0;  // gamelength 0: fifty years
constexpr std::int16_t kYearsWithoutLength = 50;
constexpr std::uint8_t kGameLengthNone = 255;
constexpr std::uint8_t kVictoryConditionCapital = 1;
constexpr std::uint8_t kVictoryConditionCommandUnit = 2;
constexpr std::uint8_t kVictoryConditionTech = 11;
constexpr std::uint8_t kVictoryConditionHex = 13;
constexpr std::uint8_t kVictoryConditionDate = 14;
constexpr std::uint8_t kVictoryConditionTimeout = 25;
constexpr std::uint32_t kMissileKindMask = 0x70000;
constexpr std::uint32_t kMissileClassBlocked = 0x1000000;
constexpr int kLogOnAddition = 5;
constexpr std::size_t kMaxLogPathChars = 259;
constexpr std::int32_t kChatToEveryone = 5;
constexpr const char* kMapTooltipLayout = "TOOLTIPMAP";

GameThreadStarter* g_starter = nullptr;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float ClampSigned(float v) { return std::clamp(v, -1.0f, 1.0f); }


template <class Visit>
void ForEachRecord(World& world, Visit visit) {
    const std::int32_t last = std::min(world.simulation.regionCount, kRegionSlots - 1);
    for (std::int32_t slot = 1; slot <= last; ++slot)
        if (Region* region = world.RegionAtSlot(slot); region && region->regionType != kRegionEmpty)
            visit(slot, *region);
}

// Branch A: a world built from its files takes its map figures, its parties and cabinet ratings,
// its leaders, and starts its clock one minute in.
void StartFreshWorld(World& world) {
    Simulation& sim = world.simulation;
    const GameSetup& setup = world.gameSetup;
    SetNewWorldMapFigures(world);
    if (Region* organisation = world.RegionAtSlot(0)) organisation->loyalty = 1.0f;
    sim.UpdateWorldStatistics();
    sim.daysPerRun = 1;
    if (setup.startymd.dayNumber != 0) sim.currentDate = setup.startymd.dayNumber;

    const std::int32_t last = std::min(sim.regionCount, kRegionSlots - 1);
    for (std::int32_t slot = 1; slot <= last; ++slot) {
        Region* region = world.RegionAtSlot(slot);
        if (!region) continue;
        if (region->regionType == kRegionDefunct) {
            region->DisposeUnits(1);
            region->regionType = kRegionEmpty;
        }
        region->rulingParty = std::uint8_t(PoliticSide(region->politic));
        std::fill(std::begin(region->reviewRatingA), std::end(region->reviewRatingA), 0.0f);
        std::fill(std::begin(region->reviewRatingB), std::end(region->reviewRatingB), 0.5f);
        std::fill(std::begin(region->cabinetRatings3), std::end(region->cabinetRatings3), 0.5f);
        std::fill(std::begin(region->cabinetRatings4), std::end(region->cabinetRatings4), 0.0f);
    }
    ForEachRecord(world, [](std::int32_t, Region& region) { region.ChooseLeaders(0); });
    sim.minute += 1;
    sim.minutesLeftInDay = kMinutesPerDay - 1;
    sim.SelectHex(std::uint16_t(world.mapHeader.width / 2), std::uint16_t(world.mapHeader.height / 2));
}

// The stances of a computer region toward the others, scaled by the relations effect.
void ApplyStance(World& world, std::int32_t slot, Region& region, float d) {
    GameSetup& setup = world.gameSetup;
    std::uint8_t stance = setup.aistance;
    if (stance == kStanceDraw) {
        world.simulation.Draw();
        stance = std::uint8_t((setup.gameSeed + world.simulation.xorshiftState[1]) & 3u);
    }
    float grievance = 0.0f;
    float relation = 0.0f;
    switch (stance) {
        case 1: grievance = -0.3f; relation = 0.5f; break;
        case 2: grievance = -0.3f; relation = 0.1f; break;
        case 3: grievance = 0.25f; relation = -0.2f; break;
        default: break;
    }
    const std::int32_t last = std::min(world.simulation.regionCount, kRegionSlots - 1);
    for (std::int32_t j = 1; j <= last; ++j) {
        if (j == slot) continue;
        const Region* other = world.RegionAtSlot(j);
        if (!other || other->regionType == kRegionEmpty || other->regionType == kRegionDefunct) continue;
        float g = region.grievance[j] + grievance;
        float r = region.relation[j] + relation;
        float s = region.civilianRelation[j] + relation;
        if (setup.ruleFlags & GameSetup::RuleFlag::hotrelations) setup.relationseffect = kHotRelationsEffect;
        if (setup.relationseffect != 0) {
            const float scale = 0.25f + 0.75f * float(setup.relationseffect);
            g *= scale;
            r *= scale;
            s *= scale;
        }
        if (other->regionType == kRegionHuman) g -= d;
        region.grievance[j] = Clamp01(g);
        region.relation[j] = ClampSigned(r);
        region.civilianRelation[j] = ClampSigned(s);
    }
}

void DestroyUnitsWhere(World& world, bool (*doomed)(const World&, const Unit&)) {
    Unit* unit = world.units.Head();
    while (unit) {
        Unit* next = IntrusiveList<Unit>::Next(unit);  // the unit may leave the list
        if (doomed(world, *unit)) unit->Destroy(1);
        unit = next;
    }
}

bool NotKeptWithoutUnits(const World&, const Unit& unit) {
    return !(unit.unitFlags & kUnitFacility) && !(unit.unitFlags2 & kUnitAnchor) && unit.classId != kCommandUnitClass;
}

// Rule nounits: the game starts with the facilities, the anchor units and the command units
// alone; what stays starts with a clean tally (the word after the damage and condition terms).
void KeepOnlyFacilitiesAndAnchors(World& world) {
    Unit* unit = world.units.Head();
    while (unit) {
        Unit* next = IntrusiveList<Unit>::Next(unit);  // the unit may leave the list
        if (NotKeptWithoutUnits(world, *unit)) {
            unit->Destroy(1);
        } else {
            unit->kills = 0;
            unit->tallyBits = 0;
        }
        unit = next;
    }
}

const UnitClass* ClassOf(const World& world, const Unit& unit) {
    return unit.classId == 0 ? nullptr : UnitClassAt(world, unit.classId);
}

bool BlockedMissile(const World& world, const Unit& unit) {
    const UnitClass* c = ClassOf(world, unit);
    return (unit.unitFlags & kUnitMissile) && c && (c->classFlags2 & kMissileKindMask);
}

// Months after a date, the day of the month kept.
std::uint32_t MonthsAfter(std::uint32_t dayNumber, std::uint32_t months) {
    GameDate date(dayNumber);
    std::uint32_t month = date.month + months;
    if (month > 12) {
        date.year = std::int16_t(date.year + (month - 1) / 12);
        month = (month - 1) % 12 + 1;
    }
    date.month = std::uint8_t(month);
    date.ComputeDayNumber();
    return date.dayNumber;
}

std::uint32_t YearsAfter(std::uint32_t dayNumber, std::int16_t years) {
    GameDate date(dayNumber);
    date.year = std::int16_t(date.year + years);
    date.ComputeDayNumber();
    return date.dayNumber;
}

void SetCalendar(World& world) {
    Simulation& sim = world.simulation;
    GameSetup& setup = world.gameSetup;
    if (setup.ruleFlags & GameSetup::RuleFlag::gameStartRecord) {
        TheGameStartRecord().Apply();
        world.BuildUnitQueues();
        return;
    }
    if (setup.startymd.dayNumber != 0) sim.currentDate = setup.startymd.dayNumber;
    if (setup.fastfwddays > 0.0f) {
        sim.currentDate += std::uint32_t(TruncateToInt32(setup.fastfwddays));
        sim.minute += std::uint32_t(TruncateToInt64(double(setup.fastfwddays * 1440.0f)));
    }
    sim.victoryDate = ComputeVictoryDate(world, sim.currentDate);
}

void SetElectionDates(World& world) {
    Simulation& sim = world.simulation;
    sim.startDate = sim.currentDate;
    const std::uint32_t fourYearsOn = YearsAfter(sim.currentDate, kFirstFourYears);
    ForEachRecord(world, [&](std::int32_t slot, Region& region) {
        if (region.termEndDate <= sim.currentDate) region.termEndDate = fourYearsOn + 2u * std::uint32_t(slot);
    });
}

void SetVictoryHex(World& world) {
    Simulation& sim = world.simulation;
    const GameSetup& setup = world.gameSetup;
    const std::int32_t width = world.mapHeader.width;
    const std::int32_t height = world.mapHeader.height;
    std::int32_t x = std::int16_t(setup.victoryhex.x);
    const std::int32_t y = std::int16_t(setup.victoryhex.y);
    bool off = y < 0 || y >= height;
    if (world.mapHeader.WrapsEastWest() && width > 0) {
        x = WrapHexColumn(x, width);
    } else {
        off = off || x < 0 || x >= width;
    }
    sim.victoryHex = off ? HexCoord() : HexCoord(std::uint16_t(x), std::uint16_t(y));
    sim.victoryTech = setup.victorytech;
}

void RaiseVictoryNews(World& world) {
    const GameSetup& setup = world.gameSetup;
    Simulation& sim = world.simulation;
    if (setup.ruleFlags & GameSetup::RuleFlag::campaigngame) return;
    if (setup.svictorycond == 0 || !world.localRegion) return;
    const std::uint32_t templateId = kVictoryNewsBase + setup.svictorycond;
    if (!world.NewsTemplateById(templateId)) return;
    std::uint32_t first = 0;
    switch (setup.svictorycond) {
        case kVictoryConditionTech: first = std::uint32_t(sim.victoryTech); break;
        case kVictoryConditionHex: first = sim.victoryHex.Packed(); break;
        case kVictoryConditionDate: first = sim.victoryDate; break;
        default: break;
    }
    TheNewsServices().CreateNewsItem(*world.localRegion, 1, templateId, std::uint32_t(sim.localSlot), nullptr,
                                     first, 0, 0, 0, 0, 0, 0);
}

// Branch B: a new game from a prepared world takes the lobby's choices and the setup's rules.
void StartNewGame(World& world) {
    Simulation& sim = world.simulation;
    GameSetup& setup = world.gameSetup;
    const bool network = IsNetworkGame();
    LobbyChoices& choices = TheLobbyChoices();
    Region* local = world.localRegion;

    if (!network && local) {
        local->politic = choices.politic;
        local->rulingParty = std::uint8_t(PoliticSide(local->politic));
        local->ChooseLeaders(1);
        const std::uint8_t first = TheInterface().gameMode != 0 ? kEventResponsePlayer : 0;
        for (RegionState* state : {&local->pendingState, &local->confirmedState}) {
            state->aiLevels[0] = first;
            state->aiLevels[1] = kEventResponseSecond;
            state->aiLevels[2] = 0;
            state->policyFlags &= ~kPolicyAutomationOff;
        }
    }
    // Party names may differ between machines: they come from this machine's own generator.
    ForEachRecord(world, [](std::int32_t, Region& region) {
        for (int party = 0; party < 3; ++party)
            region.partyNameVariant[party] = std::uint8_t(ProcessRandom().Next() % 5);
    });
    sim.selectedHex = HexCoord();
    sim.cursorHex = 0;
    sim.viewHex = HexCoord();
    sim.viewHexIndex = 0;
    TheInterface().selectedHex = nullptr;
    TheGameStartServices().SetMapZoom(1.0f, true);
    if (local) choices.govtype = local->govtype;
    if (choices.leaderText[0] != '\0' && sim.openingNews == 0) sim.openingNews = kLeaderOpeningNews;

    const bool debtFree = setup.ruleFlags2 & GameSetup::RuleFlag2::debtfree;
    if (debtFree) world.tradeItems.FreeAll();
    if (Region* organisation = world.RegionAtSlot(0)) {
        const float factor = kResourceFactors[std::min<std::uint8_t>(setup.effectiveDifficulty[1], 4)];
        for (int p = 0; p < kProductCount; ++p) organisation->productRecords[p].stock /= factor;
    }
    const float d = 0.2f - 0.1f * float(setup.effectiveDifficulty[2]);
    ForEachRecord(world, [&](std::int32_t slot, Region& region) {
        if (debtFree) {
            region.nationaldebtgdp = 0.0f;
            region.loanDebt = 0.0f;
        }
        if (setup.ruleFlags2 & GameSetup::RuleFlag2::nosphere) {
            region.sphere = 0.0f;
            region.sphereShare = 0.0f;
            region.civiliansphere = 0.0f;
        }
        if (region.regionType == kRegionDefunct) return;
        if (setup.initialfunds == 1) region.treasury *= 0.5f;
        if (setup.initialfunds == 3) region.treasury *= 4.0f;
        const bool human = region.regionType == kRegionHuman;
        const int bonus = human && setup.effectiveDifficulty[1] < 2 ? 1 : 0;
        const float stockFactor = kResourceFactors[std::min(setup.resources + bonus, 5)];
        for (int p = 0; p < kProductCount; ++p)
            if (p != kProductNotScaled) region.productRecords[p].stock *= stockFactor;
        if (human) {
            region.worldRelations = Clamp01(region.worldRelations + d);
            region.treatyintegrity = Clamp01(region.treatyintegrity + d);
            region.domsubsidyrating = Clamp01(region.domsubsidyrating + d);
            region.worldintegrity = Clamp01(region.worldintegrity + d);
        } else {
            region.domsubsidyrating = Clamp01(region.domsubsidyrating - d);
            region.worldintegrity = Clamp01(region.worldintegrity - d);
            ApplyStance(world, slot, region, d);
        }
    });

    if (setup.ruleFlags2 & GameSetup::RuleFlag2::nounits) KeepOnlyFacilitiesAndAnchors(world);
    if (!(setup.ruleFlags & GameSetup::RuleFlag::wmduse)) {
        const std::int32_t classes = std::clamp(sim.unitClassCount, 0, kUnitClassCount);
        for (std::int32_t id = 1; world.unitClasses && id < classes; ++id) {
            UnitClass& c = world.unitClasses[id];
            if ((c.classFlags & UnitClass::ClassFlag::missile) && (c.classFlags2 & kMissileKindMask))
                c.classFlags2 |= kMissileClassBlocked;
        }
        DestroyUnitsWhere(world, BlockedMissile);
    }
    ForEachRecord(world, [&](std::int32_t, Region& region) {
        if (region.regionType != kRegionHuman && region.regionType != kRegionComputer) return;
        const bool inScenario = !(setup.ruleFlags & GameSetup::RuleFlag::limitinscenario) ||
                                (region.regionFlags & kRegionInScenario);
        const bool wanted = (region.regionFlags & kRegionSpawnCommandUnit) ||
                            (setup.svictorycond == kVictoryConditionCommandUnit && inScenario);
        const std::uint32_t capital = region.confirmedState.PackedCapital();
        if (!wanted || (region.regionFlags & kRegionOwnsCommandUnit) || capital == 0) return;
        region.BuildAndPlaceUnits(kCommandUnitClass, 1, capital, 0, 1, nullptr, 0);
        region.regionFlags |= kRegionOwnsCommandUnit;
    });

    SetCalendar(world);
    sim.maxSpotRadius = ComputeMaxSpotRadius(world);
    SetElectionDates(world);
    if (setup.svictorycond == kVictoryConditionCapital) setup.ruleFlags |= GameSetup::RuleFlag::nocapitalmove;
    if (setup.svictorycond == kVictoryConditionTimeout && local) local->regionFlags |= kRegionTimeoutVictory;
    SetVictoryHex(world);
    sim.RunScenarioEvents(1);
    sim.UpdateHexWeather();
    RaiseVictoryNews(world);
    if (network)
        ForEachRecord(world, [](std::int32_t, Region& region) {
            if (region.regionType != kRegionHuman) return;
            for (RegionState* state : {&region.pendingState, &region.confirmedState})
                std::fill(state->aiLevels, state->aiLevels + 3, std::uint8_t(0));
        });
}

// The screens start a game in their neutral state: no text entry, focus, hover, modal window,
// map action or remembered placement, and the tag overlay off.
void ResetInterfaceForGame() {
    Application& app = TheApplication();
    app.EndTextEntry();
    CancelMapActionMode();
    TheOptions().overlayFlags &= ~Options::OverlayFlag::ovshowtagsset;
    TheInterface().StartPlacement(0);
    TheGameUi().ReleaseGameRootModal();
    app.ReleaseFocus();
    app.ReleaseHover();
    app.EndTextEntry();
}

// A new map marker's settings: force 1, support as the player left it, third 1, event kind 8,
// priority 2.
void SetHotspotDefaults(InterfaceState& state) {
    state.hotspotDefaults[0] = 1;
    state.hotspotDefaults[2] = 1;
    state.hotspotDefaults[3] = 8;
    state.hotspotDefaults[4] = 2;
}

// The map's tool-tips come from the "TOOLTIPMAP" layout (none when the layout is missing).
void AttachMapTooltip() {
    GameUi& ui = TheGameUi();
    // The marker layouts are looked up again for the new game (the registry was read again).
    ForgetMarkerLayouts();
    ui.mapTooltipLayout = TheLaunchServices().FindLayout(kMapTooltipLayout);
    HapObject* map = ui.mapAreaBox;
    if (!map) return;
    StrFree(map->ToolTip);
    if (ui.mapTooltipLayout) map->ToolTip = StrDup(kMapTooltipLayout);
    map->tipScreens[0] = ui.mapTooltipLayout;
    map->obFlags |= kObjectTipsNameLayouts;
}

// Whether the region slot is led by a human player of the session.
bool HumanLed(const World& world, std::int32_t slot) {
    const Region* region = world.RegionAtSlot(slot);
    if (!region) return false;
    const std::uint32_t index = region->playerSlotIndex;
    return index < std::uint32_t(kPlayerSlots) && index != 0 &&
           world.playerSlots[index].slotState == PlayerSlot::kSlotHuman;
}

void StartRegionWorkers(World& world) {
    GameThreadStarter& starter = TheGameThreadStarter();
    const std::int32_t local = world.simulation.localSlot;
    const std::int32_t last = std::min(world.simulation.regionCount, kRegionSlots - 1);
    const bool network = IsNetworkGame();
    const bool host = TheNetStage().isHost != 0;
    for (std::int32_t slot = 0; slot <= last; ++slot) {
        if (slot == local) continue;
        if (network && (!host || HumanLed(world, slot))) continue;
        starter.StartRegionWorker(std::uint32_t(slot));
    }
    // The local slot's worker runs the local region's automation; it comes last.
    if (local >= 0 && local < kRegionSlots) starter.StartRegionWorker(std::uint32_t(local));
}

void OpenGameLog(World& world) {
    Region* local = world.localRegion;
    const char* display = local ? local->GetDisplayName(0) : "";
    if (TheOptions().miscFlags & Options::MiscFlag::outlogdef) {
        // The names come from the data and from other players: they stay parts of one file name.
        const std::string leader = SaveNamePart(local ? local->GetLeaderName() : "");
        const std::string region = SaveNamePart(display);
        // At most 259 characters: a longer name is cut.
        std::string path = std::string(TheApplication().saveFolder) + "LOG-" + leader + "-" + region + ".log";
        if (path.size() > kMaxLogPathChars) path.resize(kMaxLogPathChars);
        SetLogName(path.c_str());
        SetLogOn(true);
        SetLogTruncateNext(true);
    }
    LogLine("Log On.  KX Version %d.%d.%d \n", 9, int(kProgramMinorVersion), 19);
    LogLine("Current Player %d (%s)\n", world.simulation.localSlot, display);
    if (IsLogOpen()) FlushLog();
    if (IsLogOn()) {
        const char* addition = LocalizedText("localadditions", kLogOnAddition);
        if (addition && *addition) SendChat(kChatToEveryone, addition);
    }
}

// The steps every start shares: the selected hex, the cheats bit, the chat history, the threads
// and the log.
std::int32_t CommonTail(World& world) {
    Simulation& sim = world.simulation;
    GameSetup& setup = world.gameSetup;
    Options& options = TheOptions();
    if (setup.ruleFlags2 & GameSetup::RuleFlag2::weathersystem) options.overlayFlags |= Options::OverlayFlag::ovshowweather;
    else options.overlayFlags &= ~Options::OverlayFlag::ovshowweather;
    if (sim.selectedHex == HexCoord()) {
        sim.SelectHex(std::uint16_t(world.mapHeader.width / 2), std::uint16_t(world.mapHeader.height / 2));
    } else if (world.hexes && world.mapHeader.width > 0) {
        const HexMapShape map = HexMapShape::Of(world.mapHeader);
        HexCoord at = sim.selectedHex;
        const std::int64_t index = WrapHexArgument(map, at) ? map.IndexOf(at) : world.HexCount();
        TheInterface().selectedHex = index < world.HexCount() ? world.hexes + index : nullptr;
    }
    setup.ruleFlags &= ~GameSetup::RuleFlag::cheatsUsed;
    // A new game has its sight radius from its own start; a saved game without one, and a world
    // built here, get it now, before any unit looks round.
    if (sim.maxSpotRadius == 0) sim.maxSpotRadius = ComputeMaxSpotRadius(world);
    for (Unit* unit : world.units) unit->ClearFlags3(kUnitSelected);
    SetHotspotDefaults(TheInterface());
    {
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::Chat));
        ClearChatLines(ChatLines());
    }
    TheInterface().ClearDeferredCalls();
    std::int32_t result = TheLaunchServices().LoadGameGraphics();
    TheLaunchServices().StartRefreshTimer();

    GameThreadStarter& starter = TheGameThreadStarter();
    if (!starter.StartSimulationThread()) result = kResultFail;
    starter.StartImageryLoader();
    StartRegionWorkers(world);

    OpenGameLog(world);
    ResetAutosaveCountdown();
    AttachMapTooltip();
    if (GameUiMode() != kGameUiMapEditor)
        TheLaunchServices().PlayGameMusic(world.localRegion ? world.localRegion->musictrack[0] : 0);
    // From here the game's screens are what the frame draws and the pointer reaches, in place of
    // the lobby's.
    TheGameUi().activeRoot = TheGameUi().rootLayer;
    return result;
}

}  // namespace

std::uint32_t ComputeVictoryDate(const World& world, std::uint32_t currentDate) {
    const GameSetup& setup = world.gameSetup;
    const std::uint32_t given = setup.victoryymd.dayNumber;
    const bool dated = setup.svictorycond >= 3 && setup.svictorycond <= 9;
    if (given == 0 && dated)
        return setup.gamelength == kVictoryByYears ? YearsAfter(currentDate, kYearsWithoutLength)
                                                   : MonthsAfter(currentDate, setup.gamelength);
    if (setup.gamelength != 0 && setup.gamelength != kGameLengthNone) return MonthsAfter(currentDate, setup.gamelength);
    return given;
}

std::int32_t StartGameOn(World& world, std::int32_t hasGameImage, std::int32_t resumeSavedGame) {
    Simulation& sim = world.simulation;
    const GameSetup& setup = world.gameSetup;
    if (TheGameUi().logOnRequested) TheOptions().miscFlags |= Options::MiscFlag::outlogdef;
    ResetInterfaceForGame();
    // The skin in use is the game's own from its start: a skin tech that the game before switched
    // to must not be taken for it (a tech of that level would then change nothing).
    SetInterfaceSkinLevel(std::min<std::int32_t>(setup.mapgui, kLargestInterfaceSkinLevel));
    world.BuildUnitQueues();
    sim.SeedGenerators(setup.gameSeed);
    sim.commandDelay = setup.commandDelay;
    sim.playMode = static_cast<std::int32_t>(setup.localPlayerMode);
    sim.turnMode = static_cast<std::int32_t>(setup.stepPauseMode);
    if (hasGameImage == 0) StartFreshWorld(world);
    else if (resumeSavedGame == 0) StartNewGame(world);
    return CommonTail(world);
}

std::int32_t GameUi::StartGame(std::int32_t hasGameImage, std::int32_t resumeSavedGame) {
    // A network game's session runs meanwhile: the record is made aside and put in place whole.
    Options options;
    if (TheAppSettings().Has(AppSettings::SettingFlag::resetoptions)) options.SetDefaults();
    else options.Load(TheAppSettings().optionsFile);
    ReplaceOptions(options);
    return StartGameOn(TheWorld(), hasGameImage, resumeSavedGame);
}

// ---- The threads ----

namespace {

// The game's own threads: the simulation thread object, and plain threads for the imagery loader
// and the AI workers, each of which leaves when its quit event is set.
class RealThreadStarter final : public GameThreadStarter {
public:
    bool StartSimulationThread() override {
        TheSimulationEvents().quit.Reset();
        TheSimulationEvents().run.Reset();
        simulation_.Start();
        return simulation_.IsRunning();
    }
    void StartImageryLoader() override {
        others_.emplace_back([] { ImageryLoaderThread(nullptr); });
    }
    void StartRegionWorker(std::uint32_t slot) override {
        if (workersStarted_ == 0) {
            TheAiWorkerEvents().quit.Reset();
            TheAiWorkerEvents().run.Reset();
        }
        ++workersStarted_;
        others_.emplace_back([slot] { AiPlayer::ThreadProc(slot); });
    }
    void StopAll() override {
        TheAiWorkerEvents().quit.Set();
        TheAiWorkerEvents().run.Set();
        simulation_.Stop();
        // The imagery loader waits on the simulation's quit event, which Stop leaves unset when
        // the simulation thread never ran.
        TheSimulationEvents().quit.Set();
        for (std::thread& thread : others_)
            if (thread.joinable()) thread.join();
        others_.clear();
        workersStarted_ = 0;
    }

private:
    SimulationThread simulation_;
    std::vector<std::thread> others_;
    int workersStarted_ = 0;
};

}  // namespace

bool GameThreadStarter::StartSimulationThread() { return false; }
void GameThreadStarter::StartImageryLoader() {}
void GameThreadStarter::StartRegionWorker(std::uint32_t) {}
void GameThreadStarter::StopAll() {}

GameThreadStarter& TheGameThreadStarter() {
    static RealThreadStarter* real = new RealThreadStarter;  // outlives the game's last stop
    return g_starter ? *g_starter : *real;
}

ScopedGameThreadStarter::ScopedGameThreadStarter(GameThreadStarter& starter) : previous_(g_starter) {
    g_starter = &starter;
}
ScopedGameThreadStarter::~ScopedGameThreadStarter() { g_starter = previous_; }

}  // namespace vt
