// News items and news templates. An item is one piece of news, e-mail, objective, briefing or
// pop-up in one region's inbox; its 176 bytes travel as the head of the news system message and
// are stored in game images, so the layout is fixed. A template (sections NEWSITEMS and
// NEWSITEMSTEXT) is stored whole in game images as 156 bytes. Both own their text strings and are
// released explicitly, so that the records stay plain bytes that can be copied as images.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "world/containers.h"
#include "world/record_heap.h"

namespace vt {

inline constexpr std::uint32_t kNewsTemplateCount = 4000;  // ids 1..3,999; entry 0 stays empty

struct NewsTemplate;

struct NewsItem : ListNode {
    // next runs toward the tail (older items), prev toward the head (newer ones).
    std::uint32_t templateId;
    std::uint32_t reserved16[2];  // copied with the item, not read by the news code
    std::uint32_t date;           // day number of delivery
    std::uint32_t minute;         // minute counter at delivery
    std::uint8_t reporterSeat;
    std::uint8_t category;
    std::uint8_t reserved34;      // copied, not read
    std::uint8_t free35;
    std::uint32_t recipients[8];  // 256-bit set of region slots
    std::uint32_t recipients2[8]; // delivery uses the union of both sets
    std::uint32_t locations[4];   // packed hexes, valid with locationsFlag
    std::uint8_t free116[12];
    StrRef shortText;             // the composed one-line text
    std::uint16_t reserved132;    // copied, not read
    std::uint16_t reporterPerson; // Person index of the reporting cabinet member, 0 none
    std::uint8_t recipient;       // slot of the inbox that holds this copy
    std::uint8_t sender;          // slot of the sending region, 0 none
    std::uint8_t priority;
    std::uint8_t extra;
    std::uint32_t params[4];      // integers, float bits or packed hexes by the template's kinds
    StrRef title;
    StrRef bodyText;
    StrRef attachedText;          // e.g. an offer in its text form
    std::uint32_t newsFlags;
    std::uint32_t eventId;        // scenario event that raised the item, 0 none

    // newsFlags bits.
    static constexpr std::uint32_t emailFlag = 0x1;
    static constexpr std::uint32_t newsItemFlag = 0x2;
    static constexpr std::uint32_t readFlag = 0x20;
    static constexpr std::uint32_t popupCopyFlag = 0x40;
    static constexpr std::uint32_t keepFlag = 0x80;        // never pruned by age
    static constexpr std::uint32_t locationsFlag = 0x100;  // locations valid
    static constexpr std::uint32_t removedFlag = 0x200;    // pruned at the next upkeep; never saved
    static constexpr std::uint32_t answeredFlag = 0x400;
    static constexpr std::uint32_t noHelpHighlightFlag = 0x800;

    // Frees the four text strings (references nulled); the item stays allocated.
    void FreeTexts();
    // Frees an unlinked item with its four texts.
    static void Destroy(NewsItem* item);

    // Makes a fresh record an item: the links and the four locations cleared, everything else as
    // allocated (zero).
    void Init();
    // Makes a fresh record an item sent by the region of `senderSlot`: as Init, then unread
    // e-mail (flags 0x21), no template and no reporting person.
    void InitFromSender(std::uint8_t senderSlot);
    // Copies every field of `other` but the table word, links and text references included: a
    // shallow copy, so the caller replaces whatever must not be shared.
    void Assign(const NewsItem& other);
    // A new unlinked item with every field and its own copies of the four texts.
    NewsItem* Duplicate() const;
    // The item's template, or null.
    const NewsTemplate* Template() const;

    // Composes the item and puts it at the head of the inbox of region slot `slot`, which then
    // owns it. False when the item was not kept (an offer accepted automatically): it has been
    // destroyed and the caller must not touch it again.
    // `transportSender` is the network player id that sent a received item, 0 for one made here.
    bool AddToInbox(std::uint8_t slot, std::uint32_t transportSender = 0);
    // Delivers a copy to every recipient: into the inboxes of the regions this machine runs, and
    // to the machines of the other human players. The item itself stays the caller's.
    void Deliver();
    // Turns the template and the parameters into the item's texts and locations (under the news
    // lock; unit lookups nest the unit-list lock inside it).
    void ComposeText();

    // The n-th map location of the item (packed hex), or 0.
    std::uint32_t GetLocation(int n) const;
    // The first two distinct region parameters: 0, 1 or 2 found.
    int GetRegionParams(std::uint32_t& a, std::uint32_t& b) const;
    // The text the mail reader shows for body variant 0..3.
    const char* GetBodyText(int variant) const;
};

static_assert(sizeof(NewsItem) == 176);
static_assert(std::is_trivially_copyable_v<NewsItem>);
// List records derive from ListNode, so they are not standard-layout and offsetof on them is only
// conditionally supported; g++ supports it, and the checks guard the layout.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(NewsItem, next) == 4);
static_assert(offsetof(NewsItem, prev) == 8);
static_assert(offsetof(NewsItem, templateId) == 12);
static_assert(offsetof(NewsItem, reserved16) == 16);
static_assert(offsetof(NewsItem, date) == 24);
static_assert(offsetof(NewsItem, minute) == 28);
static_assert(offsetof(NewsItem, reporterSeat) == 32);
static_assert(offsetof(NewsItem, category) == 33);
static_assert(offsetof(NewsItem, reserved34) == 34);
static_assert(offsetof(NewsItem, recipients) == 36);
static_assert(offsetof(NewsItem, recipients2) == 68);
static_assert(offsetof(NewsItem, locations) == 100);
static_assert(offsetof(NewsItem, free116) == 116);
static_assert(offsetof(NewsItem, shortText) == 128);
static_assert(offsetof(NewsItem, reserved132) == 132);
static_assert(offsetof(NewsItem, reporterPerson) == 134);
static_assert(offsetof(NewsItem, recipient) == 136);
static_assert(offsetof(NewsItem, sender) == 137);
static_assert(offsetof(NewsItem, priority) == 138);
static_assert(offsetof(NewsItem, extra) == 139);
static_assert(offsetof(NewsItem, params) == 140);
static_assert(offsetof(NewsItem, title) == 156);
static_assert(offsetof(NewsItem, bodyText) == 160);
static_assert(offsetof(NewsItem, attachedText) == 164);
static_assert(offsetof(NewsItem, newsFlags) == 168);
static_assert(offsetof(NewsItem, eventId) == 172);
#pragma GCC diagnostic pop

// Empties an inbox, freeing every item with its texts.
void ClearNewsInbox(IntrusiveList<NewsItem>& inbox);
// Unlinks the iterator's current item, steps the iterator back to the item before it and destroys
// the item. The caller holds the news lock.
void RemoveNewsItemAt(IntrusiveList<NewsItem>::Iterator& at);

// The news marker grid (one byte per hex, allocated at its first use), and the marker of a located
// item written into the low four bits of its hex (x wraps; a row off the map marks nothing).
std::uint8_t* NewsMarkerGrid();
void MarkNewsHex(std::uint32_t packedHex, std::uint8_t mapMarker);
// Rebuilds the grid from the local region's inbox.
void RebuildNewsHexMarkers();

class World;
// The size of the table that a value of parameter kind `kind` indexes, or -1 for a kind whose value
// is no table index (a list, a number, a region slot or a unit id are read with their own bounds).
// Received items are refused and composed texts left empty outside these bounds.
std::int64_t IndexedTableSize(const World& world, std::uint8_t kind);
inline constexpr std::int64_t kSphereLevels = 5;

struct NewsTemplate {
    std::uint16_t id;             // 1..3,999
    std::uint16_t auxWord1;       // not read by the news code
    std::uint8_t flags;           // 0x01 e-mail, 0x02 news, 0x04 pop-up, 0x08 objective, 0x10 briefing
    std::uint8_t reporterSeat;    // 0..1 none; 2..5 seat 0..3; 6 and above seat 5
    std::uint8_t category;        // 0 switched off; above 2 the region's own government reports
    std::uint8_t priority;
    std::uint8_t mapMarker;       // the hex marker byte is mapMarker + 1
    std::uint8_t scheduleKind;
    std::uint8_t scheduleValue;
    std::uint8_t textAction;      // what is appended to the body text
    std::uint8_t actionKinds[4];  // the responses an e-mail offers
    std::uint8_t paramKinds[4];
    std::uint16_t auxWord2;       // not read by the news code
    std::uint16_t auxWord3;       // not read by the news code
    std::uint16_t soundNumber;    // 0 none
    std::uint16_t actionCode;     // argument of the response actions
    float auxValues[4];           // not read by the news code
    std::uint32_t auxWord4;       // not read by the news code
    std::uint32_t reserved48;     // keeps the texts at 52, where image loading clears them
    StrRef title;
    StrRef shortFormat;           // up to 63 characters
    StrRef bodyFormats[3];        // three variants, up to 4,095 characters
    StrRef labels[4];
    std::uint32_t optionFlags;
    std::uint32_t lastRaisedDate; // run time: last raise for the local region
    std::uint32_t skipCount;      // run time: raises suppressed since then
    std::int32_t auxInts[4];
    std::uint8_t free116[40];

    // flags bits.
    static constexpr std::uint8_t emailFlag = 0x01;
    static constexpr std::uint8_t newsFlag = 0x02;
    static constexpr std::uint8_t popupFlag = 0x04;
    static constexpr std::uint8_t objectiveFlag = 0x08;
    static constexpr std::uint8_t briefingFlag = 0x10;
    static constexpr std::uint8_t inboxFlags = 0x1B;

    bool IsEmail() const { return flags & emailFlag; }
    bool IsNews() const { return flags & newsFlag; }
    bool IsEmailOrNews() const { return flags & (emailFlag | newsFlag); }
    bool IsObjectiveOrBriefing() const { return flags & (objectiveFlag | briefingFlag); }
    // Pause when raised: the data's bit, flipped by the player's toggle.
    bool PausesWhenRaised() const {
        return ((optionFlags & pauseWhenRaisedFlag) != 0) != ((optionFlags & pauseToggleFlag) != 0);
    }
    bool IsHidden() const { return optionFlags & hiddenFlag; }

    // optionFlags bits.
    static constexpr std::uint32_t pauseWhenRaisedFlag = 0x1;
    static constexpr std::uint32_t pauseToggleFlag = 0x2;      // the player's toggle of 0x1
    static constexpr std::uint32_t keepHiddenItemsFlag = 0x4;
    static constexpr std::uint32_t hiddenFlag = 0x8;           // hidden by the player

    // Frees the nine text strings (references nulled); the template stays allocated.
    void FreeTexts();
    // Frees a template with its texts.
    static void Destroy(NewsTemplate* newsTemplate);
};

static_assert(sizeof(NewsTemplate) == 156);
static_assert(std::is_trivially_copyable_v<NewsTemplate>);
static_assert(offsetof(NewsTemplate, id) == 0);
static_assert(offsetof(NewsTemplate, auxWord1) == 2);
static_assert(offsetof(NewsTemplate, flags) == 4);
static_assert(offsetof(NewsTemplate, reporterSeat) == 5);
static_assert(offsetof(NewsTemplate, category) == 6);
static_assert(offsetof(NewsTemplate, priority) == 7);
static_assert(offsetof(NewsTemplate, mapMarker) == 8);
static_assert(offsetof(NewsTemplate, scheduleKind) == 9);
static_assert(offsetof(NewsTemplate, scheduleValue) == 10);
static_assert(offsetof(NewsTemplate, textAction) == 11);
static_assert(offsetof(NewsTemplate, actionKinds) == 12);
static_assert(offsetof(NewsTemplate, paramKinds) == 16);
static_assert(offsetof(NewsTemplate, auxWord2) == 20);
static_assert(offsetof(NewsTemplate, auxWord3) == 22);
static_assert(offsetof(NewsTemplate, soundNumber) == 24);
static_assert(offsetof(NewsTemplate, actionCode) == 26);
static_assert(offsetof(NewsTemplate, auxValues) == 28);
static_assert(offsetof(NewsTemplate, auxWord4) == 44);
static_assert(offsetof(NewsTemplate, reserved48) == 48);
static_assert(offsetof(NewsTemplate, title) == 52);
static_assert(offsetof(NewsTemplate, shortFormat) == 56);
static_assert(offsetof(NewsTemplate, bodyFormats) == 60);
static_assert(offsetof(NewsTemplate, labels) == 72);
static_assert(offsetof(NewsTemplate, optionFlags) == 88);
static_assert(offsetof(NewsTemplate, lastRaisedDate) == 92);
static_assert(offsetof(NewsTemplate, skipCount) == 96);
static_assert(offsetof(NewsTemplate, auxInts) == 100);
static_assert(offsetof(NewsTemplate, free116) == 116);

}  // namespace vt
