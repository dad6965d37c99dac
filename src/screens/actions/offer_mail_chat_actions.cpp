// The last steps of the diplomacy offer editor (an item removed, a half emptied, the offer sent as
// an e-mail), a new e-mail started to a region, the chat line and its recipients, and the news
// filters reset for every kind of news.
//
// The offer being composed and the mail being written are the interface's own records, changed
// here at once. The news templates' flag words are read by the news delivery on the simulation
// thread, so the filter resets change them under the news lock, which the delivery holds; the
// templates are machine-local and not hashed, so no command is needed.
#include <algorithm>
#include <cstdint>
#include <mutex>

#include "gui/hap_object.h"
#include "gui/list_box.h"
#include "gui/text.h"
#include "regions/diplomacy_offer.h"
#include "regions/news.h"
#include "regions/region.h"
#include "screens/actions/interface_actions.h"
#include "screens/actions/offer_editor.h"
#include "screens/events/action_context.h"
#include "screens/events/event_services.h"
#include "screens/interface_state.h"
#include "sim/chat.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::int32_t kNewsPanel = 4;
constexpr std::int32_t kPanelOut = 0;

// ---- The offer's items ----

// 0x361 (change): the chosen row of a half's list remembered in the context slot, its item first
// and its kind second.
void ChooseOfferRow(ActionContext& c) {
    const HapObject* row = c.listObject ? c.listObject->NextSelectedRow(nullptr) : nullptr;
    c.context0 = row ? row->obUdef : 0;
    c.context1 = row ? row->value : 0;
}

// 0x363: the remembered row's item taken out of the half; the slot then remembers nothing, so a
// second click does nothing until a row is chosen again.
void RemoveRememberedItem(ActionContext& c) {
    if (c.context0 == 0 || !c.offerSide) return;
    c.offerSide->RemoveItem(c.context1, std::uint32_t(c.context0), true);
    c.context0 = 0;
    TheInterface().panelHasSelection[c.slot] = 0;
}

// 0x361 (double-click): the double-clicked row's item taken out of the half.
void RemoveRowItem(ActionContext& c) {
    const HapObject* row = c.listObject ? c.listObject->NextSelectedRow(nullptr) : nullptr;
    if (row && c.offerSide) c.offerSide->RemoveItem(row->value, std::uint32_t(row->obUdef), true);
}

// 0x364: the half emptied and its row forgotten.
void ClearHalf(ActionContext& c) {
    if (!c.offerSide) return;
    c.offerSide->Clear();
    c.context0 = 0;
    TheInterface().panelHasSelection[c.slot] = 0;
}

// ---- Sending the offer ----

// 0x367 with obUdef 0: the offer goes to the partner as an e-mail, valid for the days of its
// validity choice (above the last counts as the last), and the editor starts afresh. An offer
// that answers an e-mail takes that e-mail away. Without a partner in play other than the local
// region nothing is sent and the offer stays as composed.
void SendOffer(ActionContext& c) {
    if (!c.object || c.object->obUdef != 0 || !c.offer) return;
    World& world = TheWorld();
    const std::int32_t local = world.simulation.localSlot;
    const Region* partner = world.RegionAtSlot(c.partnerSlot);
    if (c.partnerSlot == local || !partner || !partner->IsLive()) return;
    DiplomacyOffer& offer = *c.offer;
    offer.proposerSlot = std::uint8_t(local);
    offer.receiverSlot = std::uint8_t(c.partnerSlot);
    const std::size_t choice = std::min<std::size_t>(offer.expiryChoice, kOfferValidityDays.size() - 1);
    offer.expiryDate = world.simulation.currentDate + std::uint32_t(kOfferValidityDays[choice]);
    offer.reserved = 0;
    offer.Send();
    offer.Clear();
    TheEventServices().ClosePopupMenus(0);
    InterfaceState& ui = TheInterface();
    if (NewsItem* answered = ui.replyItem) ui.DeleteMailItem(answered);
}

// ---- Mail and chat ----

// 0x255: with obUdef not 0 a new e-mail from the local region, addressed to the region operand
// when a player leads it and it is not the local region; in every case the news panel comes out.
void NewMail(ActionContext& c) {
    InterfaceState& ui = TheInterface();
    if (c.object && c.object->obUdef != 0) {
        const World& world = TheWorld();
        const bool toPlayer = c.region && c.region != world.localRegion && c.region->IsHuman();
        ui.ComposeNewMail(toPlayer ? c.region->slotIndex : 0);
    }
    ui.SetPanelToggle(kNewsPanel, kPanelOut);
}

// 0x350: the chat line's recipients. A mode outside 0..5 (a damaged layout) is the player alone,
// as the chat itself reads it.
void ChooseChatRecipients(ActionContext& c) {
    TheInterface().chatRecipientMode = c.value >= kChatToAll && c.value <= kChatToSelf ? c.value : kChatToSelf;
}

// 0x349 on the chat line's edit field: the typed line sent (an empty one sends nothing), the
// field emptied and, unless the field takes no focus, text entry started again for the next line.
void SendChatLine(ActionContext& c) {
    if (!c.editObject || c.editObject != c.object) return;
    auto* field = static_cast<OBSTRING*>(c.editObject);
    SendChat(TheInterface().chatRecipientMode, field->GetText());
    field->AssignText("", 0);
    if (!(field->obFlags & ObFlag::OBF_NO_FOCUS)) field->BeginTextEntry(0, 0, 0);
}

// ---- The news filters ----

// 0x304 and 0x365: the flag cleared in every template there is (empty slots are skipped).
template <std::uint32_t Flag>
void ResetNewsFilter(ActionContext&) {
    World& world = TheWorld();
    if (!world.newsTemplates) return;
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::News));
    for (int id = 0; id < kNewsTemplates; ++id)
        if (NewsTemplate* kind = world.newsTemplates[id]) kind->optionFlags &= ~Flag;
}

}  // namespace

void RegisterOfferMailChatActions(ActionTables& tables) {
    tables.click.Register(0x255, NewMail);
    tables.click.Register(0x304, ResetNewsFilter<NewsTemplate::hiddenFlag>);
    tables.click.Register(0x349, SendChatLine);
    tables.click.Register(0x350, ChooseChatRecipients);
    tables.change.Register(0x361, ChooseOfferRow);
    tables.doubleClick.Register(0x361, RemoveRowItem);
    tables.click.Register(0x363, RemoveRememberedItem);
    tables.click.Register(0x364, ClearHalf);
    tables.click.Register(0x365, ResetNewsFilter<NewsTemplate::pauseToggleFlag>);
    tables.click.Register(0x367, SendOffer);
}

}  // namespace vt
