// What the research and technology code tests share: the display harness with a Tech table of 20
// rows, 30 unit classes, research projects in the local region's list (named by their interface
// words, as layouts and lists name them) and the word lists the codes read.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "regions/research.h"
#include "screens/display/display_harness.h"
#include "units/interface_handle.h"
#include "units/unit_class.h"
#include "world/localized_text.h"
#include "world/tech.h"

namespace vt::test {

// Asks for each possible code in turn, so the result depends neither on the order of registration
// nor on how the table stores its entries.
inline std::set<std::int32_t> CodesOfTable(const DisplayCodeTable& table) {
    std::set<std::int32_t> codes;
    for (std::int32_t code = 0; code < kDisplayCodeCount; ++code)
        if (table.Find(code)) codes.insert(code);
    return codes;
}

class ResearchHarness : public DisplayHarness {
protected:
    // Ids 0 to 19 are inside the table; tests use the count itself as the first id outside it.
    static constexpr std::int32_t kTechs = 20;
    static constexpr std::int32_t kClasses = 30;

    // The base harness goes first, and the counts and word lists are then set on its world.
    void SetUp() override {
        DisplayHarness::SetUp();
        world().simulation.techCount = kTechs;
        world().simulation.unitClassCount = kClasses;
        for (const auto& [name, words] : Lists()) SetLocalizedList(name, words);
    }
    void TearDown() override {
        // Frees the projects made by Project() before the base harness takes its world down.
        world().researchLists[1].DeleteAll();
        for (const auto& [name, words] : Lists()) SetLocalizedList(name, {});
        DisplayHarness::TearDown();
    }

    // A word's position is its code, so the order matters: category 2 is "Sea" and status 4 is
    // "Known".
    static std::vector<std::pair<const char*, std::vector<std::string>>> Lists() {
        return {{"techcategory", {"Land", "Air", "Sea", "Missiles", "Industry", "Society", "Space"}},
                {"techstatus", {"Open", "Listed", "Researching", "Held", "Known", "Unfunded", "Waiting"}},
                {"levelword", {"Few", "Some", "Many", "All", "None"}},
                {"resstate", {"Under way", "On hold", "Blocked", "Ready"}},
                {"publicopinion", {"Outraged", "Uneasy", "Indifferent", "Pleased", "Delighted"}}};
    }

    Region& local() { return *world().RegionAtSlot(1); }

    // The category is stored in `defined`, where 0 means the row is undefined, so pass a category
    // above 0. Days and cost get plain defaults that a test may override.
    Tech& DefineTech(int i, const char* name, std::uint8_t category = 2) {
        Tech& t = world().techs[i];
        t.defined = category;
        StrSet(t.name, name);
        t.days = 100.0f;
        t.cost = 50.0f;
        return t;
    }

    UnitClass& Design(int id, const char* name = "Design") {
        UnitClass& c = world().unitClasses[id];
        StrSet(c.name, name);
        // A base quantity of 0 would make the class count as unused.
        c.baseQuantity = 1;
        return c;
    }

    // A project of the local region, by its interface word.
    std::uint32_t Project(std::uint8_t kind, std::int32_t item, float remaining = 40.0f, std::uint32_t pending = 0,
                          std::uint32_t confirmed = 0) {
        ResearchProject* p = NewRecord<ResearchProject>();
        p->kind = kind;
        p->item = item;
        p->remaining = remaining;
        p->pendingFlags = pending;
        p->confirmedFlags = confirmed;
        // Ids start at 1 and rise with each project, so several projects for the same Tech stay
        // distinct in the list.
        p->id = ++projectIds_;
        InsertProjectById(world().researchLists[1], p);
        return InterfaceObjectWord(InterfaceHandleKind::kResearchProject, p);
    }
    static ResearchProject* ProjectOf(std::uint32_t word) {
        return static_cast<ResearchProject*>(ResolveInterfaceObjectWord(InterfaceHandleKind::kResearchProject, word));
    }

private:
    std::uint32_t projectIds_ = 0;
};

}  // namespace vt::test
