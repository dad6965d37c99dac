// The layout editor: new layouts and objects, the panel's property fields (what they show, what
// they change and what they refuse), saving, opening and the automatic backup under the writable
// layout folder, names that may not become files, and the quit command.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "gui/bitmap.h"
#include "gui/layout_editor.h"
#include "gui/list_box.h"
#include "gui/text.h"
#include "gui_fixture.h"
#include "platform/user_folders.h"
#include "shell/window_messages.h"

namespace vt::test {
namespace {

class LayoutEditorTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        documents_ = std::make_unique<ScopedUserFolderOverride>(home_.path() / "docs", home_.path() / "cfg");
        // A panel: an edit area and the fields the tests use, owned by the editor's screen.
        panel_ = MakeObject("PANEL", Rect{0, 0, 400, 300});
        area_ = panel_->AddChild(MakeObject("EDITAREA", Rect{0, 0, 300, 200}));
        LayoutEditor& editor = TheLayoutEditor();
        editor.panelRoot = panel_;
        editor.editContainer = area_;
    }
    void TearDown() override {
        TheLayoutEditor().Discard();
        delete panel_;
        DestroyLayoutEditorScreen();
        documents_.reset();
        TheWindowMessages().Clear();
        GuiTest::TearDown();
    }
    // A text field of the panel for property `code` (bit or index n).
    OBEDIT* Field(std::int32_t code, std::int32_t n = 0, const char* name = "F") {
        auto* field = MakeObject<OBEDIT>(name, Rect{0, 0, 80, 12});
        field->obData = code;
        field->obUdef = n;
        field->owner = &TheLayoutEditorScreen();
        field->ResizeTextBuffer(80);
        panel_->AddChild(field);
        return field;
    }
    // Types `text` into a field and lets the editor take it.
    void Type(OBEDIT* field, const char* text) {
        field->AssignText(text, 0);
        TheLayoutEditorScreen().OnChange(field);
    }
    std::string Shown(OBEDIT* field) {
        TheLayoutEditorScreen().OnRefreshObject(field);
        return field->GetText();
    }
    // A button of the panel with a command code.
    HapObject* Button(std::int32_t action, std::int32_t n = 0, bool on = true) {
        HapObject* button = panel_->AddChild(MakeObject("B"));
        button->obAction = action;
        button->obData = action;
        button->obUdef = n;
        button->owner = &TheLayoutEditorScreen();
        HapObject::ChangeState(button, ObState::OBS_SELECTED, on);
        return button;
    }
    std::filesystem::path DocumentsLayouts() { return home_.path() / "docs" / "HAPS"; }

    TempFolder home_;
    std::unique_ptr<ScopedUserFolderOverride> documents_;
    HapObject* panel_ = nullptr;
    HapObject* area_ = nullptr;
};

TEST_F(LayoutEditorTest, NewLayoutsAndObjectsStayOutOfTheRegistry) {
    HapScreen* const head = LayoutRegistryHead();
    LayoutEditor& editor = TheLayoutEditor();
    editor.NewLayout();
    ASSERT_NE(editor.editedRoot, nullptr);
    EXPECT_EQ(editor.editedRoot->Type(), 1);
    EXPECT_TRUE(editor.editedRoot->obRect == (Rect{0, 0, 224, 125}));
    EXPECT_EQ(editor.editedRoot->parent, area_);
    EXPECT_EQ(editor.selectedObject, editor.editedRoot);
    EXPECT_EQ(LayoutRegistryHead(), head);

    // Every class gets 32 pixels of width and its type's height; 0 repeats the last type.
    const std::pair<int, int> heights[] = {{0, 32}, {1, 32}, {3, 16}, {6, 28}, {17, 16}, {19, 64},
                                           {20, 12}, {21, 12}, {23, 64}};
    for (const auto& [type, height] : heights) {
        HapObject* o = editor.AddObject(type);
        ASSERT_NE(o, nullptr) << type;
        EXPECT_EQ(o->Type(), type == 0 ? 1 : type);
        EXPECT_TRUE(o->obRect == (Rect{0, 0, 32, height})) << type;
        EXPECT_EQ(o->owner, editor.editedScreen);
        EXPECT_EQ(editor.selectedObject, o);
    }
    EXPECT_EQ(editor.AddObject(0)->Type(), 23) << "the last type asked for";
    EXPECT_EQ(editor.AddObject(9), nullptr) << "a code without a class";
    EXPECT_EQ(editor.AddObject(99), nullptr);
    EXPECT_EQ(LayoutRegistryHead(), head);
}

TEST_F(LayoutEditorTest, PropertyFieldsShowAndChangeTheSelectedObject) {
    LayoutEditor& editor = TheLayoutEditor();
    editor.NewLayout();
    HapObject* box = editor.AddObject(1);
    box->obRect = Rect{10, 20, 50, 40};
    EXPECT_EQ(Shown(Field(1)), "OBBOX");

    // Moves keep the size; width and height move the far edges.
    Type(Field(40), "100");
    Type(Field(41), "7");
    EXPECT_TRUE(box->obRect == (Rect{100, 7, 140, 27}));
    Type(Field(42), "5");
    Type(Field(43), "6");
    EXPECT_TRUE(box->obRect == (Rect{100, 7, 105, 13}));
    EXPECT_EQ(Shown(Field(42)), "5");

    // The style: typed numbers at most 255, a negative one refused; the step buttons stay in range.
    OBEDIT* style = Field(23);
    Type(style, "300");
    EXPECT_EQ(box->obStyle, 255);
    Type(style, "-4");
    EXPECT_EQ(box->obStyle, 255);
    TheLayoutEditorScreen().OnChange(Button(0, 1));  // up
    EXPECT_EQ(box->obStyle, 255);
    box->obStyle = 0;
    TheLayoutEditorScreen().OnChange(Button(0, 0));  // down
    EXPECT_EQ(box->obStyle, 0);
    style->obData = 23;
    HapObject* up = Button(0, 1);
    up->obData = 23;
    TheLayoutEditorScreen().OnChange(up);
    EXPECT_EQ(box->obStyle, 1);
    EXPECT_EQ(Shown(style), "1") << "the panel was refreshed";

    // Bits and bytes named by the field's obUdef: out of range does nothing.
    Type(Field(61, 2), "513");
    EXPECT_EQ(box->obUdefxc[2], 1);
    Type(Field(61, 4), "9");
    const std::uint32_t flags = box->obFlags;
    TheLayoutEditorScreen().OnClick(Button(11, 40));
    EXPECT_EQ(box->obFlags, flags);
    TheLayoutEditorScreen().OnClick(Button(11, 9));
    EXPECT_EQ(box->obFlags, flags | 0x200u);
    HapObject* shown = Button(0, 9, false);
    shown->obData = 11;
    shown->obFlags |= ObFlag::OBF_TOGGLE;
    TheLayoutEditorScreen().OnRefreshObject(shown);
    EXPECT_TRUE(shown->IsSelected());

    // Names and texts: an empty one stores nothing.
    Type(Field(7), "NAMED");
    EXPECT_STREQ(StrGet(box->obName), "NAMED");
    Type(Field(20), "");
    EXPECT_FALSE(box->ToolTip);
}

TEST_F(LayoutEditorTest, TextAndPictureFieldsKeepTheirBuffersAndRecords) {
    LayoutEditor& editor = TheLayoutEditor();
    editor.NewLayout();
    auto* label = static_cast<OBSTRING*>(editor.AddObject(3));
    // A text longer than the buffer grows it; a new capacity reallocates it, keeping the text.
    Type(Field(8), "hello there");
    EXPECT_STREQ(label->GetText(), "hello there");
    Type(Field(25), "4");
    EXPECT_EQ(label->text.teLen, 4);
    EXPECT_STREQ(label->GetText(), "hell");
    Type(Field(25), "40");
    label->SetText("a text of forty characters at the most..", 0);
    EXPECT_EQ(std::string(label->GetText()).size(), 40u);
    Type(Field(25), "-1");
    EXPECT_EQ(label->text.teLen, 40) << "refused";

    // Justification bits from a toggle: bit 3 and bits 0 to 2 apart.
    label->text.teJust = 0x6;
    HapObject* bottom = Button(0, 0, true);
    bottom->obData = 45;
    TheLayoutEditorScreen().OnChange(bottom);
    EXPECT_EQ(label->text.teJust, 0xE);
    HapObject* align = Button(0, 0, false);
    align->obData = 44;
    TheLayoutEditorScreen().OnChange(align);
    EXPECT_EQ(label->text.teJust, 0x8);

    // A picture takes the size of the record typed; negative records are refused, large ones held.
    TheApplication().bitmapTable[5].rectNormal = Rect{0, 0, 40, 20};
    HapObject* picture = editor.AddObject(6);
    Type(Field(29), "5");
    EXPECT_EQ(picture->bitmap.bitmapstyles[0], 5);
    EXPECT_EQ(picture->obRect.Width(), 40);
    EXPECT_EQ(picture->obRect.Height(), 20);
    Type(Field(29), "-3");
    EXPECT_EQ(picture->bitmap.bitmapstyles[0], 5);
    Type(Field(30), "5000");
    EXPECT_EQ(picture->bitmap.bitmapstyles[1], 1023);

    // A list box's row style and header layout.
    HapObject* list = editor.AddObject(19);
    Type(Field(50), "999");
    EXPECT_EQ(list->listBox.defaultstyle, 255);
    Type(Field(62), "HEAD");
    EXPECT_STREQ(StrGet(list->listBox.headerhap), "HEAD");
}

TEST_F(LayoutEditorTest, SavedLayoutsOpenAgainAsTheSameTreeWithABackupOnClose) {
    LayoutEditor& editor = TheLayoutEditor();
    HapScreen* const head = LayoutRegistryHead();
    editor.NewLayout();
    Type(Field(28), "MYPANEL");
    EXPECT_STREQ(StrGet(editor.editedScreen->hapname), "MYPANEL");
    editor.AddObject(3);
    Type(Field(8), "label");
    // A list box read with its flags splits them at Build; the layout keeps them whole.
    auto* list = static_cast<OBLISTBOX*>(editor.AddObject(19));
    list->obFlags = 0x2030;
    list->Build(32, 64);
    editor.AddObject(23);
    ASSERT_TRUE(editor.SaveLayout());
    const std::filesystem::path saved = DocumentsLayouts() / "MYPANEL.HAPX";
    ASSERT_TRUE(std::filesystem::exists(saved));
    const std::string bytes = ReadFile(saved);
    EXPECT_NE(bytes.find("0x2030"), std::string::npos) << "the list's flags as read";
    EXPECT_FALSE(std::filesystem::exists(data_.path() / "HAPS" / "MYPANEL.HAPX")) << "never the data folder";

    ASSERT_TRUE(editor.OpenLayout("MYPANEL"));
    EXPECT_TRUE(std::filesystem::exists(DocumentsLayouts() / "AUTOBACKUP" / "AUTOBACKUP-MYPANEL.HAPX"))
        << "closing a non-empty layout";
    EXPECT_EQ(LayoutRegistryHead(), head);
    ASSERT_NE(editor.editedRoot, nullptr);
    EXPECT_EQ(editor.editedRoot->parent, area_);
    EXPECT_EQ(editor.editedRoot->childCount, 3);
    EXPECT_STREQ(editor.layoutName, "MYPANEL");
    ASSERT_TRUE(editor.SaveLayout());
    EXPECT_EQ(ReadFile(saved), bytes) << "the same tree";

    // Through the panel: LOAD2 names the layout to open.
    OBEDIT* load = Field(0, 0, "LOAD2");
    load->AssignText("MYPANEL", 0);
    TheLayoutEditorScreen().OnClick(Button(53));
    EXPECT_EQ(editor.editedRoot->childCount, 3);

    // A layout that is not there gives a new one.
    ASSERT_TRUE(editor.OpenLayout("NOTHERE"));
    EXPECT_EQ(editor.editedRoot->childCount, 0);
    EXPECT_TRUE(editor.editedRoot->obRect == (Rect{0, 0, 224, 125}));
}

TEST_F(LayoutEditorTest, NamesThatAreNotPlainFileNamesAreNeitherReadNorWritten) {
    LayoutEditor& editor = TheLayoutEditor();
    editor.NewLayout();
    editor.AddObject(1);
    OBEDIT* name = Field(28);
    Type(name, "GOOD");
    const std::string tooLong(64, 'A');
    for (const char* bad : {"../ESCAPE", "A/B", "A\\B", "..", tooLong.c_str()}) {
        Type(name, bad);
        EXPECT_FALSE(editor.OpenLayout(bad)) << bad;
        EXPECT_NE(editor.editedRoot, nullptr) << "the layout stays open";
    }
    EXPECT_STREQ(editor.layoutName, "..") << "a name too long to keep is refused";
    std::snprintf(editor.layoutName, sizeof editor.layoutName, "../ESCAPE");
    EXPECT_FALSE(editor.SaveLayout());
    editor.CloseLayout();
    EXPECT_FALSE(std::filesystem::exists(home_.path() / "docs" / "ESCAPE.HAPX"));
    EXPECT_FALSE(std::filesystem::exists(DocumentsLayouts() / "AUTOBACKUP")) << "no backup under a bad name";

    // With "-haps" the layouts go to that folder under the data root.
    TheApplication().layoutFolderGiven = true;
    std::snprintf(TheApplication().layoutFolder, sizeof TheApplication().layoutFolder, "MYHAPS\\");
    editor.NewLayout();
    Type(name, "GIVEN");
    ASSERT_TRUE(editor.SaveLayout());
    EXPECT_TRUE(std::filesystem::exists(data_.path() / "MYHAPS" / "GIVEN.HAPX"));
}

TEST_F(LayoutEditorTest, QuitClosesTheLayoutAndAsksTheWindowToClose) {
    LayoutEditor& editor = TheLayoutEditor();
    editor.NewLayout();
    Type(Field(28), "QUITTING");
    editor.AddObject(1);
    TheWindowMessages().Clear();
    TheLayoutEditorScreen().OnClick(Button(34));
    EXPECT_EQ(editor.editedRoot, nullptr);
    EXPECT_TRUE(std::filesystem::exists(DocumentsLayouts() / "AUTOBACKUP" / "AUTOBACKUP-QUITTING.HAPX"));
    WindowMessage message{};
    ASSERT_TRUE(TheWindowMessages().TryTake(message));
    EXPECT_EQ(message.message, kWmClose);
}

TEST_F(LayoutEditorTest, TheBuilderPanelDrivesTheEditor) {
    std::filesystem::copy_file(std::filesystem::path(VT_DATA_DIR) / "HAPS" / "BUILDERX.HAPX",
                               data_.path() / "HAPS" / "BUILDERX.HAPX");
    LayoutEditor& editor = TheLayoutEditor();
    editor.Discard();
    OBNULL holder;
    holder.obRect = Rect{0, 0, 1024, 768};
    HapScreen* panel = ShowLayoutEditor(&holder);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(editor.panelRoot, panel->root);
    ASSERT_NE(editor.editContainer, nullptr);
    EXPECT_STREQ(StrGet(editor.editContainer->obName), "EDITAREA");
    ASSERT_NE(editor.editedRoot, nullptr);
    EXPECT_EQ(editor.editedRoot->parent, editor.editContainer);

    // Every object type and command the editor knows has its button, every property its field.
    std::set<std::int32_t> actions, data;
    panel->root->ForEach(-1, 0, [&](HapObject* o) {
        if (o->owner == editor.editedScreen) return;  // the edited layout, shown in the panel
        EXPECT_EQ(o->owner, &TheLayoutEditorScreen()) << StrGet(o->obName);
        if (o->obAction == 10) actions.insert(1000 + o->obUdef);
        else if (o->obAction) actions.insert(o->obAction);
        if (o->obData) data.insert(o->obData);
    });
    for (int type : {0, 1, 3, 6, 17, 19, 20, 21, 23}) EXPECT_TRUE(actions.count(1000 + type)) << type;
    for (int command : {11, 12, 31, 32, 33, 34, 35, 36, 51, 52, 53, 54, 62}) EXPECT_TRUE(actions.count(command)) << command;
    for (int code : {1, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 16, 20, 21, 22, 23, 25, 26, 27, 28, 29, 30, 40, 41, 42, 43,
                     44, 45, 46, 47, 48, 49, 50, 52, 55, 56, 61, 62})
        EXPECT_TRUE(data.count(code)) << code;

    // A press on "Text" adds a text object, the type field names it, and the name field saves it.
    auto press = [&](const char* name) {
        HapObject* button = panel->root->FindByName(name, -1);
        ASSERT_NE(button, nullptr) << name;
        button->OnMouse(kWmLButtonDown, 0, 1, 1);
        button->OnMouse(kWmLButtonUp, 0, 1, 1);
    };
    press("BXADD3");
    ASSERT_NE(editor.selectedObject, nullptr);
    EXPECT_EQ(editor.selectedObject->Type(), 3);
    auto* typeName = static_cast<OBSTRING*>(panel->root->FindByName("BXTYPE", -1));
    EXPECT_STREQ(typeName->GetText(), "OBSTRING");
    auto* name = static_cast<OBEDIT*>(panel->root->FindByName("BXTEXT28", -1));
    name->AssignText("SMALL", 0);
    TheLayoutEditorScreen().OnChange(name);
    press("BXCMD32");
    EXPECT_TRUE(std::filesystem::exists(DocumentsLayouts() / "SMALL.HAPX"));
    panel->root->Unlink();
}

}  // namespace
}  // namespace vt::test
