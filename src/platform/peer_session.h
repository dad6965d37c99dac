// The network session of a game: one machine hosts, the others join it over TCP; every machine
// learns of every player's arrival and departure and exchanges messages with them. The host
// carries all traffic: a client sends to the host, which delivers and passes the message on,
// stamped with the client's player id, in the order it arrived. So delivery is guaranteed and in
// order per sender end to end, and a receiver judges a message by the sender the host stamped,
// never by anything the sending peer wrote into it.
//
// A joining machine proves that it runs the same program (the application identity) and knows
// the session's password without sending it: the host sends a fresh challenge, the client
// answers with an HMAC of it keyed with the password.
//
// Hosts are found with a small UDP query aimed at an address (or broadcast, when asked for); the
// host answers with its instance id, session name, player counts and the query's own time stamp.
//
// Every event reaches the handler on the session's own threads, several at a time, but the
// messages of one sender one after another. Close returns only once no handler runs any more.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vt {

// Player flags of the creation event.
inline constexpr std::uint32_t kPeerPlayerLocal = 0x1;
inline constexpr std::uint32_t kPeerPlayerHost = 0x2;

// Why a player went.
inline constexpr std::uint32_t kPeerLeftNormally = 0;        // its connection closed
inline constexpr std::uint32_t kPeerLeftRemovedByHost = 1;   // the host removed it
inline constexpr std::uint32_t kPeerLeftSessionEnded = 2;    // the whole session ended

// The largest message the game sends: a 64-byte record and the largest payload a command or a
// system message carries. A peer announcing more loses its connection.
inline constexpr std::size_t kMaxPeerMessageBytes = 64 + 256 * 1024;
// Characters of a name a peer may give (the rest is cut).
inline constexpr std::size_t kPeerNameChars = 15;
inline constexpr std::size_t kPeerSessionNameChars = 63;
// How often a running host search asks again; an entry that no answer refreshed for three of
// these counts as gone.
inline constexpr std::uint32_t kHostSearchRetryMs = 1000;

using SessionIdentity = std::array<std::uint8_t, 16>;

// One answer of a host search.
struct HostAnswer {
    SessionIdentity instance{};   // the hosted session's own id, new at every Host
    std::string address;          // the answering host's address, "a.b.c.d"
    std::uint16_t port = 0;       // its session port
    std::string sessionName;      // at most kPeerSessionNameChars characters
    std::uint32_t players = 0;
    std::uint32_t maxPlayers = 0;
    std::uint32_t roundTripMs = 0;
};

class PeerSessionHandler {
public:
    virtual ~PeerSessionHandler() = default;
    // Host: may the player `name` join? (Asked before its player exists.)
    virtual bool OnIndicateConnect(const char* name) = 0;
    virtual void OnCreatePlayer(std::uint32_t playerId, std::uint32_t flags, const char* name) = 0;
    virtual void OnDestroyPlayer(std::uint32_t playerId, std::uint32_t reason) = 0;
    virtual void OnReceive(std::uint32_t senderId, const std::uint8_t* data, std::size_t size) = 0;
    // The host ended the session (or the connection to it broke).
    virtual void OnTerminateSession() = 0;
    virtual void OnConnectComplete(std::int32_t result) = 0;
    virtual void OnHostFound(const HostAnswer& answer) = 0;
};

class PeerSession {
public:
    PeerSession(PeerSessionHandler& handler, const SessionIdentity& application);
    ~PeerSession();  // closes
    PeerSession(const PeerSession&) = delete;
    PeerSession& operator=(const PeerSession&) = delete;

    // Hosts on `port` (0: any free port) of the local address `bindAddress` ("0.0.0.0" for all).
    // The local player (flags local and host) is created before it returns. An empty password
    // lets anyone of the same program in.
    std::int32_t Host(const char* bindAddress, std::uint16_t port, const char* sessionName, const char* playerName,
                      const std::string& password, std::uint32_t maxPlayers);
    // The port the session listens on (after Host).
    std::uint16_t Port() const;
    // The player count and maximum that host-search answers give.
    void SetMaxPlayers(std::uint32_t maxPlayers);

    // Joins the session at `address`:`port`; returns once the host admitted or refused this
    // machine (or after a bounded wait). The players are created before it returns and the
    // connect completion is reported to the handler.
    std::int32_t Connect(const char* address, std::uint16_t port, const char* playerName, const std::string& password);

    // Sends to one player, or to all (target 0); this machine gets a copy only with `loopback`.
    std::int32_t Send(std::uint32_t targetPlayerId, bool loopback, const std::uint8_t* bytes, std::size_t size);
    // Host: removes a player from the session.
    void DestroyPeer(std::uint32_t playerId);

    // Asks `address` ("name-or-address[:port]", port `defaultPort` when none) for hosts, again
    // every kHostSearchRetryMs, until StopSearch or Close. The address 255.255.255.255 broadcasts.
    std::int32_t StartSearch(const char* address, std::uint16_t defaultPort);
    void StopSearch();

    // Ends the session (a host ends it for everybody); the remaining players are destroyed on
    // the calling thread. Returns once no handler runs.
    void Close();

    std::uint32_t LocalPlayerId() const;

    class Impl;

private:
    std::shared_ptr<Impl> impl_;
};

// The machine's IPv4 addresses other than loopback, "%u.%u.%u.%u", at most `limit`.
std::vector<std::string> ListLocalIpv4Addresses(std::size_t limit);

// Splits "address[:port]"; false when the port part is not a number 1..65535.
bool SplitHostAddress(const char* text, std::uint16_t defaultPort, std::string& address, std::uint16_t& port);

}  // namespace vt
