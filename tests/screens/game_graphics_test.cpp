// The controller's picture sets on a fake device: which files each load makes and in which
// format, the skin folders a page is looked for in, what a second load keeps, what the game's
// release frees, and that the demo's skin pages are all there.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include <map>
#include <string>

#include "gui/layout_files.h"
#include "gui/styles.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/result_codes.h"
#include "platform/temp_folder.h"
#include "screens/game_ui.h"
#include "shell/app_settings.h"
#include "shell/application.h"
#include "shell/display.h"
#include "shell/texture.h"
#include "shell/window_messages.h"
#include "support/fake_display.h"
#include "support/log_capture.h"
#include "support/png_bytes.h"
#include "world/section_file.h"
#include "world/text_reader.h"

namespace vt {
namespace {

using F = AppSettings::SettingFlag;

// Every texture the display holds, by its file name ('-' kept off) with its format.
std::map<std::string, std::uint32_t> TexturesByName() {
    std::map<std::string, std::uint32_t> names;
    for (const Texture* t = TheDisplay().FirstTexture(); t; t = t->next)
        if (!t->name.empty()) names[t->name] = t->format;
    return names;
}

class GameGraphicsTest : public ::testing::Test {
protected:
    GameGraphicsTest() : root_(data_.path()) {
        // The interface's and game's files, tiny; no skin pages unless a test adds them.
        for (const char* file : {"GRAPHICS/CURSORS.PNG", "GRAPHICS/HEXALPHA128.PNG", "GRAPHICS/LINE.PNG",
                                 "GRAPHICS/TBITS.PNG", "GRAPHICS/UBITS.PNG", "GRAPHICS/EBITS.PNG",
                                 "GRAPHICS/CABINET.PNG", "GRAPHICS/AVATAR.PNG", "GRAPHICS/BKGND.PNG",
                                 "GRAPHICS/MENUBKGND.PNG"})
            Add(file);
        for (int i = 0; i < 5; ++i) Add("GRAPHICS/UGBITS" + std::to_string(i) + ".PNG");
        for (int i = 0; i < 10; ++i) Add("GRAPHICS/FLAGBITS" + std::to_string(i) + ".PNG");
        ui_.skinNumber = 0;
    }
    ~GameGraphicsTest() override {
        ui_.ReleaseGameGraphics();
        ui_.ReleaseMedia();
        ui_.skinNumber = 0;
    }

    void Add(const std::string& file) { data_.Write(file, test::SolidPng(4, 4, 0x336699FFu)); }
    // Every skin page of a skin in one of the folders.
    void AddSkinPages(const std::string& folder) {
        for (int page = 0; page < GameUi::kSkinPages; ++page) {
            const char c = page < 10 ? char('0' + page) : char('A' + page - 10);
            Add(folder + "/KXBITS" + c + ".PNG");
        }
    }

    test::TempFolder data_;
    ScopedDataRoot root_;
    test::FakeDisplayScope display_;
    GameUi& ui_ = TheGameUi();
};

TEST_F(GameGraphicsTest, GameGraphicsMakeEveryFileInItsFormatByTheSwitches) {
    struct Case {
        std::uint32_t switches;
        std::uint32_t terrain;
        std::uint32_t units;
    };
    // Format 0 asks for the game's default, which on this machine is full colour too: the
    // switches are seen on the format the texture was asked for, so the test runs 16-bit.
    TheAppSettings().Gamerezbpp = 16;
    for (const Case& c : {Case{0, kFormatA4R4G4B4, kFormatA4R4G4B4},
                          Case{F::Tbitshires, kFormatA8R8G8B8, kFormatA4R4G4B4},
                          Case{F::Ubitshires, kFormatA4R4G4B4, kFormatA8R8G8B8}}) {
        SCOPED_TRACE(c.switches);
        TheAppSettings().settingFlags = c.switches;
        EXPECT_EQ(ui_.LoadGameGraphics(), 0);
        const auto names = TexturesByName();
        const std::map<std::string, std::uint32_t> want = {
            {"GRAPHICS\\HEXALPHA128.PNG", kFormatA8R8G8B8}, {"GRAPHICS\\LINE.PNG", kFormatA8R8G8B8},
            {"GRAPHICS\\TBITS.PNG", c.terrain},             {"GRAPHICS\\UGBITS0.PNG", c.units},
            {"GRAPHICS\\UGBITS1.PNG", c.units},             {"GRAPHICS\\UGBITS2.PNG", c.units},
            {"GRAPHICS\\UGBITS3.PNG", c.units},             {"GRAPHICS\\UGBITS4.PNG", c.units},
            {"GRAPHICS\\UBITS.PNG", c.units},               {"GRAPHICS\\EBITS.PNG", c.units},
            {"GRAPHICS\\CABINET.PNG", kFormatA4R4G4B4},     {"GRAPHICS\\AVATAR.PNG", kFormatA4R4G4B4}};
        EXPECT_EQ(names, want);
        // The terrain sheet and the avatar wait for their first use; the others are loaded.
        EXPECT_FALSE(ui_.terrainSheet->texture);
        EXPECT_FALSE(ui_.avatarTexture->texture);
        EXPECT_TRUE(ui_.unitGroupSheets[3]->texture);
        EXPECT_TRUE(ui_.hexAlphaTexture->texture);
        EXPECT_TRUE(ui_.renderTexture->Has(Texture::TEX_BACKBUFFER_FORMAT));
        EXPECT_EQ(ui_.renderTexture->levelDesc.width, 128u);
        EXPECT_EQ(ui_.gameGraphicsLoaded, 1);
        ui_.ReleaseGameGraphics();
    }
}

TEST_F(GameGraphicsTest, AGameStartedAgainRemakesItsSheetsAndKeepsTheCabinet) {
    ui_.LoadGameGraphics();
    const std::int32_t count = TheDisplay().TextureCount();
    const std::uint32_t cabinet = ui_.cabinetTexture->id;
    const std::uint32_t units = ui_.unitIconSheet->id;
    ui_.LoadGameGraphics();
    EXPECT_EQ(TheDisplay().TextureCount(), count);  // nothing left behind
    EXPECT_EQ(ui_.cabinetTexture->id, cabinet);
    EXPECT_NE(ui_.unitIconSheet->id, units);
}

TEST_F(GameGraphicsTest, InterfaceGraphicsMakeTheirFilesInTheirFormats) {
    AddSkinPages("GRAPHICS/SKIN0");
    TheAppSettings().Gamerezbpp = 16;
    TheAppSettings().settingFlags = F::KXBitshires;
    EXPECT_EQ(ui_.LoadInterfaceGraphics(), 0);
    const auto names = TexturesByName();
    EXPECT_EQ(names.at("GRAPHICS\\SKIN0\\KXBITS0.PNG"), kFormatA8R8G8B8);
    EXPECT_EQ(names.at("GRAPHICS\\SKIN0\\KXBITSR.PNG"), kFormatA8R8G8B8);
    EXPECT_EQ(names.at("GRAPHICS\\FLAGBITS9.PNG"), kFormatA8R8G8B8);
    EXPECT_EQ(names.at("GRAPHICS\\CABINET.PNG"), kFormatA4R4G4B4);
    EXPECT_EQ(names.at("GRAPHICS\\AVATAR.PNG"), kFormatA4R4G4B4);
    EXPECT_EQ(names.at("GRAPHICS\\BKGND.PNG"), kFormatA4R4G4B4);  // by the backdrop switch, off here
    EXPECT_EQ(names.at("GRAPHICS\\MENUBKGND.PNG"), kFormatA4R4G4B4);
    EXPECT_EQ(names.size(), 28u + 10u + 4u);
    EXPECT_TRUE(TheDisplay().cursorSheet);
    EXPECT_TRUE(ui_.backdropTexture1->texture);

    ui_.ReleaseGameGraphics();
    ui_.ReleaseMedia();
    TheAppSettings().settingFlags = F::Loadingbitshires;
    ui_.LoadInterfaceGraphics();
    EXPECT_EQ(TexturesByName().at("GRAPHICS\\BKGND.PNG"), kFormatA8R8G8B8);
    EXPECT_EQ(TexturesByName().at("GRAPHICS\\SKIN0\\KXBITS0.PNG"), kFormatA4R4G4B4);
}

TEST_F(GameGraphicsTest, ASkinPageIsLookedForInTheSkinsFoldersThenSkinZeros) {
    // Page 'A' only in the language's skin-0 folder, page 'R' only in skin 3's game folder, page
    // 0 in skin 3's language folder and the game's skin 0; page 1 nowhere.
    Add("Localize/LOCALEN/GRAPHICS/SKIN0/KXBITSA.PNG");
    Add("GRAPHICS/SKIN3/KXBITSR.PNG");
    Add("Localize/LOCALEN/GRAPHICS/SKIN3/KXBITS0.PNG");
    Add("GRAPHICS/SKIN0/KXBITS0.PNG");
    struct Case {
        std::int32_t skin;
        int page;
        const char* name;
        bool loaded;
    };
    for (const Case& c : {Case{3, 0, "Localize\\LOCALEN\\GRAPHICS\\SKIN3\\KXBITS0.PNG", true},
                          Case{3, 10, "Localize\\LOCALEN\\GRAPHICS\\SKIN0\\KXBITSA.PNG", true},
                          Case{3, 27, "GRAPHICS\\SKIN3\\KXBITSR.PNG", true},
                          Case{3, 1, "GRAPHICS\\SKIN0\\KXBITS1.PNG", false},
                          Case{0, 0, "GRAPHICS\\SKIN0\\KXBITS0.PNG", true},
                          Case{0, 10, "Localize\\LOCALEN\\GRAPHICS\\SKIN0\\KXBITSA.PNG", true},
                          Case{0, 1, "GRAPHICS\\SKIN0\\KXBITS1.PNG", false}}) {
        SCOPED_TRACE(std::to_string(c.skin) + " page " + std::to_string(c.page));
        ui_.skinNumber = c.skin;
        EXPECT_EQ(ui_.LoadInterfaceGraphics(), kResultFail);  // some page is missing
        const Texture* page = ui_.skinPages[c.page];
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->name, c.name);
        EXPECT_EQ(page->texture != 0, c.loaded);
        // Pages 2 and 3 are nowhere: every try made a texture, so the ids between them count the
        // folders tried. Skin 0's two folders already are skin 0's: it stops after them.
        EXPECT_EQ(ui_.skinPages[3]->id - ui_.skinPages[2]->id, c.skin == 0 ? 2u : 4u);
    }
    // The tries that failed leave nothing behind: one texture a page.
    int pages = 0;
    for (const Texture* t = TheDisplay().FirstTexture(); t; t = t->next) pages += t->name.find("KXBITS") != std::string::npos;
    EXPECT_EQ(pages, GameUi::kSkinPages);
}

// The pages no folder holds are named in one line, once a run however often the pages are loaded
// again; a page that is there but damaged and a missing flag sheet are named on their own lines.
TEST_F(GameGraphicsTest, MissingInterfacePicturesAreNamedOnceAndTheMissingSkinPagesInOneLine) {
    Add("GRAPHICS/SKIN0/KXBITS0.PNG");
    Add("GRAPHICS/SKIN0/KXBITS5.PNG");
    data_.Write("GRAPHICS/SKIN0/KXBITS7.PNG", "not a picture");
    std::filesystem::remove(data_.path() / "GRAPHICS/FLAGBITS4.PNG");
    ForgetReportedFiles();
    vt::testing::LogCapture log;
    ui_.LoadInterfaceGraphics();
    ui_.LoadInterfaceGraphics();  // a game's end loads them again
    const std::string text = log.Take();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
    EXPECT_NE(text.find("GRAPHICS\\SKIN0\\KXBITS*.PNG: pages not found in the skin's folders, nothing is drawn from "
                        "them: 1 2 3 4 6 8 9 A B C D E F G H I J K L M N O P Q R\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("GRAPHICS\\SKIN0\\KXBITS7.PNG: "), std::string::npos) << text;
    EXPECT_NE(text.find("GRAPHICS\\FLAGBITS4.PNG: no such file or folder\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("LOCALEN"), std::string::npos) << "the folders tried first are not named";
}

TEST_F(GameGraphicsTest, ASecondInterfaceLoadReloadsOnlyTheSkinPages) {
    AddSkinPages("GRAPHICS/SKIN0");
    const std::int32_t before = TheDisplay().TextureCount();
    ASSERT_EQ(ui_.LoadInterfaceGraphics(), 0);
    const Surface* cursors = TheDisplay().cursorSheet.get();
    const std::uint32_t page5 = ui_.skinPages[5]->id;
    const std::uint32_t kept[] = {ui_.flagSheets[0]->id, ui_.flagSheets[9]->id, ui_.cabinetTexture->id,
                                  ui_.avatarTexture->id, ui_.backdropTexture1->id, ui_.backdropTexture2->id};
    ASSERT_EQ(ui_.LoadInterfaceGraphics(), 0);
    EXPECT_EQ(TheDisplay().cursorSheet.get(), cursors);  // loaded once
    EXPECT_NE(ui_.skinPages[5]->id, page5);
    const std::uint32_t now[] = {ui_.flagSheets[0]->id, ui_.flagSheets[9]->id, ui_.cabinetTexture->id,
                                 ui_.avatarTexture->id, ui_.backdropTexture1->id, ui_.backdropTexture2->id};
    EXPECT_TRUE(std::equal(std::begin(kept), std::end(kept), std::begin(now)));
    EXPECT_EQ(TheDisplay().TextureCount(), before + 28 + 10 + 4);
}

TEST_F(GameGraphicsTest, TheLastFailureIsReturnedAndAMissingFileLeavesAnUnloadedSlot) {
    AddSkinPages("GRAPHICS/SKIN0");
    std::filesystem::remove(data_.path() / "GRAPHICS/FLAGBITS4.PNG");
    std::filesystem::remove(data_.path() / "GRAPHICS/UBITS.PNG");
    EXPECT_EQ(ui_.LoadInterfaceGraphics(), kResultFail);
    ASSERT_NE(ui_.flagSheets[4], nullptr);
    EXPECT_FALSE(ui_.flagSheets[4]->texture);
    EXPECT_EQ(ui_.LoadGameGraphics(), kResultFail);
    ASSERT_NE(ui_.unitIconSheet, nullptr);
    EXPECT_FALSE(ui_.unitIconSheet->texture);
}

TEST_F(GameGraphicsTest, ReleasingTheGameFreesItsTexturesAndBackdropsOnly) {
    AddSkinPages("GRAPHICS/SKIN0");
    const std::int32_t before = TheDisplay().TextureCount();
    ui_.LoadInterfaceGraphics();
    ui_.LoadGameGraphics();
    ui_.minimapTexture = new Texture(0u, 8u, 8u, 0);
    ui_.backdropSurface = new Texture(0u, 8u, 8u, 0);
    ui_.ReleaseGameGraphics();
    for (Texture* slot : {ui_.hexAlphaTexture, ui_.lineSheet, ui_.renderTexture, ui_.terrainSheet, ui_.unitSheet0,
                          ui_.unitGroupSheets[0], ui_.unitGroupSheets[3], ui_.unitIconSheet, ui_.effectsSheet,
                          ui_.cabinetTexture, ui_.avatarTexture, ui_.backdropTexture1, ui_.backdropTexture2,
                          ui_.minimapTexture, ui_.backdropSurface})
        EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(ui_.gameGraphicsLoaded, 0);
    EXPECT_TRUE(TheDisplay().cursorSheet);
    EXPECT_EQ(TheDisplay().TextureCount(), before + 28 + 10);
    EXPECT_TRUE(TheDisplay().HoldsTexture(ui_.skinPages[0]));
    EXPECT_TRUE(TheDisplay().HoldsTexture(ui_.flagSheets[7]));
    // The game's end brings the backdrops back.
    ui_.LoadInterfaceGraphics();
    EXPECT_TRUE(ui_.backdropTexture1 && ui_.backdropTexture1->texture);
    EXPECT_TRUE(ui_.backdropTexture2 && ui_.backdropTexture2->texture);
}

TEST_F(GameGraphicsTest, ASkinChangeMessageLoadsTheNewSkinsPages) {
    AddSkinPages("GRAPHICS/SKIN0");
    AddSkinPages("GRAPHICS/SKIN2");
    ui_.LoadInterfaceGraphics();
    MainWindowProc(kWmInterfaceSkinChanged, 2, 0);
    EXPECT_EQ(ui_.skinNumber, 2);
    EXPECT_EQ(ui_.skinPages[0]->name, "GRAPHICS\\SKIN2\\KXBITS0.PNG");
    EXPECT_EQ(ui_.skinPages[27]->name, "GRAPHICS\\SKIN2\\KXBITSR.PNG");
}

// Every skin page that the demo's bitmap records name is a file of data/ (pages no record names
// need not exist: their textures fail and draw nothing).
TEST(DemoSkinPages, EveryPageABitmapRecordNamesExists) {
    ScopedDataRoot root(VT_DATA_DIR);
    InitDataFiles();
    Application& app = TheApplication();
    app.styleTable = std::make_unique<ObStyle[]>(kObStyleCount);
    app.bitmapTable = std::make_unique<BitmapRecord[]>(kBitmapRecordCount);
    {
        ScopedLayoutTables tables;
        SectionFile styles("Styles", "INI\\", ".CSV", 0, 0);
    }
    int named = 0;
    for (int i = 0; i < kBitmapRecordCount; ++i) {
        const BitmapRecord& record = app.bitmapTable[i];
        if (record.frameCount == 0) continue;
        ++named;
        const std::string file = SkinPageFile(0, record.page);
        EXPECT_LT(record.page, GameUi::kSkinPages) << "record " << i;
        EXPECT_TRUE(ResolveGamePath(DataRoot(), file).ok()) << "record " << i << " names " << file;
    }
    EXPECT_GT(named, 0);
    app.styleTable.reset();
    app.bitmapTable.reset();
}

}  // namespace
}  // namespace vt
