/*
 * Connects the news code to the rest of the game through one replaceable table of virtual calls.
 * The posting calls forward to the region concerned, whose own code calls back into the table
 * during delivery for texts, offers, sound, panels and network sending. Callers reach the table
 * through TheNewsServices, which follows one global pointer. A ScopedNewsServices object swaps
 * that pointer for its lifetime. The interface calls store the address of an item and do not copy
 * it, so the item has to stay alive while the interface refers to it.
 */
#include "regions/news_services.h"

#include <cstring>

#include "mapview/map_view.h"
#include "platform/log.h"
#include "regions/diplomacy_offer.h"
#include "regions/news.h"
#include "regions/region.h"
#include "screens/interface_state.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "shell/window_messages.h"
#include "sim/game_command.h"
#include "sim/simulation_services.h"
#include "sim/system_message.h"
#include "sim/transport.h"
#include "units/unit.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::size_t kSummarySize = 4096;
constexpr int kObjectivePanel = 2;
constexpr int kObjectiveListPanel = 6;
constexpr int kBriefingPanel = 1;
constexpr int kPanelOut = 0;  // a panel toggle of 0 brings the panel out, 1 retracts it
constexpr std::uint32_t kBriefingPanelShutFlag = 0x1;  // the options' fourth flag word
constexpr std::uint32_t kNewsSpriteFirstFrame = 0x18;
constexpr std::uint32_t kNewsSpriteFrames = 8;
constexpr std::uint32_t kNewsSpritePeriod = 200;  // ms a frame
constexpr std::uint32_t kNewsSpriteColour = 0x9FFFFFFFu;

}  // namespace

void NewsServices::PostNews(Region& recipient, std::uint8_t subjectSlot, std::uint32_t templateId, const char* text,
                            std::uint32_t p1, std::uint32_t p2, std::uint32_t p3, std::uint32_t p4, std::uint8_t extra,
                            std::uint32_t allowNonLocal, std::uint32_t eventId, std::uint32_t allowDuringSetup) {
    recipient.PostNews(subjectSlot, templateId, text, p1, p2, p3, p4, extra, allowNonLocal, eventId, allowDuringSetup);
}

void NewsServices::PostNewsToAll(Region& subject, std::uint32_t templateSelf, std::uint32_t templateAllied,
                                 std::uint32_t templateOther, std::uint32_t templateAtWar, std::uint32_t p1,
                                 std::uint32_t p2, std::uint32_t p3, std::uint32_t p4, std::uint32_t eventId,
                                 std::uint32_t allowDuringSetup) {
    subject.PostNewsToAll(templateSelf, templateAllied, templateOther, templateAtWar, p1, p2, p3, p4, eventId,
                          allowDuringSetup);
}

void NewsServices::CreateNewsItem(Region& recipient, std::uint32_t checkLocal, std::uint32_t templateId,
                                  std::uint32_t sender, const char* text, std::uint32_t p1, std::uint32_t p2,
                                  std::uint32_t p3, std::uint32_t p4, std::uint32_t bonus, std::uint8_t extra,
                                  std::uint32_t eventId) {
    recipient.CreateNewsItem(checkLocal, templateId, sender, text, p1, p2, p3, p4, bonus, extra, eventId);
}

const char* NewsServices::UnitName(Unit& unit) { return unit.FormatName(1, 1); }

const char* NewsServices::SphereLevelName(std::int32_t level) { return FormatSphereLevelName(level); }

std::string NewsServices::OfferSummary(const char* offerText) {
    DiplomacyOffer offer;
    offer.ReadText(offerText, 0);
    // The buffer starts zeroed, so the result is an empty string if nothing is written to it.
    char summary[kSummarySize] = {};
    offer.FormatSummary(summary, sizeof summary);
    return summary;
}

std::string NewsServices::RegionRanking() {
    char ranking[kSummarySize] = {};
    FormatRegionRanking(ranking, sizeof ranking);
    return ranking;
}

bool NewsServices::WouldAcceptOffer(Region& local, const char* offerText) {
    DiplomacyOffer offer;
    offer.ReadText(offerText, 0);
    // A text that does not read as an offer to this region is no offer: judged as it stands it
    // would be an empty one from the world organisation, which scores its bonus.
    if (offer.receiverSlot != local.slotIndex || offer.receiverSlot == 0) return false;
    OfferEvaluation verdict;
    const float value = local.EvaluateOffer(offer, verdict);
    // The four conditions must hold together, and a value of exactly 0 is a refusal. The method
    // only judges; nothing is accepted until the caller goes on to AcceptOffer.
    return verdict.reason == 0 && verdict.shortfall == 0.0f && !verdict.hasTreaty && value > 0.0f;
}

void NewsServices::AcceptOffer(Region& local, std::uint8_t proposerSlot, const char* offerText) {
    // The acceptance is not carried out here: it is posted as a command in the local region's
    // name, with the proposer as its first argument.
    GameCommand* command = NewRecord<GameCommand>(std::uint32_t(CMD_EXECUTE_OFFER), local.slotIndex);
    command->args[0] = proposerSlot;
    command->SetPayload(offerText, std::uint32_t(std::strlen(offerText) + 1));  // with its terminating zero
    GameCommand::Post(command);
}

void NewsServices::PlaySound(std::int32_t sound) { TheSimulationServices().PlayUiSound(sound, TheOptions().opvolume[0]); }

void NewsServices::PauseGame() { TheWorld().simulation.SetSpeed(0, true); }

void NewsServices::HeldItems(NewsItem* (&items)[kHeldNewsItems]) { TheInterface().HeldNewsItems(items); }

void NewsServices::ShowObjective(NewsItem& item) {
    InterfaceState& state = TheInterface();
    state.currentMailItem = &item;
    state.SetPanelToggle(kObjectivePanel, kPanelOut);
    state.SetPanelToggle(kObjectiveListPanel, kPanelOut);
}

void NewsServices::ShowBriefing(NewsItem& item) {
    InterfaceState& state = TheInterface();
    // The old briefing's windows are closed before the current item changes, so they are not left
    // open over a different briefing.
    state.CloseBriefingWindows();
    state.currentBriefingItem = &item;
    // The briefing becomes the current one even when the option keeps its panel shut.
    if (!(TheOptions().miscFlags & kBriefingPanelShutFlag)) state.SetPanelToggle(kBriefingPanel, kPanelOut);
}

void NewsServices::ShowPauseItem(NewsItem& item) {
    // The pointer is stored before the message is posted, so the item is in place when the window
    // thread handles the message.
    TheInterface().pendingPauseItem = &item;
    PostWindowMessage(kWmGameEvent, kGameEventPauseItem, 0);
}

void NewsServices::RecountMail() { TheInterface().RecountMailItems(); }

void NewsServices::MarkHexOnMap(std::uint32_t packedHex) {
    const float scale = TheWorld().simulation.hexSize[2];
    MapView::AddOverlaySprite(packedHex, 0.0f, 0.0f, kNewsSpriteFirstFrame, kNewsSpriteFrames, kNewsSpritePeriod,
                              kNewsSpriteColour, 3.0f * scale);
}

void NewsServices::SendItem(const NewsItem& item, std::uint8_t recipient, std::uint32_t playerId) {
    const std::uint32_t target = playerId != 0 ? playerId : TheNetStage().hostPlayerId;
    SystemMessage* message = NewNewsItemMessage(item, recipient);
    // Without a message there is nothing to send or release, and the item is dropped for this
    // recipient without a log line.
    if (!message) return;
    // A negative result means the send failed. It is logged and not tried again, and the message
    // is destroyed here on both paths.
    if (SystemMessage::Send(message, target) < 0)
        LogLine("News item %u for region slot %u not sent to player %08X", item.templateId, recipient, target);
    SystemMessage::Destroy(message);
}

namespace {

NewsServices g_defaultServices;
// A plain pointer without a lock, so swap the table while no other thread is raising news.
NewsServices* g_services = &g_defaultServices;

}  // namespace

NewsServices& TheNewsServices() { return *g_services; }

// Remembering the previous table lets scopes nest: the inner one restores the outer one's table,
// provided they end in reverse order. The scope does not own `services`, which must outlive it.
ScopedNewsServices::ScopedNewsServices(NewsServices& services) : previous_(g_services) { g_services = &services; }
ScopedNewsServices::~ScopedNewsServices() { g_services = previous_; }

}  // namespace vt
