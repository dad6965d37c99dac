// Sets one localized word for the life of the object, then puts the old one back.
#pragma once

#include <string>

#include "world/localized_text.h"

namespace vt {

class ScopedWord {
public:
    ScopedWord(const char* list, int index, const char* text) : list_(list), index_(index) {
        const char* old = LocalizedText(list, index);
        old_ = old ? old : "";
        SetLocalizedEntry(list, index, text);
    }
    ~ScopedWord() { SetLocalizedEntry(list_, index_, old_); }
    ScopedWord(const ScopedWord&) = delete;
    ScopedWord& operator=(const ScopedWord&) = delete;

private:
    const char* list_;
    int index_;
    std::string old_;
};

}  // namespace vt
