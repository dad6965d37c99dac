// Hostile input: random byte strings arrive as staging and game messages of every kind from
// random senders, on the host and on a client. Nothing may crash, overrun or hang (the test build
// runs under the sanitizers); the slot table's names stay terminated.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "command_machines.h"
#include "shell/chat_line.h"
#include "shell/player_slot.h"
#include "shell/window_messages.h"
#include "sim/chat.h"
#include "sim/system_message.h"
#include "sim/transport.h"

namespace vt {
namespace {

// Drives NetStage::Dispatch with 4000 generated messages for a host and then 4000 for a client.
// The machine, its three player records and the transport have to be in place before the first
// message. Replies vanish in the transport, so the receiving side is what gets exercised. One
// generator runs through both passes, so the client's messages follow on from the host's random
// sequence.
class DiscardingTransport : public PeerTransport {
public:
    std::int32_t Send(std::uint32_t, bool, const std::uint8_t*, std::size_t) override { return kResultOk; }
};

void AddRecord(NetStage& stage, std::uint32_t id, std::uint32_t flags) {
    NetPlayer player;
    player.playerId = id;
    player.playerFlags = flags;
    stage.players.push_back(player);
}

TEST(StagingFuzzTest, RandomMessagesFromRandomSendersAreSurvived) {
    constexpr std::uint32_t kKinds[] = {0x12001, 0x12002, 0x12003, 0x12004, 0x12005, 0x12006, 0x12007, 0x12008,
                                        0x20001, 0x20002, 0x20003, 0x20004, 0x20005, 0x20006, 0x20007, 0x30001};
    constexpr std::uint32_t kSenders[] = {0, 1, 2, 3, 9, 0xFFFFFFFFu};
    constexpr std::size_t kSizes[] = {0, 7, 8, 11, 12, 13, 16, 63, 64, 65, 127, 128, 129, 167, 168, 169, 1035, 1036, 1037};
    // The fixed seed gives the same sequence on every run, so a failing round can be reproduced.
    std::mt19937 random(1234);
    for (bool host : {true, false}) {
        test::Machine m(1);
        m.AddHumanRegions(3);
        m.JoinNetworkGame(host, host ? 1 : 2, 1);
        DiscardingTransport transport;
        m.stage().transport = &transport;
        // The host's record is flagged local only on the host itself; on the client, record 2
        // takes that flag.
        AddRecord(m.stage(), 1, kNetPlayerHost | (host ? kNetPlayerLocal : 0));
        AddRecord(m.stage(), 2, host ? 0 : kNetPlayerLocal);
        AddRecord(m.stage(), 3, 0);
        m.Use();
        std::vector<std::uint8_t> bytes;
        for (int round = 0; round < 4000; ++round) {
            // One round in three takes a listed length, where neighbours such as 1035, 1036 and
            // 1037 probe an exact size check from both sides. The others range from 0 to 2199.
            const std::size_t size = round % 3 == 0 ? kSizes[random() % std::size(kSizes)] : random() % 2200;
            bytes.resize(size);
            for (std::uint8_t& b : bytes) b = std::uint8_t(random());
            // Words that would pass the end are skipped: offset 56 needs at least 60 bytes.
            auto put = [&](std::size_t offset, std::uint32_t word) {
                if (offset + 4 <= bytes.size()) std::memcpy(bytes.data() + offset, &word, 4);
            };
            put(0, kKinds[random() % std::size(kKinds)]);
            // A random word would almost never equal the real length, so half the rounds state it
            // correctly.
            if (random() % 2) put(4, std::uint32_t(size));
            if (random() % 2) put(8, random() % 40);                      // a slot, often in range
            // 0xFFFFFFF8 is chosen to wrap: adding 8 to it in 32 bits gives 0.
            if (random() % 2) put(56, random() % 2 ? 0xFFFFFFF8u : random() % 3000);  // payload sizes
            m.stage().Dispatch(kSenders[random() % std::size(kSenders)], bytes.data(), bytes.size());
            if (round % 500 == 0) ClearMessageQueue(m.world().messageQueue);
        }
        for (const PlayerSlot& slot : m.world().playerSlots) EXPECT_EQ(slot.playerName[15], '\0');
        ClearMessageQueue(m.world().messageQueue);
    }
    ClearChatLines(ChatLines());
    TheWindowMessages().Clear();
}

}  // namespace
}  // namespace vt
