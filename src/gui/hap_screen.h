// The screen of one layout: it owns the layout's object tree and handles its events. Layout files
// create one per HAPS section; the fields the section sets sit in one plain block, HapScreenFields,
// which the layout schema addresses by byte offset.
#pragma once

#include <cstdint>

#include "world/record_heap.h"

namespace vt {

class HapObject;

struct HapScreenFields {
    StrRef hapname;        // the layout's name; screens made by the program have none
    std::uint32_t screenFlags;
    StrRef defaultparhap;  // the screen whose object is the default container ...
    StrRef defaultparob;   // ... and that object's name
    StrRef buildnotes;     // free text of the layout's author

    struct ScreenFlag {
        enum : std::uint32_t {
            autorefresh = 0x1,
            bpopupmenu = 0x8,
        };
    };

    // Frees every string of the block.
    void ReleaseStrings();
};

class HapScreen : public HapScreenFields {
public:
    HapScreen();
    virtual ~HapScreen();
    HapScreen(const HapScreen&) = delete;
    HapScreen& operator=(const HapScreen&) = delete;

    // The block the layout schema reads into and writes from.
    HapScreenFields& LayoutFields() { return *this; }
    const HapScreenFields& LayoutFields() const { return *this; }

    // Completes the screen once its layout record was read: the default container named by
    // defaultparhap and defaultparob is looked up. Returns it (null when there is none).
    virtual HapObject* ResolveDefaultParent();

    HapObject* root = nullptr;
    HapObject* defaultContainer = nullptr;
    HapScreen* nextScreen = nullptr;  // the layout registry's link
};

// The layout registry: the head of the list of layout screens, linked by `nextScreen`.
HapScreen*& LayoutRegistryHead();
// Links a screen in front of the registry's first screen.
void LinkIntoLayoutRegistry(HapScreen* screen);
// Empties the registry: every screen's link is cleared; the screens stay allocated.
void ClearLayoutRegistry();

// Loads the layout file `name` from the layout folder (once; it is then in the layout registry).
HapScreen* LoadHap(const char* name);
// The registry's screen of that layout name; null when none (unnamed screens are never found).
HapScreen* FindHap(const char* name);

}  // namespace vt
