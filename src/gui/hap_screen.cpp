#include "gui/hap_screen.h"

namespace vt {

void HapScreenFields::ReleaseStrings() {
    for (StrRef* s : {&hapname, &defaultparhap, &defaultparob, &buildnotes}) StrFree(*s);
}

HapScreen::HapScreen() : HapScreenFields() {}

HapScreen::~HapScreen() { ReleaseStrings(); }

}  // namespace vt
