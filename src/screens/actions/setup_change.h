// The one rule for changing the game's setup (World::gameSetup: its rule words and values) from
// the screens. The setup block is the host's and travels to every machine before the launch, so:
// - in the lobby (or the menus) a change acts at once, except on a client of a network lobby,
//   whose setup the host's block replaces: there it is refused;
// - while a network game runs a change would alter one machine's rules only: refused;
// - while a single-player game (or the map editor's world) runs, the change is made under the
//   simulation-step lock, so that no simulation step sees a rule change halfway.
// A refusal plays the refusal sound and changes nothing. After a change the setup's ranges are
// settled (GameSetup::SettleRanges), as they are for a block read from a file or a peer.
// Window thread only.
#pragma once

#include <mutex>

namespace vt {

struct GameSetup;

// Decides a setup change where it stands: refused (the refusal sound played), or allowed, the
// simulation-step lock held for the object's life when a game runs. The ranges are settled when
// an allowed change ends.
class SetupChange {
public:
    SetupChange();
    ~SetupChange();
    SetupChange(const SetupChange&) = delete;
    SetupChange& operator=(const SetupChange&) = delete;

    bool Allowed() const { return allowed_; }
    // True when a game (or the editor's world) runs: the change is made under the step lock.
    bool InRunningGame() const { return stepLock_ != nullptr; }
    GameSetup& Setup() const;

private:
    bool allowed_ = false;
    std::recursive_mutex* stepLock_ = nullptr;
};

// Runs `change(GameSetup&)` under the rule above; false when refused.
template <class Change>
bool ChangeGameSetup(Change&& change) {
    SetupChange scope;
    if (!scope.Allowed()) return false;
    change(scope.Setup());
    return true;
}

// Whether the rule above would refuse a setup change now (without playing a sound).
bool SetupChangeRefused();

}  // namespace vt
