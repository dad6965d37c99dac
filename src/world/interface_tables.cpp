/*
 * Adds text pairs to the interface tables and empties them; the tables own the texts and pair
 * records they refer to. New pairs are kept in a list as record offsets, which PairAt turns back
 * into pointers. Clear frees each row's texts through the FreeRowTexts overload for its type, then
 * frees the pairs.
 */
#include "world/interface_tables.h"

namespace vt {

namespace {

TextPair* AddPair(PtrArray& pairs) {
    TextPair* pair = NewRecord<TextPair>();
    pairs.Push(RecordOffset(pair));
    return pair;
}

void FreePairs(PtrArray& pairs) {
    for (std::int32_t i = 0; i < pairs.Count(); ++i) {
        TextPair* pair = InterfaceTables::PairAt(pairs, i);
        StrFree(pair->first);
        StrFree(pair->second);
        DeleteRecord(pair);
    }
    pairs.Release();
}

void FreeRowTexts(HotkeyEntry& e) { StrFree(e.text); }
void FreeRowTexts(HotkeyTexts& e) {
    for (StrRef& s : e.texts) StrFree(s);
}
void FreeRowTexts(MenuMapEntry& e) { StrFree(e.name); }
void FreeRowTexts(TipOfDayEntry& e) {
    for (StrRef& s : e.texts) StrFree(s);
}
void FreeRowTexts(TutorialText& e) {
    StrFree(e.title);
    StrFree(e.text);
}
void FreeRowTexts(CampaignEntry& e) {
    for (StrRef& s : e.texts) StrFree(s);
}

// Blanking a row after its texts are freed drops the stale references, so a later Clear, such as
// the destructor's, does not free the same texts twice.
template <class Row, std::size_t N>
void ClearRows(Row (&rows)[N]) {
    for (Row& row : rows) {
        FreeRowTexts(row);
        row = Row{};
    }
}

}  // namespace

TextPair* InterfaceTables::AddGuiTranslation() {
    guiTranslationsLoaded = true;
    return AddPair(guiTranslations);
}

TextPair* InterfaceTables::AddFileText() { return AddPair(fileTexts); }

TextPair* InterfaceTables::PairAt(const PtrArray& pairs, std::int32_t i) {
    if (i < 0 || i >= pairs.Count()) return nullptr;
    return Ref<TextPair>::FromOffset(pairs.At(i)).get();
}

void InterfaceTables::Clear() {
    for (auto& mode : hotkeys)
        for (auto& modifier : mode) ClearRows(modifier);
    ClearRows(hotkeyTexts);
    ClearRows(menuMap);
    ClearRows(tipsOfDay);
    ClearRows(tutorialTexts);
    ClearRows(campaigns);
    FreePairs(guiTranslations);
    FreePairs(fileTexts);
    guiTranslationsLoaded = false;
}

}  // namespace vt
