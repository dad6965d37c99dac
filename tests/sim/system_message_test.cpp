// System messages between the machines of a network game: built, posted or sent, received,
// queued and executed on the window thread, with every field a peer could lie about checked
// against the transport's sender and the receiver's own tables.
#include "sim/system_message.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "command_machines.h"
#include "platform/log.h"
#include "platform/temp_folder.h"
#include "regions/news.h"
#include "screens/interface_state.h"
#include "support/log_capture.h"
#include "shell/chat_line.h"
#include "shell/window_messages.h"
#include "sim/chat.h"
#include "world/data_identity.h"
#include "world/localized_text.h"

namespace vt {
namespace {

using test::Machine;
using testing::LogCapture;

// The ids 11 to 13 match none of the player slots or region numbers 1 to 4, so code that mixes up
// a transport id with a slot makes a test fail.
constexpr std::uint32_t kHostId = 11;
constexpr std::uint32_t kClientId = 12;
constexpr std::uint32_t kOtherClientId = 13;

class RecordingMessageServices : public SystemMessageServices {
public:
    std::uint32_t mode = kGameUiRunning;
    std::int32_t loadResult = 0;
    int loads = 0;
    int launches = 0;

    std::uint32_t InterfaceMode() override { return mode; }
    std::int32_t LoadLobbyScenario() override {
        ++loads;
        TheWorld().gameSetup.gameSeed = 0xBAD;  // a scenario file's setup, which the host's replaces
        return loadResult;
    }
    void LaunchGame() override { ++launches; }
};

// The bytes a peer sends for a message: the record (payload word 0) and the payload.
std::vector<std::uint8_t> Wire(const SystemMessage& message, const void* payload = nullptr, std::uint32_t size = 0) {
    SystemMessage head = message;
    // The reference holds a pointer that means nothing on another machine, so it is emptied before
    // the record is copied byte for byte. The payload travels behind the record instead.
    head.payload = PayloadRef();
    head.payloadSize = size;
    std::vector<std::uint8_t> bytes(sizeof head + size);
    std::memcpy(bytes.data(), &head, sizeof head);
    // Messages without a payload pass a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (size) std::memcpy(bytes.data() + sizeof head, payload, size);
    return bytes;
}

// Copies the bytes out, so the result stays valid after the message that owned them is destroyed,
// as PackedItem needs.
std::vector<std::uint8_t> PayloadOf(const SystemMessage& message) {
    const std::uint8_t* bytes = message.payload.get();
    return std::vector<std::uint8_t>(bytes, bytes + message.payloadSize);
}

// Goes through memcpy because a byte buffer promises neither the alignment nor the type of a
// 32-bit word. The offset is not checked: the caller must keep offset + 4 within the buffer.
std::uint32_t WordAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    std::uint32_t word;
    std::memcpy(&word, bytes.data() + offset, sizeof word);
    return word;
}

// Overwrites four bytes in place in the machine's own byte order, matching WordAt. It does not
// grow the buffer, so the word must already lie inside it.
void PutWord(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t word) {
    std::memcpy(bytes.data() + offset, &word, sizeof word);
}

std::vector<std::string> ChatTexts() {
    std::vector<std::string> texts;
    for (const ChatLine* line : ChatLines()) texts.push_back(StrGet(line->text));
    return texts;
}

// Three machines of one game: the host (player slot 1, region 1) and two clients (slot 2 with
// region 2, slot 4 with region 4); region 3 is the computer's. The host is on the network
// throughout; the clients join it.
class SystemMessageExchange : public ::testing::Test {
protected:
    void SetUp() override {
        Setup(host, true, 1, 1);
        Setup(client, false, 2, 2);
        Setup(other, false, 4, 4);
        network.Join(host.world(), host.stage(), kHostId);
        network.Join(client.world(), client.stage(), kClientId);
        network.Join(other.world(), other.stage(), kOtherClientId);
        // The window messages, the refresh flag and the chat lines are not reached through a
        // machine, so leftovers of an earlier test would be counted here unless they are cleared.
        TheWindowMessages().Clear();
        TheInterface().refreshFlag = 0;
        ClearChatLines(ChatLines());
        // This is the text the data identity test expects to find in the chat, so the two strings
        // have to stay equal.
        SetLocalizedEntry("localphrases", 37, "A data check arrived incomplete.");
        // Test bodies start with the host current; those that act as another machine call Use
        // themselves.
        host.Use();
    }
    void TearDown() override {
        ClearChatLines(ChatLines());
        TheWindowMessages().Clear();
    }

    // Gives a machine the same regions and player slots as its peers; only the host flag and the
    // local slots differ. Region n is led from player slot n in both directions, a link that the
    // tests on acknowledged minutes break on purpose.
    static void Setup(Machine& m, bool isHost, std::uint32_t localPlayerSlot, std::uint8_t localRegion) {
        m.AddRegion(1, kRegionHuman, 1);
        m.AddRegion(2, kRegionHuman, 2);
        m.AddRegion(3, kRegionComputer, 3);
        m.AddRegion(4, kRegionHuman, 4);
        m.simulation().regionCount = 4;
        m.simulation().localSlot = localRegion;
        m.SetPlayerSlot(1, PlayerSlot::kSlotHuman, 1, kHostId);
        m.SetPlayerSlot(2, PlayerSlot::kSlotHuman, 2, kClientId);
        m.SetPlayerSlot(3, PlayerSlot::kSlotComputer, 3, kNoPlayerId);
        m.SetPlayerSlot(4, PlayerSlot::kSlotHuman, 4, kOtherClientId);
        m.JoinNetworkGame(isHost, localPlayerSlot, kHostId);
    }

    // A peer's message arriving at `m` from the transport's `sender`.
    static void Receive(Machine& m, std::uint32_t sender, const std::vector<std::uint8_t>& bytes) {
        // ReceiveGameMessage takes no machine, so the receiver has to be made current first. The
        // message is only queued here; its effects appear after RunQueue.
        m.Use();
        ReceiveGameMessage(sender, bytes.data(), bytes.size());
    }
    static void RunQueue(Machine& m) {
        m.Use();
        ProcessSystemMessageQueue();
    }
    // A message built on `from` as its own.
    static SystemMessage Built(Machine& from, std::uint32_t code) {
        // The constructor has no machine argument either, so `from` must be current while it runs.
        // It stays current afterwards, which does no harm inside a Receive call: the arguments are
        // built before Receive switches to the receiver.
        from.Use();
        return SystemMessage(code);
    }

    MemoryNetwork network;
    Machine host{1};
    Machine client{2};
    Machine other{4};
    RecordingMessageServices services;
    // Declared after `services` because it is built from a reference to it; members are destroyed
    // in reverse, so the registration ends before the object it refers to. Tests reset `services`
    // by assignment, which keeps the same object registered.
    ScopedSystemMessageServices scopedServices{services};
};

// ---- Building, posting, sending ----

TEST_F(SystemMessageExchange, PostedMessageRunsOnEveryMachineAndNamesItsSender) {
    // Set before the message is built, so that the 40 found on the client must have come from the
    // host's clock.
    host.simulation().minute = 40;
    SystemMessage* ack = NewRecord<SystemMessage>(std::uint32_t{SYS_ACK_MINUTE});
    ack->value = 77;
    // With true the message goes out to the peers as well as into the local queue; with false it
    // is only queued here. The test does not free the record after posting it.
    SystemMessage::Post(ack, true);
    EXPECT_EQ(host.world().messageQueue.Count(), 1);  // queued here as well
    WindowMessage posted{};
    ASSERT_TRUE(TheWindowMessages().TryTake(posted));
    EXPECT_EQ(posted.message, kWmSystemMessagesQueued);

    // Two deliveries, one for each client. The host's own copy was queued by Post and does not
    // pass through the network.
    EXPECT_EQ(network.DeliverAll(), 2u);
    const SystemMessage& arrived = *client.world().messageQueue.Head()->message;
    EXPECT_EQ(arrived.code, SYS_ACK_MINUTE);
    EXPECT_EQ(arrived.minute, 40u);
    EXPECT_EQ(arrived.senderSlot, 1);
    EXPECT_EQ(arrived.TransportSender(), kHostId);

    for (Machine* m : {&host, &client, &other}) {
        RunQueue(*m);
        // Slot 1 is the host's, so the 77 lands there on all three machines, the sender included.
        EXPECT_EQ(m->world().playerSlots[1].ackMinute, 77u);
        EXPECT_TRUE(m->world().messageQueue.IsEmpty());
    }
}

TEST_F(SystemMessageExchange, PostToHostReachesOnlyTheHostAndSendingNeedsANetworkGame) {
    client.Use();
    SystemMessage* message = NewRecord<SystemMessage>(std::uint32_t{SYS_ACK_MINUTE});
    // Limits the sending to the host: one message waits for id 11 and none for id 13.
    message->toHost = 1;
    SystemMessage::Post(message, true);
    EXPECT_EQ(network.Pending(kHostId), 1u);
    EXPECT_EQ(network.Pending(kOtherClientId), 0u);

    client.stage().multiplayerGame = 0;
    SystemMessage alone(SYS_ACK_MINUTE);
    // Send is given the address of a local here, so unlike Post it does not keep the message.
    EXPECT_EQ(SystemMessage::Send(&alone, 0), kResultFail);
    SystemMessage::Post(NewRecord<SystemMessage>(std::uint32_t{SYS_ACK_MINUTE}), true);
    EXPECT_EQ(network.Pending(kHostId), 1u);
    // The two are the message for the host and the one posted after the network game was switched
    // off. The failed Send queued nothing.
    EXPECT_EQ(client.world().messageQueue.Count(), 2);  // posting still queues
}

// ---- 101: the data identity ----

TEST_F(SystemMessageExchange, DataIdentityOfWrongSizeSendsTheNoticeInsteadOfComparing) {
    client.Use();
    // The client's own identity comes back to it as if the host had sent it, so the comparison
    // finds no difference and adds no chat line. The single line expected below therefore comes
    // from the 40-byte payload alone.
    const DataIdentity mine = LocalDataIdentity(client.world(), false);
    const std::uint8_t short40[40] = {};
    Receive(client, kHostId, Wire(Built(host, SYS_DATA_IDENTITY), short40, sizeof short40));
    Receive(client, kHostId, Wire(Built(host, SYS_DATA_IDENTITY), &mine, sizeof mine));
    RunQueue(client);
    EXPECT_EQ(ChatTexts(), std::vector<std::string>{"A data check arrived incomplete."});

    services.mode = kGameUiMenus;  // compared only while a game runs
    ClearChatLines(ChatLines());
    Receive(client, kHostId, Wire(Built(host, SYS_DATA_IDENTITY), short40, sizeof short40));
    RunQueue(client);
    EXPECT_TRUE(ChatLines().IsEmpty());
}

// ---- 104 and 105: the lobby's messages from the host ----

TEST_F(SystemMessageExchange, ScenarioChoiceLoadsOnClientsInTheLobbyOnlyFromTheHost) {
    struct Case {
        const char* name;
        Machine* on;
        std::uint32_t sender;  // 0: queued on the machine itself
        std::uint32_t mode;
        std::int32_t loadResult;
        int loads;
        bool settingsFlag, refresh;
    };
    // Loading takes the host as sender, a client as receiver and the lobby as mode. The settings
    // flag also needs a load result of 0. The refresh is wider: it happens in every row but the
    // last, where the sender is not the host and the message is dropped.
    const Case cases[] = {
        {"client in the lobby", &client, kHostId, kGameUiMenus, 0, 1, true, true},
        {"scenario that fails to load", &client, kHostId, kGameUiMenus, -1, 1, false, true},
        {"client in a game", &client, kHostId, kGameUiRunning, 0, 0, false, true},
        {"the host itself", &host, 0, kGameUiMenus, 0, 0, false, true},
        {"another client", &client, kOtherClientId, kGameUiMenus, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.on->world().lobbySettings.flags = 0;
        // The loader overwrites this seed with 0xBAD, so finding 1234 at the end of a round shows
        // that the handler put the earlier setup back, even after a load that failed.
        c.on->world().gameSetup.gameSeed = 1234;
        TheInterface().refreshFlag = 0;
        services = RecordingMessageServices{};
        services.mode = c.mode;
        services.loadResult = c.loadResult;
        if (c.sender == 0) {
            c.on->Use();
            // Posted without sending, since this row is about what the host does with its own
            // message.
            SystemMessage::Post(NewRecord<SystemMessage>(std::uint32_t{SYS_SCENARIO_CHOSEN}), false);
        } else {
            Receive(*c.on, c.sender, Wire(Built(host, SYS_SCENARIO_CHOSEN)));
        }
        RunQueue(*c.on);
        EXPECT_EQ(services.loads, c.loads);
        EXPECT_EQ((c.on->world().lobbySettings.flags & LobbySettings::hostSettingsFlag) != 0, c.settingsFlag);
        EXPECT_EQ(TheInterface().refreshFlag.load(), c.refresh ? 1u : 0u);
        EXPECT_EQ(c.on->world().gameSetup.gameSeed, 1234u);  // the host's setup stands
    }
}

// The launch count is not reset between the steps: it stays 0 after the other client's message,
// becomes 1 after the host's, and stays 1 when the host's message meets a running game.
TEST_F(SystemMessageExchange, GameStartLaunchesOnlyInTheLobbyAndOnlyFromTheHost) {
    services.mode = kGameUiMenus;
    Receive(client, kOtherClientId, Wire(Built(other, SYS_START_GAME)));
    RunQueue(client);
    EXPECT_EQ(services.launches, 0);
    Receive(client, kHostId, Wire(Built(host, SYS_START_GAME)));
    RunQueue(client);
    EXPECT_EQ(services.launches, 1);
    services.mode = kGameUiRunning;
    Receive(client, kHostId, Wire(Built(host, SYS_START_GAME)));
    RunQueue(client);
    EXPECT_EQ(services.launches, 1);
}

// ---- 106: news items for another machine ----

class NewsItemMessageTest : public SystemMessageExchange {
protected:
    void SetUp() override {
        SystemMessageExchange::SetUp();
        // A map of 6 by 4, 10 people and 3 techs are the limits against which an arriving item is
        // checked. PackedItem uses the last valid value of each, and the hostile cases go one past
        // it.
        client.MakeMap(6, 4);
        client.simulation().personCount = 10;
        client.simulation().techCount = 3;
        NewsTemplate* news = NewRecord<NewsTemplate>();
        news->id = 5;
        news->paramKinds[0] = 10;  // a tech
        news->paramKinds[1] = 3;   // a plain number
        // The two places take the parameters in order, so the displayed text shows how each
        // parameter kind is printed.
        news->shortFormat = StrDup("[%s] %s");
        client.world().newsTemplates[5] = news;
    }

    // A packed item from the host for the client's region 2, without a title.
    std::vector<std::uint8_t> PackedItem() {
        host.Use();
        NewsItem* item = NewRecord<NewsItem>();
        item->Init();
        item->templateId = 5;
        // Person 9 of 10, tech 2 of 3 and cell (5, 3) of the 6 by 4 map are the highest values the
        // client accepts, so a check that is off by one would refuse this item.
        item->reporterPerson = 9;
        item->params[0] = 2;
        item->params[1] = 0xFFFFFFFF;
        item->locations[0] = HexCoord(5, 3).Packed();
        item->bodyText = StrDup("pic");
        item->attachedText = StrDup("offer");
        item->shortText = StrDup("display");
        SystemMessage* message = NewNewsItemMessage(*item, 2);
        // The bytes have to be copied before the message is destroyed, because the payload belongs
        // to it.
        std::vector<std::uint8_t> payload = PayloadOf(*message);
        SystemMessage::Destroy(message);
        NewsItem::Destroy(item);
        return payload;
    }

    // Returns how many items the client's region 2 gained: 1 when the item was accepted, 0 when it
    // was refused. Receiving and running the queue are both included, and the client is left
    // current.
    int DeliverToClient(const std::vector<std::uint8_t>& payload) {
        const std::int32_t before = client.world().regionNews[2].Count();
        Receive(client, kHostId,
                Wire(Built(host, SYS_NEWS_ITEM), payload.data(), std::uint32_t(payload.size())));
        RunQueue(client);
        return client.world().regionNews[2].Count() - before;
    }
};

// Items made for a region another machine runs travel there: the computer's to the host, a human
// player's to that player's machine; a client posts nothing for regions it does not run.
TEST_F(NewsItemMessageTest, ItemsTravelToTheMachineThatRunsTheirRecipient) {
    // All three machines get template 6, because the receiver composes the text from its own
    // templates.
    for (Machine* m : {&host, &client, &other}) {
        m->Use();
        NewsTemplate* news = NewRecord<NewsTemplate>();
        news->id = 6;
        news->category = 1;
        news->flags = NewsTemplate::newsFlag;
        news->title = StrDup("T");
        news->shortFormat = StrDup("about %s");
        news->paramKinds[0] = 3;
        m->world().newsTemplates[6] = news;
        m->simulation().daysElapsed = 3;
    }
    client.Use();
    client.RegionAt(3).CreateNewsItem(0, 6, 0, nullptr, 42, 0, 0, 0, 0, 0, 0);
    // The parameters 42 and 43 tell the two calls apart. CreateNewsItem sends one message to the
    // host, while PostNews for a region this client does not run sends none, so one message is
    // pending and the host shows "about 42".
    client.RegionAt(3).PostNews(3, 6, nullptr, 43, 0, 0, 0, 0, 1, 0, 0);
    EXPECT_EQ(network.Pending(kHostId), 1u);
    network.DeliverAll();
    RunQueue(host);
    ASSERT_EQ(host.world().regionNews[3].Count(), 1);
    EXPECT_STREQ(StrGet(host.world().regionNews[3].Head()->shortText), "about 42");

    host.Use();
    host.RegionAt(2).CreateNewsItem(0, 6, 0, nullptr, 44, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(network.Pending(kClientId), 1u);
    EXPECT_EQ(network.Pending(kOtherClientId), 0u);
    network.DeliverAll();
    RunQueue(client);
    ASSERT_EQ(client.world().regionNews[2].Count(), 1);
    EXPECT_STREQ(StrGet(client.world().regionNews[2].Head()->shortText), "about 44");
    // The sender keeps no copy of an item that belongs to a region another machine runs.
    EXPECT_EQ(host.world().regionNews[2].Count(), 0);
}

TEST_F(NewsItemMessageTest, TextsFollowTheItemAtTheOffsetsItsFieldsHold) {
    const std::vector<std::uint8_t> payload = PackedItem();
    // The fixed part takes 176 bytes, then come "pic", "offer" and "display" with their NULs: 4 +
    // 6 + 8, 194 bytes in all. The hostile cases rely on these numbers: 186 is where the last text
    // starts and 194 is the first offset past the end.
    ASSERT_EQ(payload.size(), 176u + 4 + 6 + 8);
    EXPECT_EQ(payload[136], 2);
    // An offset of 0 stands for an absent text; real offsets start at 176, behind the fixed part.
    EXPECT_EQ(WordAt(payload, 156), 0u);              // no title
    EXPECT_EQ(WordAt(payload, 160), 176u);            // picture name first
    EXPECT_EQ(WordAt(payload, 164), 176u + 4);        // attached text
    EXPECT_EQ(WordAt(payload, 128), 176u + 4 + 6);    // display text last
    EXPECT_STREQ(reinterpret_cast<const char*>(payload.data() + 186), "display");
    EXPECT_EQ(WordAt(payload, 4), 0u);                // no links leave the machine

    ASSERT_EQ(DeliverToClient(payload), 1);
    const NewsItem& item = *client.world().regionNews[2].Head();
    EXPECT_EQ(item.templateId, 5u);
    EXPECT_EQ(item.recipient, 2);
    // The attached text is the one text taken over from the sender; the others are composed anew.
    EXPECT_STREQ(StrGet(item.attachedText), "offer");
    // The receiving machine composes the item in its own language from its own template: the
    // title of a template without one is empty, and the sender's texts are replaced.
    EXPECT_TRUE(item.title);
    EXPECT_STREQ(StrGet(item.title), "");
    EXPECT_STREQ(StrGet(item.bodyText), "");
    // The tech parameter prints as nothing between the brackets, and the plain number 0xFFFFFFFF
    // is printed as signed, giving -1.
    EXPECT_STREQ(StrGet(item.shortText), "[] -1");
    EXPECT_EQ(TheInterface().refreshFlag.load(), 1u);

    services.mode = kGameUiMenus;  // only while a game runs
    EXPECT_EQ(DeliverToClient(payload), 0);
}

TEST_F(NewsItemMessageTest, HostileItemsAreRefusedWhole) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing;
        // they work only on the payload they are handed.
        void (*spoil)(std::vector<std::uint8_t>&);
        const char* reason;
    };
    // Each row spoils one thing in a good item. 175 bytes is one short of the fixed part; offset
    // 100 points into it; 194 is exactly the end. 0xFFFFFFF0 is 4294967280, which would wrap round
    // to a small number if 16 were added in 32 bits. Dropping the last byte removes the NUL of
    // "display" and leaves 193 bytes. Cells (6, 0) and (0, 4) are one column and one row outside
    // the map.
    const Case cases[] = {
        {"shorter than the item", [](std::vector<std::uint8_t>& p) { p.resize(175); }, "fewer than 176"},
        {"text offset inside the item", [](std::vector<std::uint8_t>& p) { PutWord(p, 156, 100); },
         "title at 100 does not end inside"},
        {"text offset at the end", [](std::vector<std::uint8_t>& p) { PutWord(p, 164, std::uint32_t(p.size())); },
         "attached text at 194 does not end inside"},
        {"text offset far beyond", [](std::vector<std::uint8_t>& p) { PutWord(p, 160, 0xFFFFFFF0u); },
         "picture name at 4294967280"},
        {"last text without its NUL", [](std::vector<std::uint8_t>& p) { p.pop_back(); },
         "display text at 186 does not end inside the 193 bytes"},
        {"template id 4000", [](std::vector<std::uint8_t>& p) { PutWord(p, 12, 4000); }, "template id 4000 or above"},
        {"recipient run by the host", [](std::vector<std::uint8_t>& p) { p[136] = 1; }, "not run by this machine"},
        {"recipient of another client", [](std::vector<std::uint8_t>& p) { p[136] = 4; }, "not run by this machine"},
        {"reporting person beyond the table", [](std::vector<std::uint8_t>& p) { p[134] = 10; }, "reporting person"},
        {"tech parameter beyond the table", [](std::vector<std::uint8_t>& p) { PutWord(p, 140, 3); },
         "parameter outside the table"},
        {"location outside the map", [](std::vector<std::uint8_t>& p) { PutWord(p, 100, HexCoord(6, 0).Packed()); },
         "location outside the map"},
        {"location below the map", [](std::vector<std::uint8_t>& p) { PutWord(p, 104, HexCoord(0, 4).Packed()); },
         "location outside the map"},
    };
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Packed anew for each row, since spoiling changes the bytes in place.
        std::vector<std::uint8_t> payload = PackedItem();
        c.spoil(payload);
        EXPECT_EQ(DeliverToClient(payload), 0);
        // The reason is matched as well as the refusal, so a row fails if some other check happens
        // to stop its item. Take also empties the log, which keeps the rows apart.
        EXPECT_NE(log.Take().find(c.reason), std::string::npos);
    }
    EXPECT_EQ(DeliverToClient(PackedItem()), 1);  // the unspoilt item still goes in
}

TEST_F(NewsItemMessageTest, HostKeepsItemsOfTheComputersRegions) {
    std::vector<std::uint8_t> payload = PackedItem();
    // Region 3 is the computer's, which the host runs, so the host accepts the item although a
    // client sent it. With no map and no people, only a zero location and a zero person pass its
    // checks.
    payload[136] = 3;
    PutWord(payload, 100, 0);  // the host has no map
    payload[134] = 0;          // and no people
    Receive(host, kClientId, Wire(Built(client, SYS_NEWS_ITEM), payload.data(), std::uint32_t(payload.size())));
    RunQueue(host);
    EXPECT_EQ(host.world().regionNews[3].Count(), 1);
}

// ---- 107: acknowledged minutes ----

TEST_F(SystemMessageExchange, AcknowledgedMinuteGoesToTheSlotOfTheTransportSender) {
    struct Case {
        const char* name;
        std::uint32_t sender;
        void (*prepare)(World&);
        int changedSlot;  // -1: refused
    };
    // The slot is found from the transport id: player id to player slot, slot to region, and
    // region back to the same slot. The refused rows break one link at a time: player 99 holds no
    // slot because slot 1 is given to 100, region 9 does not exist, index 40 is outside the slot
    // table, and region 4 names slot 1 instead of 4.
    const Case cases[] = {
        {"claims the host's region", kClientId, [](World&) {}, 2},
        {"host without a slot", 99, [](World& w) { w.playerSlots[1].playerId = 99 + 1; }, -1},
        {"sender's region missing", kOtherClientId, [](World& w) { w.playerSlots[4].regionSlot = 9; }, -1},
        {"player slot index beyond 31", kOtherClientId, [](World& w) { w.regionsBySlot[4]->playerSlotIndex = 40; }, -1},
        {"region led from another slot", kOtherClientId, [](World& w) { w.regionsBySlot[4]->playerSlotIndex = 1; }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new machine for each row, because the row damages its tables. It never joins the
        // network; the bytes are handed to it directly.
        Machine m{1};
        Setup(m, true, 1, 1);
        c.prepare(m.world());
        m.stage().hostPlayerId = c.sender == 99 ? 99 : kHostId;
        SystemMessage head = Built(m, SYS_ACK_MINUTE);
        // Claims the host's slot in every row. The value must still land on the real sender's
        // slot, 2 in the first row, or nowhere.
        head.senderSlot = 1;
        head.value = 500;
        Receive(m, c.sender, Wire(head));
        RunQueue(m);
        // Looks at all slots, so a minute written to the claimed slot 1 would be noticed too.
        for (int slot = 0; slot < kPlayerSlots; ++slot)
            EXPECT_EQ(m.world().playerSlots[slot].ackMinute, slot == c.changedSlot ? 500u : 0u) << "slot " << slot;
        // `m` is destroyed at the end of the round, so a machine that lives on has to be made
        // current before that.
        host.Use();
    }
}

// ---- 108: lobby choices ----

class LobbyChoicesTest : public SystemMessageExchange {
protected:
    void SetUp() override {
        SystemMessageExchange::SetUp();
        // Works on the current machine, which the base SetUp has left as the host.
        OpenLobbyChoices();
    }

    static std::vector<std::uint8_t> Choices(std::uint8_t govtype, float politic, std::uint8_t party = 2,
                                             std::uint16_t word = 0x1234) {
        // The record's order is government type, party, word, position, which differs from the
        // order of this function's parameters. The fields take 1 + 1 + 2 + 4 bytes, the 8 that the
        // receiver insists on.
        const LobbyChoice choice{govtype, party, word, politic};
        std::vector<std::uint8_t> bytes(sizeof choice);
        std::memcpy(bytes.data(), &choice, sizeof choice);
        return bytes;
    }
    void SendChoices(std::uint32_t sender, const std::vector<std::uint8_t>& payload) {
        SystemMessage head = Built(host, SYS_LOBBY_CHOICES);
        head.senderSlot = 1;  // every peer claims the host's region; only its own counts
        Receive(host, sender, Wire(head, payload.data(), std::uint32_t(payload.size())));
        RunQueue(host);
    }
};

TEST_F(LobbyChoicesTest, ChoicesApplyToTheSendersOwnRegionBeforePlayBegins) {
    EXPECT_FALSE(AllLobbyChoicesArrived());
    SendChoices(kClientId, Choices(3, 0.5f));
    const Region& region = host.RegionAt(2);
    EXPECT_EQ(region.govtype, 3);
    EXPECT_EQ(region.politic, 0.5f);
    EXPECT_EQ(region.rulingParty, 2);
    EXPECT_EQ(region.lobbyWord, 0x1234);
    EXPECT_EQ(host.world().lobbyChoices[2].governmentType, 3);
    // Region 1 keeps its 0 although the message named slot 1 as its sender.
    EXPECT_EQ(host.RegionAt(1).govtype, 0);
    EXPECT_FALSE(AllLobbyChoicesArrived());  // slot 4 has not sent yet

    services.mode = kGameUiMenus;  // still in the lobby here: kept, applied by the launch
    SendChoices(kOtherClientId, Choices(2, -0.25f));
    EXPECT_EQ(host.world().lobbyChoices[4].governmentType, 2);
    // The choice is stored but the region is not touched while this machine is in the menus. It
    // already counts as arrived, so the wait ends here, without any choices from the host itself
    // or for the computer's region.
    EXPECT_EQ(host.RegionAt(4).govtype, 0);
    EXPECT_TRUE(AllLobbyChoicesArrived());

    host.stage().multiplayerGame = 0;
    // Opened again so that the choices that arrived above cannot be what makes the answer true.
    OpenLobbyChoices();
    EXPECT_TRUE(AllLobbyChoicesArrived());  // nobody to wait for outside a network game
}

TEST_F(LobbyChoicesTest, HostileOrLateChoicesAreRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    enum Before { kNothing, kHostLosesItsSlot, kFirstChoicesSent, kPlayBegun };
    struct Case {
        const char* name;
        std::uint32_t sender;
        std::vector<std::uint8_t> payload;
        Before before;
        const char* reason;
    };
    // Types 0 and 8 lie just outside 1..7, and seven bytes is one short of the record. The sender
    // 99 appears in the log in hexadecimal, hence 00000063.
    const Case cases[] = {
        {"government type 0", kClientId, Choices(0, 0.0f), kNothing, "government type outside 1..7"},
        {"government type 8", kClientId, Choices(8, 0.0f), kNothing, "government type outside 1..7"},
        {"political position NaN", kClientId, Choices(3, nan), kNothing, "political position not a number"},
        {"political position infinite", kClientId, Choices(3, infinity), kNothing, "political position not a number"},
        {"ruling party beyond the parties", kClientId, Choices(3, 0.0f, 4), kNothing, "ruling party outside"},
        {"seven bytes", kClientId, std::vector<std::uint8_t>(7, 1), kNothing, "7 bytes instead of 8"},
        {"host without a slot", 99, Choices(3, 0.0f), kHostLosesItsSlot, "player 00000063, who holds no player slot"},
        {"second choices", kClientId, Choices(5, 0.0f), kFirstChoicesSent, "its choices arrived before"},
        {"after the first minute", kClientId, Choices(3, 0.0f), kPlayBegun, "slot 2: play has begun"},
    };
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.Use();
        // Undoes the earlier rows: it forgets which choices have arrived and opens the phase again
        // after a row that closed it. Without this the last row would be refused for having sent
        // before instead of for play having begun.
        OpenLobbyChoices();
        for (int slot : {1, 2}) {
            host.RegionAt(std::uint8_t(slot)).govtype = 1;
            host.world().lobbyChoices[slot] = LobbyChoice{};
        }
        // Restores what kHostLosesItsSlot changed, so the rows after it find the host in slot 1
        // again.
        host.stage().hostPlayerId = kHostId;
        host.world().playerSlots[1].playerId = kHostId;
        switch (c.before) {
        case kNothing: break;
        case kHostLosesItsSlot:
            host.stage().hostPlayerId = 99;
            host.world().playerSlots[1].playerId = 98;
            break;
        // These choices are accepted and set region 2 to type 3; the refused second ones carry
        // type 5, so an overwrite would show.
        case kFirstChoicesSent: SendChoices(kClientId, Choices(3, 0.0f)); break;
        case kPlayBegun: CloseLobbyChoices(); break;
        }
        // Read after the preparation, because the accepted first choices change the type from 1 to
        // 3 and that 3 is what must survive.
        const std::uint8_t keptGovtype = host.RegionAt(2).govtype;
        // Throws away what the preparation logged, so the reason found below can only come from
        // the row's own message.
        log.Take();
        SendChoices(c.sender, c.payload);
        EXPECT_NE(log.Take().find(c.reason), std::string::npos);
        // Region 1 is checked as well because every message claims to come from slot 1.
        EXPECT_EQ(host.RegionAt(1).govtype, 1);
        EXPECT_EQ(host.RegionAt(2).govtype, keptGovtype);
        EXPECT_EQ(host.world().lobbyChoices[1].governmentType, 0);
    }
}

}  // namespace
}  // namespace vt
