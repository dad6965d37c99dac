#include "layout_render.h"

#include <string>

#include "gui/box.h"
#include "gui/font.h"
#include "gui/hap_screen.h"
#include "gui/layout_editor.h"
#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "gui/styles.h"
#include "gui/word_list.h"
#include "platform/display_device.h"
#include "platform/paths.h"
#include "platform/result_codes.h"
#include "platform/window_system.h"
#include "screens/game_ui.h"
#include "shell/application.h"
#include "shell/display.h"
#include "shell/quad_batch.h"
#include "shell/startup.h"
#include "shell/texture.h"
#include "world/text_reader.h"

namespace vt {

namespace {

constexpr std::uint32_t kBackground = 0xFF202830u;
// The widgets panel's list box and word list hold what a screen would give them: a sort header,
// rows with the third selected, and a text long enough to wrap.
constexpr const char* kDemoRows[] = {"Harbour",  "Ridge",   "Lowland", "Causeway", "Fen",      "Skerry",
                                     "Headland", "Moorgate", "Tideway", "Saltings", "Crossing", "Shoals"};
constexpr const char* kDemoText =
    "A word list cuts its text at spaces to the width beside its scroll bar.\nA line feed starts a new row.";
constexpr std::int32_t kDemoSelectedRow = 3;
constexpr std::uint8_t kDemoSortColumn = 1;

void FillDemoLists(HapObject& root) {
    HapObject* list = root.FindByName("WIDLIST", -1);
    if (list && list->Type() == kHapTypeListBox) {
        auto& rows = static_cast<OBLISTBOX&>(*list);
        if (HapObject* header = rows.AddLayoutRow(0, 0, rows.headerScreen, 0, false, false, true))
            header->obSysuse = kDemoSortColumn;  // a sort row of group 0
        std::int32_t id = 1;
        for (const char* name : kDemoRows) rows.AddTextRow(name, id++, 0, 0, false, false, true, nullptr);
        rows.SetSortColumn(kDemoSortColumn);
        rows.Layout();
        rows.SelectRowById(kDemoSelectedRow, false, false, false);
    }
    HapObject* words = root.FindByName("WIDWORDS", -1);
    if (words && words->Type() == kHapTypeWordList) static_cast<OBWORDLIST&>(*words).SetWordListText(kDemoText, 0, true);
}

}  // namespace

GuiDrawingTables::GuiDrawingTables(DisplayDevice& device, std::int32_t width, std::int32_t height) {
    Application& app = TheApplication();
    app.clientRect = IntRect{0, 0, width, height};
    app.styleTable = std::make_unique<ObStyle[]>(kObStyleCount);
    app.bitmapTable = std::make_unique<BitmapRecord[]>(kBitmapRecordCount);
    TheDisplay().UseDevice(&device);
    TheQuadBatch().Init();
    TheDisplay().frameClock = 0;
    TheDisplay().slideStartTick = 0;

    {
        // The start-up's own steps: the fonts first (a style whose font has no texture falls back
        // to slot 0), then the tables, the styles among them.
        ScopedLayoutTables tables;
        LoadFontList();
        ReadLocalizedTables();
    }

    static_assert(sizeof skinPages_ / sizeof skinPages_[0] == GameUi::kSkinPages);
    for (int page = 0; page < GameUi::kSkinPages; ++page) {
        // Page 0 is always kept (a missing one draws nothing); the others only when their file is there.
        const std::string file = SkinPageFile(0, page);
        if (page != 0 && !ResolveGamePath(DataRoot(), file)) continue;
        skinPages_[page] = new Texture(file.c_str(), 0, 1.0f, 0);
        TheGameUi().skinPages[page] = skinPages_[page];
    }
}

GuiDrawingTables::~GuiDrawingTables() {
    // The controller may have loaded its own skin pages over ours (a game's end reloads them): ours
    // is then freed already, and the pages in the slots are the controller's to free.
    for (int i = 0; i < GameUi::kSkinPages; ++i) {
        Texture*& page = TheGameUi().skinPages[i];
        if (skinPages_[i] && page == skinPages_[i]) {
            delete skinPages_[i];
            page = nullptr;
        }
    }
    FreeAllFonts();
    TheDisplay().UseDevice(nullptr);
    Application& app = TheApplication();
    app.styleTable.reset();
    app.bitmapTable.reset();
}

LayoutView::LayoutView(DisplayDevice& device, std::int32_t width, std::int32_t height)
    : device_(device), tables_(device, width, height) {
    // The layouts the game keeps loaded, as the controller loads them; the others are read from
    // their own files when they are first shown.
    LoadHap("HAPCACHE");

    root_ = std::make_unique<OBNULL>();
    root_->obRect = Rect{0, 0, width, height};
}

LayoutView::~LayoutView() {
    // No slot keeps an object of the layouts about to go.
    TheApplication().EndTextEntry();
    TheApplication().ReleaseFocus();
    // The edited layout lies in the editor panel's tree, which is its layout file's.
    DestroyLayoutEditorScreen();
    DestroyLayoutScreens();  // the layouts' roots leave their holders first
    root_.reset();
}

bool LayoutView::Show(const std::string& name, std::string& error) {
    if (name == kLayoutEditorPanel) return ShowEditor(error);
    HapScreen* screen = FindHap(name.c_str());
    if (!screen || !screen->root) {
        error = "no layout " + name + " in the data's layout folder";
        return false;
    }
    // Each layout in a holder of its own, so that one does not take another's place.
    HapObject* holder = root_->AddChild(new OBNULL);
    holder->obRect = root_->obRect;
    screen->Show(kKeepCurrent, holder);
    FillDemoLists(*screen->root);
    return true;
}

bool LayoutView::ShowEditor(std::string& error) {
    HapObject* holder = root_->AddChild(new OBNULL);
    holder->obRect = root_->obRect;
    if (!ShowLayoutEditor(holder)) {
        error = "no layout " + std::string(kLayoutEditorPanel) + " in the data's layout folder";
        return false;
    }
    // A small layout being edited: a framed box holding a label, with a list box beside it.
    LayoutEditor& editor = TheLayoutEditor();
    HapObject* box = editor.AddObject(1);
    box->obStyle = 9;
    box->obRect = Rect{8, 8, 120, 60};
    HapObject* list = editor.AddObject(19);
    list->obRect = Rect{130, 8, 214, 110};
    editor.RefreshPanel();
    return true;
}

bool LayoutView::FocusFirstTextEntry() {
    HapObject* found = nullptr;
    root_->ForEach(-1, 0, [&](HapObject* o) {
        if (!found && o->Type() == kHapTypeEdit) found = o;
    });
    if (found) {
        found->SetFocus(0, 0, 0);
        return true;
    }
    // Without an entry, the first word list is being edited: it shows its caret.
    root_->ForEach(-1, 0, [&](HapObject* o) {
        if (!found && o->Type() == kHapTypeWordList) found = o;
    });
    if (found) found->BeginTextEntry(0, 0, 0);
    return found != nullptr;
}

void LayoutView::Draw() {
    device_.Clear(kBackground);
    DrawOver();
}

void LayoutView::DrawOver() {
    root_->DrawTree(-1, 0, nullptr, 0);
    TheDisplay().FlushBatches();
}

OffscreenGl::OffscreenGl(std::int32_t width, std::int32_t height) {
    window = CreateSdlWindowSystem("offscreen", &error);
    if (!window) return;
    if (!window->CreateMainWindow("Vantorel", IntRect{0, 0, width, height}, true)) {
        error = "no offscreen window";
        return;
    }
    auto gl = CreateGlDisplayDevice(*window);
    PresentParameters params;
    params.backBufferWidth = std::uint32_t(width);
    params.backBufferHeight = std::uint32_t(height);
    if (!gl || gl->Create(0, params, true) != kResultOk) {
        error = "no GL device on the offscreen driver";
        return;
    }
    device = std::move(gl);
}

OffscreenGl::~OffscreenGl() {
    if (device) device->Release();
}

bool RenderLayoutsToPng(const std::vector<std::string>& layouts, std::int32_t width, std::int32_t height,
                        const std::filesystem::path& file, std::string& error) {
    OffscreenGl gl(width, height);
    if (!gl) {
        error = gl.error;
        return false;
    }
    RgbaImage frame;
    {
        LayoutView view(*gl.device, width, height);
        for (const std::string& name : layouts)
            if (!view.Show(name, error)) return false;
        // The frame shows the panels as they look while the player types into the first entry.
        view.FocusFirstTextEntry();
        view.Draw();
        if (!gl.device->ReadFrame(frame)) {
            error = "the frame could not be read back";
            return false;
        }
    }
    return WritePngFile(file, frame, &error);
}

}  // namespace vt
