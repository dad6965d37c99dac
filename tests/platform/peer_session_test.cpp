// The peer session's own defences: the password proof's hash, and what a connection that is not
// a well-behaved peer of ours gets (oversized frames, data before the handshake, short or foreign
// handshakes, random datagrams at the search port). Loopback only, bounded waits on sockets.
#include "platform/peer_session.h"

#include <gtest/gtest.h>

#include <asio.hpp>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <string>
#include <vector>

#include "platform/sha256.h"

namespace vt {
namespace {

std::string Hex(const Sha256Digest& digest) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : digest) out += {digits[b >> 4], digits[b & 15]};
    return out;
}

TEST(Sha256Test, KnownDigests) {
    EXPECT_EQ(Hex(Sha256("abc", 3)), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const std::string two = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";  // two blocks of padding
    EXPECT_EQ(Hex(Sha256(two.data(), two.size())), "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    const std::string text = "what do ya want for nothing?";
    EXPECT_EQ(Hex(HmacSha256("Jefe", 4, text.data(), text.size())),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    // The padding's edges: nothing, the most one block holds with its length, and a whole block.
    EXPECT_EQ(Hex(Sha256("", 0)), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    const std::string a55(55, 'a'), a64(64, 'a');
    EXPECT_EQ(Hex(Sha256(a55.data(), a55.size())), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318");
    EXPECT_EQ(Hex(Sha256(a64.data(), a64.size())), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb");
    // A key longer than a block is hashed first (a long password).
    const std::string longKey(131, '\xaa');
    const std::string longKeyText = "Test Using Larger Than Block-Size Key - Hash Key First";
    EXPECT_EQ(Hex(HmacSha256(longKey.data(), longKey.size(), longKeyText.data(), longKeyText.size())),
              "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}

TEST(PeerSessionTest, HostAddressesSplitIntoNameAndPort) {
    struct Case {
        const char* text;
        bool ok;
        const char* address;
        std::uint16_t port;
    };
    for (const Case& c : {Case{"10.0.0.5", true, "10.0.0.5", 6185}, Case{"10.0.0.5:2300", true, "10.0.0.5", 2300},
                          Case{"host:0", false, "host", 6185}, Case{"host:70000", false, "host", 6185},
                          Case{"host:12a", false, "host", 6185}, Case{"", true, "", 6185}}) {
        std::string address;
        std::uint16_t port = 0;
        EXPECT_EQ(SplitHostAddress(c.text, 6185, address, port), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(address, c.address);
            EXPECT_EQ(port, c.port);
        }
    }
}

class CountingHandler : public PeerSessionHandler {
public:
    bool OnIndicateConnect(const char*) override { return true; }
    void OnCreatePlayer(std::uint32_t, std::uint32_t, const char*) override { ++created; }
    void OnDestroyPlayer(std::uint32_t, std::uint32_t) override { ++destroyed; }
    void OnReceive(std::uint32_t, const std::uint8_t*, std::size_t) override { ++received; }
    void OnTerminateSession() override {}
    void OnConnectComplete(std::int32_t) override {}
    void OnHostFound(const HostAnswer&) override { ++found; }
    std::atomic<int> created{0}, destroyed{0}, received{0}, found{0};
};

constexpr SessionIdentity kTestProgram = {7, 7, 7};

// Sends `bytes` on a raw connection after reading the challenge, and reports whether the host
// closed the connection (within a bounded wait).
bool HostClosesAfter(std::uint16_t port, const std::vector<std::uint8_t>& bytes) {
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    socket.connect({asio::ip::make_address("127.0.0.1"), port});
    std::uint8_t challenge[4 + 24];
    asio::read(socket, asio::buffer(challenge));
    asio::error_code error;
    asio::write(socket, asio::buffer(bytes), error);
    // The host closes: a read ends with an error rather than waiting. A receive time-out keeps
    // the wait bounded when it does not.
    timeval limit{5, 0};
    setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::uint8_t any[64];
    for (;;) {
        const ssize_t got = ::recv(socket.native_handle(), any, sizeof any, 0);
        if (got == 0) return true;
        if (got < 0) return errno != EAGAIN && errno != EWOULDBLOCK;
    }
}

std::vector<std::uint8_t> Frame(std::uint32_t length, std::uint32_t type, std::size_t bodyBytes) {
    std::vector<std::uint8_t> frame(8 + bodyBytes, 0x41);
    std::memcpy(frame.data(), &length, 4);
    std::memcpy(frame.data() + 4, &type, 4);
    return frame;
}

TEST(PeerSessionTest, HostileConnectionsAreClosedBeforeAnyPlayerExists) {
    CountingHandler handler;
    PeerSession host(handler, kTestProgram);
    ASSERT_EQ(host.Host("127.0.0.1", 0, "Fortress", "Keeper", "secret", 16), 0);
    ASSERT_EQ(handler.created, 1);
    EXPECT_TRUE(HostClosesAfter(host.Port(), Frame(0xFFFFFFF0u, 2, 0)));           // an oversized frame
    EXPECT_TRUE(HostClosesAfter(host.Port(), Frame(std::uint32_t(kMaxPeerMessageBytes + 64), 7, 0)));
    EXPECT_TRUE(HostClosesAfter(host.Port(), Frame(16, 7, 12)));                   // data before the handshake
    EXPECT_TRUE(HostClosesAfter(host.Port(), Frame(20, 2, 16)));                   // a short handshake
    EXPECT_TRUE(HostClosesAfter(host.Port(), Frame(2, 2, 0)));                     // shorter than its type
    std::vector<std::uint8_t> foreign = Frame(4 + 72, 2, 72);                      // a whole one, not ours
    EXPECT_TRUE(HostClosesAfter(host.Port(), foreign));
    EXPECT_EQ(handler.created, 1);
    EXPECT_EQ(handler.received, 0);

    // Random datagrams at the search port are not answered; a real search still is.
    asio::io_context io;
    asio::ip::udp::socket noise(io, asio::ip::udp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    std::mt19937 random(7);
    for (int i = 0; i < 200; ++i) {
        std::vector<std::uint8_t> datagram(random() % 300);
        for (auto& b : datagram) b = std::uint8_t(random());
        noise.send_to(asio::buffer(datagram), {asio::ip::make_address("127.0.0.1"), host.Port()});
    }
    CountingHandler seekerHandler;
    PeerSession seeker(seekerHandler, kTestProgram);
    ASSERT_EQ(seeker.StartSearch(("127.0.0.1:" + std::to_string(host.Port())).c_str(), 1), 0);
    for (int i = 0; i < 500 && seekerHandler.found == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GT(seekerHandler.found, 0);
    seeker.Close();
    host.Close();
    EXPECT_EQ(handler.destroyed, 1);  // the host's own player, once
}

// A searching machine takes only whole answers of its own program; the session name of one is
// cut and terminated whatever the answer held. Random datagrams change nothing.
TEST(PeerSessionTest, HostSearchAnswersAreCheckedAndCut) {
    struct Recorder : CountingHandler {
        void OnHostFound(const HostAnswer& answer) override {
            std::lock_guard guard(lock);
            answers.push_back(answer);
        }
        std::mutex lock;
        std::vector<HostAnswer> answers;
    } handler;
    asio::io_context io;
    asio::ip::udp::socket fakeHost(io, asio::ip::udp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    PeerSession seeker(handler, kTestProgram);
    ASSERT_EQ(seeker.StartSearch(("127.0.0.1:" + std::to_string(fakeHost.local_endpoint().port())).c_str(), 1), 0);
    std::uint8_t query[128];
    asio::ip::udp::endpoint from;
    ASSERT_EQ(fakeHost.receive_from(asio::buffer(query), from), sizeof query);  // blocks until the first query

    std::mt19937 random(11);
    for (int i = 0; i < 300; ++i) {
        std::vector<std::uint8_t> datagram(i % 3 == 0 ? 128 : random() % 300);
        for (auto& b : datagram) b = std::uint8_t(random());
        fakeHost.send_to(asio::buffer(datagram), from);
    }
    std::uint8_t answer[128];
    std::memset(answer, 'Z', sizeof answer);  // a session name without an end
    const std::uint32_t magic = 0x41485456;
    std::memcpy(answer, &magic, 4);
    std::memcpy(answer + 4, kTestProgram.data(), 16);
    std::memcpy(answer + 36, query + 20, 4);  // the query's time stamp
    // The flood can overrun the seeker's receive buffer on a busy machine, and a datagram may be
    // dropped, as a real host's answers may: the answer is sent again until it arrives.
    for (int i = 0; i < 500; ++i) {
        if (i % 10 == 0) fakeHost.send_to(asio::buffer(answer), from);
        {
            std::lock_guard guard(handler.lock);
            if (!handler.answers.empty()) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    seeker.Close();
    ASSERT_FALSE(handler.answers.empty());
    for (const HostAnswer& found : handler.answers) {  // only the whole answer, never a random datagram
        EXPECT_EQ(found.sessionName, std::string(kPeerSessionNameChars, 'Z'));
        EXPECT_EQ(found.address, "127.0.0.1");
    }
}

}  // namespace
}  // namespace vt
