/*
 * Runs a star-shaped game session over TCP: one machine hosts, each other machine holds one
 * connection to it, and the host relays messages and announces who comes and goes. A connection
 * opens with a challenge, a hello and a welcome, after which data frames flow until it is lost.
 * Socket work runs on two threads, each connection's queue and reads staying on its own strand,
 * while lock_ guards the lists of players and connections. Events reach the owner through the
 * handler's callbacks. A separate UDP exchange lets other machines find a host.
 */
#include "platform/peer_session.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <asio.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <future>
#include <mutex>
#include <random>
#include <thread>

#include "platform/log.h"
#include "platform/result_codes.h"
#include "platform/sha256.h"
#include "platform/tick_clock.h"

namespace vt {

namespace {

using asio::ip::tcp;
using asio::ip::udp;
using Strand = asio::strand<asio::io_context::executor_type>;

// Frames are copied straight from memory, so numbers travel in the machine's own byte order. On a
// little-endian machine 0x534E5456 goes out as the bytes 56 54 4E 53, which read "VTNS".
constexpr std::uint32_t kProtocolMagic = 0x534E5456;  // "VTNS"
constexpr std::uint32_t kProtocolVersion = 1;
constexpr std::uint32_t kQueryMagic = 0x51485456;     // "VTHQ"
constexpr std::uint32_t kAnswerMagic = 0x41485456;    // "VTHA"
// The 16 bytes beyond the message hold the 12-byte DataHead with 4 to spare. StartRead drops a
// connection that announces a longer body.
constexpr std::size_t kMaxFrameBody = kMaxPeerMessageBytes + 16;
constexpr std::size_t kMaxWelcomePlayers = 64;
constexpr int kSessionThreads = 2;
constexpr auto kConnectWait = std::chrono::seconds(10);
// Upper bound on how long a closing host waits for its last frames to go out.
constexpr auto kFlushWait = std::chrono::seconds(1);
constexpr std::uint32_t kLongestRoundTripMs = 60000;
// A peer that stops reading is dropped once this much waits for it, rather than held in memory.
constexpr std::size_t kMaxUnsentBytes = 64u << 20;

// The first four bytes of each frame body hold one of these values. Both ends must agree on the
// numbers, so new types belong at the end.
enum FrameType : std::uint32_t {
    kFrameChallenge = 1,  // host → joining machine: the nonce to prove the password with
    kFrameHello,          // joining machine → host: program, name, proof
    kFrameWelcome,        // host → joined machine: its id and the players
    kFrameRefuse,         // host → joining machine
    kFramePlayerJoined,   // host → the others
    kFramePlayerLeft,     // host → the others
    kFrameData,           // a game message: to the host {target, loopback}; from it {sender, 0}
    kFrameTerminate,      // host → everybody: the session is over
};

// The frame structs below are copied byte for byte, so their layout is the wire format: changing a
// field's size or place makes machines with the old layout misread the frame, and kProtocolVersion
// must change with it.
struct ChallengeFrame {
    std::uint32_t type;
    std::uint32_t magic;
    std::uint8_t nonce[16];
};
struct HelloFrame {
    std::uint32_t type;
    std::uint32_t magic;
    std::uint32_t version;
    std::uint8_t application[16];
    char name[16];
    std::uint8_t proof[32];
};
struct WelcomeEntry {
    std::uint32_t playerId;
    std::uint32_t flags;
    char name[16];
};
struct PlayerFrame {  // joined: {id, 0, name}; left: {id, reason}
    std::uint32_t type;
    std::uint32_t playerId;
    std::uint32_t word;
    char name[16];
};
// Twelve bytes in front of each game message. The host does not trust `player` as a sender: it
// writes the connection's own id there before passing a message on.
struct DataHead {
    std::uint32_t type;
    std::uint32_t player;    // target (to the host) or sender (from it)
    std::uint32_t loopback;
};

// The search datagrams are the same size, so an answer never amplifies a forged query.
struct SearchQuery {
    std::uint32_t magic;
    std::uint8_t application[16];
    std::uint32_t stamp;
    // Fills the query up to the size of an answer: 4 + 16 + 4 + 104 = 128 bytes.
    std::uint8_t padding[104];
};
struct SearchAnswer {
    std::uint32_t magic;
    std::uint8_t application[16];
    // Drawn at random when a host starts, so a searcher can tell two hosts apart, or see that
    // answers come from the same one.
    std::uint8_t instance[16];
    // The query's stamp, returned unchanged, so the searcher can work out the round trip without
    // remembering what it sent.
    std::uint32_t stamp;
    std::uint32_t players;
    std::uint32_t maxPlayers;
    std::uint16_t port;
    std::uint16_t reserved;
    // One character more than the longest name, which leaves room for the terminating NUL.
    char sessionName[kPeerSessionNameChars + 1];
    std::uint8_t padding[12];
};
static_assert(sizeof(SearchQuery) == 128 && sizeof(SearchAnswer) == 128);

// Builds a frame: a 4-byte length, the head, then an optional tail. The length leaves out its own
// four bytes, so a DataHead with a 100-byte message gives a length of 112 and a frame of 116
// bytes. `T` must be plain data, as its bytes are copied as they lie in memory.
template <class T>
std::vector<std::uint8_t> MakeFrame(const T& head, const std::uint8_t* tail = nullptr, std::size_t tailSize = 0) {
    const std::uint32_t length = std::uint32_t(sizeof head + tailSize);
    std::vector<std::uint8_t> frame(4 + length);
    std::memcpy(frame.data(), &length, 4);
    std::memcpy(frame.data() + 4, &head, sizeof head);
    if (tailSize) std::memcpy(frame.data() + 4 + sizeof head, tail, tailSize);
    return frame;
}

// Clears the whole field before copying at most 15 characters, so the result is terminated and no
// stale memory goes out with a frame. A null `from` gives an empty name.
void CopyName(char (&to)[16], const char* from, std::size_t limit = kPeerNameChars) {
    std::memset(to, 0, sizeof to);
    if (from) std::memcpy(to, from, strnlen(from, std::min(limit, sizeof to - 1)));
}

// `capacity` bounds how far the source is read, for a field that may lack its NUL; `limit` bounds
// the length of the result.
std::string CutName(const char* from, std::size_t capacity, std::size_t limit) {
    return std::string(from, strnlen(from, std::min(capacity, limit)));
}

// A search's round trip is timed on the system's clock, never on a clock a test put in place of
// the game's: the session's threads read it while the test moves its own.
std::uint32_t SteadyMs() { return SystemTickClock().NowMs(); }

// Fills the id four bytes at a time, so its size must be a multiple of 4; 16 bytes take four
// random words. Serves both as a host's instance id and as the nonce of a challenge.
SessionIdentity RandomIdentity() {
    std::random_device device;
    SessionIdentity id;
    for (std::size_t i = 0; i < id.size(); i += 4) {
        const std::uint32_t word = device();
        std::memcpy(id.data() + i, &word, 4);
    }
    return id;
}

// HMAC over the nonce followed by the application id, with the password as the key. The password
// itself does not travel, and as each connection gets its own nonce, a proof made for one does not
// fit another. Both ends must build the 32 bytes in the same order.
Sha256Digest PasswordProof(const std::string& password, const std::uint8_t (&nonce)[16], const SessionIdentity& app) {
    std::uint8_t message[32];
    std::memcpy(message, nonce, 16);
    std::memcpy(message + 16, app.data(), 16);
    return HmacSha256(password.data(), password.size(), message, sizeof message);
}

// One TCP link. The sockets, queue and flags are used on `strand` and need no lock there; playerId
// and admitted are written under lock_ as well, because other connections' strands read them while
// holding it. Pending handlers hold a ConnectionPtr, which keeps the object alive after it has
// left connections_.
struct Connection {
    explicit Connection(asio::io_context& io) : socket(io), strand(asio::make_strand(io)) {}
    tcp::socket socket;
    Strand strand;
    std::deque<std::vector<std::uint8_t>> outbox;
    // Total size of the frames in outbox, including the one being written; Write compares it with
    // kMaxUnsentBytes.
    std::size_t outboxBytes = 0;
    // True while an async_write is under way. Two at once on a socket could mix their bytes, so
    // Write starts one only when this is false.
    bool writing = false;
    // Asks StartWrite to drop the connection once the outbox is empty, so that a last frame still
    // gets out.
    bool closeAfterFlush = false;
    // Set once by Lost. Work still queued on the strand checks it and does nothing more with the
    // socket.
    bool gone = false;
    std::uint8_t lengthBytes[4] = {};
    std::vector<std::uint8_t> body;
    // Host side: the player once admitted, and the challenge it must answer.
    std::uint32_t playerId = 0;
    bool admitted = false;
    // Sent to the other players when this one goes. DestroyPeer changes it just before calling
    // Lost.
    std::uint32_t leaveReason = kPeerLeftNormally;
    std::uint8_t nonce[16] = {};
};
using ConnectionPtr = std::shared_ptr<Connection>;

// One host search. Its handlers share ownership, so it outlives StopSearch until the last of them
// has run; a generation that differs from searchGeneration_ marks it as out of date.
struct Search {
    explicit Search(asio::io_context& io) : socket(io), timer(io) {}
    udp::socket socket;
    asio::steady_timer timer;
    udp::endpoint target;
    udp::endpoint from;
    SearchAnswer answer{};
    std::uint64_t generation = 0;
};

struct PlayerRecord {
    std::uint32_t id;
    std::uint32_t flags;
    char name[16];
};

}  // namespace

class PeerSession::Impl {
public:
    Impl(PeerSessionHandler& handler, const SessionIdentity& application)
        : handler_(handler), application_(application), work_(asio::make_work_guard(io_)),
          localStrand_(asio::make_strand(io_)), searchStrand_(asio::make_strand(io_)) {
        // The threads start in the body, when all members exist, including the mutexes declared
        // after threads_. work_ keeps io_.run() from returning while nothing is pending. With two
        // threads, handler callbacks for different connections can overlap.
        for (int i = 0; i < kSessionThreads; ++i) threads_.emplace_back([this] { io_.run(); });
    }
    ~Impl() { Close(); }

    std::int32_t Host(const char* bindAddress, std::uint16_t port, const char* sessionName, const char* playerName,
                      const std::string& password, std::uint32_t maxPlayers);
    std::int32_t Connect(const char* address, std::uint16_t port, const char* playerName, const std::string& password);
    std::int32_t Send(std::uint32_t target, bool loopback, const std::uint8_t* bytes, std::size_t size);
    void DestroyPeer(std::uint32_t playerId);
    std::int32_t StartSearch(const char* address, std::uint16_t defaultPort);
    void StopSearch();
    void Close();

    std::uint16_t port_ = 0;
    std::atomic<std::uint32_t> maxPlayers_{0};
    std::atomic<std::uint32_t> localId_{0};

private:
    // ---- connections ----
    void Write(const ConnectionPtr& c, std::vector<std::uint8_t> frame);
    void StartWrite(const ConnectionPtr& c);
    void StartRead(const ConnectionPtr& c);
    void Lost(const ConnectionPtr& c);
    bool OnFrame(const ConnectionPtr& c);
    bool OnHostFrame(const ConnectionPtr& c, const std::uint8_t* body, std::size_t size);
    bool OnClientFrame(const ConnectionPtr& c, const std::uint8_t* body, std::size_t size);
    bool Admit(const ConnectionPtr& c, const std::uint8_t* body, std::size_t size);
    void Refuse(const ConnectionPtr& c, std::uint32_t reason);
    void DeliverLocally(std::vector<std::uint8_t> bytes);
    void SessionEnded();
    void ReportConnect(std::int32_t result);
    void StartAccept();
    // ---- search ----
    void StartAnswering();
    void SendQuery(const std::shared_ptr<Search>& s);
    void ReceiveAnswer(const std::shared_ptr<Search>& s);

    // Call with lock_ held. Skips 0, which means everybody as a target, and 0xFFFFFFFF, which
    // OnClientFrame also rejects: after 0xFFFFFFFE comes 1.
    std::uint32_t NextPlayerId() {
        do ++nextId_;
        while (nextId_ == 0 || nextId_ == 0xFFFFFFFFu);
        return nextId_;
    }
    // Takes lock_, which is not recursive, so it must not be called by code that holds it.
    bool Closing() {
        std::lock_guard guard(lock_);
        return closing_;
    }

    PeerSessionHandler& handler_;
    SessionIdentity application_;
    asio::io_context io_;
    asio::executor_work_guard<asio::io_context::executor_type> work_;
    // Runs the messages this machine sends to itself, one at a time and in the order sent.
    Strand localStrand_;
    // Serializes the search sockets, the retry timer and the answering of queries.
    Strand searchStrand_;
    std::vector<std::thread> threads_;

    // Where locks nest, admitLock_ or searchLock_ is taken first and this one second; the reverse
    // order could deadlock. It is released before most handler callbacks, so that the handler may
    // call Send and the like.
    std::mutex lock_;  // everything below that the threads share
    bool closing_ = false;
    bool isHost_ = false;
    bool joined_ = false;     // a client the host welcomed
    bool connectReported_ = true;
    // Points at a promise on the stack of a waiting Connect. It is used and cleared under lock_,
    // so it cannot outlive that call.
    std::promise<std::int32_t>* connectWaiter_ = nullptr;
    std::uint32_t hostId_ = 0;
    std::uint32_t nextId_ = 0;
    std::vector<PlayerRecord> players_;
    std::vector<ConnectionPtr> connections_;  // host: the clients; client: the host
    std::string password_;
    std::string sessionName_;
    SessionIdentity instance_{};
    std::unique_ptr<tcp::acceptor> acceptor_;
    std::unique_ptr<udp::socket> answerSocket_;
    udp::endpoint answerFrom_;
    // Receive buffer of the one outstanding query; together with answerFrom_ it is reused, so the
    // next receive starts only after the answer has been sent.
    SearchQuery query_{};

    std::mutex admitLock_;  // one admission at a time: the count a host checks stays true
    std::mutex searchLock_;  // held while an answer is handed over, so StopSearch is final
    std::uint64_t searchGeneration_ = 0;
    std::shared_ptr<Search> search_;

    std::mutex flushLock_;
    std::condition_variable flushed_;
    // Frames handed to Write and neither sent nor discarded yet, over all connections. Close waits
    // for it to reach 0.
    std::size_t unsent_ = 0;
};

// ---- Hosting and joining ----

std::int32_t PeerSession::Impl::Host(const char* bindAddress, std::uint16_t port, const char* sessionName,
                                     const char* playerName, const std::string& password, std::uint32_t maxPlayers) {
    {
        std::lock_guard guard(lock_);
        // An object takes one role at a time: hosting is refused while it already hosts or has a
        // connection to a host.
        if (closing_ || isHost_ || !connections_.empty()) return kResultFail;
    }
    asio::error_code error;
    const asio::ip::address address = asio::ip::make_address(bindAddress ? bindAddress : "0.0.0.0", error);
    if (error) return kResultFail;
    auto acceptor = std::make_unique<tcp::acceptor>(io_);
    const tcp::endpoint endpoint(address, port);
    acceptor->open(endpoint.protocol(), error);
    // Lets a host listen again on the same port while old connections on it are still in the
    // system's closing states.
    if (!error) acceptor->set_option(asio::socket_base::reuse_address(true), error);
    if (!error) acceptor->bind(endpoint, error);
    if (!error) acceptor->listen(asio::socket_base::max_listen_connections, error);
    if (error) {
        LogLine("The session could not listen on port %u: %s", unsigned(port), error.message().c_str());
        return kResultFail;
    }
    // Asked for again because port 0 lets the system choose; the search socket below must use the
    // number that was really bound.
    const std::uint16_t boundPort = acceptor->local_endpoint(error).port();
    auto answers = std::make_unique<udp::socket>(io_);
    answers->open(udp::v4(), error);
    if (!error) answers->bind(udp::endpoint(address, boundPort), error);
    if (error) {
        // The session still works; only the host search will not find it.
        LogLine("The session answers no host search on port %u: %s", unsigned(boundPort), error.message().c_str());
        answers.reset();
    }
    PlayerRecord local{};
    {
        std::lock_guard guard(lock_);
        acceptor_ = std::move(acceptor);
        answerSocket_ = std::move(answers);
        port_ = boundPort;
        isHost_ = true;
        password_ = password;
        sessionName_ = CutName(sessionName ? sessionName : "", 4096, kPeerSessionNameChars);
        instance_ = RandomIdentity();
        maxPlayers_ = maxPlayers;
        // Numbering starts afresh, so the host becomes player 1 and the first machine to join
        // player 2.
        nextId_ = 0;
        hostId_ = NextPlayerId();
        localId_ = hostId_;
        local.id = hostId_;
        local.flags = kPeerPlayerLocal | kPeerPlayerHost;
        CopyName(local.name, playerName);
        players_.push_back(local);
    }
    // Reported before any connection is accepted, so the handler knows the local player before it
    // hears of a remote one.
    handler_.OnCreatePlayer(local.id, local.flags, local.name);
    StartAccept();
    StartAnswering();
    return kResultOk;
}

// Waits for one connection, then starts itself again from the handler. An aborted accept or a
// closing session ends the chain; after any other error it goes on accepting.
void PeerSession::Impl::StartAccept() {
    auto c = std::make_shared<Connection>(io_);
    std::lock_guard guard(lock_);
    if (closing_ || !acceptor_) return;
    acceptor_->async_accept(c->socket, [this, c](const asio::error_code& error) {
        if (error) {
            if (error != asio::error::operation_aborted && !Closing()) StartAccept();
            return;
        }
        {
            std::lock_guard guard(lock_);
            if (closing_) return;
            // Listed before it is admitted, so that Close reaches it too. Loops over connections_
            // for game traffic must therefore test `admitted`.
            connections_.push_back(c);
        }
        asio::error_code ignored;
        c->socket.set_option(tcp::no_delay(true), ignored);
        const SessionIdentity nonce = RandomIdentity();
        // Stored before the first read is posted, since Admit checks the proof against it.
        std::memcpy(c->nonce, nonce.data(), 16);
        ChallengeFrame challenge{kFrameChallenge, kProtocolMagic, {}};
        std::memcpy(challenge.nonce, c->nonce, 16);
        Write(c, MakeFrame(challenge));
        // Posted, because this handler does not run on the connection's strand, where all reads
        // must start.
        asio::post(c->strand, [this, c] { StartRead(c); });
        StartAccept();
    });
}

// Joins a host and blocks until the welcome, a failure or the time limit. It needs a session
// thread to finish the exchange, and the look-up of a host name happens first, outside the ten
// seconds.
std::int32_t PeerSession::Impl::Connect(const char* address, std::uint16_t port, const char* playerName,
                                        const std::string& password) {
    asio::error_code error;
    asio::ip::address target = asio::ip::make_address(address ? address : "", error);
    if (error) {
        tcp::resolver resolver(io_);
        auto results = resolver.resolve(tcp::v4(), address ? address : "", std::to_string(port), error);
        if (error || results.empty()) return kResultFail;
        target = results.begin()->endpoint().address();
    }
    auto c = std::make_shared<Connection>(io_);
    std::promise<std::int32_t> done;
    auto result = done.get_future();
    {
        std::lock_guard guard(lock_);
        if (closing_ || isHost_ || !connections_.empty()) return kResultFail;
        connections_.push_back(c);
        // Set before the connect starts, or a quick failure would find nobody to tell.
        connectWaiter_ = &done;
        connectReported_ = false;
        password_ = password;
        PlayerRecord local{};
        CopyName(local.name, playerName);
        players_.clear();
        // Until then its id is 0, which is also how Close knows that this player was not reported
        // to the handler.
        players_.push_back(local);  // its id comes with the welcome
    }
    c->socket.async_connect(tcp::endpoint(target, port),
                            asio::bind_executor(c->strand, [this, c](const asio::error_code& failed) {
                                if (failed) {
                                    Lost(c);
                                    return;
                                }
                                asio::error_code ignored;
                                c->socket.set_option(tcp::no_delay(true), ignored);
                                StartRead(c);
                            }));
    if (result.wait_for(kConnectWait) != std::future_status::ready) {
        // Lost reports the failure through ReportConnect, which fulfils the promise, so the second
        // wait ends. If the welcome got in just before, its success stands.
        asio::post(c->strand, [this, c] { Lost(c); });
        result.wait();
    }
    {
        // `done` is about to go out of scope. Taking lock_ also waits for a thread that is still
        // inside set_value under that lock.
        std::lock_guard guard(lock_);
        connectWaiter_ = nullptr;
    }
    return result.get();
}

// Reported once, whatever ended the connect.
void PeerSession::Impl::ReportConnect(std::int32_t result) {
    {
        std::lock_guard guard(lock_);
        if (connectReported_) return;
        connectReported_ = true;
        // Done under lock_ so that Connect cannot destroy the promise meanwhile. A second
        // set_value would throw, which connectReported_ prevents.
        if (connectWaiter_) connectWaiter_->set_value(result);
    }
    handler_.OnConnectComplete(result);
}

// ---- Frames ----

void PeerSession::Impl::Write(const ConnectionPtr& c, std::vector<std::uint8_t> frame) {
    {
        std::lock_guard guard(flushLock_);
        ++unsent_;
    }
    asio::post(c->strand, [this, c, frame = std::move(frame)]() mutable {
        c->outboxBytes += frame.size();
        c->outbox.push_back(std::move(frame));
        // Tested after the frame is added, so the queue can exceed the limit by that one frame.
        if (c->outboxBytes > kMaxUnsentBytes && !c->gone) {
            // The write under way fails, and the connection goes with its outbox (Lost).
            LogLine("Closed a session connection that stopped reading");
            asio::error_code ignored;
            c->socket.shutdown(tcp::socket::shutdown_both, ignored);
        }
        if (!c->writing) StartWrite(c);
    });
}

// Sends the outbox one frame at a time, on the strand. The completion handler removes the frame,
// then starts the next write or stops.
void PeerSession::Impl::StartWrite(const ConnectionPtr& c) {
    auto sent = [this] {
        std::lock_guard guard(flushLock_);
        --unsent_;
        flushed_.notify_all();
    };
    // Frames queued after the loss are thrown away here, but still counted off.
    if (c->gone) {
        for (std::size_t i = 0; i < c->outbox.size(); ++i) sent();
        c->outbox.clear();
        c->outboxBytes = 0;
        c->writing = false;
        return;
    }
    c->writing = true;
    // The buffer points into the front frame. It stays valid while Write appends, since push_back
    // on a deque does not move existing elements, and it is popped only on completion.
    asio::async_write(c->socket, asio::buffer(c->outbox.front()),
                      asio::bind_executor(c->strand, [this, c, sent](const asio::error_code& error, std::size_t) {
                          c->outboxBytes -= c->outbox.front().size();
                          c->outbox.pop_front();
                          sent();
                          if (error) {
                              // The front frame has been counted already; these are the ones
                              // behind it.
                              for (std::size_t i = 0; i < c->outbox.size(); ++i) sent();
                              c->outbox.clear();
                              c->outboxBytes = 0;
                              c->writing = false;
                              Lost(c);
                              return;
                          }
                          if (!c->outbox.empty()) {
                              StartWrite(c);
                              return;
                          }
                          c->writing = false;
                          // The outbox is empty, so a refusal or the closing notice has been
                          // handed to the system and the connection can go.
                          if (c->closeAfterFlush) Lost(c);
                      }));
}

// Reads one frame, the length first and then the body, and calls itself again once the frame is
// handled. A connection thus has one read pending at a time, its frames are handled in order, and
// lengthBytes and body can be reused.
void PeerSession::Impl::StartRead(const ConnectionPtr& c) {
    // Lost may have run between the posting of this call and now.
    if (c->gone) return;
    asio::async_read(
        c->socket, asio::buffer(c->lengthBytes),
        asio::bind_executor(c->strand, [this, c](const asio::error_code& error, std::size_t) {
            if (error) {
                Lost(c);
                return;
            }
            std::uint32_t length;
            std::memcpy(&length, c->lengthBytes, 4);
            // Checked before the resize, so a peer cannot make this side allocate more than one
            // maximal frame. Under 4 bytes there would be no room for the type, which both frame
            // handlers read without a further check.
            if (length < 4 || length > kMaxFrameBody) {
                LogLine("Closed a session connection that announced a frame of %u bytes", length);
                Lost(c);
                return;
            }
            c->body.resize(length);
            asio::async_read(c->socket, asio::buffer(c->body),
                             asio::bind_executor(c->strand, [this, c](const asio::error_code& failed, std::size_t) {
                                 if (failed) {
                                     Lost(c);
                                     return;
                                 }
                                 // False means that no more is read. If a refusal is queued, the
                                 // connection stays open until it is written and StartWrite closes
                                 // it; otherwise it is dropped here.
                                 if (OnFrame(c))
                                     StartRead(c);
                                 else if (!c->closeAfterFlush)
                                     Lost(c);
                             }));
        }));
}

bool PeerSession::Impl::OnFrame(const ConnectionPtr& c) {
    if (Closing()) return false;
    bool host;
    {
        std::lock_guard guard(lock_);
        host = isHost_;
    }
    return host ? OnHostFrame(c, c->body.data(), c->body.size()) : OnClientFrame(c, c->body.data(), c->body.size());
}

// Must run on the strand, as it sets closeAfterFlush directly. The caller then returns false,
// which stops the reading while the refusal goes out.
void PeerSession::Impl::Refuse(const ConnectionPtr& c, std::uint32_t reason) {
    struct {
        std::uint32_t type;
        std::uint32_t reason;
    } refuse{kFrameRefuse, reason};
    Write(c, MakeFrame(refuse));
    c->closeAfterFlush = true;
}

// Checks a hello in steps: exact size, same program and version, password, then the handler's
// consent. Only then does the player get an id, a welcome go to it and an announcement to the
// others.
bool PeerSession::Impl::Admit(const ConnectionPtr& c, const std::uint8_t* body, std::size_t size) {
    HelloFrame hello;
    if (size != sizeof hello) return false;
    std::memcpy(&hello, body, sizeof hello);
    if (hello.magic != kProtocolMagic || hello.version != kProtocolVersion ||
        std::memcmp(hello.application, application_.data(), 16) != 0) {
        LogLine("Refused a connection from another program");
        Refuse(c, 1);
        return false;
    }
    hello.name[sizeof hello.name - 1] = '\0';
    std::string password;
    {
        std::lock_guard guard(lock_);
        password = password_;
    }
    // With no password set, the proof is not looked at, though a client sends one in any case.
    if (!password.empty()) {
        Sha256Digest proof;
        std::memcpy(proof.data(), hello.proof, proof.size());
        if (!DigestsEqual(proof, PasswordProof(password, c->nonce, application_))) {
            LogLine("Refused a connection without the session's password");
            Refuse(c, 2);
            return false;
        }
    }
    char name[16];
    CopyName(name, hello.name, kPeerNameChars);
    // Held until the handler has heard of the new player, so the next candidate's
    // OnIndicateConnect already counts this one.
    std::lock_guard admission(admitLock_);
    if (!handler_.OnIndicateConnect(name)) {
        Refuse(c, 3);
        return false;
    }
    PlayerRecord joined{};
    std::vector<std::uint8_t> welcome;
    std::vector<ConnectionPtr> others;
    {
        std::lock_guard guard(lock_);
        if (closing_) return false;
        joined.id = NextPlayerId();
        CopyName(joined.name, name);
        // Added before the list is built, so the welcome names the newcomer too. The host's first
        // guest gets two entries: player 1 with the host flag and player 2 with the local flag.
        players_.push_back(joined);
        c->playerId = joined.id;
        c->admitted = true;
        std::vector<WelcomeEntry> entries;
        for (const PlayerRecord& p : players_) {
            WelcomeEntry entry{p.id, p.id == hostId_ ? kPeerPlayerHost : 0u, {}};
            if (p.id == joined.id) entry.flags |= kPeerPlayerLocal;
            CopyName(entry.name, p.name);
            entries.push_back(entry);
        }
        // The count tells the client how long the frame must be: two entries make a body of 12 + 2
        // * 24 = 60 bytes.
        const std::uint32_t head[3] = {kFrameWelcome, joined.id, std::uint32_t(entries.size())};
        welcome = MakeFrame(head, reinterpret_cast<const std::uint8_t*>(entries.data()),
                            entries.size() * sizeof(WelcomeEntry));
        // Gathered under lock_ and written to after it is released; the copied pointers keep the
        // connections alive meanwhile.
        for (const ConnectionPtr& other : connections_)
            if (other != c && other->admitted) others.push_back(other);
    }
    Write(c, std::move(welcome));
    PlayerFrame announce{kFramePlayerJoined, joined.id, 0, {}};
    CopyName(announce.name, joined.name);
    for (const ConnectionPtr& other : others) Write(other, MakeFrame(announce));
    handler_.OnCreatePlayer(joined.id, 0, joined.name);
    return true;
}

// Takes a frame from a client. Before admission it must be a hello, afterwards a data frame;
// anything else returns false and costs the client its connection.
bool PeerSession::Impl::OnHostFrame(const ConnectionPtr& c, const std::uint8_t* body, std::size_t size) {
    std::uint32_t type;
    std::memcpy(&type, body, 4);
    if (!c->admitted) {
        // Nothing but the hello counts before the player is admitted.
        if (type != kFrameHello) return false;
        return Admit(c, body, size);
    }
    if (type != kFrameData || size < sizeof(DataHead)) return false;
    DataHead head;
    std::memcpy(&head, body, sizeof head);
    const std::uint8_t* bytes = body + sizeof head;
    const std::size_t count = size - sizeof head;
    // Needed because a body may exceed the largest message by 4 bytes once the 12-byte head is
    // taken off.
    if (count > kMaxPeerMessageBytes) return false;
    // The sender is taken from the connection, not from the frame, so a client cannot speak in
    // another player's name.
    const DataHead stamped{kFrameData, c->playerId, 0};
    const std::vector<std::uint8_t> forward = MakeFrame(stamped, bytes, count);
    std::vector<ConnectionPtr> to;
    bool here = false;
    {
        std::lock_guard guard(lock_);
        for (const ConnectionPtr& other : connections_) {
            if (!other->admitted) continue;
            // The sender gets its own message back only if it asked for loopback and addressed
            // everybody or itself. If player 2 sends to 0 without loopback, players 3 and 4 and
            // the host get it, and player 2 does not.
            if (other == c && !(head.loopback && (head.player == 0 || head.player == c->playerId))) continue;
            if (head.player == 0 || head.player == other->playerId) to.push_back(other);
        }
        // A target that matches no player leaves `here` false and `to` empty: the message is
        // dropped and the connection stays.
        here = head.player == 0 || head.player == hostId_;
    }
    for (const ConnectionPtr& other : to) Write(other, forward);
    if (here) handler_.OnReceive(c->playerId, bytes, count);
    return true;
}

// Takes a frame from the host. Until the welcome it accepts the challenge, a refusal or the
// welcome; after it, data and changes to the list of players. False makes the caller drop the
// connection, which ends the connect attempt or the session.
bool PeerSession::Impl::OnClientFrame(const ConnectionPtr& c, const std::uint8_t* body, std::size_t size) {
    std::uint32_t type;
    std::memcpy(&type, body, 4);
    bool joined;
    {
        std::lock_guard guard(lock_);
        // Read into a local under lock_, as handler calls and writes below must run without it.
        joined = joined_;
    }
    if (!joined) {
        if (type == kFrameChallenge && size == sizeof(ChallengeFrame)) {
            ChallengeFrame challenge;
            std::memcpy(&challenge, body, sizeof challenge);
            if (challenge.magic != kProtocolMagic) return false;
            HelloFrame hello{kFrameHello, kProtocolMagic, kProtocolVersion, {}, {}, {}};
            std::memcpy(hello.application, application_.data(), 16);
            std::string password;
            {
                std::lock_guard guard(lock_);
                // Before the welcome the list holds only the record that Connect put there, this
                // machine's own.
                CopyName(hello.name, players_.empty() ? "" : players_.front().name);
                password = password_;
            }
            const Sha256Digest proof = PasswordProof(password, challenge.nonce, application_);
            std::memcpy(hello.proof, proof.data(), proof.size());
            Write(c, MakeFrame(hello));
            return true;
        }
        if (type == kFrameRefuse) {
            LogLine("The host refused this machine");
            return false;  // Lost reports the failed connect
        }
        if (type != kFrameWelcome || size < 12) return false;
        std::uint32_t head[3];
        std::memcpy(head, body, sizeof head);
        const std::uint32_t count = head[2];
        // The count is limited before it is multiplied, and the size must fit exactly, so the loop
        // below cannot read past the body.
        if (count == 0 || count > kMaxWelcomePlayers || size != 12 + std::size_t(count) * sizeof(WelcomeEntry))
            return false;
        std::vector<PlayerRecord> players;
        for (std::uint32_t i = 0; i < count; ++i) {
            WelcomeEntry entry;
            std::memcpy(&entry, body + 12 + i * sizeof entry, sizeof entry);
            // Keeps just the two flags known here; other bits from the host are cleared.
            PlayerRecord p{entry.playerId, entry.flags & (kPeerPlayerLocal | kPeerPlayerHost), {}};
            CopyName(p.name, entry.name);  // cut and terminated whatever the host sent
            if (p.id == 0 || p.id == 0xFFFFFFFFu) return false;
            // An entry marked local must carry the id that the head assigns to this machine.
            if ((p.flags & kPeerPlayerLocal) && p.id != head[1]) return false;
            players.push_back(p);
        }
        {
            std::lock_guard guard(lock_);
            // Nothing is stored until the whole list has passed the checks, so a bad welcome
            // leaves the session as it was.
            players_ = players;
            localId_ = head[1];
            for (const PlayerRecord& p : players)
                if (p.flags & kPeerPlayerHost) hostId_ = p.id;
            joined_ = true;
        }
        for (const PlayerRecord& p : players) handler_.OnCreatePlayer(p.id, p.flags, p.name);
        // After the players, so the handler knows everyone by the time Connect returns with
        // success.
        ReportConnect(kResultOk);
        return true;
    }
    switch (type) {
    case kFrameData: {
        if (size < sizeof(DataHead)) return false;
        DataHead head;
        std::memcpy(&head, body, sizeof head);
        handler_.OnReceive(head.player, body + sizeof head, size - sizeof head);
        return true;
    }
    case kFramePlayerJoined: {
        if (size != sizeof(PlayerFrame)) return false;
        PlayerFrame frame;
        std::memcpy(&frame, body, sizeof frame);
        PlayerRecord p{frame.playerId, 0, {}};
        CopyName(p.name, frame.name);
        {
            std::lock_guard guard(lock_);
            // A player already listed is not reported twice; the repeated announcement is accepted
            // and ignored.
            for (const PlayerRecord& known : players_)
                if (known.id == p.id) return true;
            players_.push_back(p);
        }
        handler_.OnCreatePlayer(p.id, 0, p.name);
        return true;
    }
    case kFramePlayerLeft: {
        if (size != sizeof(PlayerFrame)) return false;
        PlayerFrame frame;
        std::memcpy(&frame, body, sizeof frame);
        {
            std::lock_guard guard(lock_);
            auto known = std::find_if(players_.begin(), players_.end(),
                                      [&](const PlayerRecord& p) { return p.id == frame.playerId; });
            // An unknown player is ignored, and the local player and the host cannot be removed
            // this way: they go with the session.
            if (known == players_.end() || (known->flags & (kPeerPlayerLocal | kPeerPlayerHost))) return true;
            players_.erase(known);
        }
        handler_.OnDestroyPlayer(frame.playerId, frame.word == kPeerLeftRemovedByHost ? kPeerLeftRemovedByHost
                                                                                     : kPeerLeftNormally);
        return true;
    }
    case kFrameTerminate:
        return false;  // Lost ends the session
    default:
        return false;
    }
}

// On the connection's strand: the connection is closed and its player (or, on a client, the
// whole session) goes.
void PeerSession::Impl::Lost(const ConnectionPtr& c) {
    if (c->gone) return;
    c->gone = true;
    asio::error_code ignored;
    c->socket.shutdown(tcp::socket::shutdown_both, ignored);
    c->socket.close(ignored);
    bool host;
    std::vector<ConnectionPtr> others;
    {
        std::lock_guard guard(lock_);
        connections_.erase(std::remove(connections_.begin(), connections_.end(), c), connections_.end());
        // Close reports the remaining players itself once the threads have stopped.
        if (closing_) return;
        host = isHost_;
        if (host && c->admitted) {
            players_.erase(std::remove_if(players_.begin(), players_.end(),
                                          [&](const PlayerRecord& p) { return p.id == c->playerId; }),
                           players_.end());
            for (const ConnectionPtr& other : connections_)
                if (other->admitted) others.push_back(other);
        }
    }
    if (host) {
        // Nobody was told of a connection that was not admitted, so nobody needs to hear that it
        // ended.
        if (!c->admitted) return;
        const PlayerFrame left{kFramePlayerLeft, c->playerId, c->leaveReason, {}};
        for (const ConnectionPtr& other : others) Write(other, MakeFrame(left));
        handler_.OnDestroyPlayer(c->playerId, c->leaveReason);
        return;
    }
    bool joined;
    {
        std::lock_guard guard(lock_);
        joined = joined_;
        // Cleared together with the reading, so that Send fails from here on and the end is
        // handled once.
        joined_ = false;
    }
    if (!joined) {
        // Lost before the welcome, whether by refusal, network error or timeout: the connect has
        // failed.
        ReportConnect(kResultFail);
        return;
    }
    SessionEnded();
}

// A client's session is over: it learns so, and every player goes.
void PeerSession::Impl::SessionEnded() {
    handler_.OnTerminateSession();
    std::vector<PlayerRecord> players;
    {
        std::lock_guard guard(lock_);
        if (closing_) return;
        // Takes the list away under lock_, so that Close finds none of these players left to
        // report.
        players.swap(players_);
    }
    for (const PlayerRecord& p : players) handler_.OnDestroyPlayer(p.id, kPeerLeftSessionEnded);
}

// ---- Sending ----

void PeerSession::Impl::DeliverLocally(std::vector<std::uint8_t> bytes) {
    asio::post(localStrand_, [this, bytes = std::move(bytes)] {
        if (!Closing()) handler_.OnReceive(localId_, bytes.data(), bytes.size());
    });
}

// Target 0 means everybody. The host writes to the players directly; a client hands the frame to
// the host, which passes it on. Success means queued, not delivered, and a client does not learn
// here whether the target exists.
std::int32_t PeerSession::Impl::Send(std::uint32_t target, bool loopback, const std::uint8_t* bytes, std::size_t size) {
    if (!bytes || size > kMaxPeerMessageBytes) return kResultFail;
    std::vector<ConnectionPtr> to;
    bool here;
    std::vector<std::uint8_t> frame;
    {
        std::lock_guard guard(lock_);
        if (closing_) return kResultFail;
        const std::uint32_t self = localId_;
        here = target == self || (target == 0 && loopback);
        if (isHost_) {
            for (const ConnectionPtr& c : connections_)
                if (c->admitted && (target == 0 || target == c->playerId)) to.push_back(c);
            // The host knows all players, so it can refuse an unknown target at once.
            if (target != 0 && target != self && to.empty()) return kResultFail;
            frame = MakeFrame(DataHead{kFrameData, self, 0}, bytes, size);
        } else {
            if (!joined_ || connections_.empty()) return kResultFail;
            // A message to itself does not leave the machine. For target 0 the frame asks for no
            // loopback, because DeliverLocally already provides the sender's own copy.
            if (target != self) {
                to.push_back(connections_.front());
                frame = MakeFrame(DataHead{kFrameData, target, 0}, bytes, size);
            }
        }
    }
    for (const ConnectionPtr& c : to) Write(c, frame);
    if (here) DeliverLocally(std::vector<std::uint8_t>(bytes, bytes + size));
    return kResultOk;
}

// Posts the removal to the strand, since Lost may run only there. The reason is set in the same
// step, so the others are told that the host removed the player.
void PeerSession::Impl::DestroyPeer(std::uint32_t playerId) {
    std::lock_guard guard(lock_);
    if (!isHost_) return;
    for (const ConnectionPtr& c : connections_)
        if (c->admitted && c->playerId == playerId)
            asio::post(c->strand, [this, c] {
                c->leaveReason = kPeerLeftRemovedByHost;
                Lost(c);
            });
}

// ---- Host search ----

void PeerSession::Impl::StartAnswering() {
    // lock_ guards against Close, which closes answerSocket_ under the same lock.
    std::lock_guard guard(lock_);
    if (closing_ || !answerSocket_) return;
    answerSocket_->async_receive_from(
        asio::buffer(&query_, sizeof query_), answerFrom_,
        asio::bind_executor(searchStrand_, [this](const asio::error_code& error, std::size_t size) {
            if (error == asio::error::operation_aborted || Closing()) return;
            // Datagrams of another size, kind or application get no reply, yet listening goes on
            // below.
            if (!error && size == sizeof(SearchQuery) && query_.magic == kQueryMagic &&
                std::memcmp(query_.application, application_.data(), 16) == 0) {
                auto answer = std::make_shared<SearchAnswer>();
                answer->magic = kAnswerMagic;
                std::memcpy(answer->application, application_.data(), 16);
                answer->stamp = query_.stamp;
                {
                    std::lock_guard guard(lock_);
                    std::memcpy(answer->instance, instance_.data(), 16);
                    answer->players = std::uint32_t(players_.size());
                    // The answer starts zeroed and sessionName_ was cut to kPeerSessionNameChars
                    // by Host, so the copy ends in a NUL.
                    std::memcpy(answer->sessionName, sessionName_.data(), sessionName_.size());
                }
                answer->maxPlayers = maxPlayers_;
                answer->port = port_;
                asio::error_code ignored;
                answerSocket_->send_to(asio::buffer(answer.get(), sizeof *answer), answerFrom_, 0, ignored);
            }
            StartAnswering();
        }));
}

// Replaces any search under way. It returns kResultOk even when the address cannot be used; such a
// search simply finds nobody.
std::int32_t PeerSession::Impl::StartSearch(const char* address, std::uint16_t defaultPort) {
    StopSearch();
    std::string host;
    std::uint16_t port;
    auto search = std::make_shared<Search>(io_);
    {
        std::lock_guard guard(searchLock_);
        // Raised before the name is resolved, which can take a while, so a StopSearch in the
        // meantime makes this search out of date.
        search->generation = ++searchGeneration_;
        search_ = search;
    }
    // An empty address starts a search that asks nobody.
    if (!address || !*address) return kResultOk;
    if (!SplitHostAddress(address, defaultPort, host, port)) return kResultOk;
    asio::error_code error;
    asio::ip::address target = asio::ip::make_address(host, error);
    if (error) {
        udp::resolver resolver(io_);
        auto results = resolver.resolve(udp::v4(), host, std::to_string(port), error);
        if (error || results.empty()) return kResultOk;
        target = results.begin()->endpoint().address();
    }
    // The search socket is IPv4, and to_v4 below would throw for any other address.
    if (!target.is_v4()) return kResultOk;
    search->target = udp::endpoint(target, port);
    search->socket.open(udp::v4(), error);
    // A query to this machine stays on the loopback interface.
    if (!error) search->socket.bind(udp::endpoint(target.is_loopback() ? target : asio::ip::address_v4::any(), 0), error);
    if (!error && target.to_v4() == asio::ip::address_v4::broadcast())
        search->socket.set_option(asio::socket_base::broadcast(true), error);
    if (error) return kResultOk;
    asio::post(searchStrand_, [this, search] {
        SendQuery(search);
        ReceiveAnswer(search);
    });
    return kResultOk;
}

// Sends a query and sets the timer that calls it again, because datagrams can get lost. The chain
// ends when the timer is cancelled or the search is out of date.
void PeerSession::Impl::SendQuery(const std::shared_ptr<Search>& s) {
    {
        std::lock_guard guard(searchLock_);
        if (s->generation != searchGeneration_ || Closing()) return;
    }
    SearchQuery query{};
    query.magic = kQueryMagic;
    std::memcpy(query.application, application_.data(), 16);
    query.stamp = SteadyMs();
    asio::error_code ignored;
    s->socket.send_to(asio::buffer(&query, sizeof query), s->target, 0, ignored);
    s->timer.expires_after(std::chrono::milliseconds(kHostSearchRetryMs));
    s->timer.async_wait(asio::bind_executor(searchStrand_, [this, s](const asio::error_code& error) {
        if (!error) SendQuery(s);
    }));
}

void PeerSession::Impl::ReceiveAnswer(const std::shared_ptr<Search>& s) {
    s->socket.async_receive_from(
        asio::buffer(&s->answer, sizeof s->answer), s->from,
        asio::bind_executor(searchStrand_, [this, s](const asio::error_code& error, std::size_t size) {
            if (error == asio::error::operation_aborted) return;
            // Kept through OnHostFound: StopSearch waits for it, and afterwards no answer of the
            // old search gets through. The handler must therefore not start or stop a search from
            // inside OnHostFound, as both take this same lock.
            std::lock_guard guard(searchLock_);
            if (s->generation != searchGeneration_ || Closing()) return;
            const SearchAnswer& a = s->answer;
            if (!error && size == sizeof a && a.magic == kAnswerMagic &&
                std::memcmp(a.application, application_.data(), 16) == 0) {
                HostAnswer answer;
                std::memcpy(answer.instance.data(), a.instance, 16);
                // The address comes from the datagram itself, the port from its contents, where
                // the host put the port it accepts connections on.
                answer.address = s->from.address().to_string();
                answer.port = a.port;
                answer.sessionName = CutName(a.sessionName, sizeof a.sessionName, kPeerSessionNameChars);
                answer.players = a.players;
                answer.maxPlayers = a.maxPlayers;
                // Unsigned subtraction stays right when the clock wraps: a stamp of 4294967290 and
                // a time of 10 give 16 ms. A result over a minute is not believed and is reported
                // as 0.
                const std::uint32_t roundTrip = SteadyMs() - a.stamp;
                answer.roundTripMs = roundTrip <= kLongestRoundTripMs ? roundTrip : 0;
                // Called for every valid answer, so a host that replies to repeated queries is
                // reported repeatedly with the same instance.
                handler_.OnHostFound(answer);
            }
            ReceiveAnswer(s);
        }));
}

void PeerSession::Impl::StopSearch() {
    std::shared_ptr<Search> search;
    {
        std::lock_guard guard(searchLock_);
        ++searchGeneration_;
        search.swap(search_);
    }
    if (search)
        asio::post(searchStrand_, [search] {
            asio::error_code ignored;
            search->timer.cancel();
            search->socket.close(ignored);
        });
}

// ---- Closing ----

void PeerSession::Impl::Close() {
    std::vector<ConnectionPtr> connections;
    bool host;
    {
        std::lock_guard guard(lock_);
        if (closing_ && threads_.empty()) return;
        host = isHost_;
        connections = connections_;
    }
    StopSearch();
    if (host) {
        for (const ConnectionPtr& c : connections) {
            // Only a host sends a notice. A client just closes its socket, which the host notices
            // as a failed read.
            Write(c, MakeFrame(std::uint32_t(kFrameTerminate)));
            asio::post(c->strand, [c] { c->closeAfterFlush = true; });
        }
        std::unique_lock wait(flushLock_);
        // closing_ is still false here, so connections that end during the wait report their
        // players through Lost.
        flushed_.wait_for(wait, kFlushWait, [this] { return unsent_ == 0; });
    }
    {
        std::lock_guard guard(lock_);
        closing_ = true;
    }
    work_.reset();
    // Drops handlers that have not run, so a peer that does not read cannot hold up the join
    // below.
    io_.stop();
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
    asio::error_code ignored;
    // With the threads gone nothing runs on the strands any more, so the sockets can be closed
    // from here.
    for (const ConnectionPtr& c : connections) c->socket.close(ignored);
    std::vector<PlayerRecord> players;
    {
        std::lock_guard guard(lock_);
        if (acceptor_) acceptor_->close(ignored);
        if (answerSocket_) answerSocket_->close(ignored);
        connections_.clear();
        players.swap(players_);
        joined_ = false;
        // Frees a Connect that is still waiting on another thread; after the join nothing else
        // would fulfil its promise.
        if (!connectReported_ && connectWaiter_) connectWaiter_->set_value(kResultFail);
        connectReported_ = true;
    }
    // The players still known go now, the remote ones first.
    std::stable_partition(players.begin(), players.end(),
                          [](const PlayerRecord& p) { return !(p.flags & kPeerPlayerLocal); });
    // Id 0 is a client's own record from before the welcome, which the handler was not told about.
    for (const PlayerRecord& p : players)
        if (p.id != 0) handler_.OnDestroyPlayer(p.id, kPeerLeftNormally);
}

// ---- The public face ----

PeerSession::PeerSession(PeerSessionHandler& handler, const SessionIdentity& application)
    : impl_(std::make_shared<Impl>(handler, application)) {}
PeerSession::~PeerSession() { impl_->Close(); }

std::int32_t PeerSession::Host(const char* bindAddress, std::uint16_t port, const char* sessionName,
                               const char* playerName, const std::string& password, std::uint32_t maxPlayers) {
    return impl_->Host(bindAddress, port, sessionName, playerName, password, maxPlayers);
}
// 0 until Host has succeeded, then the port really bound, also when port 0 was asked for.
std::uint16_t PeerSession::Port() const { return impl_->port_; }
// The number is only advertised in search answers. Who may join is decided by the handler in
// OnIndicateConnect, so a limit has to be applied there.
void PeerSession::SetMaxPlayers(std::uint32_t maxPlayers) { impl_->maxPlayers_ = maxPlayers; }
std::int32_t PeerSession::Connect(const char* address, std::uint16_t port, const char* playerName,
                                  const std::string& password) {
    return impl_->Connect(address, port, playerName, password);
}
std::int32_t PeerSession::Send(std::uint32_t target, bool loopback, const std::uint8_t* bytes, std::size_t size) {
    return impl_->Send(target, loopback, bytes, size);
}
void PeerSession::DestroyPeer(std::uint32_t playerId) { impl_->DestroyPeer(playerId); }
std::int32_t PeerSession::StartSearch(const char* address, std::uint16_t defaultPort) {
    return impl_->StartSearch(address, defaultPort);
}
void PeerSession::StopSearch() { impl_->StopSearch(); }
void PeerSession::Close() { impl_->Close(); }
// 0 until this machine hosts or has been welcomed.
std::uint32_t PeerSession::LocalPlayerId() const { return impl_->localId_; }

// ---- Addresses ----

std::vector<std::string> ListLocalIpv4Addresses(std::size_t limit) {
    std::vector<std::string> out;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return out;
    for (const ifaddrs* at = list; at && out.size() < limit; at = at->ifa_next) {
        // An interface can have no address at all, so the pointer is tested before the family is
        // read.
        if (!at->ifa_addr || at->ifa_addr->sa_family != AF_INET) continue;
        sockaddr_in address;
        std::memcpy(&address, at->ifa_addr, sizeof address);
        const std::uint32_t host = ntohl(address.sin_addr.s_addr);
        if ((host >> 24) == 127) continue;
        char text[20];
        std::snprintf(text, sizeof text, "%u.%u.%u.%u", host >> 24, (host >> 16) & 0xFF, (host >> 8) & 0xFF, host & 0xFF);
        out.emplace_back(text);
    }
    freeifaddrs(list);
    return out;
}

bool SplitHostAddress(const char* text, std::uint16_t defaultPort, std::string& address, std::uint16_t& port) {
    const std::string whole = text ? text : "";
    const std::size_t colon = whole.rfind(':');
    port = defaultPort;
    address = whole.substr(0, colon);
    if (colon == std::string::npos) return true;
    const std::string digits = whole.substr(colon + 1);
    // At most five digits, so stoul can neither throw nor overflow. "70000" passes this test and
    // fails the range check below.
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    const unsigned long value = std::stoul(digits);
    if (value == 0 || value > 65535) return false;
    port = std::uint16_t(value);
    return true;
}

}  // namespace vt
