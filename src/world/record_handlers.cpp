/*
 * Decides where the records read from data files end up. Three process-wide pointers hold the
 * current services, GUI tables and options target; the handlers look them up through the accessors
 * here, so a swap takes effect at the next lookup. Each setter returns the previous pointer for
 * the caller to put back, and none takes ownership. InitDataFiles has to run before the first file
 * is read.
 */
#include "world/record_handlers.h"

#include <mutex>

#include "gui/font.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/styles.h"
#include "screens/saved_game_loading.h"
#include "shell/game_options.h"
#include "sim/scenario_event.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/data_schema.h"
#include "world/pic_num.h"
#include "world/record_handlers_internal.h"

namespace vt {

namespace {

// The object is never deleted, so it stays usable while other statics are destroyed at program
// end.
RecordServices& GameServices() {
    static RecordServices* services = new RecordServices;  // outlives every World
    return *services;
}

// Null means that the game's own services are in use. These pointers have no lock, so they must
// not be swapped while another thread reads data files.
RecordServices* g_services = nullptr;
const GuiRecordTables* g_guiTables = nullptr;
Options* g_optionsTarget = nullptr;

}  // namespace

void RecordServices::FinishUnitClass(UnitClass& unitClass) { unitClass.PostLoad(); }
void RecordServices::AddUnitFromRow(Unit& unit) { unit.AddFromOobRow(); }
void RecordServices::LoadModelTextures(PicNum& model) { model.LoadTextures(); }
std::int32_t RecordServices::ReadMapFile(World& world, const char* name) { return world.ReadMapFile(name, nullptr); }
// A scenario's prepared game keeps the setup that the scenario file and the lobby gave (its start
// and victory dates, alliance leaders and rules), not the one it was built with.
std::int32_t RecordServices::LoadSavedGame(const char* name, const char* folder) {
    return TheWorld().LoadSavedGame(name, folder, 1);
}
// The vt:: is needed: without it the name would find this member function, which would call itself
// without end.
HapObject* RecordServices::CreateHapObject(int type) { return vt::CreateHapObject(type); }
HapScreen* RecordServices::CreateHapScreen() { return vt::CreateHapScreen(); }
void RecordServices::ResolveDefaultParent(HapScreen& screen) { screen.ResolveDefaultParent(); }
void RecordServices::ResolveLinks(HapObject& object) { object.ResolveLinks(); }
void RecordServices::ResolveFont(ObStyle& style) { style.ResolveFont(); }
void RecordServices::LoadFontTexture(Font& font) { font.LoadTexture(); }
void RecordServices::NormalizeGlyphRects(Font& font) { font.NormalizeGlyphRects(); }
ScenarioEventNode* RecordServices::NewScenarioEventNode(ScenarioEvent& event) {
    return ScenarioEventNode::MakeFor(&event);
}

RecordServices* SetRecordServices(RecordServices* services) {
    RecordServices* previous = g_services;
    g_services = services;
    return previous;
}

RecordServices& CurrentRecordServices() { return g_services ? *g_services : GameServices(); }

const GuiRecordTables* SetGuiRecordTables(const GuiRecordTables* tables) {
    const GuiRecordTables* previous = g_guiTables;
    g_guiTables = tables;
    return previous;
}

// A null result is an ordinary value to hand back: it makes OptionsTarget return the program's own
// options again.
Options* SetOptionsTarget(Options* options) {
    Options* previous = g_optionsTarget;
    g_optionsTarget = options;
    return previous;
}

// One tally is shared by the whole process, and the reference lets callers both count and reset.
RecordLoadCounts& LoadCounts() {
    static RecordLoadCounts counts;
    return counts;
}

void RegisterRecordHandlers() {
    handlers::RegisterSetupHandlers();
    handlers::RegisterUnitHandlers();
    handlers::RegisterRegionHandlers();
    handlers::RegisterGovernmentHandlers();
    handlers::RegisterInterfaceHandlers();
    handlers::RegisterGuiHandlers();
}

// Threads that arrive during the first call wait until it is done, so none goes on with half the
// handlers installed. Later calls do nothing.
void InitDataFiles() {
    static std::once_flag once;
    std::call_once(once, [] {
        InitDataSchema();
        RegisterRecordHandlers();
    });
}

namespace handlers {

// Unlike the other two lookups this has no fallback, so callers must expect null.
const GuiRecordTables* GuiTables() { return g_guiTables; }
Options& OptionsTarget() { return g_optionsTarget ? *g_optionsTarget : TheOptions(); }

}  // namespace handlers

}  // namespace vt
