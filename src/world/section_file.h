// Sectioned data files: a file is a run of sections, each opened by a header line ("&&", a section
// name, a record number). A keyed section fills one record, one line per key; a positional
// section fills one record per line, values in column order. SectionFile finds the sections,
// asks the section's record handler which record a line or section fills, and moves the values
// between the text and the record through the section's table of field descriptors. It also
// writes keyed records and the unit sections back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "world/data_schema.h"
#include "world/text_reader.h"

namespace vt {

// When the record handler is called.
enum class RecordPhase : std::int32_t {
    kRecordBegin = 1,  // choose or create the target record (may read leading fields of the line)
    kRecordEnd = 2,    // the fields were read: finish the record (only after a successful begin)
    kSectionEnd = 3,   // once at the end of every section, also when the begin failed
};

class SectionFile;

// A section's record handler: returns kResultOk, or a negative code in kRecordBegin to skip the
// record (a positional line, or a keyed section's whole body).
using RecordHandler = std::function<std::int32_t(SectionFile& file, RecordPhase phase)>;

// Installs the handler of a section (called at start-up by the code that owns the section's
// records) and returns the one it replaces. A section without a handler reads into nothing: its
// record stays null, its values are read and dropped. An empty handler removes the entry.
RecordHandler SetRecordHandler(int section, RecordHandler handler);

// For string fields whose descriptor carries kMaskObjectName: the field refers to an object, and
// the writer writes that object's name (null: the field is written empty). A section without a
// writer writes such a field as the string it holds.
using ObjectNameWriter =
    std::function<std::optional<std::string>(const SectionFile& file, const FieldDescriptor& descriptor,
                                             const void* field)>;
ObjectNameWriter SetObjectNameWriter(int section, ObjectNameWriter writer);

// Size of a unit record (the OOB and OOF sections write from a copy of each unit).
inline constexpr std::size_t kUnitRecordBytes = 448;
// Offset of the unit's class reference, which carries the hex name while a unit line is written.
inline constexpr std::size_t kUnitClassReferenceOffset = 428;

class SectionFile {
public:
    // An empty section file: for writing (set `writer`, `section`, `recordNumber`, `record`).
    SectionFile() = default;
    // Opens the file under the data root and reads it whole, starting in `startSection` (0: the
    // file begins with a header line) with the directive flags given.
    SectionFile(const char* name, const char* folder, const char* extension, int startSection,
                std::uint32_t directiveFlags);
    // As above, with the file resolved under `root` (the options file lives in the documents folder).
    SectionFile(const std::filesystem::path& root, const char* name, const char* folder, const char* extension,
                int startSection, std::uint32_t directiveFlags);
    // Around a reader the caller opened; call ReadSections to read it.
    explicit SectionFile(std::unique_ptr<TextReader> openReader, int startSection = 0);
    ~SectionFile();
    SectionFile(const SectionFile&) = delete;
    SectionFile& operator=(const SectionFile&) = delete;

    // The section loop: reads every section of the text to its end.
    void ReadSections();
    // One line of a keyed section: the key, then its values.
    void ReadNamedField(const FieldDescriptor* table);
    // The values of one descriptor and of the unnamed descriptors that continue it, from the
    // cursor into `record`. Values the line does not hold are stored as 0 (null, a cleared bit).
    void ReadFields(const FieldDescriptor* descriptor);
    // Calls the section's record handler.
    std::int32_t HandleRecord(RecordPhase phase);

    // Writes the header and body of `section` to `writer`: a keyed section from `record`, OOB and
    // OOF from the World's unit list. Other positional sections get their header only.
    void WriteSection();
    void WriteNamedField(const FieldDescriptor* descriptor);
    void WriteFields(const FieldDescriptor* descriptor);
    // OOB / OOF: kRecordBegin moves to the next unit of the section's kind (kResultFail at the
    // end of the list); kRecordEnd releases what kRecordBegin prepared. Other sections: 0.
    std::int32_t NextRecordToWrite(RecordPhase phase);

    std::unique_ptr<TextReader> reader;  // the text being read
    TextWriter* writer = nullptr;        // the file being written (not owned)
    std::int32_t section = 0;            // 0: no section open
    std::int32_t recordNumber = 0;       // the number on the section's header line
    std::int32_t recordIndex = 0;        // 0 at every header; a counter or id of the handler's
    void* record = nullptr;              // the record the fields are read into or written from

private:
    void ReadOpenSection();
    bool OpenNextSection();
    void WriteUnitSection(const FieldDescriptor* table);
    void ReleaseUnitLine();

    // While a unit section is written: the unit reached in the list, and the copy of it whose
    // class reference carries the hex name of the line.
    const void* writeUnit_ = nullptr;
    bool unitLinePrepared_ = false;
    alignas(16) unsigned char unitLine_[kUnitRecordBytes] = {};
};

}  // namespace vt
