// The session object behind NetStage: the peer session over TCP, the handler of its events and
// the transport that game messages leave by.
#pragma once

#include "platform/peer_session.h"
#include "sim/transport.h"

namespace vt {

// The program's own session identity: every copy of the game carries it, and a host admits only
// machines that show it.
extern const SessionIdentity kApplicationIdentity;

// Entry of "localphrases" shown when a player goes because the whole session ended.
inline constexpr int kSessionEndedPhrase = 87;
inline constexpr int kPlayerLeftPhrase = 0;
inline constexpr const char* kHostLostNotice = "HOST CONNECTION LOST.";

class NetSession final : public PeerSessionHandler, public PeerTransport {
public:
    explicit NetSession(NetStage& stage) : stage_(stage), peer_(*this, kApplicationIdentity) {}

    PeerSession& Peer() { return peer_; }

    std::int32_t Send(std::uint32_t targetPlayerId, bool loopback, const std::uint8_t* bytes,
                      std::size_t size) override {
        return peer_.Send(targetPlayerId, loopback, bytes, size);
    }
    void RemovePlayer(std::uint32_t playerId) override { peer_.DestroyPeer(playerId); }

    bool OnIndicateConnect(const char* name) override;
    void OnCreatePlayer(std::uint32_t playerId, std::uint32_t flags, const char* name) override;
    void OnDestroyPlayer(std::uint32_t playerId, std::uint32_t reason) override;
    void OnReceive(std::uint32_t senderId, const std::uint8_t* data, std::size_t size) override;
    void OnTerminateSession() override;
    void OnConnectComplete(std::int32_t result) override;
    void OnHostFound(const HostAnswer& answer) override;

private:
    NetStage& stage_;
    PeerSession peer_;  // last: it is closed before the handler's state goes
};

// The host list for a list box: the join lobby's rows and the running search's dots.
class HostListBox {
public:
    virtual ~HostListBox() = default;
    virtual void SaveSelection() = 0;
    virtual void Clear() = 0;
    virtual void AddTextRow(const char* text, std::uint32_t rowId) = 0;
    // Selects the saved row again; false when no row is selected.
    virtual bool RestoreSelection() = 0;
    virtual void SelectFirstRow() = 0;
    virtual std::size_t RowCount() const = 0;
};

// Row id of the list's own rows (the empty list's text and the search's dots).
inline constexpr std::uint32_t kNoHostRow = 0xFFFFFFFFu;

// Fills the host list: expired hosts go, every live one is a row (its handle the row id); an
// empty list shows `localwords` 31, a running search a last row of one to four dots. Returns the
// handle of the last live host (0: none).
std::uint32_t FillHostList(NetStage& stage, HostListBox* listBox);

// Whether the host of a host-list entry (by its handle) is still listed and its game has room:
// fewer players than its maximum, as its last answer gave them.
bool HostHasRoom(NetStage& stage, std::uint32_t hostHandle);

}  // namespace vt
