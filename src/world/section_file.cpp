/*
 * Reads and writes text files made of "&&" sections, moving values between a line and a raw record
 * through descriptor tables. When reading, ReadSections alternates between opening a section and
 * reading it; the section's registered handler sets `record` before the fields are stored at their
 * offsets, and is called again after them. When writing, WriteSection puts out a header and then
 * either the keys of `record` or one line for each matching unit of the world. Handlers and name
 * writers live in arrays shared by the whole process, so they must be registered before the
 * sections that need them are handled.
 */
#include "world/section_file.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>
#include <utility>

#include "units/unit.h"
#include "world/hex.h"
#include "world/record_heap.h"
#include "world/world.h"

namespace vt {

// NextRecordToWrite copies a whole Unit into a buffer of this many bytes, and the next check ties
// the place where the hex name is patched in to the real field. A change to Unit's layout stops
// the build here instead of garbling lines.
static_assert(sizeof(Unit) == kUnitRecordBytes);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(Unit, unitClass) == kUnitClassReferenceOffset);
#pragma GCC diagnostic pop

namespace {

// GUI object types whose keys differ: an edit field is a text object as well, so it also takes
// the keys of text objects.
constexpr std::int64_t kHapTextObjectType = 3;
// An object of type 17 accepts keys tagged 1017 and also those tagged 1003.
constexpr std::int64_t kHapEditObjectType = 17;
constexpr std::int64_t kHapListBoxObjectType = 19;
constexpr std::int64_t kHapWordListObjectType = 23;
// A hex name is written cut to this many characters.
constexpr std::size_t kMaxHexNameInUnitLine = 47;

// The array is created on first use, so a handler can be registered during static initialisation
// whatever the order of the source files. Access to it is not locked.
std::array<RecordHandler, kSectionCount>& Handlers() {
    static std::array<RecordHandler, kSectionCount> handlers;
    return handlers;
}

std::array<ObjectNameWriter, kSectionCount>& NameWriters() {
    static std::array<ObjectNameWriter, kSectionCount> writers;
    return writers;
}

bool IsSectionIndex(int section) { return section >= 0 && section < kSectionCount; }

// A Bit has size 0 so that offset plus element times size stays on the same flag word; the element
// number selects the bit through BitOf instead.
std::size_t ElementSize(FieldType type) {
    switch (type) {
        case FieldType::Byte: return 1;
        case FieldType::Int16:
        case FieldType::UInt16: return 2;
        case FieldType::Bit: return 0;  // every element is a bit of the same word
        default: return 4;
    }
}

// In HAPOB a key tagged 1000 + t belongs to GUI objects of type t only (the object's type is the
// section's number). Bit descriptors carry bits in their mask, never a tag. A word list reads the
// list-box keys a record gives it, but is written without them.
bool KeyFitsObject(const FieldDescriptor& d, int section, std::int32_t objectType, bool reading) {
    if (section != kSectionHapob || d.type == FieldType::Bit || d.mask < kMaskHapObjectType) return true;
    // Widened to 64 bits so that the subtraction is made on signed values. A key with mask 1003
    // gives tag 3 and fits types 3 and 17; one with mask 1019 fits type 19, and type 23 only when
    // reading.
    const std::int64_t tag = std::int64_t{d.mask} - kMaskHapObjectType;
    return objectType == tag || (objectType == kHapEditObjectType && tag == kHapTextObjectType) ||
           (reading && objectType == kHapWordListObjectType && tag == kHapListBoxObjectType);
}

// The descriptor of a key: the first of that name that fits the object.
const FieldDescriptor* FindNamedDescriptor(const FieldDescriptor* table, const std::string& key, int section,
                                           std::int32_t objectType) {
    // Several entries may share a name with different tags, so a name match alone is not enough
    // and the search goes on until the object type fits too. Unnamed continuation columns can
    // never match.
    for (int i = 0; i < kMaxSectionDescriptors && table[i].type != FieldType::End; ++i) {
        const FieldDescriptor& d = table[i];
        if (d.name && key == d.name && KeyFitsObject(d, section, objectType, true)) return &d;
    }
    return nullptr;
}

// Copying bytes avoids any demand on the alignment or declared type of the field. A null field
// drops the value, which lets a line be consumed when there is no record to fill.
template <class T>
void StoreAt(unsigned char* field, T value) {
    if (field) std::memcpy(field, &value, sizeof value);
}

template <class T>
T LoadAt(const unsigned char* field) {
    T value;
    std::memcpy(&value, field, sizeof value);
    return value;
}

std::uint32_t BitOf(const FieldDescriptor& d, int element) {
    // With mask 0x1, element 5 gives 0x20. From element 32 on the result is 0, so such a column is
    // still consumed but changes no bit; the shift is done in 64 bits and then cut to the word.
    return element < 32 ? static_cast<std::uint32_t>(std::uint64_t{d.mask} << element) : 0u;
}

// Reads one element of a descriptor at the cursor; `base` null reads it into nothing.
void ReadElement(TextReader& reader, const FieldDescriptor& d, int element, unsigned char* base) {
    unsigned char* field = base ? base + d.offset + std::size_t(element) * ElementSize(d.type) : nullptr;
    switch (d.type) {
        case FieldType::Int: StoreAt(field, reader.ReadInt(0)); break;
        case FieldType::Hex: StoreAt(field, reader.ReadUnsigned()); break;
        case FieldType::Float: StoreAt(field, reader.ReadFloat()); break;
        // Values outside the field's range wrap and are not rejected: 300 in a byte column is
        // stored as 44.
        case FieldType::Byte: StoreAt(field, static_cast<std::uint8_t>(reader.ReadInt(0))); break;
        case FieldType::Int16:
            StoreAt(field, static_cast<std::int16_t>(static_cast<std::uint16_t>(reader.ReadInt(0))));
            break;
        case FieldType::UInt16: StoreAt(field, static_cast<std::uint16_t>(reader.ReadUnsigned())); break;
        case FieldType::String: {
            // The record owns the string it held; reading replaces it.
            if (field) {
                // The slot is set to null before the text is read, so a field without a value
                // leaves null behind and not a reference to a freed string.
                StrRef old = LoadAt<StrRef>(field);
                StrFree(old);
                StoreAt(field, StrRef());
            }
            const std::optional<std::string> value = reader.ReadString(nullptr, false);
            if (field && value) StoreAt(field, StrDupN(value->data(), value->size()));
            break;
        }
        case FieldType::Bit: {
            // The value is read before the check for a record, because the cursor must move past
            // the column either way.
            const bool set = reader.ReadBool();
            if (!base) break;
            unsigned char* word = base + d.offset;
            const std::uint32_t bit = BitOf(d, element);
            const std::uint32_t bits = LoadAt<std::uint32_t>(word);
            StoreAt(word, set ? bits | bit : bits & ~bit);
            break;
        }
        default: break;  // a type the reader does not know consumes no field
    }
}

void AppendFormatted(std::string& out, const char* format, auto value) {
    char buffer[80];
    const int n = std::snprintf(buffer, sizeof buffer, format, value);
    // snprintf returns the length it wanted, which may exceed the buffer, so the amount appended
    // is capped at the 79 characters that can really be there.
    if (n > 0) out.append(buffer, std::min<std::size_t>(std::size_t(n), sizeof buffer - 1));
}

// A float as the reader reads it back: "nan" and "inf" would read as 0.
float WritableFloat(float value) {
    if (std::isnan(value)) return 0.0f;
    if (std::isinf(value)) return value > 0 ? FLT_MAX : -FLT_MAX;
    return value;
}

// Keeps "no string" and "empty string" apart: the first is written as a bare separator, the second
// as a pair of quotes.
void AppendText(std::string& out, const std::optional<std::string>& text) {
    if (!text) {
        out += ", ";
        return;
    }
    out += '"';
    out += MakeFieldText(*text);
    out += "\", ";
}

// The custom name of the hex a unit stands on, or nothing.
std::string_view HexNameOfUnit(const World& world, const Unit& unit) {
    const MapHeader& map = world.mapHeader;
    if (!world.hexes || !world.hexNameOffsets || !world.hexNamePool || map.width <= 0 || map.height <= 0)
        return {};
    // Only the column is wrapped to the map's width. A row outside the map has no hex, and the
    // function returns nothing for it.
    const int x = WrapHexColumn(unit.x, map.width);
    const int y = unit.y;
    if (y < 0 || y >= map.height) return {};
    // Hexes are stored row by row: on a map 100 wide, x 5 and y 2 give index 205. The 64-bit
    // product cannot overflow, and the index is still compared with the real hex count.
    const std::int64_t index = std::int64_t{y} * map.width + x;
    if (index >= world.HexCount()) return {};
    const std::uint16_t nameIndex = world.hexes[index].customName;
    if (nameIndex == 0 || nameIndex >= world.simulation.hexNameCount) return {};
    const std::uint32_t offset = world.hexNameOffsets[nameIndex];
    const std::int32_t capacity = world.simulation.hexNameCapacity;
    if (capacity <= 0 || offset >= static_cast<std::uint32_t>(capacity)) return {};
    const char* name = world.hexNamePool + offset;
    // The scan for the terminator stops at the end of the pool or at the length limit, whichever
    // is nearer, so a name running up to the pool's end is not read past. The view points into the
    // pool, and the caller has to copy it.
    const std::size_t room = static_cast<std::size_t>(capacity) - offset;
    return std::string_view(name, strnlen(name, std::min(room, kMaxHexNameInUnitLine)));
}

bool UnitBelongsInSection(const Unit& unit, int section) {
    if ((unit.unitFlags & (kUnitDestroyed | kUnitUnregistered)) != 0 || unit.classId == 0) return false;
    const bool facility = (unit.unitFlags & kUnitFacility) != 0;
    return section == kSectionOof ? facility : !facility;
}

}  // namespace

// Hands back the handler that was there, so a caller can replace one for a while and restore it
// afterwards. An index out of range changes nothing and returns an empty handler.
RecordHandler SetRecordHandler(int section, RecordHandler handler) {
    if (!IsSectionIndex(section)) return {};
    return std::exchange(Handlers()[section], std::move(handler));
}

ObjectNameWriter SetObjectNameWriter(int section, ObjectNameWriter writer) {
    if (!IsSectionIndex(section)) return {};
    return std::exchange(NameWriters()[section], std::move(writer));
}

// ---- Reading ----

SectionFile::SectionFile(const char* name, const char* folder, const char* extension, int startSection,
                         std::uint32_t directiveFlags)
    : SectionFile(DataRoot(), name, folder, extension, startSection, directiveFlags) {}

SectionFile::SectionFile(const std::filesystem::path& root, const char* name, const char* folder,
                         const char* extension, int startSection, std::uint32_t directiveFlags)
    : reader(std::make_unique<TextReader>()) {
    // When the file does not open, nothing is read and no handler is called; otherwise the
    // constructor reads the whole file before it returns. The directive flags are set first
    // because they must be in place when the first line is read.
    if (reader->OpenUnder(root, name, folder, extension) != kResultOk) return;
    reader->setFlags = directiveFlags;
    section = IsSectionIndex(startSection) ? startSection : 0;
    ReadSections();
}

// Takes over an open reader without reading from it, so the caller decides when ReadSections runs.
SectionFile::SectionFile(std::unique_ptr<TextReader> openReader, int startSection)
    : reader(std::move(openReader)), section(IsSectionIndex(startSection) ? startSection : 0) {}

SectionFile::~SectionFile() { ReleaseUnitLine(); }

std::int32_t SectionFile::HandleRecord(RecordPhase phase) {
    if (!IsSectionIndex(section)) return kResultOk;
    const RecordHandler& handler = Handlers()[section];
    // A section without a handler counts as accepted. Its fields are then read with whatever
    // `record` holds, and after OpenNextSection that is null, so they are consumed and dropped.
    return handler ? handler(*this, phase) : kResultOk;
}

void SectionFile::ReadSections() {
    if (!reader || !reader->HasText() || reader->atEnd) return;
    while (true) {
        // A start section lets a file begin with rows that have no "&&" header. Section 0 means
        // that none is open, so the loop goes straight to the next header, as it also does after
        // an unknown section.
        if (section != 0) ReadOpenSection();
        if (!OpenNextSection() || reader->atEnd) return;
    }
}

void SectionFile::ReadOpenSection() {
    const FieldDescriptor* table = SectionTable(section);
    if (IsKeyedSection(section)) {
        // A negative result refuses the whole keyed section, since it has just one record; the
        // unread lines are passed over by the search for the next header. In a positional section
        // the same result skips a single row.
        if (HandleRecord(RecordPhase::kRecordBegin) >= 0) {
            while (!reader->atSectionEnd) ReadNamedField(table);
            HandleRecord(RecordPhase::kRecordEnd);
        }
    } else {
        // Every line counts, blank and comment lines included (their fields read as empty).
        while (!reader->atSectionEnd) {
            if (HandleRecord(RecordPhase::kRecordBegin) >= 0) {
                ReadFields(table);
                HandleRecord(RecordPhase::kRecordEnd);
            }
            // Moves on by exactly one line even after a refused row, so a handler that counts
            // lines stays in step with the file.
            reader->NextLine(false);
        }
    }
    HandleRecord(RecordPhase::kSectionEnd);
    // Must be cleared, because OpenNextSection sets the number only for a known name; an unknown
    // section would otherwise be read with the table of the one before it.
    section = 0;
}

bool SectionFile::OpenNextSection() {
    recordIndex = 0;
    record = nullptr;
    reader->atSectionEnd = false;
    if (!reader->FindKey("&&", true, true, false)) return false;
    const std::optional<std::string> name = reader->ReadString(nullptr, true);
    if (!name || name->empty() || reader->atEnd) return false;
    recordNumber = reader->ReadInt(0);
    // A section that is not in the list is passed over: the search goes on from its next line.
    const int index = FindSection(name->c_str());
    if (index >= 0) section = index;
    reader->NextLine(false);
    return true;
}

void SectionFile::ReadNamedField(const FieldDescriptor* table) {
    const std::optional<std::string> key = reader->ReadString(nullptr, true);
    // An unknown key is not an error: its line is skipped. The number after the section's name is
    // passed as the object type, which matters for HAPOB alone.
    if (key && !key->empty() && table)
        if (const FieldDescriptor* d = FindNamedDescriptor(table, *key, section, recordNumber)) ReadFields(d);
    reader->NextLine(false);
}

void SectionFile::ReadFields(const FieldDescriptor* descriptor) {
    if (!descriptor || !reader) return;
    auto* base = static_cast<unsigned char*>(record);
    for (const FieldDescriptor* d = descriptor; d->type != FieldType::End; ++d) {
        // A second name marks the start of the next key. Positional tables have no names, so for
        // them the loop runs to the end of the table and reads a full row.
        if (d != descriptor && d->name) break;
        const int elements = d->Elements();
        for (int i = 0; i < elements; ++i) ReadElement(*reader, *d, i, base);
    }
}

// ---- Writing ----

void SectionFile::WriteSection() {
    if (!writer || !writer->IsOpen() || section <= 0 || section >= kSectionCount) return;
    const char* name = SectionName(section);
    if (!name || !*name) return;
    // The header goes out before the record is checked, so a keyed section without a record leaves
    // a header with no lines under it.
    writer->WriteSectionHeader(name, recordNumber);
    const FieldDescriptor* table = SectionTable(section);
    if (IsKeyedSection(section)) {
        if (!record) return;
        for (int i = 0; i < kMaxSectionDescriptors && table[i].type != FieldType::End; ++i)
            WriteNamedField(&table[i]);
    } else if (section == kSectionOob || section == kSectionOof) {
        WriteUnitSection(table);
    }
    // No other positional section is ever written: they get their header only.
}

void SectionFile::WriteNamedField(const FieldDescriptor* descriptor) {
    if (!descriptor || !descriptor->name || !writer || !record) return;
    // Checked in the stricter writing mode, so a word list's record is written without the
    // list-box keys that it would accept when read.
    if (!KeyFitsObject(*descriptor, section, recordNumber, false)) return;
    writer->Write(descriptor->name);
    writer->Write("\t");
    WriteFields(descriptor);
    writer->Write("\r\n");
}

void SectionFile::WriteFields(const FieldDescriptor* descriptor) {
    if (!descriptor || !writer || !record) return;
    const auto* base = static_cast<const unsigned char*>(record);
    std::string out;
    for (const FieldDescriptor* d = descriptor; d->type != FieldType::End; ++d) {
        if (d != descriptor && d->name) break;
        const int elements = d->Elements();
        for (int i = 0; i < elements; ++i) {
            const unsigned char* field = base + d->offset + std::size_t(i) * ElementSize(d->type);
            switch (d->type) {
                case FieldType::Int: AppendFormatted(out, "%d, ", LoadAt<std::int32_t>(field)); break;
                case FieldType::Hex: AppendFormatted(out, "0x%X, ", LoadAt<std::uint32_t>(field)); break;
                case FieldType::Float:
                    AppendFormatted(out, "%f, ", double(WritableFloat(LoadAt<float>(field))));
                    break;
                case FieldType::Byte: AppendFormatted(out, "%d, ", int(LoadAt<std::uint8_t>(field))); break;
                case FieldType::Int16: AppendFormatted(out, "%d, ", int(LoadAt<std::int16_t>(field))); break;
                case FieldType::UInt16: AppendFormatted(out, "%u, ", unsigned(LoadAt<std::uint16_t>(field))); break;
                case FieldType::Bit: {
                    const bool set = (LoadAt<std::uint32_t>(base + d->offset) & BitOf(*d, i)) != 0;
                    AppendFormatted(out, "%d, ", set ? 1 : 0);
                    break;
                }
                case FieldType::String: {
                    const ObjectNameWriter& nameOf = NameWriters()[section];
                    // A string entry with this mask gets its text from the section's name writer
                    // when one is registered. Otherwise the field is treated as an ordinary string
                    // reference.
                    if (d->mask == kMaskObjectName && nameOf) {
                        AppendText(out, nameOf(*this, *d, field));
                    } else {
                        const StrRef text = LoadAt<StrRef>(field);
                        AppendText(out, text ? std::optional<std::string>(StrGet(text)) : std::nullopt);
                    }
                    break;
                }
                default: break;
            }
        }
    }
    writer->Write(out);
}

void SectionFile::WriteUnitSection(const FieldDescriptor* table) {
    // Held until the last line is written, because writeUnit_ points into the list between steps
    // and a unit removed meanwhile would leave it dangling.
    std::lock_guard lock(TheWorld().Lock(WorldLock::UnitList));
    writeUnit_ = nullptr;
    record = nullptr;
    while (NextRecordToWrite(RecordPhase::kRecordBegin) == kResultOk) {
        WriteFields(table);
        NextRecordToWrite(RecordPhase::kRecordEnd);
        writer->Write("\r\n");
    }
    writeUnit_ = nullptr;
    record = nullptr;
}

std::int32_t SectionFile::NextRecordToWrite(RecordPhase phase) {
    if (section != kSectionOob && section != kSectionOof) return kResultOk;
    if (phase != RecordPhase::kRecordBegin) {
        ReleaseUnitLine();
        return kResultOk;
    }
    ReleaseUnitLine();
    const World& world = TheWorld();
    // writeUnit_ remembers the last unit written, and null means start at the head. Units that
    // belong to the other section, or are destroyed or unregistered, are passed over, and the end
    // of the list returns the failure code that ends the caller's loop.
    const Unit* unit = writeUnit_ ? IntrusiveList<Unit>::Next(static_cast<const Unit*>(writeUnit_))
                                  : world.units.Head();
    while (unit && !UnitBelongsInSection(*unit, section)) unit = IntrusiveList<Unit>::Next(unit);
    writeUnit_ = unit;
    if (!unit) {
        record = nullptr;
        return kResultFail;
    }
    // The line is written from a copy whose class reference carries the hex name, so the unit
    // itself is never changed.
    std::memcpy(unitLine_, unit, kUnitRecordBytes);
    const std::string_view hexName = HexNameOfUnit(world, *unit);
    const StrRef name = hexName.empty() ? StrRef() : StrDupN(hexName.data(), hexName.size());
    // Overwrites the class pointer in the copy with an owned string reference, since the row's
    // fourth value is bound to that place. From here on the copy must be released through
    // ReleaseUnitLine, which the flag set below records.
    std::memcpy(unitLine_ + kUnitClassReferenceOffset, &name, sizeof name);
    unitLinePrepared_ = true;
    record = unitLine_;
    return kResultOk;
}

void SectionFile::ReleaseUnitLine() {
    // The flag makes repeated calls harmless: it is called after each line, before the next one is
    // prepared and in the destructor, but the name is freed only once.
    if (!unitLinePrepared_) return;
    StrRef name;
    std::memcpy(&name, unitLine_ + kUnitClassReferenceOffset, sizeof name);
    StrFree(name);
    std::memcpy(unitLine_ + kUnitClassReferenceOffset, &name, sizeof name);
    unitLinePrepared_ = false;
}

}  // namespace vt
