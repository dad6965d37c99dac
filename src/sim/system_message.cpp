/*
 * Queues, sends and runs system messages on this machine. Post marks a message as local, sends it
 * to peers when asked and appends it to the World's queue; ProcessSystemMessageQueue later
 * detaches that queue and hands each message to Execute, which picks a handler by code. Handlers
 * judge the origin by the transport sender, where 0 means this machine, and use the record's own
 * senderSlot only for logging. News items are packed into one block with text offsets and
 * validated before they are rebuilt. Lobby choices are gathered in the World behind an open flag
 * and an arrival mask.
 */
#include "sim/system_message.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <iterator>
#include <mutex>
#include <vector>

#include "platform/log.h"
#include "platform/result_codes.h"
#include "regions/news.h"
#include "regions/region.h"
#include "screens/interface_state.h"
#include "shell/player_slot.h"
#include "shell/window_messages.h"
#include "sim/chat.h"
#include "sim/transport.h"
#include "world/data_identity.h"
#include "world/data_tables.h"
#include "world/localized_text.h"
#include "world/person.h"
#include "world/tech.h"
#include "world/world.h"
#include "units/unit_class.h"

namespace vt {

namespace {

constexpr int kIncompleteDataIdentityPhrase = 37;
constexpr std::uint8_t kLowestGovernmentType = 1;
constexpr std::uint8_t kHighestGovernmentType = 7;

// ---- The sender of a queued message ----

// The player slot of the machine that sent a message: this machine's own for one it queued
// itself, else the slot its transport sender holds; -1 for a sender without a slot (the host
// before it took one).
int SenderPlayerSlot(const World& world, const SystemMessage& message) {
    const std::uint32_t sender = message.TransportSender();
    // Post stamps 0 on what this machine queues, so the answer is the local slot and no table
    // search is needed. A local slot of kPlayerSlots or more means this machine holds none.
    if (sender == 0) {
        const std::uint32_t local = TheNetStage().localSlot;
        return local < std::uint32_t(kPlayerSlots) ? int(local) : -1;
    }
    // Tested before the search, since a table entry that also holds kNoPlayerId would otherwise
    // match and pass for the sender.
    if (sender == kNoPlayerId) return -1;
    std::lock_guard<std::recursive_mutex> guard(TheNetStage().slotLock);  // the session may change the table
    for (int slot = 0; slot < kPlayerSlots; ++slot)
        if (world.playerSlots[slot].playerId == sender) return slot;
    return -1;
}

// The region slot that player slot `player` (0..31) leads.
std::uint8_t RegionSlotOfPlayer(const World& world, int player) {
    std::lock_guard<std::recursive_mutex> guard(TheNetStage().slotLock);  // the session may change the table
    // Indexes the table unchecked: callers must first rule out the -1 that SenderPlayerSlot can
    // return.
    return world.playerSlots[player].regionSlot;
}

// The lobby's messages speak for the host: believed only from the host's transport id, or when
// this machine is the host and queued them itself.
bool SentByHost(const SystemMessage& message) {
    const NetStage& stage = TheNetStage();
    const std::uint32_t sender = message.TransportSender();
    // On a machine that is not the host, even a message it queued itself is refused here.
    if (sender == 0) return stage.isHost != 0;
    return stage.IsHostPlayer(sender);
}

void RefreshScreens() { RequestScreenRefresh(); }

// ---- The codes ----

void ExecuteDataIdentity(const SystemMessage& message, std::uint32_t mode) {
    // In any other mode the record is dropped without a log line or a notice.
    if (mode != kGameUiRunning) return;
    if (message.payload && message.payloadSize == sizeof(DataIdentity)) {
        // Copied into a local record because the payload is a plain byte block; the exact size
        // test above keeps the copy inside it.
        DataIdentity record;
        std::memcpy(&record, message.payload.get(), sizeof record);
        TheWorld().CheckDataIdentity(&record);
        return;
    }
    LogLine("Data identity of %u bytes from region slot %u not compared", message.payloadSize, message.senderSlot);
    const char* notice = LocalizedText("localphrases", kIncompleteDataIdentityPhrase);
    SendChatNotice(notice ? notice : "");
}

void ExecuteScenarioChosen(const SystemMessage& message, std::uint32_t mode) {
    if (!SentByHost(message)) {
        LogLine("Refused a scenario choice from player %08X, who is not the host", message.TransportSender());
        return;
    }
    World& world = TheWorld();
    // The host skips the load and only refreshes its screens; so does a machine that is not in the
    // menus.
    if (mode == kGameUiMenus && !TheNetStage().isHost) {
        // The host's settings stand whatever the scenario file says.
        std::uint8_t setup[kSetupBlockSize];
        // The setup block is saved before the load and put back whether or not the load succeeded,
        // so a failed load cannot leave a half-changed setup either. The flag below is raised only
        // after a successful load.
        std::memcpy(setup, world.gameSetup.Block(), sizeof setup);
        const std::int32_t result = TheSystemMessageServices().LoadLobbyScenario();
        std::memcpy(world.gameSetup.Block(), setup, sizeof setup);
        if (result >= 0) world.lobbySettings.flags |= LobbySettings::hostSettingsFlag;
    }
    RefreshScreens();
}

void ExecuteStartGame(const SystemMessage& message, std::uint32_t mode) {
    if (!SentByHost(message)) {
        LogLine("Refused a game start from player %08X, who is not the host", message.TransportSender());
        return;
    }
    // Outside the menus a start is ignored, so a repeated one cannot launch again over a running
    // game.
    if (mode == kGameUiMenus) TheSystemMessageServices().LaunchGame();
}

void ExecuteNewsItem(const SystemMessage& message, std::uint32_t mode) {
    if (mode != kGameUiRunning || !message.payload) return;
    // Null means the item was refused and the reason already logged. A non-null item has a
    // recipient region that this machine runs.
    NewsItem* item = UnpackNewsItem(message.payload.get(), message.payloadSize);
    if (!item) return;
    if (item->AddToInbox(item->recipient, message.TransportSender())) RefreshScreens();
}

// Acknowledged minutes are read by the simulation thread at the lockstep gate.
void ExecuteAckMinute(const SystemMessage& message) {
    World& world = TheWorld();
    const int player = SenderPlayerSlot(world, message);
    if (player < 0) {
        LogLine("Refused an acknowledged minute from player %08X, who holds no player slot", message.TransportSender());
        return;
    }
    const std::uint8_t regionSlot = RegionSlotOfPlayer(world, player);
    const Region* region = world.RegionAtSlot(regionSlot);
    // The link must hold both ways: if player slot 3 leads region slot 12, the region at 12 must
    // name player slot 3 as its own. Otherwise a player could acknowledge minutes while its region
    // belongs to another slot.
    if (!region || region->playerSlotIndex != std::uint32_t(player)) {
        LogLine("Refused an acknowledged minute of player slot %d: region slot %u is not its region", player,
                regionSlot);
        return;
    }
    // The simulation thread reads this field while the window thread writes it, hence the atomic
    // store on a plain integer. Release order makes what was written before it visible to a reader
    // that loads the value with acquire.
    std::atomic_ref<std::uint32_t>(world.playerSlots[player].ackMinute).store(message.value, std::memory_order_release);
}

// Why a lobby choice cannot be applied, or null when it can.
const char* LobbyChoiceFault(const LobbyChoice& choice, const Region& region) {
    if (choice.governmentType < kLowestGovernmentType || choice.governmentType > kHighestGovernmentType)
        return "government type outside 1..7";
    // Refuses infinities as well as NaN, either of which would spread through later arithmetic on
    // the region.
    if (!std::isfinite(choice.politicalPosition)) return "political position not a number";
    // The byte is bounded by the size of partyShares, so the last accepted value is one below the
    // entry count.
    if (choice.regionByte128 >= std::size(region.partyShares)) return "ruling party outside the party table";
    return nullptr;
}

void ApplyLobbyChoice(World& world, Region& region, const LobbyChoice& choice) {
    // Holding the step lock makes the four fields change together, so a simulation step under the
    // same lock cannot see half a choice.
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::SimulationStep));
    region.govtype = choice.governmentType;
    region.politic = choice.politicalPosition;
    region.rulingParty = choice.regionByte128;
    region.lobbyWord = choice.regionWord12;
}

// Takes one set of choices per player. The checks run from sender to region, open flag, earlier
// arrival, size and contents, and nothing is stored until all pass, so a refused message does not
// use up the player's single chance.
void ExecuteLobbyChoices(const SystemMessage& message, std::uint32_t mode) {
    World& world = TheWorld();
    const int player = SenderPlayerSlot(world, message);
    if (player < 0) {
        LogLine("Refused lobby choices from player %08X, who holds no player slot", message.TransportSender());
        return;
    }
    const std::uint8_t regionSlot = RegionSlotOfPlayer(world, player);
    Region* region = world.RegionAtSlot(regionSlot);
    // Region slot 0 counts as leading no region, even if RegionAtSlot returns something for it.
    if (regionSlot == 0 || !region) {
        LogLine("Refused lobby choices of player slot %d: it leads no region", player);
        return;
    }
    if (!world.lobbyChoicesOpen) {
        LogLine("Refused lobby choices of player slot %d: play has begun", player);
        return;
    }
    if (world.lobbyChoicesArrived & PlayerSlotBit(std::uint32_t(player))) {
        LogLine("Refused lobby choices of player slot %d: its choices arrived before", player);
        return;
    }
    if (!message.payload || message.payloadSize != sizeof(LobbyChoice)) {
        LogLine("Refused lobby choices of player slot %d: %u bytes instead of %zu", player, message.payloadSize,
                sizeof(LobbyChoice));
        return;
    }
    LobbyChoice choice;
    std::memcpy(&choice, message.payload.get(), sizeof choice);
    if (const char* fault = LobbyChoiceFault(choice, *region)) {
        LogLine("Refused lobby choices of player slot %d: %s", player, fault);
        return;
    }
    // The choices are filed by region slot but the arrival mask by player slot;
    // AllLobbyChoicesArrived reads the mask, so the two indexes must not be swapped.
    world.lobbyChoices[regionSlot] = choice;
    world.lobbyChoicesArrived |= PlayerSlotBit(std::uint32_t(player));
    // In a running game the choices take effect at once; in any other mode they are only stored.
    if (mode == kGameUiRunning) ApplyLobbyChoice(world, *region, choice);
    RefreshScreens();
}

// ---- Unpacking a news item ----

using TextField = StrRef NewsItem::*;

// Ties a text field to its name in log lines. Packing and unpacking walk the same table, so both
// agree on which fields hold offsets.
struct PackedText {
    TextField field;
    const char* name;
};

// The order of the texts behind the 176 bytes.
constexpr PackedText kPackedTexts[] = {
    {&NewsItem::title, "title"},
    {&NewsItem::bodyText, "picture name"},
    {&NewsItem::attachedText, "attached text"},
    {&NewsItem::shortText, "display text"},
};

// Measures the offset on a static probe, because offsetof needs a member's name and cannot take a
// pointer to member. Only the probe's addresses are used.
std::size_t FieldOffset(TextField field) {
    static const NewsItem probe{};
    return std::size_t(reinterpret_cast<const char*>(&(probe.*field)) - reinterpret_cast<const char*>(&probe));
}

// Goes through memcpy because the offset need not be aligned: the transport sender sits at byte 18
// of its record, which is not a multiple of four. Bytes are read in the machine's own order.
std::uint32_t ReadWord(const std::uint8_t* bytes, std::size_t offset) {
    std::uint32_t word;
    std::memcpy(&word, bytes + offset, sizeof word);
    return word;
}

void WriteWord(std::uint8_t* bytes, std::size_t offset, std::uint32_t word) {
    std::memcpy(bytes + offset, &word, sizeof word);
}

bool InMap(const World& world, std::uint32_t packed) {
    const HexCoord hex = HexCoord::FromPacked(packed);
    // With no map loaded no hex passes. The upper bounds are exclusive: on a map 100 wide, x 99
    // passes and x 100 does not.
    return world.HexCount() > 0 && hex.x < world.mapHeader.width && hex.y < world.mapHeader.height;
}

// Why a received item cannot enter an inbox here, or null when it can.
const char* NewsItemFault(const World& world, const NewsItem& item) {
    // Comes before the template lookup below, so that lookup gets only ids under
    // kNewsTemplateCount.
    if (item.templateId >= kNewsTemplateCount) return "template id 4000 or above";
    if (!RegionRunsHere(item.recipient)) return "recipient region not run by this machine";
    const std::int64_t persons = IndexedTableSize(world, 7);
    if (item.reporterPerson != 0 && item.reporterPerson >= persons) return "reporting person outside the people table";
    // A location of 0 stands for none and is not checked; the same goes for a reporter of 0 above.
    for (std::uint32_t location : item.locations)
        if (location != 0 && !InMap(world, location)) return "location outside the map";
    const NewsTemplate* newsTemplate = world.NewsTemplateById(item.templateId);
    // Without a template the kinds of the parameters are unknown, so there is no table to check
    // them against.
    if (!newsTemplate) return nullptr;
    for (int n = 0; n < 4; ++n) {
        const std::int64_t size = IndexedTableSize(world, newsTemplate->paramKinds[n]);
        // A negative size means the kind indexes no table and the parameter may hold any value.
        // With a size of 300, 299 passes and 300 is refused.
        if (size >= 0 && std::int64_t(item.params[n]) >= size) return "parameter outside the table it names";
    }
    return nullptr;
}

}  // namespace

// ---- The record ----

SystemMessage::SystemMessage(std::uint32_t messageCode)
    : kind(kSystemMessageKind), size(kSystemMessageSize), code(messageCode), minute(TheWorld().simulation.minute),
      senderSlot(0), toHost(0), reserved18{}, value(0), payloadSize(0), payload() {
    const std::uint32_t local = TheNetStage().localSlot;
    // Without a player slot of its own the machine leaves senderSlot at 0.
    if (local < std::uint32_t(kPlayerSlots)) {
        std::lock_guard<std::recursive_mutex> guard(TheNetStage().slotLock);  // the session may replace the table
        senderSlot = TheWorld().playerSlots[local].regionSlot;
    }
}

SystemMessage::SystemMessage(std::uint32_t messageCode, const void* data, std::uint32_t bytes)
    : SystemMessage(messageCode) {
    payload = CopyPayload(data, bytes);
    // The size follows the copy and not the argument: when CopyPayload yields nothing it is 0, so
    // reference and size agree.
    payloadSize = payload ? bytes : 0;
}

std::uint32_t SystemMessage::TransportSender() const { return ReadWord(reserved18, 0); }
void SystemMessage::SetTransportSender(std::uint32_t playerId) { WriteWord(reserved18, 0, playerId); }

void SystemMessage::FreePayload() {
    // The block is freed with its size, so payloadSize may be cleared only afterwards.
    FreePayloadBlock(payload, payloadSize);
    payloadSize = 0;
}

void SystemMessage::Destroy(SystemMessage* message) {
    if (!message) return;
    // The payload goes first, since its only reference here lies inside the record freed next.
    message->FreePayload();
    RecordFree(message, sizeof(SystemMessage));
}

// ---- Queueing, sending, executing ----

void SystemMessage::Post(SystemMessage* message, bool send) {
    if (!message) return;
    message->SetTransportSender(0);
    // Sending must come before queueing: once the node is on the queue, the window thread may run
    // and free the message, so nothing below the push may touch it.
    if (send && IsNetworkGame()) {
        const NetStage& stage = TheNetStage();
        if (!message->toHost) Send(message, 0);
        else if (!stage.isHost && stage.hostPlayerId != 0) Send(message, stage.hostPlayerId);
    }
    World& world = TheWorld();
    MessageNode* node = NewRecord<MessageNode>();
    node->message = message;
    {
        // The lock covers only the push; the window message that wakes the handler is posted after
        // its release.
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::SystemMessages));
        world.messageQueue.PushBack(node);
    }
    PostWindowMessage(kWmSystemMessagesQueued, 0, 0);
}

std::int32_t SystemMessage::Send(const SystemMessage* message, std::uint32_t targetPlayerId) {
    if (!message || !IsNetworkGame()) return kResultFail;
    // Works on a copy so that the caller's message stays intact. The payload reference means
    // something only in this process's heap, so it is cleared, and the bytes are passed separately
    // from the original.
    SystemMessage wire = *message;
    wire.payload = PayloadRef();
    wire.SetTransportSender(0);
    wire.payloadSize = message->payload ? message->payloadSize : 0;
    return NetMessage::Send(&wire, targetPlayerId, false, message->payload.get(), wire.payloadSize);
}

void SystemMessage::Execute(const SystemMessage* message) {
    if (!message) return;
    // Read once per message, so a handler acts on one mode throughout. Acknowledged minutes are
    // taken in any mode.
    const std::uint32_t mode = TheSystemMessageServices().InterfaceMode();
    switch (message->code) {
    case SYS_DATA_IDENTITY: ExecuteDataIdentity(*message, mode); return;
    case SYS_SCENARIO_CHOSEN: ExecuteScenarioChosen(*message, mode); return;
    case SYS_START_GAME: ExecuteStartGame(*message, mode); return;
    case SYS_NEWS_ITEM: ExecuteNewsItem(*message, mode); return;
    case SYS_ACK_MINUTE: ExecuteAckMinute(*message); return;
    case SYS_LOBBY_CHOICES: ExecuteLobbyChoices(*message, mode); return;
    default: return;  // 102, 103 and codes of no meaning do nothing
    }
}

void FreeMessageNode(MessageNode* node) {
    if (!node) return;
    SystemMessage::Destroy(node->message.get());
    RecordFree(node, sizeof(MessageNode));
}

void ClearMessageQueue(IntrusiveList<MessageNode>& queue) { queue.ClearWith(FreeMessageNode); }

void ProcessSystemMessageQueue() {
    World& world = TheWorld();
    IntrusiveList<MessageNode> taken;
    {
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::SystemMessages));
        // Copying the list head takes over all nodes, and resetting the queue leaves them with one
        // owner. Execution then runs without the lock, so a handler may Post, and what it posts
        // lands on the fresh queue.
        taken = world.messageQueue;
        world.messageQueue = IntrusiveList<MessageNode>();
    }
    taken.ClearWith([](MessageNode* node) {
        SystemMessage::Execute(node->message.get());
        FreeMessageNode(node);
    });
}

// ---- News items ----

SystemMessage* NewNewsItemMessage(const NewsItem& item, std::uint8_t recipient) {
    NewsItem head = item;
    // The table word and list links have meaning only on this machine, so they do not travel.
    head.tableWord = 0;
    head.next = nullptr;
    head.prev = nullptr;
    head.recipient = recipient;
    std::vector<std::uint8_t> bytes(kPackedNewsItemSize);
    std::memcpy(bytes.data(), &head, kPackedNewsItemSize);
    for (const PackedText& packed : kPackedTexts) {
        const StrRef text = item.*packed.field;
        std::uint32_t offset = 0;
        if (text) {
            // A text starts where the block ends so far. With the title "War" at offset 176, its
            // four bytes including the NUL put the next text at 180.
            offset = std::uint32_t(bytes.size());
            const char* characters = StrGet(text);
            bytes.insert(bytes.end(), characters, characters + std::strlen(characters) + 1);
        }
        // Overwrites the reference copied with the head, with 0 when the text is absent. The data
        // pointer is fetched anew because the insert may have moved the vector.
        WriteWord(bytes.data(), FieldOffset(packed.field), offset);
    }
    return NewRecord<SystemMessage>(SYS_NEWS_ITEM, bytes.data(), std::uint32_t(bytes.size()));
}

NewsItem* UnpackNewsItem(const std::uint8_t* payload, std::uint32_t size) {
    if (!payload || size < kPackedNewsItemSize) {
        LogLine("News item refused: %u bytes, fewer than %u", size, kPackedNewsItemSize);
        return nullptr;
    }
    // All four offsets are checked before anything is allocated, so a refusal has nothing to free.
    for (const PackedText& packed : kPackedTexts) {
        const std::uint32_t offset = ReadWord(payload, FieldOffset(packed.field));
        if (offset == 0) continue;
        // An offset below 176 would point into the head. The NUL must lie within the remaining
        // bytes: with size 200 and offset 190, only 10 are searched. This is what lets StrDup run
        // below without a length.
        if (offset < kPackedNewsItemSize || offset >= size || !std::memchr(payload + offset, 0, size - offset)) {
            LogLine("News item refused: its %s at %u does not end inside the %u bytes", packed.name, offset, size);
            return nullptr;
        }
    }
    NewsItem image;
    // The text fields of this image hold payload offsets, not usable references, and must not be
    // read as strings.
    std::memcpy(static_cast<void*>(&image), payload, kPackedNewsItemSize);
    const World& world = TheWorld();
    if (const char* fault = NewsItemFault(world, image)) {
        LogLine("News item refused (template %u, recipient %u): %s", image.templateId, image.recipient, fault);
        return nullptr;
    }
    NewsItem* item = NewRecord<NewsItem>();
    item->Init();
    item->Assign(image);
    item->next = nullptr;
    item->prev = nullptr;
    // Sets all four fields, with an empty reference for offset 0, so that no raw offset stays in
    // the finished item as if it were a reference.
    for (const PackedText& packed : kPackedTexts) {
        const std::uint32_t offset = ReadWord(payload, FieldOffset(packed.field));
        item->*packed.field = offset ? StrDup(reinterpret_cast<const char*>(payload + offset)) : StrRef();
    }
    return item;
}

// ---- The lobby choices ----

void OpenLobbyChoices() {
    World& world = TheWorld();
    world.lobbyChoicesArrived = 0;
    world.lobbyChoicesOpen = 1;
}

void CloseLobbyChoices() { TheWorld().lobbyChoicesOpen = 0; }

bool AllLobbyChoicesArrived() {
    if (!IsNetworkGame()) return true;
    const World& world = TheWorld();
    const std::uint32_t local = TheNetStage().localSlot;
    std::lock_guard<std::recursive_mutex> guard(TheNetStage().slotLock);  // a player may leave meanwhile
    for (std::uint32_t slot = 0; slot < std::uint32_t(kPlayerSlots); ++slot) {
        // Only human slots are waited for, and never the local one: with humans in slots 0, 2 and
        // 5 and slot 0 local, the bits of 2 and 5 suffice. A slot that stops being human no longer
        // holds up the launch.
        if (slot == local || world.playerSlots[slot].slotState != PlayerSlot::kSlotHuman) continue;
        if (!(world.lobbyChoicesArrived & PlayerSlotBit(slot))) return false;
    }
    return true;
}

// ---- The services ----

std::uint32_t SystemMessageServices::InterfaceMode() { return GameUiMode(); }

namespace {

SystemMessageServices g_defaultServices;
SystemMessageServices* g_services = &g_defaultServices;

}  // namespace

SystemMessageServices& TheSystemMessageServices() { return *g_services; }

// Keeps the previous services and restores them on destruction, so scopes can nest but must end in
// reverse order. The object passed in is held by address and must outlive the scope.
ScopedSystemMessageServices::ScopedSystemMessageServices(SystemMessageServices& services) : previous_(g_services) {
    g_services = &services;
}
ScopedSystemMessageServices::~ScopedSystemMessageServices() { g_services = previous_; }

}  // namespace vt
