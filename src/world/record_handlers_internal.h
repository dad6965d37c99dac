// Building blocks shared by the record handlers of the section groups.
#pragma once

#include <cstdint>

#include "world/record_handlers.h"
#include "world/section_file.h"
#include "world/world.h"

namespace vt::handlers {

inline constexpr std::int32_t kAccept = kResultOk;
inline constexpr std::int32_t kReject = kResultFail;

inline bool InRange(std::int64_t value, std::int64_t low, std::int64_t high) { return value >= low && value <= high; }

// Makes `record` the target of the fields; no record rejects the line or section.
inline std::int32_t Fill(SectionFile& file, void* record) {
    file.record = record;
    return record ? kAccept : kReject;
}

struct NoStep {
    void operator()(SectionFile&) const {}
};

// A handler from its steps: `begin` chooses the target (kRecordBegin), `end` finishes a record
// that has a target (kRecordEnd), `close` finishes the section (kSectionEnd).
template <class Begin, class End = NoStep, class Close = NoStep>
RecordHandler Handler(Begin begin, End end = End{}, Close close = Close{}) {
    return [begin, end, close](SectionFile& file, RecordPhase phase) -> std::int32_t {
        switch (phase) {
            case RecordPhase::kRecordBegin: return begin(file);
            case RecordPhase::kRecordEnd:
                if (file.record) end(file);
                return kAccept;
            case RecordPhase::kSectionEnd: close(file); return kAccept;
        }
        return kAccept;
    };
}

// Rows of a table addressed by the id that leads each line (`fallback` when the field is empty);
// ids outside low..high are rejected. `rowOf(world, id)` gives the row, null when the table is
// missing.
template <class RowOf>
RecordHandler RowsById(std::int32_t fallback, std::int32_t low, std::int32_t high, RowOf rowOf) {
    return Handler([=](SectionFile& file) -> std::int32_t {
        const std::int32_t id = file.reader->ReadInt(fallback);
        if (!InRange(id, low, high)) return kReject;
        return Fill(file, rowOf(TheWorld(), id));
    });
}

// Rows of a table filled in line order from row 0 (the section's running counter); lines beyond
// the table's `rows` are rejected.
template <class RowOf>
RecordHandler RowsInOrder(std::int32_t rows, RowOf rowOf) {
    return Handler([=](SectionFile& file) -> std::int32_t {
        const std::int32_t row = file.recordIndex;
        if (!InRange(row, 0, rows - 1)) return kReject;
        file.recordIndex = row + 1;
        return Fill(file, rowOf(TheWorld(), row));
    });
}

const GuiRecordTables* GuiTables();
Options& OptionsTarget();

// The handlers of each group of sections.
void RegisterSetupHandlers();       // LOCALIZE, GMC, MAP, SAV, OPTIONS
void RegisterUnitHandlers();        // UNITS, TERRAIN, OOB, OOF, PICNUMS, PEOPLE, TTR, ... and texts
void RegisterRegionHandlers();      // CVP, region rows, groups, world market, continents, theatres
void RegisterGovernmentHandlers();  // cabinet, treaties, votes, news, AI tables, scenario events
void RegisterInterfaceHandlers();   // hot keys, menus, tips, tutorials, text pairs, campaigns
void RegisterGuiHandlers();         // layouts, styles, bitmaps, fonts

}  // namespace vt::handlers
