// Localized text lists ("monthsinyearl", "localphrases", ...): named lists of texts that the
// language's variable file fills at start-up. An entry the file leaves out stays none, so callers
// always get a null pointer for a missing list or entry and choose their own fallback.
#pragma once

#include <span>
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
// The same, with "" for a missing list or entry (a text shown where a missing word shows nothing).
const char* LocalizedTextOrEmpty(const char* listName, int index);
// Entries of the list (missing entries included), 0 for an unknown list.
int LocalizedListSize(const char* listName);
void ClearLocalizedLists();

// ---- Families: lists the language stores one after another and the screens index as one ----
// Each list of a family spans the entries the language section gives it (LocalizedLists(),
// world/localized_word_lists.h), loaded or not, so entry k of the family always names the same
// word; a list the section does not know spans the entries loaded into it.
inline constexpr const char* kUnitInitLists[] = {"landinit", "airinit", "seainit"};
inline constexpr const char* kSubDepartmentLists[] = {"lansubdept", "prosubdept", "ressubdept", "tresubdept",
                                                      "stasubdept", "opssubdept", "defsubdept", "unisubdept"};
// The words of each sub-department list: department d's sub-department s is entry d x 10 + s.
inline constexpr int kSubDepartmentsPerDepartment = 10;
inline constexpr const char* kPartyNameLists[] = {"polpartyleft", "polpartycenter", "polpartyright",
                                                  "polpartyother"};
// Entry `index` of the family's run, or null as LocalizedText gives it (a negative index, one past
// the run, a missing entry).
const char* LocalizedFamilyText(std::span<const char* const> family, int index);
// The entries of the whole run.
int LocalizedFamilySize(std::span<const char* const> family);

}  // namespace vt
