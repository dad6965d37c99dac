// The display codes that give an object a fixed look by its context id alone: a word of a word
// list as text or tool-tip, a picture of a strip, the id itself as the object's value, or a
// constant. A row of labelled buttons or icons (one per product, defence node or department) needs
// no code of its own for each. The lists bound their own entries: an id past a list shows "".
#include <cstdint>

#include "gui/hap_object.h"
#include "screens/display/display_refresh.h"
#include "world/localized_text.h"

namespace vt {

namespace {

constexpr std::int32_t kProductPictures = 11;  // 809: products 0..10 on a strip of ten (10 shows 0)

void ShowProductPicture(RefreshContext& c) {
    c.StateOnly();
    c.visible = c.id >= 0 && c.id < kProductPictures;
    if (c.visible) c.SetBitmapFrame(c.id % 10);
}

void ShowIdAsValue(RefreshContext& c) {
    c.StateOnly();
    c.object->SetValue(c.id, 0);
}

void ShowPictureWithTip(RefreshContext& c) {
    c.StateOnly();
    if (c.id >= 0) c.SetBitmapFrame(c.id);
    HapObject::SetToolTip(c.object, LocalizedTextOrEmpty(c.object->obData == 886 ? "productsl" : "defnodes", c.id), 0);
}

void ShowLabelWord(RefreshContext& c) {
    c.ShowText(LocalizedTextOrEmpty(c.object->obData == 891 ? "defnodes" : "defdept", c.id));
}

void ShowIntZero(RefreshContext& c) { c.ShowInt(0); }
void ShowFloatZero(RefreshContext& c) { c.ShowFloat(0.0f); }

void ShowSelected(RefreshContext& c) {
    c.StateOnly();
    c.selected = true;
}

void ClearStateBit6(RefreshContext& c) {
    c.StateOnly();
    c.stateBit6 = false;
}

}  // namespace

void RegisterLabelCodes(DisplayCodeTable& table) {
    table.Register(809, ShowProductPicture);
    for (std::int32_t code : {859, 991}) table.Register(code, ShowIdAsValue);
    for (std::int32_t code : {881, 2186}) table.Register(code, ShowIntZero);
    for (std::int32_t code : {882, 885, 951, 971, 983}) table.Register(code, ShowFloatZero);
    for (std::int32_t code : {886, 890}) table.Register(code, ShowPictureWithTip);
    for (std::int32_t code : {891, 896}) table.Register(code, ShowLabelWord);
    table.Register(1395, ShowSelected);
    table.Register(1396, ClearStateBit6);
}

}  // namespace vt
