#include "gui/hap_object.h"

namespace vt {

void HapObjectFields::ReleaseStrings() {
    for (StrRef* s : {&obName, &ToolTip, &ToolTipSel, &ToolTipGrid, &ownerName, &obUdefxp, &text.teText,
                      &text.teTextSel, &text.teTmplt, &listBox.headerhap})
        StrFree(*s);
}

HapObject::HapObject(int type) : HapObjectFields(), type_(static_cast<std::int16_t>(type)) {}

HapObject::~HapObject() { ReleaseStrings(); }

}  // namespace vt
