/*
 * Unlocked names live in a set that Init fills from the file and StoreStats writes out whole.
 * SetAchievement changes memory alone, so a name lasts only once StoreStats succeeds. Init has to
 * run before that, or the written set lacks the names already on file. Answers wait in pending_
 * until RunCallbacks.
 */
#include "platform/achievements.h"

#include <string_view>

#include "platform/file_pieces.h"
#include "platform/regular_file.h"
#include "platform/result_codes.h"

namespace vt {

namespace {
constexpr std::size_t kMaxAchievementName = 63;
constexpr std::uintmax_t kMaxFileBytes = 1u << 20;

// Barring line breaks keeps each name on one line of the file.
bool IsAchievementName(std::string_view name) {
    if (name.empty() || name.size() > kMaxAchievementName) return false;
    for (char c : name) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}
}  // namespace

LocalFileAchievementStore::LocalFileAchievementStore(std::filesystem::path file, std::string persona)
    : file_(std::move(file)), persona_(std::move(persona)) {}

bool LocalFileAchievementStore::Init() {
    achieved_.clear();
    // A missing file is a player without achievements; anything but a small regular file is ignored.
    const FileBytes file = ReadRegularFile(file_, kMaxFileBytes);
    std::string_view text(file.bytes.get(), file.size);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // For "A\nB" the first pass removes two characters; the second finds no newline, takes "B"
        // and empties the text, ending the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // With its '\r' left on, a CRLF line would fail the name test.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (IsAchievementName(line)) achieved_.emplace(line);  // anything else is skipped
    }
    return true;
}

bool LocalFileAchievementStore::RequestCurrentStats() {
    pending_.push_back(StoreCallback{kCallbackStatsReceived, kLocalAppId, kStoreResultOk});
    return true;
}

bool LocalFileAchievementStore::SetAchievement(const char* name) {
    if (name == nullptr || !IsAchievementName(name)) return false;
    achieved_.emplace(name);
    return true;
}

bool LocalFileAchievementStore::StoreStats() {
    std::string text;
    for (const std::string& name : achieved_) text += name + "\n";
    const bool written = !Failed(WriteFileParts(file_, {{text.data(), text.size()}}));
    // A failed write is also answered, with result 2.
    pending_.push_back(StoreCallback{kCallbackStatsStored, kLocalAppId, written ? kStoreResultOk : 2});
    return written;
}

void LocalFileAchievementStore::RunCallbacks(const std::function<void(const StoreCallback&)>& deliver) {
    std::deque<StoreCallback> due;
    // Callbacks queued by deliver itself land in pending_ for the next call, leaving this loop's
    // iterators valid.
    due.swap(pending_);
    for (const StoreCallback& c : due) deliver(c);
}

}  // namespace vt
