// The record the LOCALIZE section fills: every localized word list of the language as one block of
// string references, list after list in key order. Reading a key line replaces its whole list (a
// line with fewer words leaves the rest null). The record is the loading side only: at the end of
// the section the lists are copied into the localized text store (world/localized_text.h), which
// is where the rest of the program looks words up by list name and index.
#pragma once

#include <cstdint>
#include <span>

#include "world/record_heap.h"

namespace vt {

inline constexpr int kLocalizedListCount = 260;
inline constexpr int kLocalizedWordCount = 2151;  // the entries of all lists together

// One list: its key (the name words are asked for by), its number of entries and the index of its
// first entry in LocalizedTexts::words.
struct WordList {
    const char* key;
    std::int32_t count;
    std::int32_t first;
};

struct LocalizedTexts {
    StrRef words[kLocalizedWordCount];

    StrRef* List(const WordList& list) { return words + list.first; }
    const StrRef* List(const WordList& list) const { return words + list.first; }
    // Frees every word and leaves the record empty.
    void ReleaseStrings();
};

// The lists in the order of the section's keys.
std::span<const WordList> LocalizedLists();

// The one record of the program; the language's variable file fills it at start-up.
LocalizedTexts& TheLocalizedTexts();

// Replaces the store's list of every key with the record's entries; a null entry stays missing
// there, so callers keep their fallback for words the language leaves out.
void PublishLocalizedTexts(const LocalizedTexts& texts);

}  // namespace vt
