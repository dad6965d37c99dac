/*
 * Keeps named lists of texts in one process-wide store that threads share: setters take its lock
 * exclusively, lookups take it shared. Lookups hand out bare pointers into the store, so the lock
 * covers only the search, and a pointer lasts until its entry or list is replaced or the lists are
 * cleared. Family lookups treat several lists as one run of indices, built on the single-list
 * calls.
 */
#include "world/localized_text.h"

#include "world/localized_word_lists.h"

#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string_view>

namespace vt {

namespace {

// Each text sits in its own block so that growing a list never moves a text a caller holds.
using TextList = std::vector<std::unique_ptr<const std::string>>;

struct Store {
    std::shared_mutex lock;
    std::map<std::string, TextList, std::less<>> lists;
};

Store& TheStore() {
    static Store* store = new Store;  // read by threads that may outlive static destruction
    return *store;
}

std::string_view NameOf(const char* name) { return name ? std::string_view(name) : std::string_view(); }

}  // namespace

void SetLocalizedList(const char* name, std::vector<std::string> texts) {
    if (texts.size() > std::size_t(kMaxLocalizedEntries)) texts.resize(kMaxLocalizedEntries);
    TextList list;
    list.reserve(texts.size());
    // The texts are moved into their blocks before the lock is taken, so readers wait only while
    // the map itself is changed.
    for (std::string& text : texts) list.push_back(std::make_unique<const std::string>(std::move(text)));
    Store& store = TheStore();
    std::unique_lock guard(store.lock);
    store.lists.insert_or_assign(std::string(NameOf(name)), std::move(list));
}

bool SetLocalizedEntry(const char* name, int index, std::string text) {
    if (index < 0 || index >= kMaxLocalizedEntries) return false;
    Store& store = TheStore();
    std::unique_lock guard(store.lock);
    auto it = store.lists.find(NameOf(name));
    if (it == store.lists.end()) it = store.lists.emplace(std::string(NameOf(name)), TextList()).first;
    TextList& list = it->second;
    // Setting index 5 of an empty list makes it 6 long; entries 0 to 4 stay null, so LocalizedText
    // gives null for them while LocalizedListSize counts them.
    if (list.size() <= std::size_t(index)) list.resize(std::size_t(index) + 1);
    list[std::size_t(index)] = std::make_unique<const std::string>(std::move(text));
    return true;
}

const char* LocalizedText(const char* listName, int index) {
    if (index < 0) return nullptr;
    Store& store = TheStore();
    std::shared_lock guard(store.lock);
    auto it = store.lists.find(NameOf(listName));
    if (it == store.lists.end() || std::size_t(index) >= it->second.size()) return nullptr;
    const std::unique_ptr<const std::string>& text = it->second[std::size_t(index)];
    return text ? text->c_str() : nullptr;
}

const char* LocalizedTextOrEmpty(const char* listName, int index) {
    const char* text = LocalizedText(listName, index);
    return text ? text : "";
}

int LocalizedListSize(const char* listName) {
    Store& store = TheStore();
    std::shared_lock guard(store.lock);
    auto it = store.lists.find(NameOf(listName));
    return it == store.lists.end() ? 0 : int(it->second.size());
}

void ClearLocalizedLists() {
    Store& store = TheStore();
    std::unique_lock guard(store.lock);
    store.lists.clear();
}

namespace {

// The entries list `name` spans in its family's run.
int FamilyListSpan(const char* name) {
    const std::string_view key = NameOf(name);
    // A list found in the word-list table spans its count there, however many entries are loaded,
    // so a short list does not shift the indices of those after it.
    for (const WordList& list : LocalizedLists())
        if (key == list.key) return list.count;
    return LocalizedListSize(name);
}

}  // namespace

const char* LocalizedFamilyText(std::span<const char* const> family, int index) {
    if (index < 0) return nullptr;
    for (const char* name : family) {
        const int span = FamilyListSpan(name);
        // With spans of 10 and 5, index 12 skips the first list, becomes 2 and picks entry 2 of
        // the second; index 15 runs past both and gives null.
        if (index < span) return LocalizedText(name, index);
        index -= span;
    }
    return nullptr;
}

int LocalizedFamilySize(std::span<const char* const> family) {
    int size = 0;
    for (const char* name : family) size += FamilyListSpan(name);
    return size;
}

}  // namespace vt
