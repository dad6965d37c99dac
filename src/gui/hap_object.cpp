// GUI objects: their state changes and events, and the trees they form (linking, the screen
// rectangle with the slide, drawing, the hit test and the hover pass, the searches, copies of
// whole trees, sub-layouts, and the links made after a layout file was read).
#include "gui/hap_object.h"

#include <cstring>
#include <vector>

#include "gui/font.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "gui/styles.h"
#include "platform/log.h"
#include "shell/app_settings.h"
#include "shell/application.h"
#include "shell/display.h"
#include "shell/quad_batch.h"
#include "units/interface_handle.h"

namespace vt {

namespace {

// The slide takes 500 ms; its offset grows by this share of it per millisecond.
constexpr std::uint32_t kSlideMs = 500;
constexpr float kSlidePerMs = 0.002f;
// FindByName compares this many characters.
constexpr std::size_t kNameCompareChars = 12;

std::vector<HapObject*>& UnattachedObjects() {
    static std::vector<HapObject*>* objects = new std::vector<HapObject*>;  // reachable until freed
    return *objects;
}

bool AlwaysDrawSetting() { return TheAppSettings().Has(AppSettings::SettingFlag::UseAlwaysdraw); }

// A tool-tip layout name: a trailing "*" sets the star bit and is not part of the name.
std::string TipLayoutName(StrRef text, bool& star) {
    std::string name = StrGet(text);
    star = !name.empty() && name.back() == '*';
    if (star) name.pop_back();
    return name;
}

// The searches' walk: the object (unless skipped), then depth-first from the last child, `depth`
// levels down (negative: all).
template <class Match>
HapObject* FindFirst(HapObject* object, std::int32_t depth, bool skipSelf, const Match& match) {
    if (!skipSelf && match(object)) return object;
    // The count reaches 0 only from a start of 0 or more, so a negative depth walks the whole
    // subtree. skipSelf holds for the start object alone.
    if (depth == 0) return nullptr;
    for (HapObject* child = object->lastChild; child; child = child->prev)
        if (HapObject* found = FindFirst(child, depth - 1, false, match)) return found;
    return nullptr;
}

}  // namespace

void FlushGuiBatches() {
    // Quads go out before glyphs, so pending text ends up above pending boxes. A quad meant to
    // cover earlier text needs a flush in between.
    QuadBatch& batch = TheQuadBatch();
    if (batch.screenPending) batch.FlushScreenQuads();
    TheApplication().FlushFontBatches();
}

// ---- Construction and copies ----

void HapObjectFields::ReleaseStrings() {
    for (StrRef* s : OwnedStrings()) StrFree(*s);
}

HapObject::HapObject(int type) : HapObjectFields(), type_(static_cast<std::int16_t>(type)) {
    // Until something sets another style, the style index equals the type code. The object starts
    // dirty, so that a pass over dirty objects alone still paints it.
    obStyle = type;
    obState = ObState::OBS_DIRTY;
}

HapObject::~HapObject() {
    // Children were made for this tree; the object's own parent link is its caller's business.
    while (HapObject* child = firstChild) {
        // Unlink moves firstChild on to the next sibling, which is what ends the loop. Deleting a
        // child while it is still linked would leave firstChild pointing at freed memory.
        child->Unlink();
        delete child;
    }
    Application& app = TheApplication();
    for (HapObject** slot : {&app.focusObject, &app.hoverObject, &app.textEntryObject})
        if (*slot == this) *slot = nullptr;
    // A screen mode or a remembered object that named this one resolves to none from now on.
    ForgetInterfaceObject(InterfaceHandleKind::kHapObject, this);
    ReleaseStrings();
}

// Afterwards both objects hold the same strings and the same children, so destroying the copy at
// this point would free what belongs to the source; DuplicateStringsInto has to follow.
// windowCount and windowKind are not copied, as no window was opened on the copy.
void HapObject::CopyFields(const HapObject& source) {
    static_cast<HapObjectFields&>(*this) = static_cast<const HapObjectFields&>(source);
    type_ = source.type_;
    next = source.next;
    prev = source.prev;
    firstChild = source.firstChild;
    lastChild = source.lastChild;
    childCount = source.childCount;
    parent = source.parent;
    owner = source.owner;
    udefSuffix = source.udefSuffix;
    value = source.value;
    fillOverride = source.fillOverride;
    frameOverride = source.frameOverride;
    runFlags = source.runFlags;
    userWord = source.userWord;
    pictureKind = source.pictureKind;
    iconSheet = source.iconSheet;
    iconIndex = source.iconIndex;
    for (int i = 0; i < 3; ++i) tipScreens[i] = source.tipScreens[i];
}

void HapObject::DuplicateStringsInto(HapObject* clone) const {
    if (!clone) return;
    clone->runFlags |= RunFlag::dynamic;
    // The links are simply overwritten, not unlinked, because they still describe the source's
    // place in its tree. The owner stays, so the copy reports its events to the same screen.
    clone->next = clone->prev = clone->firstChild = clone->lastChild = clone->parent = nullptr;
    clone->childCount = 0;
    // Every object owns the strings of its layout block, so the copy gets copies of them all.
    for (StrRef* s : clone->OwnedStrings())
        if (*s) *s = StrDup(StrGet(*s));
}

HapObject* HapObject::FinishClone(HapObject* clone) const {
    clone->CopyFields(*this);
    DuplicateStringsInto(clone);
    return clone;
}

HapObject* HapObject::Clone() const { return FinishClone(new HapObject(type_)); }

bool HapObject::IsOwnPart(const HapObject*) const { return false; }

HapObject* HapObject::CloneTree() const {
    HapObject* copy = Clone();
    // Walking from the first child while AddChild appends keeps the sibling order, and with it
    // which child is drawn on top. Own parts are skipped because Clone has already made them;
    // copying them here would double them.
    for (const HapObject* child = firstChild; child; child = child->next)
        if (!IsOwnPart(child)) copy->AddChild(child->CloneTree());
    return copy;
}

// ---- State and events ----

std::int32_t HapObject::Draw(const Rect*) {
    obState &= ~ObState::OBS_DIRTY;
    if ((obFlags & ObFlag::OBF_OWNER_DRAW) && owner) owner->OnDrawObject(this);
    return 0;
}

std::uint32_t HapObject::SetState(std::uint32_t state, std::int32_t redraw, const Rect* clipRect, std::uint32_t msg,
                                  std::uint32_t, std::int32_t, std::int32_t, std::int32_t notify) {
    const std::uint32_t old = obState;
    const bool turnsOn = !(old & ObState::OBS_SELECTED) && (state & ObState::OBS_SELECTED);
    // ClearRadioGroup calls SetState on the radio children, this one included, with OBS_SELECTED
    // cleared. turnsOn is false in those calls, so they do not clear the group again and the
    // recursion ends there.
    if ((obFlags & ObFlag::OBF_RADIO) && turnsOn && parent) parent->ClearRadioGroup(notify);
    // Clearing the group may have turned this object off on the way; what it is now counts.
    const std::uint32_t before = obState;
    if (state != before) {
        // The state must be stored before Invalidate, which reads the hidden bit: an opaque object
        // that has just been hidden has to pass the dirty mark on to its parent, or its old
        // picture would stay. Invalidate also adds OBS_DIRTY, so the returned state can differ
        // from the one asked for.
        obState = state;
        Invalidate();
        if (redraw) Draw(clipRect);
    }
    if (owner && notify) {
        const bool changed = ((before ^ obState) & ObState::OBS_SELECTED) != 0;
        // A press is reported even when the state stays the same. For a radio member with obUdef 7
        // in a group that is switched on, the order is OnClick for the member, the group's value
        // set to 7, OnChange for the group, then OnChange for the member; during OnClick the group
        // still has its former value.
        if (turnsOn || msg == kWmLButtonDown || msg == kWmLButtonDoubleClick) {
            owner->OnClick(this);
            if ((obFlags & ObFlag::OBF_RADIO) && parent && (parent->obFlags & ObFlag::OBF_GROUP)) {
                parent->value = obUdef;
                if (parent->owner) parent->owner->OnChange(parent);
            }
        }
        if (changed) owner->OnChange(this);
    }
    return obState;
}

// With message 0 this does not count as a press: switching on gives the owner OnClick and
// OnChange, switching off gives OnChange alone.
void HapObject::Toggle() { SetState(obState ^ ObState::OBS_SELECTED, 0, nullptr, 0, 0, 0, 0, 1); }

void HapObject::Invalidate() {
    // Whatever shows through an object must be painted again before it, so the mark climbs until
    // an opaque, visible object covers what lies behind. A hidden object does not stop the climb,
    // since its area shows the parent.
    for (HapObject* o = this; o; o = o->parent) {
        o->obState |= ObState::OBS_DIRTY;
        if (o->IsOpaque() && !o->IsHidden()) break;
    }
}

bool HapObject::IsOpaque() const {
    const ObStyle* style = Style();
    // The top byte of the colour is its alpha: 0xFF203040 >> 24 is 0xFF and counts as opaque,
    // 0x80203040 gives 0x80 and does not. Without a style the object counts as see-through, so
    // Invalidate goes on to the parent.
    return style && style->fillKind != 1 && (style->fillNormal >> 24) == 0xFF;
}

void HapObject::SetValue(std::int32_t v, std::int32_t notify) { SetSelection(v, notify); }

std::int32_t HapObject::GetValue() const {
    if (obFlags & ObFlag::OBF_GROUP) return value;
    return IsSelected() ? 1 : 0;
}

float HapObject::GetFloat() const { return 0.0f; }

void HapObject::SetFloat(float, std::int32_t notify) {
    // The base class has no number to store; it only marks the object dirty and reports a change.
    // SetText comes through here too, so a class that overrides SetFloat alone receives 0 for each
    // text set.
    Invalidate();
    if (notify && owner) owner->OnChange(this);
}

void HapObject::SetText(const char*, std::int32_t notify) { SetFloat(0.0f, notify); }

void HapObject::SetSelection(std::int32_t v, std::int32_t notify) {
    if (!(obFlags & ObFlag::OBF_GROUP)) {
        const bool on = v != 0;
        // Setting the state the object already has ends here, without an event. Any value other
        // than 0 means on.
        if (IsSelected() != on) {
            const std::uint32_t state = on ? obState | ObState::OBS_SELECTED : obState & ~ObState::OBS_SELECTED;
            SetState(state, 0, nullptr, std::uint32_t(-3), 0, 0, 0, notify);
        }
        return;
    }
    // For a group, v is the obUdef of the member to turn on. Only direct children are searched,
    // and SetState then turns the other members off. If no radio child has that id, the selection
    // stays as it is.
    for (HapObject* child = lastChild; child; child = child->prev) {
        if ((child->obFlags & ObFlag::OBF_RADIO) && child->obUdef == v) {
            child->SetState(child->obState | ObState::OBS_SELECTED, 0, nullptr, 0, 0, 0, 0, notify);
            return;
        }
    }
}

std::uint32_t HapObject::ChangeState(HapObject* object, std::uint32_t mask, bool on) {
    return ChangeStateNotify(object, mask, on, 0, 0, 0, 0, 0);
}

std::uint32_t HapObject::ChangeStateNotify(HapObject* object, std::uint32_t mask, bool on, std::uint32_t msg,
                                           std::uint32_t wParam, std::int32_t x, std::int32_t y, std::int32_t notify) {
    if (!object) return 0;
    const std::uint32_t state = on ? object->obState | mask : object->obState & ~mask;
    // This runs the object's virtual SetState, so setting OBS_SELECTED on a radio member turns its
    // siblings off even when notify is 0.
    return object->SetState(state, 0, nullptr, msg, wParam, x, y, notify);
}

void HapObject::ChangeFlags(HapObject* object, std::uint32_t mask, bool on) {
    if (!object) return;
    object->obFlags = on ? object->obFlags | mask : object->obFlags & ~mask;
}

// ---- The tree ----

HapObject* HapObject::AddChild(HapObject* child) {
    if (!child) return nullptr;
    Invalidate();
    child->obState |= ObState::OBS_DIRTY;
    // Unlink comes before lastChild is read. If the child were already this object's last one,
    // prev would otherwise point at the child itself. Adding a present child again therefore just
    // moves it to the end, in front of its siblings, and childCount stays right.
    child->Unlink();
    child->prev = lastChild;
    child->next = nullptr;
    if (lastChild) lastChild->next = child;
    else firstChild = child;
    lastChild = child;
    ++childCount;
    child->parent = this;
    return child;
}

// The object is not deleted. Once it has left the list, its old parent's destructor no longer
// reaches it, so the caller has to delete it or add it elsewhere.
void HapObject::Unlink() {
    HapObject* p = parent;
    if (p) {
        if (prev) prev->next = next;
        else p->firstChild = next;
        if (next) next->prev = prev;
        else p->lastChild = prev;
        --p->childCount;
        next = prev = nullptr;
        p->Invalidate();
    }
    parent = nullptr;
}

void HapObject::ClearRadioGroup(std::int32_t notify) {
    for (HapObject* child = firstChild; child; child = child->next) {
        if (child->obFlags & ObFlag::OBF_RADIO)
            child->SetState(child->obState & ~ObState::OBS_SELECTED, 0, nullptr, 0, 0, 0, 0, notify);
    }
}

void HapObject::ClearHighlightTree() {
    for (HapObject* child = firstChild; child; child = child->next) {
        // The bit is cleared directly, without SetState, so nothing is marked dirty and no owner
        // is told. The object the call starts from keeps its own highlight.
        child->obState &= ~ObState::OBS_HIGHLIGHT;
        child->ClearHighlightTree();
    }
}

void HapObject::ShowTree() {
    SetState(obState & ~ObState::OBS_HIDDEN, 0, nullptr, 0, 0, 0, 0, 1);
    obFlags &= ~ObFlag::OBF_NO_HIT;
    for (HapObject* child = lastChild; child; child = child->prev) child->ShowTree();
}

Rect& HapObject::GetScreenRect(Rect& out) {
    out = obRect;
    if (obState & (ObState::OBS_SLID | ObState::OBS_SLIDE_BACK)) {
        const bool back = (obState & ObState::OBS_SLIDE_BACK) != 0;
        // These are the offsets at rest: the full slide for OBS_SLID, zero for OBS_SLIDE_BACK.
        // They also hold while a slide runs that this object takes no part in.
        std::int32_t dx = back ? 0 : SlideDx();
        std::int32_t dy = back ? 0 : SlideDy();
        Display& display = TheDisplay();
        // One start tick serves all sliding objects. The first to see more than 500 ms pass sets
        // it to 0, and the others then drop OBS_SLIDING when their rectangle is next asked for. So
        // this getter changes state, and a slide ends only if it is called.
        if (display.slideStartTick == 0) {
            if (obState & ObState::OBS_SLIDING) ChangeState(this, ObState::OBS_SLIDING, false);
        } else {
            const std::uint32_t elapsed = display.frameClock - display.slideStartTick;
            if (elapsed > kSlideMs) {
                display.slideStartTick = 0;
                display.AskForNextFrame();  // the objects come to rest in the next frame
            } else if (obState & ObState::OBS_SLIDING) {
                display.AskForNextFrame();
                // With SlideDx 200 and 125 ms elapsed the share is 0.25 and dx is 50. Sliding
                // back, the remaining 375 ms give 0.75 and dx 150, shrinking to 0 at 500 ms.
                const float share = float(back ? kSlideMs - elapsed : elapsed) * kSlidePerMs;
                // The game's rounding mode truncates toward zero.
                dx = std::int32_t(float(SlideDx()) * share);
                dy = std::int32_t(float(SlideDy()) * share);
            }
        }
        out.Offset(dx, dy);
    }
    if (parent) {
        Rect outer;
        // The parent's rectangle already includes its own slide and its ancestors' corners, so
        // adding its corner is enough: a child at (10, 5) in a parent shown at (100, 50) lands at
        // (110, 55).
        parent->GetScreenRect(outer);
        out.Offset(outer.x0, outer.y0);
    }
    return out;
}

void HapObject::DrawTree(std::int32_t depth, std::int32_t, const Rect* clipRect, std::int32_t onlyDirty) {
    if (IsHidden()) return;
    if (clipRect) {
        Rect r;
        GetScreenRect(r);
        // An object outside the clip takes its whole subtree with it, even children that reach
        // beyond its rectangle. Touching edges still count as inside.
        if (r.y1 < clipRect->y0 || r.y0 > clipRect->y1 || r.x1 < clipRect->x0 || r.x0 > clipRect->x1) return;
    }
    const bool always = (obFlags & ObFlag::OBF_ALWAYS_DRAW) || AlwaysDrawSetting();
    // The dirty bit has to be read before Draw clears it. Painting an object covers its children,
    // so onlyDirty is dropped for the whole subtree; under a clean object the walk goes on looking
    // for dirty ones.
    if ((obState & ObState::OBS_DIRTY) || always) onlyDirty = 0;
    if (always) FlushGuiBatches();
    if (!onlyDirty) Draw(clipRect);
    if (depth == 0) return;
    for (HapObject* child = firstChild; child; child = child->next) child->DrawTree(depth - 1, 1, clipRect, onlyDirty);
}

HapObject* HapObject::HitTest(std::int32_t x, std::int32_t y, std::int32_t depth, std::int32_t anyPosition) {
    if (IsHidden() || (obFlags & ObFlag::OBF_NO_HIT)) return nullptr;
    Rect r;
    if (!GetScreenRect(r).Contains(x, y) && !anyPosition) return nullptr;
    if (depth != 0) {
        // Children are drawn from the first to the last, so the search from the last meets the
        // front-most one first. They get anyPosition 0: only the start object may be missed by the
        // point.
        for (HapObject* child = lastChild; child; child = child->prev)
            if (HapObject* hit = child->HitTest(x, y, depth - 1, 0)) return hit;
    }
    // Null from a click-through object lets the caller's loop go on to the siblings behind it.
    return (obFlags & ObFlag::OBF_CLICK_THROUGH) ? nullptr : this;
}

void HapObject::UpdateHover(std::int32_t x, std::int32_t y, std::int32_t depth, std::int32_t anyPosition) {
    Rect r;
    GetScreenRect(r);  // the slide fix-up comes first
    obState &= ~ObState::OBS_HIGHLIGHT;
    if (IsHidden()) return;
    if (!r.Contains(x, y) && !anyPosition) return;
    if (depth != 0) {
        // Unlike HitTest, this does not stop at the first object found: overlapping siblings and
        // their parents can all be highlighted at once, as long as they have OBF_HOVER.
        for (HapObject* child = lastChild; child; child = child->prev) child->UpdateHover(x, y, depth - 1, 0);
    }
    if (obFlags & ObFlag::OBF_HOVER) obState |= ObState::OBS_HIGHLIGHT;
}

HapObject* HapObject::FindByName(const char* name, std::int32_t depth) {
    if (!name) return nullptr;
    return FindFirst(this, depth, false, [name](const HapObject* o) {
        // Names that agree in their first 12 characters count as equal, so "ButtonAccept1" also
        // finds "ButtonAccept2". Shorter names must match to their end.
        return o->obName && std::strncmp(StrGet(o->obName), name, kNameCompareChars) == 0;
    });
}

HapObject* HapObject::FindById(std::int32_t id, std::int32_t depth, std::int32_t skipSelf, std::uint32_t flagMask) {
    return FindFirst(this, depth, skipSelf != 0, [id, flagMask](const HapObject* o) {
        // One common bit with flagMask is enough; a mask of 0 accepts any flags.
        return o->obUdef == id && (flagMask == 0 || (o->obFlags & flagMask));
    });
}

HapObject* HapObject::FindByIndex(std::int32_t index, std::int32_t depth) {
    return FindFirst(this, depth, false, [index](const HapObject* o) { return o->obSysuse == index; });
}

void HapObject::ForEach(std::int32_t depth, std::int32_t ignored, const std::function<void(HapObject*)>& callback) {
    // The object's child list is read after the callback, so the callback may unlink the object
    // but must not delete it unless depth is 0. It must also leave the next sibling alive, as the
    // loop below has already noted it.
    callback(this);
    if (depth == 0) return;
    for (HapObject* child = firstChild; child;) {
        HapObject* after = child->next;  // the callback may unlink the child
        child->ForEach(depth - 1, ignored, callback);
        child = after;
    }
}

void HapObject::ExpandSubLayout() {
    // An object that has children is left alone, which keeps a second call from adding another
    // copy. If Show fails below, the object stays empty and a later call tries again.
    if (!(obFlags & ObFlag::OBF_SUBLAYOUT) || firstChild || !owner) return;
    if (owner->RepeatsItself()) return;
    // A copy inside a copy of the same layout (two layouts that hold each other) would grow
    // without end as well.
    for (const HapObject* up = parent; up; up = up->parent) {
        if ((up->obFlags & ObFlag::OBF_SUBLAYOUT) && up->owner == owner) return;
    }
    owner->subLayoutArg = static_cast<std::int8_t>(obUdefxc[3]);
    if (!owner->Show(obUdef, nullptr)) return;
    // The notice goes out before the tree is copied, so whatever the screen changes in its layout
    // for this width is part of the copy. The screen keeps its own root; this object gets a clone.
    owner->OnNotify(ScreenNotice::subLayoutCopied, obRect.Width());
    if (owner->root) AddChild(owner->root->CloneTree());
}

void HapObject::SetToolTip(HapObject* object, const char* text, std::int32_t which) {
    if (!object || (object->obFlags & ObFlag::OBF_TIP_HAPS) || which < 0 || which > 2) return;
    StrRef* tips[3] = {&object->ToolTip, &object->ToolTipSel, &object->ToolTipGrid};
    // The old string is freed before `text` is copied, so `text` must not point into the tip being
    // replaced.
    StrFree(*tips[which]);
    *tips[which] = StrDup(text);
}

void HapObject::ResolveLinks() {
    if (obFlags & ObFlag::OBF_TIP_HAPS) {
        bool star = false;
        // The star is cut off only in the local name used for the lookup: "info*" finds the layout
        // "info" and sets OBS_TIP_STAR, while the field keeps its text.
        const std::string tip = TipLayoutName(ToolTip, star);
        if (star) obState |= ObState::OBS_TIP_STAR;
        const StrRef* others[2] = {&ToolTipSel, &ToolTipGrid};
        const std::uint32_t starBits[2] = {ObState::OBS_TIPSEL_STAR, ObState::OBS_TIPGRID_STAR};
        std::string names[3] = {tip, {}, {}};
        for (int i = 0; i < 2; ++i) {
            if (StrEmpty(*others[i])) {
                // An empty name takes the star of the first.
                if (obState & ObState::OBS_TIP_STAR) obState |= starBits[i];
                continue;
            }
            names[i + 1] = TipLayoutName(*others[i], star);
            if (star) obState |= starBits[i];
        }
        for (int i = 0; i < 3; ++i) tipScreens[i] = names[i].empty() ? nullptr : FindHap(names[i].c_str());
    }
    if (obUdefxp) {
        runFlags |= RunFlag::ownsUdefxp;
        const std::string text = StrGet(obUdefxp);
        const std::size_t n = text.size();
        // "gold$3" leaves "gold" with suffix 3, the digit's value; "gold$x" gives the character
        // code of x, 120. Text without a "$" in the last place but one stays whole.
        if (n >= 2 && text[n - 2] == '$') {
            const unsigned char last = static_cast<unsigned char>(text[n - 1]);
            udefSuffix = (last >= '0' && last <= '9') ? std::uint8_t(last - '0') : std::uint8_t(last);
            StrSet(obUdefxp, text.substr(0, n - 2).c_str());
        }
    }
    owner = ownerName ? FindHap(StrGet(ownerName)) : nullptr;
    parent = nullptr;
    // The first object to arrive for a screen becomes its root, whatever parent number it has.
    // Later ones look for their parent among the objects already attached, so a parent must be
    // resolved before its children.
    if (owner && !owner->root) {
        owner->root = this;
        return;
    }
    if (owner && obSyspar != 0) {
        if (HapObject* up = owner->root->FindByIndex(obSyspar, -1)) {
            up->AddChild(this);
            return;
        }
    }
    KeepUnattachedLayoutObject(this);
}

// ---- Objects that joined no tree ----

void KeepUnattachedLayoutObject(HapObject* object) {
    if (object) UnattachedObjects().push_back(object);
}

void DeleteUnattachedLayoutObjects() {
    std::vector<HapObject*> objects;
    // The swap empties the shared list first, so no pointer to a deleted object stays in it.
    objects.swap(UnattachedObjects());
    for (HapObject* object : objects) {
        // A kept object may have been given a parent since; unlinking it keeps that parent's child
        // list from pointing at freed memory.
        object->Unlink();
        delete object;
    }
}

}  // namespace vt
