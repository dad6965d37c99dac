// Localized text lists ("monthsinyearl", "localphrases", ...): named lists of texts that the
// language's variable file fills at start-up. An entry the file leaves out stays none, so callers
// always get a null pointer for a missing list or entry and choose their own fallback.
#pragma once

#include <string>
#include <vector>

namespace vt {

// The most entries one list may hold; the largest list of the game has 128.
constexpr int kMaxLocalizedEntries = 1024;

// Replaces the whole list `name` (entries beyond kMaxLocalizedEntries are dropped).
void SetLocalizedList(const char* name, std::vector<std::string> texts);
// Sets one entry, growing the list with missing entries as needed. Returns false (and changes
// nothing) for a negative index or one at or beyond kMaxLocalizedEntries.
bool SetLocalizedEntry(const char* name, int index, std::string text);
// The text of entry `index` of list `listName`, or null when the list or the entry is missing.
// The text stays valid until that entry or list is replaced or the lists are cleared, which
// happens only while no game thread reads them (loading a language).
const char* LocalizedText(const char* listName, int index);
// Entries of the list (missing entries included), 0 for an unknown list.
int LocalizedListSize(const char* listName);
void ClearLocalizedLists();

}  // namespace vt
