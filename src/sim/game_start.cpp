#include "sim/game_start.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include "gui/layout_files.h"
#include "mapview/map_view.h"
#include "regions/news.h"
#include "regions/news_services.h"
#include "regions/region.h"
#include "regions/trade_item.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/game_options.h"
#include "sim/daily_sequence.h"
#include "sim/trade_items.h"
#include "sim/transport.h"
#include "sim/world_market.h"
#include "units/unit.h"
#include "world/game_date.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::int32_t kPlayModeFirstHumanRegion = 1;
constexpr int kRegionTextOfNamedRegion = 2;  // the third text of a region id
constexpr std::uint8_t kNewsTemplateObjective = 0x08;  // NewsTemplate::flags: a mission item

std::atomic<GameStartServices*>& CurrentServicesSlot() {
    static std::atomic<GameStartServices*> slot{nullptr};
    return slot;
}

GameStartServices& DefaultServices() {
    static GameStartServices* services = new GameStartServices;  // used until the very end
    return *services;
}


bool HasTipOfTheDay(std::int32_t index) {
    const TipOfDayEntry& tip = TheWorld().interfaceTables.tipsOfDay[index];
    return tip.texts[0] || tip.texts[1];
}

// ---- Beginning play ----

// Play mode 1 gives the local player the first human region; without one the player watches from
// the world organisation's record.
std::int32_t BeginPlayAsFirstHumanRegion(World& world) {
    Simulation& sim = world.simulation;
    const std::int32_t last = std::min(sim.regionCount, kRegionSlots - 1);
    for (sim.localSlot = 1; sim.localSlot <= last; ++sim.localSlot) {
        world.localRegion = world.RegionAtSlot(sim.localSlot);
        if (world.localRegion && world.localRegion->regionType == kRegionHuman) {
            TakeLocalSnapshot(world);
            TheGameStartServices().ShowTitleBar();
            return 0;
        }
    }
    sim.localSlot = 0;
    world.localRegion = world.RegionAtSlot(0);
    TakeLocalSnapshot(world);
    return 1;
}

void ShowLocalRegion(World& world) {
    Simulation& sim = world.simulation;
    GameStartServices& services = TheGameStartServices();
    world.localRegion = world.RegionAtSlot(sim.localSlot);
    services.ShowTitleBar();
    // Twice, so that yesterday's totals are filled as well as today's.
    services.UpdateInfluenceRanking();
    services.UpdateInfluenceRanking();
    if (const Region* local = world.localRegion) {
        const RegionState& state = local->confirmedState;
        if (state.capitalx != 0 || state.capitaly != 0) {
            sim.SelectHex(static_cast<std::uint16_t>(state.capitalx), static_cast<std::uint16_t>(state.capitaly));
        }
    }
    services.SetMapZoom(1.0f, true);
    services.CenterMapOnHex(sim.selectedHex.Packed());
}

// The tip is shown when the option is set (despite its name), outside tutorials and network games.
void ShowTipOfTheDay() {
    Options& options = TheOptions();
    GameStartServices& services = TheGameStartServices();
    if (!(options.miscFlags & Options::MiscFlag::bnotipshow)) return;
    if (TheInterface().tutorialOpen || services.IsNetworkGame()) return;
    options.nexttipofday = NextTipOfTheDay(options.nexttipofday);
    services.OpenTipOfTheDay();
}

bool RegionIdHasNamedText(const World& world, const Region& region) {
    if (region.regionId >= kRegionIdCount) return false;
    return StrGet(world.regionIdTexts[region.regionId].names[kRegionTextOfNamedRegion])[0] != '\0';
}

void RaiseOpeningNews(World& world, Region& local) {
    Simulation& sim = world.simulation;
    const std::uint32_t templateId = static_cast<std::uint32_t>(sim.openingNews);
    if (templateId == 0) return;
    const NewsTemplate* newsTemplate = world.NewsTemplateById(templateId);
    const bool needsRegionText = !newsTemplate || newsTemplate->textAction == kNewsActionNeedsRegionText;
    if (!needsRegionText || RegionIdHasNamedText(world, local)) {
        GameStartServices& services = TheGameStartServices();
        services.CreateNewsItem(local, templateId, static_cast<std::uint32_t>(sim.localSlot));
        if (NewsItem* head = world.regionNews[local.slotIndex].Head()) {
            TheInterface().currentMailItem = head;
            services.ShowNewsPanel();
        }
    }
    sim.openingNews = 0;
}

// The mission item the local player last had delivered becomes the current one again.
void RestoreMissionItem(World& world, const Region& local) {
    if (local.objectiveEventId == 0) return;
    for (NewsItem* item : world.regionNews[local.slotIndex]) {
        if (item->newsFlags & NewsItem::removedFlag) continue;
        const NewsTemplate* newsTemplate = world.NewsTemplateById(item->templateId);
        if (!newsTemplate || (newsTemplate->optionFlags & NewsTemplate::hiddenFlag)) continue;
        if (!(newsTemplate->flags & kNewsTemplateObjective)) continue;
        if (item->eventId != local.objectiveEventId) continue;
        TheInterface().currentMailItem = item;
        return;
    }
}

// ---- The initial debt ----

TradeItem* NewInitialBond(World& world, Region& region, std::uint32_t maturityDate, float amount) {
    Region* bank = world.RegionAtSlot(0);
    const std::uint32_t itemId = bank ? bank->NextObjectId() : 0;
    if (itemId == 0) return nullptr;  // no id left: the bond would repeat another item's
    const float prime = world.worldMarket ? world.worldMarket->primerate : 0.0f;
    return NewBond(region, itemId, kInitialBondDay, maturityDate, amount, prime, 1);
}

void AddInitialBonds(World& world, Region& region) {
    region.bondSerial = 1;
    if (!(region.nationaldebtgdp > 0.0f)) return;
    GameDate maturity(world.simulation.currentDate);
    const bool pastThisMonthsBond = maturity.day > kLastDayForThisMonthsBond;
    // The day is set first so that adding months never passes the end of a shorter month.
    maturity.day = kInitialBondDay;
    maturity.AddMonths(pastThisMonthsBond ? 1 : 0);
    const float amount = region.nationaldebtgdp * region.gdp * kOneMonthOfDebt;
    for (int i = 0; i < kInitialBondCount; ++i) {
        TradeItem* bond = NewInitialBond(world, region, maturity.dayNumber, amount);
        if (!bond) return;
        {
            std::lock_guard lock(world.Lock(WorldLock::TradeItems));
            world.tradeItems.PushBack(bond);
        }
        region.loanDebt += bond->amount;
        maturity.AddMonths(1);
    }
}

// The region's debt at the start of play, which the treasury's figures of the debt since then
// compare with.
void CreateRegionDebt(World& world, Region& region) {
    AddInitialBonds(world, region);
    region.debtAtStart = region.loanDebt;
}

}  // namespace

void SetNewWorldMapFigures(World& world) {
    Simulation& sim = world.simulation;
    const float scale = float(world.mapHeader.hexScale);
    sim.hexSize[0] = std::sqrt(scale * 0.1f);
    sim.hexSize[1] = sim.hexSize[0];
    sim.hexSize[2] = scale * 0.25f;
    sim.relaxHexesPerMinute = HexPassRate(world.HexCount());
}

std::int32_t NextTipOfTheDay(std::int32_t current) {
    // Widened first: the option may hold the largest integer.
    const std::int64_t next = std::int64_t(current) + 1;
    if (next < kFirstTipOfTheDay || next >= kTipOfTheDayLimit) return kFirstTipOfTheDay;
    if (!HasTipOfTheDay(static_cast<std::int32_t>(next))) return kFirstTipOfTheDay;
    return static_cast<std::int32_t>(next);
}

std::int32_t Simulation::BeginPlay(std::int32_t, std::int32_t) {
    World& world = TheWorld();
    if (playMode == kPlayModeFirstHumanRegion) return BeginPlayAsFirstHumanRegion(world);
    ShowLocalRegion(world);
    // The trend arrows compare with the launch figures until the first day change.
    TakeLocalSnapshot(world);
    ShowTipOfTheDay();
    // A local slot without a record (a damaged setup) has no news and no mission to show.
    if (Region* local = world.localRegion) {
        RaiseOpeningNews(world, *local);
        RestoreMissionItem(world, *local);
    }
    return 1;
}

void Simulation::CreateInitialDebt() {
    World& world = TheWorld();
    const std::int32_t last = std::min(regionCount, kRegionSlots - 1);
    for (std::int32_t slot = 0; slot <= last; ++slot) {
        Region* region = world.RegionAtSlot(slot);
        if (!region || (region->regionType != kRegionHuman && region->regionType != kRegionComputer)) continue;
        CreateRegionDebt(world, *region);
    }
}

// ---- Services ----

void GameStartServices::ShowTitleBar() { TheGameUi().ShowTitleBar(); }
void GameStartServices::UpdateInfluenceRanking() { TheWorld().simulation.UpdateInfluenceRanking(); }
void GameStartServices::SetMapZoom(float zoom, bool immediate) { MapView::SetZoom(zoom, immediate); }
void GameStartServices::CenterMapOnHex(std::uint32_t packedHex) { MapView::CenterOnHex(packedHex); }
void GameStartServices::OpenTipOfTheDay() {
    constexpr std::int32_t kKeepMode = 0x7fffffff;  // the layout's own mode and obUdef
    OpenHapAt("POP_TIP", kKeepMode, -1, -1, kKeepMode, 0);
}
void GameStartServices::ShowNewsPanel() {
    constexpr std::int32_t kNewsPanel = 4;
    constexpr std::int32_t kPanelOut = 0;
    TheInterface().SetPanelToggle(kNewsPanel, kPanelOut);
}
void GameStartServices::CreateNewsItem(Region& recipient, std::uint32_t templateId, std::uint32_t subjectSlot) {
    TheNewsServices().CreateNewsItem(recipient, 1, templateId, subjectSlot, nullptr, 0, 0, 0, 0, 0, 0, 0);
}
bool GameStartServices::IsNetworkGame() { return vt::IsNetworkGame(); }

GameStartServices& TheGameStartServices() {
    GameStartServices* services = CurrentServicesSlot().load(std::memory_order_acquire);
    return services ? *services : DefaultServices();
}

ScopedGameStartServices::ScopedGameStartServices(GameStartServices& services)
    : previous_(CurrentServicesSlot().exchange(&services, std::memory_order_acq_rel)) {}

ScopedGameStartServices::~ScopedGameStartServices() {
    CurrentServicesSlot().store(previous_, std::memory_order_release);
}

// ---- The start record ----

GameStartRecord& TheGameStartRecord() {
    static GameStartRecord* record = [] {
        auto* r = new GameStartRecord;  // lives as long as the program
        r->StaticInit();
        return r;
    }();
    return *record;
}

void GameStartRecord::StaticInit() {
    units.DeleteAll();
    entries.FreeAll();
    for (PtrArray& array : arrays) array.Release();
    governmentType = 0;
    referenceDay = 0;
    offsetDays = 0;
    savedRegions = nullptr;
}

void GameStartRecord::Apply() {
    World& world = TheWorld();
    Simulation& sim = world.simulation;
    GameSetup& setup = world.gameSetup;
    Region* local = world.RegionAtSlot(sim.localSlot);

    if (local) {
        local->govtype = governmentType;
        world.lobbyChoices[local->slotIndex].governmentType = governmentType;
    }
    sim.victoryDate = setup.victoryymd.dayNumber;
    const std::uint32_t start = setup.startymd.dayNumber ? setup.startymd.dayNumber : sim.currentDate;

    // The calendar restarts after the reference day; the dates still ahead move with it.
    sim.currentDate = referenceDay + kStartAfterReferenceDays;
    const std::uint32_t delta = sim.currentDate - start;  // modulo 2^32: negative moves earlier
    if (local && local->termEndDate != 0) local->termEndDate += delta;
    if (sim.victoryDate != 0) sim.victoryDate += delta;
    offsetDays = sim.currentDate - referenceDay;

    units.DeleteAll();
    entries.FreeAll();
    setup.ruleFlags &= ~GameSetup::RuleFlag::gameStartRecord;
    for (PtrArray& array : arrays) array.Clear();
    // A block handed over never replaces one the World already holds (that one would be lost).
    if (savedRegions && !world.extraRegions) {
        world.extraRegions = savedRegions;
        savedRegions = nullptr;
    }
}

}  // namespace vt
