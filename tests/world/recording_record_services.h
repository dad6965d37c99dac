// A double of the services the record handlers hand finished records to: it records the calls.
// Units handed over join the World's unit list, so that the World releases them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/font.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/styles.h"
#include "sim/scenario_event.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/pic_num.h"
#include "world/record_handlers.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt::test {

// Records what the record handlers pass on, so that a test can run them and then inspect the
// vectors, which keep call order. Unit classes and models are noted as indexes into the current
// World's tables, found by pointer subtraction, so that World must be set and must hold the
// record. The two file loads note their arguments and then report failure. Created objects belong
// to the double, while the other pointer vectors only borrow.
class RecordingServices final : public RecordServices {
public:
    struct UnitCall {
        std::uint16_t classId;
        std::uint32_t unitId;
        std::string hexName;
        std::string name;
        std::uint8_t owner;
        std::uint8_t hundreds;
    };

    void FinishUnitClass(UnitClass& unitClass) override {
        finishedClasses.push_back(static_cast<int>(&unitClass - TheWorld().unitClasses));
        // At this stage the field holds a string offset, not a mask. It is zeroed after the free
        // so that the stale offset is not used again.
        StrRef letters = StrRef::FromOffset(unitClass.availabilityMask);  // what the real one frees
        StrFree(letters);
        unitClass.availabilityMask = 0;
    }
    void AddUnitFromRow(Unit& unit) override {
        StrRef hexName = StrRef::FromOffset(unit.unitClass);
        // unitClass still carries the offset of the hex name. The text is copied into the UnitCall
        // first, because the string is freed just below.
        units.push_back({unit.classId, unit.unitId, StrGet(hexName), StrGet(unit.name), unit.ownerSlot,
                         unit.ownerHundreds});
        StrFree(hexName);
        unit.unitClass = 0;
        TheWorld().units.PushBack(&unit);
    }
    void LoadModelTextures(PicNum& model) override { models.push_back(static_cast<int>(&model - TheWorld().picNums)); }
    std::int32_t ReadMapFile(World&, const char* name) override {
        maps.push_back(name);
        return kResultFail;
    }
    std::int32_t LoadSavedGame(const char* name, const char* folder) override {
        savedGames.push_back(std::string(name) + "|" + folder);
        return kResultFail;
    }
    HapObject* CreateHapObject(int type) override {
        if (type == kNoClassType) return nullptr;
        // The vector holds pointers, so a returned object keeps its address when later calls make
        // the vector grow.
        return objects.emplace_back(std::make_unique<HapObject>(type)).get();
    }
    void ResolveDefaultParent(HapScreen& screen) override { resolvedScreens.push_back(&screen); }
    void ResolveLinks(HapObject& object) override { resolvedObjects.push_back(&object); }
    void ResolveFont(ObStyle& style) override { resolvedStyles.push_back(&style); }
    void LoadFontTexture(Font& font) override { loadedFonts.push_back(&font); }
    void NormalizeGlyphRects(Font& font) override { normalizedFonts.push_back(&font); }
    ScenarioEventNode* NewScenarioEventNode(ScenarioEvent& event) override {
        // Setting failEventNodes lets a test drive the path where no node is available; otherwise
        // the base class creates it.
        return failEventNodes ? nullptr : RecordServices::NewScenarioEventNode(event);
    }

    static constexpr int kNoClassType = 9;  // a type code the double has no class for

    std::vector<int> finishedClasses;
    std::vector<UnitCall> units;
    std::vector<int> models;
    std::vector<std::string> maps;
    std::vector<std::string> savedGames;
    std::vector<std::unique_ptr<HapObject>> objects;
    std::vector<HapScreen*> resolvedScreens;
    std::vector<HapObject*> resolvedObjects;
    std::vector<ObStyle*> resolvedStyles;
    std::vector<Font*> loadedFonts;
    std::vector<Font*> normalizedFonts;
    bool failEventNodes = false;
};

}  // namespace vt::test
