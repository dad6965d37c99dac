// GUI objects and their trees: state changes and the owner's events, radio groups, dirty marks,
// the hit test, drawing with culling and only-dirty, the searches, the slide, copies and
// sub-layouts.
#include <gtest/gtest.h>

#include "gui_fixture.h"

namespace vt::test {
namespace {

using OF = ObFlag;
using OS = ObState;

class ObjectTreeTest : public GuiTest {};

TEST_F(ObjectTreeTest, NullObjectsAreLeftAlone) {
    // There is no result to check here: the call only has to return. The two calls below report 0
    // for a null object.
    HapObject::ChangeFlags(nullptr, OF::OBF_TOGGLE, true);
    EXPECT_EQ(HapObject::ChangeState(nullptr, OS::OBS_SELECTED, true), 0u);
    EXPECT_EQ(HapObject::ChangeStateNotify(nullptr, OS::OBS_SELECTED, true, kWmLButtonDown, 0, 0, 0, 1), 0u);
}

TEST_F(ObjectTreeTest, ConstructorsSetTypeStyleAndDirty) {
    OBBOX box;
    EXPECT_EQ(box.Type(), 1);
    EXPECT_EQ(box.obStyle, 1);
    // A new object starts out dirty, so the first only-dirty pass draws it.
    // DrawingOnlyDirtyDrawsWholeSubtreesOfDirtyObjects counts on this.
    EXPECT_EQ(box.obState, OS::OBS_DIRTY);
    EXPECT_EQ(CreateHapObject(5), nullptr) << "a code without a class";
    std::unique_ptr<HapObject> null(CreateHapObject(0));
    ASSERT_NE(null, nullptr);
    EXPECT_EQ(null->Type(), 0);
}

TEST_F(ObjectTreeTest, APressOnAnUnchangedButtonStillClicks) {
    RecordingScreen screen;
    OBBOX button;
    StrSet(button.obName, "B");
    button.owner = &screen;
    // The state passed in is the one the button already has, so the click comes from the press
    // message alone. The same call with message 0 yields nothing.
    button.SetState(button.obState, 0, nullptr, kWmLButtonDown, 0, 0, 0, 1);
    EXPECT_EQ(screen.calls, (std::vector<std::string>{"Click B"}));
    screen.calls.clear();
    button.SetState(button.obState, 0, nullptr, 0, 0, 0, 0, 1);
    EXPECT_TRUE(screen.calls.empty()) << "no press, no change: nothing heard";
    // One toggle is heard twice, the click before the change. Comparing the whole vector fixes
    // that order.
    button.Toggle();
    EXPECT_EQ(screen.calls, (std::vector<std::string>{"Click B", "Change B"}));
}

TEST_F(ObjectTreeTest, RadioMembersTurnTheirSiblingsOffAndUpdateTheGroup) {
    RecordingScreen screen;
    OBBOX group;
    StrSet(group.obName, "G");
    group.owner = &screen;
    group.obFlags = OF::OBF_GROUP;
    HapObject* a = group.AddChild(MakeObject("A"));
    HapObject* b = group.AddChild(MakeObject("B"));
    for (HapObject* o : {a, b}) {
        o->obFlags = OF::OBF_RADIO;
        o->owner = &screen;
    }
    a->obUdef = 10;
    b->obUdef = 20;
    // Set by hand, so no sibling is touched and the owner hears nothing before the first checked
    // call.
    a->obState |= OS::OBS_SELECTED;

    // Silently: notify 0 turns A off without a word to the owner.
    HapObject::ChangeState(b, OS::OBS_SELECTED, true);
    EXPECT_FALSE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
    EXPECT_TRUE(screen.calls.empty());

    // The value picks the member by its obUdef: 10 finds A, which turns B off again and becomes
    // the group's own value. The owner hears a change from the group and a click from the member.
    group.SetSelection(10, 1);
    EXPECT_TRUE(a->IsSelected());
    EXPECT_FALSE(b->IsSelected());
    EXPECT_EQ(group.GetValue(), 10);
    EXPECT_EQ(screen.Count("Change G"), 1);
    EXPECT_EQ(screen.Count("Click A"), 1);

    // No member carries 99: the group keeps its selection.
    screen.calls.clear();
    group.SetSelection(99, 1);
    EXPECT_TRUE(a->IsSelected());
    EXPECT_EQ(group.GetValue(), 10);
    EXPECT_TRUE(screen.calls.empty());
}

TEST_F(ObjectTreeTest, InvalidateMarksAncestorsUpToTheFirstOpaqueVisibleOne) {
    StyleAt(1) = ObStyle{0, 0, 0, 0, 0xFF102030};  // filled, opaque
    StyleAt(2) = ObStyle{1};                       // no fill
    OBBOX top;
    top.obStyle = 2;
    HapObject* opaque = top.AddChild(MakeObject("O", {}, 1));
    HapObject* hidden = opaque->AddChild(MakeObject("H", {}, 1));
    HapObject* clear = hidden->AddChild(MakeObject("C", {}, 2));
    HapObject* leaf = clear->AddChild(MakeObject("L", {}, 2));
    hidden->obState |= OS::OBS_HIDDEN;
    // New objects are dirty, so the marks are cleared first; otherwise the checks for a mark would
    // pass without Invalidate doing anything.
    for (HapObject* o : {static_cast<HapObject*>(&top), opaque, hidden, clear, leaf}) o->obState &= ~OS::OBS_DIRTY;
    // The walk from L passes C, which has no fill, and H, which is filled but hidden. It marks O,
    // filled and visible, and ends there, so the top stays clean.
    leaf->Invalidate();
    EXPECT_TRUE(clear->obState & OS::OBS_DIRTY);
    EXPECT_TRUE(hidden->obState & OS::OBS_DIRTY) << "a hidden opaque object lets the mark through";
    EXPECT_TRUE(opaque->obState & OS::OBS_DIRTY);
    EXPECT_FALSE(top.obState & OS::OBS_DIRTY);
}

TEST_F(ObjectTreeTest, HitTestFindsTheFrontMostObject) {
    OBNULL root;
    // Child rectangles are relative to the parent: on the screen BACK covers 100 to 150 and FRONT
    // 120 to 160. The point 130,130 lies in both and goes to the child added last; 190,190 lies in
    // neither and falls to the root.
    root.obRect = {100, 100, 200, 200};
    HapObject* back = root.AddChild(MakeObject("BACK", {0, 0, 50, 50}));
    HapObject* front = root.AddChild(MakeObject("FRONT", {20, 20, 60, 60}));
    EXPECT_EQ(root.HitTest(130, 130, -1, 0), front);
    EXPECT_EQ(root.HitTest(105, 105, -1, 0), back);
    EXPECT_EQ(root.HitTest(190, 190, -1, 0), &root);
    EXPECT_EQ(root.HitTest(50, 50, -1, 0), nullptr);

    // A child may lie outside its parent: only anyPosition reaches it there.
    HapObject* outside = root.AddChild(MakeObject("OUT", {-80, 0, -20, 20}));
    // On the screen OUT covers x 20 to 80 and y 100 to 120. The point lies inside it but left of
    // the root, which starts at x 100, so the root's rectangle ends the search when the last
    // argument is 0.
    EXPECT_EQ(root.HitTest(30, 105, -1, 0), nullptr);
    EXPECT_EQ(root.HitTest(30, 105, -1, 1), outside);

    // The flag takes out the root itself and not its children: the empty spot now finds nothing,
    // while FRONT still answers.
    root.obFlags |= OF::OBF_CLICK_THROUGH;
    EXPECT_EQ(root.HitTest(190, 190, -1, 0), nullptr) << "the click falls through";
    EXPECT_EQ(root.HitTest(130, 130, -1, 0), front);
    // An object with this flag does not block the ones behind it, so the search goes on to BACK at
    // the same point.
    front->obFlags |= OF::OBF_NO_HIT;
    EXPECT_EQ(root.HitTest(130, 130, -1, 0), back);
}

// An object that counts its draws.
class CountingBox : public OBNULL {
public:
    int draws = 0;
    // Counts the call and leaves the drawing to OBNULL. An object the tree walk skips keeps its
    // count, which is how the test sees culling.
    std::int32_t Draw(const Rect* clip) override {
        ++draws;
        return OBNULL::Draw(clip);
    }
};

TEST_F(ObjectTreeTest, DrawingOnlyDirtyDrawsWholeSubtreesOfDirtyObjects) {
    CountingBox root;
    root.obRect = {0, 0, 400, 400};
    auto* parent = static_cast<CountingBox*>(root.AddChild(MakeObject<CountingBox>("P", {0, 0, 100, 100})));
    auto* child = static_cast<CountingBox*>(parent->AddChild(MakeObject<CountingBox>("C", {0, 0, 50, 50})));
    auto* far = static_cast<CountingBox*>(root.AddChild(MakeObject<CountingBox>("F", {300, 300, 350, 350})));
    // The first pass draws the new, dirty objects and clears their marks, so the second finds
    // nothing to do.
    root.DrawTree(-1, 0, nullptr, 1);
    root.DrawTree(-1, 0, nullptr, 1);
    EXPECT_EQ(child->draws, 1) << "clean objects are skipped";

    parent->obState |= OS::OBS_DIRTY;
    root.DrawTree(-1, 0, nullptr, 1);
    EXPECT_EQ(parent->draws, 2);
    EXPECT_EQ(child->draws, 2) << "a clean child of a drawn object is drawn";
    EXPECT_EQ(far->draws, 1);

    const Rect clip{0, 0, 120, 120};
    // With the last argument 0, clean objects are drawn too, so the child goes from 2 to 3. F
    // starts at 300, beyond the clip's edge at 120, and stays at 1.
    root.DrawTree(-1, 0, &clip, 0);
    EXPECT_EQ(far->draws, 1) << "outside the clip";
    EXPECT_EQ(child->draws, 3);

    // The setting overrides the only-dirty argument: in the next pass clean objects are drawn as
    // well, F going from 1 to 2 and the child from 3 to 4.
    TheAppSettings().SetFlag(AppSettings::SettingFlag::UseAlwaysdraw, true);
    root.DrawTree(-1, 0, nullptr, 1);
    EXPECT_EQ(far->draws, 2) << "drawn every frame";
    parent->obState |= OS::OBS_HIDDEN;
    root.DrawTree(-1, 0, nullptr, 1);
    EXPECT_EQ(child->draws, 4) << "nothing below a hidden object";
}

TEST_F(ObjectTreeTest, SearchesByNameIdAndIndex) {
    OBNULL root;
    HapObject* a = root.AddChild(MakeObject("PANEL_TWELVE"));
    HapObject* radio = a->AddChild(MakeObject("R"));
    HapObject* plain = root.AddChild(MakeObject("P"));
    // R and P share the id 7 on different levels, so the result shows the order of the search and
    // the effect of the flag filter.
    radio->obUdef = plain->obUdef = 7;
    radio->obFlags = OF::OBF_RADIO;
    radio->obSysuse = 3;
    // The name is exactly 12 characters long, so the X in the search text is the thirteenth and is
    // not looked at.
    EXPECT_EQ(root.FindByName("PANEL_TWELVEX", -1), a) << "12 characters are compared";
    EXPECT_EQ(root.FindByName("R", 0), nullptr) << "depth 0 stays at the object";
    EXPECT_EQ(root.FindById(7, -1, 0, 0), plain) << "children from the last";
    EXPECT_EQ(root.FindById(7, -1, 0, OF::OBF_RADIO), radio);
    // The index is matched against obSysuse, set to 3 above, and not against the position among
    // the siblings.
    EXPECT_EQ(root.FindByIndex(3, -1), radio);
    // Now the root matches too. It is tested before its children, unless skipSelf leaves it out.
    root.obUdef = 7;
    EXPECT_EQ(root.FindById(7, -1, 0, 0), &root);
    EXPECT_EQ(root.FindById(7, -1, 1, 0), plain) << "skipSelf";
}

TEST_F(ObjectTreeTest, SlidesReadTheFrameClock) {
    OBNULL parent;
    parent.obRect = {10, 20, 110, 120};
    HapObject* panel = parent.AddChild(MakeObject("S", {0, 0, 50, 50}));
    // One value holds both offsets, dx in the low 16 bits and dy in the high 16. The cast to 16
    // bits turns -40 into 0xFFD8 before the shift, so dy fills just the upper half and leaves dx
    // alone.
    panel->value = std::int32_t((std::uint32_t(std::uint16_t(-40)) << 16) | 100u);  // dx 100, dy -40
    panel->obState |= OS::OBS_SLID | OS::OBS_SLIDING;
    Display& display = TheDisplay();
    display.slideStartTick = 1000;
    // At 250 after the start the slide is half done, so the offsets are 50 of 100 and -20 of -40.
    display.frameClock = 1250;
    Rect r;
    panel->GetScreenRect(r);
    EXPECT_EQ(r.x0, 10 + 50);
    EXPECT_EQ(r.y0, 20 - 20);

    panel->obState |= OS::OBS_SLIDE_BACK;
    panel->GetScreenRect(r);
    EXPECT_EQ(r.x0, 10 + 50) << "half way back";

    panel->obState &= ~OS::OBS_SLIDE_BACK;
    // At 600 after the start the slide is over and the full offset holds. Reading the rectangle
    // has side effects here: it sets the start tick back to 0, and after one more read the
    // object's sliding state is gone.
    display.frameClock = 1600;
    panel->GetScreenRect(r);
    EXPECT_EQ(r.x0, 10 + 100) << "at rest";
    EXPECT_EQ(r.y1, 20 - 40 + 50);
    EXPECT_EQ(display.slideStartTick, 0u);
    panel->GetScreenRect(r);
    EXPECT_FALSE(panel->obState & OS::OBS_SLIDING) << "the object leaves the slide";
}

TEST_F(ObjectTreeTest, ClonesAreDynamicCopiesWithStringsOfTheirOwn) {
    RecordingScreen screen;
    OBBOX root;
    StrSet(root.obName, "ROOT");
    StrSet(root.ToolTip, "tip");
    root.owner = &screen;
    // AddChild returns the child it added, so A1 ends up below A and the copy has to go two levels
    // deep.
    root.AddChild(MakeObject("A"))->AddChild(MakeObject("A1"));
    root.AddChild(MakeObject<OBNULL>("B"));
    std::unique_ptr<HapObject> copy(root.CloneTree());
    // Pointers are compared, not text: the copy needs a buffer of its own. The owner, in contrast,
    // stays the same screen.
    EXPECT_NE(copy->obName.get(), root.obName.get());
    EXPECT_STREQ(StrGet(copy->ToolTip), "tip");
    EXPECT_EQ(copy->owner, &screen);
    EXPECT_TRUE(copy->runFlags & RunFlag::dynamic);
    EXPECT_EQ(copy->parent, nullptr);
    ASSERT_EQ(copy->childCount, 2);
    EXPECT_STREQ(StrGet(copy->firstChild->firstChild->obName), "A1");
    EXPECT_EQ(copy->lastChild->Type(), 0);
    EXPECT_NE(dynamic_cast<OBNULL*>(copy->lastChild), nullptr) << "each class copies as itself";
}

TEST_F(ObjectTreeTest, SubLayoutsAreExpandedOnce) {
    RecordingScreen rowLayout;
    rowLayout.root = MakeObject("ROW", {0, 0, 80, 20});
    rowLayout.root->AddChild(MakeObject("CELL"));
    OBBOX cell;
    cell.obFlags = OF::OBF_SUBLAYOUT;
    cell.owner = &rowLayout;
    cell.obRect = {0, 0, 80, 20};
    // The byte is read as signed: 0xFE is 254, and 254 - 256 gives the -2 that the layout receives
    // as subLayoutArg.
    cell.obUdefxc[3] = 0xFE;
    // The first draw expands the layout and notifies it; the second must find the child in place
    // and do neither again.
    cell.Draw(nullptr);
    cell.Draw(nullptr);
    ASSERT_EQ(cell.childCount, 1);
    EXPECT_STREQ(StrGet(cell.firstChild->obName), "ROW");
    EXPECT_EQ(rowLayout.subLayoutArg, -2);
    EXPECT_EQ(rowLayout.Count("Notify 99 80"), 1);
    delete rowLayout.root;
}

TEST_F(ObjectTreeTest, ALayoutThatHoldsItselfIsNeverExpanded) {
    RecordingScreen screen;
    screen.root = MakeObject("ROOT", {0, 0, 80, 20});
    HapObject* self = screen.root->AddChild(MakeObject("SELF"));
    // SELF asks for the layout it is part of. An expansion would bring in another ROOT with
    // another SELF below it, and so on without end.
    self->obFlags = OF::OBF_SUBLAYOUT;
    self->owner = &screen;
    screen.root->DrawTree(-1, 0, nullptr, 0);
    EXPECT_EQ(self->childCount, 0);
    delete screen.root;
}

}  // namespace
}  // namespace vt::test
