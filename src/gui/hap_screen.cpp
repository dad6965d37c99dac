// Screens: showing a layout in a container or opening it as a window, setting up and refreshing
// its objects, and the layout registry.
#include "gui/hap_screen.h"

#include <algorithm>
#include <new>

#include "gui/gui_services.h"
#include "gui/hap_object.h"
#include "gui/layout_files.h"
#include "platform/log.h"
#include "units/interface_handle.h"

namespace vt {

using SF = HapScreenFields::ScreenFlag;

void HapScreenFields::ReleaseStrings() {
    for (StrRef* s : {&hapname, &defaultparhap, &defaultparob, &buildnotes}) StrFree(*s);
}

HapScreen::HapScreen() : HapScreenFields() {}

HapScreen::~HapScreen() {
    // Words naming the screen (a queued deferred call) now resolve to none.
    ForgetInterfaceObject(InterfaceHandleKind::kHapScreen, this);
    ReleaseStrings();
    if (contextList) {
        contextList->FreeAll();
        delete contextList;
    }
}

// ---- Showing and opening ----

HapScreen* HapScreen::Show(std::int32_t newMode, HapObject* target) {
    if (!root) return nullptr;
    if (newMode != kKeepCurrent) mode = newMode;
    screenFlags &= ~SF::attaching;
    if (!target || root->parent != target) {
        screenFlags |= SF::attaching;
        ++ScreenActivationDepth();
        AttachTo(target);
        InitObjects();
    }
    Refresh();
    if (screenFlags & SF::attaching) {
        --ScreenActivationDepth();
        screenFlags &= ~SF::attaching;
    }
    return this;
}

void HapScreen::AttachTo(HapObject* target) {
    HapObject* use = target ? target : defaultContainer;
    if (use) container = use;
    if (!container || !root) return;
    // The container shows one layout: the others' roots leave it (they belong to their screens).
    // The container's own objects stay: they belong to its layout, which deletes them.
    for (HapObject* child = container->firstChild; child;) {
        HapObject* next = child->next;
        if (child != root && child->owner && child->owner->root == child) child->Unlink();
        child = next;
    }
    container->AddChild(root);
    container->Invalidate();
}

void HapScreen::InitObjects() {
    if (root) InitObjectsFrom(root);
}

void HapScreen::Refresh() {
    if (root) RefreshObjectsFrom(root);
}

// Every child is set up, whoever owns it: by its own screen, or by this one when it has none.
// Children go from the last to the first.
void HapScreen::InitObjectsFrom(HapObject* object) {
    if (!object) return;
    OnInitObject(object);
    for (HapObject* child = object->lastChild; child; child = child->prev)
        (child->owner ? child->owner : this)->InitObjectsFrom(child);
    screenFlags &= ~SF::needsInit;
}

// Only this screen's objects are refreshed from here: the children of other screens are theirs
// to refresh, and nothing below a hidden object is.
void HapScreen::RefreshObjectsFrom(HapObject* object) {
    if (!object) return;
    OnRefreshObject(object);
    if (object->IsHidden()) return;
    for (HapObject* child = object->lastChild; child; child = child->prev)
        if (child->owner == this) RefreshObjectsFrom(child);
}

HapScreen* HapScreen::OpenAt(std::int32_t newMode, const IntrusiveList<SortItem>* list, std::int32_t x, std::int32_t y) {
    if (!root) return nullptr;
    if (newMode != kKeepCurrent) mode = newMode;
    if (!list) {
        if (contextList) contextList->FreeAll();
    } else if (list != contextList) {
        if (!contextList) contextList = new IntrusiveList<SortItem>();
        contextList->CopySortItems(*list);
    }
    GuiServices& services = TheGuiServices();
    const bool popup = (screenFlags & SF::bpopupmenu) != 0;
    if (popup && x < 0) x = services.MouseX();
    if (popup && y < 0) y = services.MouseY();
    position[0] = x;
    position[1] = y;
    std::copy(std::begin(position), std::end(position), std::begin(requestedPosition));
    const Rect screen = services.ScreenRect();
    x = std::min(x, screen.Width() - root->obRect.Width());
    y = std::min(y, screen.Height() - root->obRect.Height());
    // A refused window (the interface busy, a blocking window up, the root already shown) is not
    // this screen's to set up: its objects stay as they are and the caller learns nothing opened.
    if (services.OpenWindow(root, popup ? kWindowKindPopupMenu : kWindowKindOrdinary, x, y,
                            popup ? 0 : services.WindowBackdropColour(), screen) < 0)
        return nullptr;
    InitObjects();
    Refresh();
    return this;
}

void HapScreen::Close(std::int32_t arg) {
    TheGuiServices().CloseWindow(root, arg, this);
    OnNotify(ScreenNotice::closed, 0);
}

HapObject* HapScreen::ResolveDefaultParent() {
    defaultContainer = nullptr;
    HapScreen* holder = StrEmpty(defaultparhap) ? nullptr : FindHap(StrGet(defaultparhap));
    if (holder && holder->root && !StrEmpty(defaultparob))
        defaultContainer = holder->root->FindByName(StrGet(defaultparob), -1);
    container = defaultContainer;
    return defaultContainer;
}

void HapScreen::LoadLayout() {
    // The layout's texts in the chosen language: the root, then every object below it.
    if (root) root->ForEach(-1, 0, [](HapObject* object) { HapObject::CheckTranslations(object); });
    if (!StrEmpty(hapname) && !root) {
        screenFlags |= SF::needsInit;
        return;
    }
    OnLoaded();
    screenFlags |= SF::needsInit;
}

bool HapScreen::RepeatsItself() {
    if (repeatsItself_ < 0) {
        bool repeats = false;
        if (root) {
            root->ForEach(-1, 0, [&](HapObject* o) {
                if ((o->obFlags & ObFlag::OBF_SUBLAYOUT) && o->owner == this) repeats = true;
            });
        }
        repeatsItself_ = repeats ? 1 : 0;
        if (repeats)
            LogLine("layout %s holds a copy of itself; its sub-layouts stay empty", StrEmpty(hapname) ? "(unnamed)" : StrGet(hapname));
    }
    return repeatsItself_ == 1;
}

// ---- The hooks: the game's screens override them ----

void HapScreen::OnInput(std::uint32_t, std::uint32_t, std::int32_t, std::uint32_t, std::uint32_t, std::int32_t,
                        std::int32_t, HapObject*, std::int32_t) {}
void HapScreen::OnLoaded() {}
void HapScreen::OnRootBlur() {}
void HapScreen::OnInitObject(HapObject*) {}
void HapScreen::OnClick(HapObject*) {}
void HapScreen::OnRightClick(HapObject*) {}
void HapScreen::OnChange(HapObject*) {}
void HapScreen::OnDoubleClick(HapObject*) {}
void HapScreen::OnDrawObject(HapObject*) {}
void HapScreen::OnFocus(HapObject*) {}
void HapScreen::OnBlur(HapObject*) {}
void HapScreen::OnHoverStart(HapObject*) {}
void HapScreen::OnHoverEnd(HapObject*) {}
void HapScreen::OnTextEntryBegin(HapObject*) {}
void HapScreen::OnTextEntryEnd(HapObject*) {}
void HapScreen::OnNotify(std::int32_t, std::int32_t) {}
std::int32_t HapScreen::OnDeferredTask(std::int32_t) { return 0; }

// Every layout of the game shows the World through the one display refresh.
void HapScreen::OnRefreshObject(HapObject* object) { TheGuiServices().RefreshObject(*this, object); }

std::int32_t GetRootUdef(const HapScreen* screen) { return screen && screen->root ? screen->root->obUdef : 0; }
std::int32_t GetRootWidth(const HapScreen* screen) { return screen && screen->root ? screen->root->obRect.Width() : 0; }

namespace {
HapScreenFactory g_screenFactory = nullptr;
}  // namespace

HapScreenFactory SetHapScreenFactory(HapScreenFactory factory) {
    const HapScreenFactory previous = g_screenFactory;
    g_screenFactory = factory;
    return previous;
}

HapScreen* CreateHapScreen() { return g_screenFactory ? g_screenFactory() : new (std::nothrow) HapScreen; }

std::int32_t& ScreenActivationDepth() {
    static std::int32_t depth = 0;
    return depth;
}

// ---- The layout registry ----

HapScreen*& LayoutRegistryHead() {
    static HapScreen* head = nullptr;
    return head;
}

void LinkIntoLayoutRegistry(HapScreen* screen) {
    screen->nextScreen = LayoutRegistryHead();
    LayoutRegistryHead() = screen;
}

void UnlinkFromLayoutRegistry(HapScreen* screen) {
    for (HapScreen** link = &LayoutRegistryHead(); *link; link = &(*link)->nextScreen) {
        if (*link == screen) {
            *link = screen->nextScreen;
            screen->nextScreen = nullptr;
            return;
        }
    }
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
