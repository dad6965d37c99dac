#include "gui/hap_screen.h"

namespace vt {

void HapScreenFields::ReleaseStrings() {
    for (StrRef* s : {&hapname, &defaultparhap, &defaultparob, &buildnotes}) StrFree(*s);
}

HapScreen::HapScreen() : HapScreenFields() {}

HapScreen::~HapScreen() { ReleaseStrings(); }

HapScreen*& LayoutRegistryHead() {
    static HapScreen* head = nullptr;
    return head;
}

void LinkIntoLayoutRegistry(HapScreen* screen) {
    screen->nextScreen = LayoutRegistryHead();
    LayoutRegistryHead() = screen;
}

void ClearLayoutRegistry() {
    HapScreen* screen = LayoutRegistryHead();
    LayoutRegistryHead() = nullptr;
    while (screen) {
        HapScreen* next = screen->nextScreen;
        screen->nextScreen = nullptr;
        screen = next;
    }
}

}  // namespace vt
