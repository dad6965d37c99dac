// The window thread's message queue. Other threads (the simulation, the network, the AI) never
// touch the screens: they post a message here, and the window thread drains the queue in its loop
// and hands each message to the game screens. Posting is safe from any thread; draining belongs
// to the window thread (or to a test that stands in for it).
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>

#include "platform/window_codes.h"

namespace vt {

// Message numbers. The application range starts at kWmApp; the game uses the first three.
inline constexpr std::uint32_t kWmApp = 0x8000;
inline constexpr std::uint32_t kWmSystemMessagesQueued = kWmApp + 1;  // both parameters 0
inline constexpr std::uint32_t kWmGameEvent = kWmApp + 2;             // wParam: a GameEventCode
inline constexpr std::uint32_t kWmInterfaceSkinChanged = kWmApp + 3;  // wParam: the new skin level 0..9

// The network session's notices (kWmApp's wParam).
inline constexpr std::uint32_t kNetNoticePlayerCreated = 3;
inline constexpr std::uint32_t kNetNoticeChatLine = 4;
inline constexpr std::uint32_t kNetNoticeSetupArrived = 5;  // the host's setup block arrived
inline constexpr std::uint32_t kNetNoticeSlotsChanged = 6;  // a slot table arrived from the host
inline constexpr std::uint32_t kNetNoticeHostsChanged = 7;  // a host search answer was taken in
inline constexpr std::uint32_t kNetNoticeConnected = 8;     // a connect completed (whatever its result)
inline constexpr std::uint32_t kNetNoticeLeaving = 0x8000;  // a player left or the session was lost
inline constexpr std::uint32_t kNetNoticePlayerLeft = 0x8001;  // lParam: the departed player's slot
inline constexpr std::uint32_t kNetNoticeSessionLost = 0x8002;

// The wParam codes of kWmGameEvent.
enum GameEventCode : std::uint32_t {
    kGameEventRunEnded = 1,          // a run of the simulation thread (one day and its end) ended
    kGameEventDayEnded = 2,          // a day's daily sequence ran
    kGameEventPauseItem = 3,         // news arrived that pauses the game (the interface's pause item)
    kGameEventClaimedHexes = 96,     // ask the player about an eliminated enemy's claimed hexes
    kGameEventElectionLost = 97,     // single player: the local region lost an election
    kGameEventGameLost = 98,
    kGameEventGameWon = 99,
};

class WindowMessageQueue {
public:
    // Called after every post, outside the queue's lock, so that a window loop sleeping on its own
    // event source (SDL's) wakes up and drains. Null: no wake-up (a headless loop polls).
    using WakeFunction = void (*)();

    void Post(const WindowMessage& message);
    // Takes the oldest message; false when the queue is empty.
    bool TryTake(WindowMessage& message);
    // Takes every message posted so far, oldest first, and hands each to `handle`. Messages that
    // the handler posts wait for the next drain, so a handler that posts cannot keep it running.
    template <typename Handler>
    std::size_t Drain(Handler&& handle) {
        std::deque<WindowMessage> taken;
        {
            std::lock_guard lock(mutex_);
            taken.swap(messages_);
        }
        for (const WindowMessage& message : taken) handle(message);
        return taken.size();
    }
    std::size_t Size() const;
    void Clear();
    void SetWakeFunction(WakeFunction wake);

private:
    mutable std::mutex mutex_;
    std::deque<WindowMessage> messages_;
    WakeFunction wake_ = nullptr;
};

// The main window's queue.
WindowMessageQueue& TheWindowMessages();

// Posts to the main window's queue, as the game's threads do.
void PostWindowMessage(std::uint32_t message, std::uint32_t wParam, std::int32_t lParam);

// The window thread's answer to kWmInterfaceSkinChanged: the controller's skin number becomes
// the level and the interface graphics are loaded again and the screens refreshed
// (screens/game_graphics.cpp).
void ReloadInterfaceGraphics(std::int32_t skinLevel);

}  // namespace vt
