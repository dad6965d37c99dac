// The record handlers of the data sections: for every section, which record a line or a keyed
// section fills (a unit class by number, a region by id, a new unit, a slot of a fixed table, a
// scratch record), which lines are rejected, and what is done when a record or a section ends.
// Every data file of the game (scenario files and their data sets, the options file, layouts,
// font descriptions, localized texts) is read through these handlers, which are installed once
// with RegisterRecordHandlers.
//
// Rejected records are skipped silently, as the data files have always been read; the log gets a
// line only where a handler repairs a value that would index past a table, refuses a name that
// would lead out of its folder, or drops data it has read.
#pragma once

#include <cstdint>

namespace vt {

class HapObject;
class HapScreen;
struct BitmapRecord;
struct Font;
struct ObStyle;
struct Options;
struct PicNum;
struct ScenarioEvent;
struct ScenarioEventNode;
struct Unit;
struct UnitClass;
class World;

// Installs the handlers of every section (SetRecordHandler). Calling it again installs them again.
void RegisterRecordHandlers();

// The schema tables and the record handlers, once per process: what every reader of data files
// needs before its first file.
void InitDataFiles();

// The services the handlers hand finished records to. Their own subsystems provide them; tests
// install a recording double with SetRecordServices.
class RecordServices {
public:
    virtual ~RecordServices() = default;

    virtual void FinishUnitClass(UnitClass& unitClass);
    // Takes the unit over (it enters the unit list or is released).
    virtual void AddUnitFromRow(Unit& unit);
    virtual void LoadModelTextures(PicNum& model);
    virtual std::int32_t ReadMapFile(World& world, const char* name);
    virtual std::int32_t LoadSavedGame(const char* name, const char* folder);

    virtual HapObject* CreateHapObject(int type);
    // A layout file's screen: the game's screen class through the toolkit's factory (null when
    // none could be made).
    virtual HapScreen* CreateHapScreen();
    virtual void ResolveDefaultParent(HapScreen& screen);
    virtual void ResolveLinks(HapObject& object);
    virtual void ResolveFont(ObStyle& style);
    virtual void LoadFontTexture(Font& font);
    virtual void NormalizeGlyphRects(Font& font);

    // The list node of a scenario event; null when it cannot be allocated.
    virtual ScenarioEventNode* NewScenarioEventNode(ScenarioEvent& event);
};

// Replaces the services (null restores the game's own); returns the previous ones.
RecordServices* SetRecordServices(RecordServices* services);
RecordServices& CurrentRecordServices();

// The GUI's tables that the layout, style and font sections fill. The GUI hands them over at
// start-up; until it does, those sections are skipped.
struct GuiRecordTables {
    ObStyle* styles = nullptr;          // kObStyleCount entries
    BitmapRecord* bitmaps = nullptr;    // kBitmapRecordCount entries
    Font** fontSlots = nullptr;         // kFontSlotCount slots; a FONTS section fills an empty one
    HapScreen** layoutRegistry = nullptr;  // head of the list of layout screens
};
// Null removes them; returns the previous ones.
const GuiRecordTables* SetGuiRecordTables(const GuiRecordTables* tables);

// The Options record the OPTIONS section fills (default: the program's own).
Options* SetOptionsTarget(Options* options);

// What the handlers accepted since the counts were last reset: the loader's own tally, which does
// not depend on what the services do with the records afterwards.
struct RecordLoadCounts {
    std::int32_t unitRows = 0;      // OOB and OOF rows handed over as units
    std::int32_t terrainRows = 0;
};
RecordLoadCounts& LoadCounts();

}  // namespace vt
