// Raising news: the one posting service decides whether a recipient gets an item today, builds it
// and delivers a copy to every recipient's inbox on the machine that runs the recipient.
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include "platform/log.h"
#include "regions/auto_accept.h"
#include "regions/news.h"
#include "regions/news_services.h"
#include "regions/offer_text.h"
#include "regions/region.h"
#include "screens/interface_state.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "shell/player_slot.h"
#include "sim/game_command.h"
#include "sim/transport.h"
#include "units/unit.h"
#include "world/game_date.h"
#include "world/hex_geometry.h"
#include "world/world.h"

namespace vt {

// Slot n lives in word n >> 5 at bit n & 31, so slot 37 is bit 5 of word 1. An invalid slot
// answers false before the array is touched. The const_cast exists because the atomic view is
// taken of a non-const word; the function loads it and writes nothing.
bool AutoAcceptsOffersFrom(const Region& region, int slot) {
    if (!SlotSet::IsValidSlot(slot)) return false;
    auto& word = const_cast<std::uint32_t&>(region.autoAcceptSet.words[slot >> 5]);
    return (std::atomic_ref<std::uint32_t>(word).load(std::memory_order_relaxed) >> (slot & 31) & 1u) != 0;
}

// One atomic OR or AND changes the bit, so a simultaneous change to another slot in the same word
// is not lost. Relaxed order covers this word alone: a thread that sees the bit may not count on
// seeing other data written before it. An invalid slot is ignored.
void SetAutoAcceptOffersFrom(Region& region, int slot, bool member) {
    if (!SlotSet::IsValidSlot(slot)) return;
    std::atomic_ref<std::uint32_t> word(region.autoAcceptSet.words[slot >> 5]);
    const std::uint32_t bit = 1u << (slot & 31);
    if (member) word.fetch_or(bit, std::memory_order_relaxed);
    else word.fetch_and(~bit, std::memory_order_relaxed);
}

namespace {

constexpr std::uint8_t kParamUnit = 6;
constexpr std::uint8_t kParamLocation = 31;
constexpr std::uint32_t kOwnNewsBonus = 10;
constexpr std::uint8_t kOfferTextAction = 20;
constexpr std::uint8_t kAcceptAction = 12;
constexpr std::uint8_t kLoudNewsPriority = 15;
constexpr std::int32_t kLoudNewsSound = 2;

bool OptionOn(std::uint32_t word, std::uint32_t bit) { return (word & bit) != 0; }

// The posting schedule of a template for the local region: whether today's call raises the item
// and whether it allows the pop-up.
struct Raise {
    bool item = false;
    bool popup = false;
};

// Tests one schedule kind and changes nothing; ApplySchedule records the outcome. `last` and
// `today` are day numbers, and a kind without a case here is refused.
bool ScheduleAllows(std::uint8_t kind, std::uint32_t value, std::uint32_t last, std::uint32_t skipped,
                    std::uint32_t today) {
    const GameDate date(today);
    // Once ApplySchedule has stored today as the last date, this is false for the rest of the day,
    // which holds the calendar kinds to one raise a day.
    const bool newDay = last < today;
    const bool onDayOfMonth = newDay && date.day == value;
    switch (kind) {
    case 0: return true;
    case 2:
    // More than `value` days must have passed: with value 3 and a last raise on day 100, day 103
    // is refused (103 < 103) and day 104 raises.
    case 4: return value + last < today;
    case 10: return newDay;
    case 11: return newDay && (today & 1) != 0;
    case 12: return newDay && (today & 1) == 0;
    // Days run through a cycle numbered 1 to 7: day 4 gives 6 % 7 + 1 = 7 and day 5 gives 7 % 7 +
    // 1 = 1. A value outside 1 to 7 matches no day.
    case 20: return newDay && (today + 2) % 7 + 1 == value;
    case 30: return onDayOfMonth;
    case 31: return onDayOfMonth && (date.month & 1) != 0;
    case 32: return onDayOfMonth && (date.month & 1) == 0;
    case 40: return onDayOfMonth && date.month % 3 == 0;
    // Counts refused calls, not days. With value 2, three calls are refused while the count goes
    // from 0 to 3, and the fourth finds 3 > 2 and raises.
    case 50: return skipped > value;
    default: return false;
    }
}

// The test and the update share one hold of the news lock, so two threads cannot both pass the
// same day's test. A call changes the template either way, so call it once for each posting.
Raise ApplySchedule(NewsTemplate& newsTemplate, std::uint32_t today) {
    std::lock_guard<std::recursive_mutex> guard(TheWorld().Lock(WorldLock::News));
    if (ScheduleAllows(newsTemplate.scheduleKind, newsTemplate.scheduleValue, newsTemplate.lastRaisedDate,
                       newsTemplate.skipCount, today)) {
        newsTemplate.lastRaisedDate = today;
        newsTemplate.skipCount = 0;
        return {true, true};
    }
    ++newsTemplate.skipCount;
    // A refused call of kind 4 still lets the pop-up through; the other kinds show nothing when
    // refused.
    return {false, newsTemplate.scheduleKind == 4};
}

NewsTemplate* FindTemplate(std::uint32_t templateId) { return TheWorld().NewsTemplateById(templateId); }

// Remembers where the latest news for the local region happened: the first location or unit
// parameter decides.
void NoteLastNewsHex(const NewsTemplate& newsTemplate, bool forLocal, const std::uint32_t (&params)[4]) {
    World& world = TheWorld();
    for (int n = 0; n < 4; ++n) {
        const std::uint8_t kind = newsTemplate.paramKinds[n];
        if (kind == kParamLocation) {
            // A location parameter ends the search even when the recipient is not the local
            // region; the remembered hex then stays as it was.
            if (forLocal) world.simulation.lastNewsHex = params[n];
            return;
        }
        if (kind == kParamUnit) {
            const Unit* unit = world.FindUnitById(params[n]);
            // For a unit the owner decides, not the recipient, so `forLocal` plays no part here. A
            // unit that is not found also ends the search and leaves the old hex.
            if (unit && std::int32_t(unit->ownerSlot) == world.simulation.localSlot)
                world.simulation.lastNewsHex = HexCoord(std::uint16_t(unit->x), std::uint16_t(unit->y)).Packed();
            return;
        }
    }
}

// The machine that a received item comes from runs its sender: the sender's human player, or the
// host for a region no human player leads. 0 is this machine.
bool SentFromSendersMachine(std::uint8_t senderSlot, std::uint32_t transportSender) {
    if (transportSender == 0) return true;
    NetStage& stage = TheNetStage();
    const std::uint32_t leader = stage.RegionLeader(senderSlot);
    return leader != 0 ? transportSender == leader : stage.IsHostPlayer(transportSender);
}

// An offer that the local region may take without asking: from a region on its auto-accept list,
// made here or sent by the machine that runs the proposer, and naming the proposer and the local
// region as the two sides.
bool IsAutoAcceptableOffer(const NewsItem& item, const NewsTemplate& newsTemplate, const Region& local,
                           std::uint32_t transportSender) {
    // The tests that need only the item, its template and the region come first, so the log line
    // below is written just for mail that already looks like an offer from a listed region.
    if (!AutoAcceptsOffersFrom(local, item.sender) || newsTemplate.textAction != kOfferTextAction ||
        newsTemplate.actionKinds[0] != kAcceptAction || !item.attachedText)
        return false;
    // The sender slot is a field of the item itself, so it is checked against the machine that
    // delivered the item before the offer is acted on.
    if (!SentFromSendersMachine(item.sender, transportSender)) {
        LogLine("Offer e-mail from region slot %u not accepted automatically: sent by player %08X", item.sender,
                transportSender);
        return false;
    }
    OfferText offer;
    if (!ParseOfferText(StrGet(item.attachedText), offer)) return false;
    // A text that names other sides makes the item ordinary mail: AddToInbox then goes on and
    // files it.
    return offer.proposerSlot == item.sender && offer.receiverSlot == local.slotIndex;
}

}  // namespace

// ---- The marker grid ----

std::uint8_t* NewsMarkerGrid() {
    // The grid is made at first use, one zeroed byte for each hex. The result is null while the
    // map has no hexes or when the allocation fails, so a caller must test it. The block comes
    // from calloc and has to be released with free.
    World& world = TheWorld();
    if (!world.newsHexMarkers && world.HexCount() > 0)
        world.newsHexMarkers = static_cast<std::uint8_t*>(std::calloc(std::size_t(world.HexCount()), 1));
    return world.newsHexMarkers;
}

void MarkNewsHex(std::uint32_t packed, std::uint8_t marker) {
    World& world = TheWorld();
    std::uint8_t* grid = NewsMarkerGrid();
    const HexMapShape map = HexMapShape::Of(world.mapHeader);
    HexCoord at = HexCoord::FromPacked(packed);
    if (!grid || !WrapHexArgument(map, at)) return;  // a row off the map marks nothing
    const std::int64_t index = map.IndexOf(at);
    if (index >= world.HexCount()) return;
    // The low four bits hold marker + 1, so that 0 can mean no marker; the high four bits are
    // kept. Marker 2 on a byte of 0x50 gives 0x53.
    grid[index] = std::uint8_t((grid[index] & 0xF0) | ((marker + 1) & 0x0F));
}

// ---- Posting ----

void Region::PostNews(std::uint8_t subjectSlot, std::uint32_t templateId, const char* text, std::uint32_t p1,
                      std::uint32_t p2, std::uint32_t p3, std::uint32_t p4, std::uint8_t extra,
                      std::uint32_t allowNonLocal, std::uint32_t eventId, std::uint32_t allowDuringSetup) {
    NewsTemplate* newsTemplate = FindTemplate(templateId);
    if (!newsTemplate || newsTemplate->category == 0) return;
    World& world = TheWorld();
    const bool isLocal = this == world.localRegion;
    // A region other than the local one gets its news from the machine that runs it, so other
    // machines stop here.
    if (!isLocal && (regionType == kRegionEmpty || !RegionRunsHere(slotIndex))) return;
    if (GameLaunching() && !allowDuringSetup) return;
    // With `allowNonLocal` 0, which is what PostNewsToAll passes, a recipient other than the local
    // region is dropped at this point.
    if (!isLocal && !allowNonLocal) return;

    const std::uint32_t params[4] = {p1, p2, p3, p4};
    // This comes before the schedule, so a posting that the schedule then refuses still moves the
    // last news hex.
    NoteLastNewsHex(*newsTemplate, isLocal, params);
    std::uint32_t bonus = subjectSlot == slotIndex ? kOwnNewsBonus : 0;
    // The template's last date and skip count serve the local region alone. Another region's
    // posting leaves them untouched: its item passes without a schedule and it gets no pop-up.
    const Raise raise = isLocal ? ApplySchedule(*newsTemplate, world.simulation.currentDate) : Raise{true, false};

    const Options& options = TheOptions();
    if (raise.item && newsTemplate->title && (newsTemplate->flags & NewsTemplate::inboxFlags)) {
        std::uint32_t itemBonus = bonus;
        bool pause = newsTemplate->PausesWhenRaised() && OptionOn(options.miscFlags, Options::MiscFlag::bpauseonevent);
        // An objective replaces the general pause setting with its own option and loses the bonus
        // for news about oneself.
        if (newsTemplate->flags & NewsTemplate::objectiveFlag) {
            pause = OptionOn(options.miscFlags, Options::MiscFlag::bpauseonobjective);
            itemBonus = 0;
        }
        // Categories above 2 go out in the recipient's own name, lower ones from slot 0.
        // CreateNewsItem fills in a reporting person only in the first case.
        const std::uint32_t sender = newsTemplate->category > 2 ? slotIndex : 0;
        bool make = true;
        if (newsTemplate->IsEmail()) {
            itemBonus = 0;
            // E-mail is measured by its bare priority against showlevels[1]. News adds the bonus
            // and uses showlevels[0]: priority 5 about the region itself counts as 15 and passes a
            // level of 15. Objectives and briefings that are not e-mail skip both tests.
            make = std::int32_t(newsTemplate->priority) >= options.showlevels[1];
        } else if (newsTemplate->IsNews() && !newsTemplate->IsObjectiveOrBriefing()) {
            make = std::int32_t(newsTemplate->priority + itemBonus) >= options.showlevels[0];
        }
        // An item that stops the game is made even if its priority fell short, so the player finds
        // the cause of the pause in the inbox.
        if (pause && isLocal) {
            TheNewsServices().PauseGame();
            make = true;
        }
        if (make) CreateNewsItem(1, templateId, sender, text, p1, p2, p3, p4, itemBonus, extra, eventId);
    }
    // The pop-up is decided apart from the item: it may appear when no item was made, as with a
    // refused kind 4 or a priority below the threshold.
    if (raise.popup && newsTemplate->shortFormat && (newsTemplate->flags & NewsTemplate::popupFlag)) {
        const bool noBonus = newsTemplate->IsEmail() || (newsTemplate->flags & NewsTemplate::objectiveFlag);
        QueueNewsPopup(templateId, p1, p2, p3, p4, noBonus ? 0 : bonus);
    }
}

void Region::PostNewsToAll(std::uint32_t templateSelf, std::uint32_t templateAllied, std::uint32_t templateOther,
                           std::uint32_t templateAtWar, std::uint32_t p1, std::uint32_t p2, std::uint32_t p3,
                           std::uint32_t p4, std::uint32_t eventId, std::uint32_t allowDuringSetup) {
    World& world = TheWorld();
    // Slot 0 is left out, and the second bound keeps the loop inside the slot range even if the
    // region count is larger.
    for (std::int32_t slot = 1; slot <= world.simulation.regionCount && slot < kRegionSlots; ++slot) {
        Region* recipient = world.RegionAtSlot(slot);
        if (!recipient || !recipient->IsLive()) continue;
        std::uint32_t templateId = templateOther;
        // The order settles overlaps: the region itself comes first, and a region in both the
        // allied and the at-war set gets the allied template.
        if (recipient == this) templateId = templateSelf;
        else if (confirmedState.alliedSet.Has(slot)) templateId = templateAllied;
        else if (confirmedState.atWarSet.Has(slot)) templateId = templateAtWar;
        if (templateId == 0) continue;
        // The call goes through the service table instead of straight to the recipient, so a
        // replaced table sees each single posting. This region is the subject, so only its own
        // copy can earn the bonus.
        TheNewsServices().PostNews(*recipient, slotIndex, templateId, nullptr, p1, p2, p3, p4, 0, 0, eventId,
                                   allowDuringSetup);
    }
}

void Region::CreateNewsItem(std::uint32_t checkLocal, std::uint32_t templateId, std::uint32_t sender,
                            const char* text, std::uint32_t p1, std::uint32_t p2, std::uint32_t p3, std::uint32_t p4,
                            std::uint32_t bonus, std::uint8_t extra, std::uint32_t eventId) {
    World& world = TheWorld();
    if (checkLocal && this != world.localRegion && (regionType == kRegionEmpty || !RegionRunsHere(slotIndex)))
        return;
    const Simulation& sim = world.simulation;
    // No item is made before the first day has elapsed, even for a caller that passes `checkLocal`
    // 0.
    if (sim.daysElapsed == 0) return;
    const NewsTemplate* newsTemplate = FindTemplate(templateId);
    if (!newsTemplate || newsTemplate->category == 0) return;

    // This item is a pattern: Deliver files duplicates of it or sends it on, and the pattern is
    // destroyed at the end of this method.
    NewsItem* item = NewRecord<NewsItem>();
    item->Init();
    item->templateId = templateId;
    item->minute = sim.minute;
    item->date = sim.currentDate;
    item->recipients[slotIndex / 32] |= 1u << (slotIndex % 32);
    item->sender = std::uint8_t(sender);
    // The seats are read from this region's own cabinet, so a person is filled in only when the
    // region is the sender too.
    if (sender == slotIndex && newsTemplate->reporterSeat >= 2) {
        // Reporter seats 2 to 5 map to cabinet seats 0 to 3 and higher ones to seat 5: 4 gives 2,
        // while 9 would give 7 and becomes 5.
        const int seat = newsTemplate->reporterSeat - 2 <= 3 ? newsTemplate->reporterSeat - 2 : 5;
        item->reporterPerson = std::uint16_t(confirmedState.cabinetSeats[seat].postPerson);
    }
    item->reporterSeat = newsTemplate->reporterSeat;
    item->category = newsTemplate->category;
    item->priority = std::uint8_t(newsTemplate->priority + bonus);
    item->extra = extra;
    item->eventId = eventId;
    if (newsTemplate->IsEmail()) item->newsFlags = NewsItem::emailFlag;
    else if (newsTemplate->IsNews()) item->newsFlags = NewsItem::newsItemFlag;
    if (newsTemplate->IsObjectiveOrBriefing() || newsTemplate->mapMarker == 1) item->newsFlags |= NewsItem::keepFlag;
    item->attachedText = StrDup(text);
    item->params[0] = p1;
    item->params[1] = p2;
    item->params[2] = p3;
    item->params[3] = p4;
    item->newsFlags |= NewsItem::readFlag;
    item->Deliver();
    NewsItem::Destroy(item);
}

// ---- Delivery ----

void NewsItem::Deliver() {
    World& world = TheWorld();
    const Simulation& sim = world.simulation;
    // The item is stamped again with the moment of delivery, and the read flag is cleared with
    // three other bits before copying, so the copies start unread.
    minute = sim.minute;
    date = sim.currentDate;
    newsFlags &= ~(0x04u | 0x08u | 0x10u | readFlag);
    const NewsTemplate* newsTemplate = Template();
    const Options& options = TheOptions();
    NewsServices& services = TheNewsServices();
    for (std::int32_t r = 1; r <= sim.regionCount && r < kRegionSlots; ++r) {
        const std::uint32_t bit = 1u << (r % 32);
        // The two recipient masks are merged, so a slot set in both still gets one copy.
        if (!((recipients[r / 32] | recipients2[r / 32]) & bit)) continue;
        Region* region = world.RegionAtSlot(r);
        if (!region || !region->IsLive()) continue;
        if (!RegionRunsHere(std::uint8_t(r))) {
            const std::uint32_t index = region->playerSlotIndex;
            // The index is checked before it is used on the player slots; a bad one costs this
            // recipient its item and the loop goes on with the others.
            if (index >= std::uint32_t(kPlayerSlots)) {
                LogLine("News item %u for region slot %d not sent: player slot %u out of range", templateId, r, index);
                continue;
            }
            // A region no human player leads runs on the host.
            bool human;
            std::uint32_t playerId;
            {
                std::lock_guard<std::recursive_mutex> guard(TheNetStage().slotLock);  // a player may leave meanwhile
                human = index != 0 && world.playerSlots[index].slotState == PlayerSlot::kSlotHuman;
                playerId = world.playerSlots[index].playerId;
            }
            // State and id were read together under the slot lock, and sending happens after its
            // release. Id 0 makes SendItem address the host.
            services.SendItem(*this, std::uint8_t(r), human ? playerId : 0);
            continue;
        }
        // Each recipient run here needs its own copy, because AddToInbox either links the object
        // into that inbox or destroys it. The recipient is set first, since composing the text
        // reads it.
        NewsItem* copy = Duplicate();
        copy->recipient = std::uint8_t(r);
        if (!copy->AddToInbox(std::uint8_t(r))) continue;  // taken as an accepted offer, not kept
        if (r == sim.localSlot && newsTemplate && newsTemplate->category != 0) {
            if (newsTemplate->flags & NewsTemplate::objectiveFlag) {
                // The interface keeps the address it is given, so it gets the filed copy and not
                // this item, which CreateNewsItem destroys after delivery.
                services.ShowObjective(*copy);
                region->objectiveEventId = eventId;
            }
            if (newsTemplate->flags & NewsTemplate::briefingFlag) services.ShowBriefing(*copy);
            if (!newsTemplate->IsObjectiveOrBriefing() && newsTemplate->PausesWhenRaised() &&
                OptionOn(options.miscFlags, Options::MiscFlag::bpauseonevent))
                services.ShowPauseItem(*copy);
            RequestScreenRefresh();
        }
    }
}

// Takes over the item. On true it is linked into the inbox of `slot`; on false it has been
// destroyed and the caller must not touch it again.
bool NewsItem::AddToInbox(std::uint8_t slot, std::uint32_t transportSender) {
    World& world = TheWorld();
    const NewsTemplate* newsTemplate = Template();
    const Options& options = TheOptions();
    NewsServices& services = TheNewsServices();
    std::int32_t sound = 0;
    bool markers = slot == world.simulation.localSlot;
    if (newsTemplate) {
        // A title already on the item is kept; only a missing one is copied from the template.
        if (!title) title = StrDup(StrGet(newsTemplate->title));
        ComposeText();
        sound = newsTemplate->soundNumber;
    }
    if (slot != world.simulation.localSlot) {
        // A hidden item is still filed, but flagged as removed and without sound or markers,
        // unless the template asks to keep it.
        sound = 0;
    } else if (newsTemplate && newsTemplate->IsHidden() &&
               !(newsTemplate->optionFlags & NewsTemplate::keepHiddenItemsFlag)) {
        newsFlags |= removedFlag;
        sound = 0;
        markers = false;
    } else if (newsFlags & emailFlag) {
        if (sound == 0) sound = options.mailsoundnum;
        Region* local = world.localRegion;
        if (newsTemplate && local && IsAutoAcceptableOffer(*this, *newsTemplate, *local, transportSender)) {
            const char* offer = StrGet(attachedText);
            // The item is used up whether or not the offer is taken: a refusal also ends in
            // Destroy and leaves no mail. Destroy has to come last because `offer` is the item's
            // attached text.
            if (services.WouldAcceptOffer(*local, offer)) services.AcceptOffer(*local, sender, offer);
            Destroy(this);
            return false;
        }
        if (OptionOn(options.interfaceFlags, Options::InterfaceFlag::sidescreens)) RequestScreenRefresh();
    } else {
        std::uint32_t a = 0;
        std::uint32_t b = 0;
        GetRegionParams(a, b);
        const std::uint32_t local = std::uint32_t(world.simulation.localSlot);
        // News that names the local region as either of its regions refreshes the screen, and
        // above priority 15 it gets the loud sound: 16 does, 15 does not.
        if (a == local || b == local) {
            RequestScreenRefresh();
            if (priority > kLoudNewsPriority) sound = kLoudNewsSound;
        }
    }
    {
        // Filing, recounting and marking share one hold of the news lock, so another thread that
        // takes this lock finds the inbox and the mail count in step.
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::News));
        world.regionNews[slot].PushFront(this);
        if (slot == world.simulation.localSlot) {
            services.RecountMail();
            if (markers && newsTemplate && !newsTemplate->IsHidden() && newsTemplate->IsEmailOrNews() &&
                (std::int32_t(priority) >= options.showlevels[0] || newsTemplate->IsObjectiveOrBriefing())) {
                for (int n = 0; n < 4; ++n) {
                    const std::uint32_t location = GetLocation(n);
                    if (location == 0) continue;
                    // The option suppresses the floating sprite alone; the marker grid is written
                    // in both cases. A location of 0 means none and was skipped above.
                    if (!OptionOn(options.miscFlags, Options::MiscFlag::bomneffectoff)) services.MarkHexOnMap(location);
                    MarkNewsHex(location, newsTemplate->mapMarker);
                }
            }
        }
    }
    // The sound is chosen above but played here, after the news lock is released. The general mute
    // silences both sorts; otherwise e-mail and news follow their own mutes.
    if (sound != 0) {
        const std::uint32_t panel = options.panelFlags;
        const bool muted = OptionOn(panel, Options::PanelFlag::bsoundmutestatus) ||
                           ((newsFlags & emailFlag) ? OptionOn(panel, Options::PanelFlag::bsoundmuteemail)
                                                    : OptionOn(panel, Options::PanelFlag::bsoundmutenews));
        if (!muted) services.PlaySound(sound);
    }
    return true;
}

}  // namespace vt
