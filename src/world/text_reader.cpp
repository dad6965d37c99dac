#include "world/text_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>

#include "platform/log.h"
#include "platform/paths.h"
#include "world/section_file.h"

namespace vt {
namespace fs = std::filesystem;

namespace {

// ---- Where the data files are ----

fs::path& DataRootStorage() {
    static fs::path root = ".";
    return root;
}

std::string& LanguageStorage() {
    static std::string language(kDefaultLanguageFolder);
    return language;
}

// ---- Character classes of the format ----

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsKeyGap(char c) { return IsBlank(c) || c == '='; }
// A field that begins here counts as the end of the line ('/' starts a comment).
bool IsStop(char c) { return IsLineEnd(c) || c == '/'; }
bool IsEmptySign(char c) { return c == ',' || c == ';'; }
// In the strict mode only ',' and the line end end a field, so a value may hold blanks and ';'.
bool IsSeparator(char c, bool loose) {
    return c == ',' || IsLineEnd(c) || (loose && (c == ';' || IsKeyGap(c)));
}
// The text is NUL-terminated, so looking one byte past a non-NUL byte is safe.
bool AtComment(const char* p) { return p[0] == '/' && p[1] == '/'; }
bool AtFieldEnd(const char* p) { return *p == 0 || IsStop(*p); }

// Decimal with an optional sign, up to the first non-digit; held to the 32-bit range.
std::int32_t ParseDecimal(const char* p) {
    while (IsBlank(*p)) ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    std::int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > std::int64_t{INT32_MAX} + 1) value = std::int64_t{INT32_MAX} + 1;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    return static_cast<std::int32_t>(value);
}

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

// 0x hexadecimal, leading-0 octal or decimal, with an optional sign as the C library reads an
// unsigned number; a number beyond 32 bits reads as 0xFFFFFFFF.
std::uint32_t ParseWithBase(const char* p) {
    while (IsBlank(*p)) ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    int base = 10;
    if (*p == '0') {
        base = 8;
        if ((p[1] == 'x' || p[1] == 'X') && DigitValue(p[2]) < 16) {
            base = 16;
            p += 2;
        }
    }
    std::uint64_t value = 0;
    for (; DigitValue(*p) < base; ++p) {
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(DigitValue(*p));
        if (value > 0xFFFFFFFFull) return 0xFFFFFFFFu;
    }
    const auto result = static_cast<std::uint32_t>(value);
    return negative ? 0u - result : result;
}

// Plain decimal notation only ([sign] digits [. digits] [e [sign] digits]): words such as "nan"
// or "inf" and hexadecimal floats read as 0, and the result is always a finite float: a number
// too large for a float is held at the largest one, since an infinity from a data file would
// spread into every formula that reads the field.
float ParseFloat(const char* p) {
    while (IsBlank(*p)) ++p;
    const char* start = p;
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (*p == '-' || *p == '+') ++p;
    bool digits = false;
    while (isDigit(*p)) ++p, digits = true;
    if (*p == '.') {
        ++p;
        while (isDigit(*p)) ++p, digits = true;
    }
    if (!digits) return 0.0f;
    if (*p == 'e' || *p == 'E') {
        const char* e = p + 1;
        if (*e == '-' || *e == '+') ++e;
        if (isDigit(*e)) {
            while (isDigit(*e)) ++e;
            p = e;
        }
    }
    const std::string number(start, p);
    double value = std::strtod(number.c_str(), nullptr);
    if (value > FLT_MAX) value = FLT_MAX;
    if (value < -FLT_MAX) value = -FLT_MAX;
    return static_cast<float>(value);
}

std::optional<std::string> Fallback(const char* fallback) {
    if (!fallback) return std::nullopt;
    return std::string(fallback);
}

// folder + name + extension as TextReader::Open and TextWriter::Create build it.
std::optional<std::string> JoinGamePath(const char* name, const char* folder, const char* extension) {
    if (!name) return std::nullopt;
    std::string path = std::string(folder ? folder : "INI\\") + name + (extension ? extension : ".INI");
    if (path.size() > kMaxGamePathLength) return std::nullopt;
    return path;
}

bool SameFile(const fs::path& a, const fs::path& b) {
    if (a.empty() || b.empty()) return false;
    if (a == b) return true;
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
}

}  // namespace

// ---- Data root ----

void SetDataRoot(fs::path root) { DataRootStorage() = std::move(root); }
const fs::path& DataRoot() { return DataRootStorage(); }
void SetLanguageFolder(std::string_view folder) { LanguageStorage() = std::string(folder); }
const std::string& LanguageFolder() { return LanguageStorage(); }

ScopedDataRoot::ScopedDataRoot(fs::path root, std::string_view language)
    : previousRoot_(DataRoot()), previousLanguage_(LanguageFolder()) {
    SetDataRoot(std::move(root));
    SetLanguageFolder(language);
}

ScopedDataRoot::~ScopedDataRoot() {
    SetDataRoot(std::move(previousRoot_));
    SetLanguageFolder(previousLanguage_);
}

// ---- Whole files ----

FileBytes ReadWholeFile(const fs::path& file) { return ReadRegularFile(file, kMaxTextFileBytes); }

// ---- Field text ----

std::string MakeFieldText(std::string_view source) {
    std::string out;
    out.reserve(source.size());
    for (char c : source) {
        if (c == 0) continue;
        if (c == '"') c = '\'';
        else if (IsLineEnd(c)) c = ' ';
        out.push_back(c);
    }
    return out;
}

bool IsFieldText(std::string_view source) {
    return source.find_first_of(std::string_view("\"\r\n\0", 4)) == std::string_view::npos;
}

// ---- TextReader ----

TextReader::TextReader(const char* name, const char* openFolder, const char* openExtension) {
    Open(name, openFolder, openExtension);
}

TextReader::~TextReader() = default;

void TextReader::Clear() {
    text.reset();
    textSize = 0;
    notFound = false;
    openFailure = nullptr;
    atEnd = false;
    atSectionEnd = false;
    cursor = nullptr;
    resolvedPath_.clear();
}

std::int32_t TextReader::Open(const char* name, const char* openFolder, const char* openExtension) {
    return OpenUnder(DataRoot(), name, openFolder, openExtension);
}

std::int32_t TextReader::OpenUnder(const fs::path& root, const char* name, const char* openFolder,
                                   const char* openExtension) {
    Clear();
    if (!openFolder) openFolder = "INI\\";
    if (!openExtension) openExtension = ".INI";
    const std::optional<std::string> path = JoinGamePath(name, openFolder, openExtension);
    if (!path) {
        openFailure = name ? "the path is too long" : "no name";
        return kResultFail;
    }
    const PathResult where = ResolveGamePath(root, *path);
    if (!where) {
        openFailure = PathErrorText(where.error());
        return kResultFail;
    }
    return Load(where.path(), name, openFolder, openExtension);
}

std::int32_t TextReader::Load(const fs::path& file, const char* name, const char* openFolder,
                              const char* openExtension) {
    FileBytes loaded = ReadWholeFile(file);
    if (!loaded.bytes) {
        openFailure = FileRefusalText(loaded.refusal);
        return kResultFail;
    }
    // The last byte of the file is the terminator: the game's own files end CR, LF, NUL, and a
    // hand-made file ends with a line break.
    loaded.bytes[loaded.size - 1] = 0;
    // The text ends at its first NUL: whatever follows one inside the file is never read.
    if (const void* nul = std::memchr(loaded.bytes.get(), 0, loaded.size - 1)) {
        const std::size_t offset = std::size_t(static_cast<const char*>(nul) - loaded.bytes.get());
        LogLine("data file %s: a NUL byte at offset %zu ends its text: the %zu bytes from there on are not read",
                file.string().c_str(), offset, loaded.size - offset);
    }
    text = std::move(loaded.bytes);
    textSize = static_cast<std::uint32_t>(loaded.size);
    cursor = text.get();
    fileName = name;
    folder = openFolder;
    extension = openExtension;
    resolvedPath_ = file;
    return kResultOk;
}

void TextReader::OpenString(std::string_view source) {
    Clear();
    // A text from memory ends at its first NUL, as a C string would.
    source = source.substr(0, source.find('\0'));
    const std::size_t size = std::min<std::size_t>(source.size(), kMaxTextFileBytes - 1) + 1;
    text.reset(new char[size]);
    std::memcpy(text.get(), source.data(), size - 1);
    text[size - 1] = 0;
    textSize = static_cast<std::uint32_t>(size);
    cursor = text.get();
}

const char* TextReader::Name() const { return fileName.empty() ? "(text)" : fileName.c_str(); }

void TextReader::NextLine(bool raw) {
    while (cursor) {
        while (*cursor && !IsLineEnd(*cursor)) ++cursor;
        if (*cursor == '\r') ++cursor;
        if (*cursor == '\n') ++cursor;
        while (IsBlank(*cursor)) ++cursor;
        atEnd = false;
        atSectionEnd = false;
        if (!*cursor) {
            atEnd = true;
            atSectionEnd = true;
            return;
        }
        if (raw) return;
        if (cursor[0] == '&' && cursor[1] == '&') {
            atSectionEnd = true;
            return;
        }
        if (*cursor != '#') return;
        // The caller never sees a directive line: run it and go on with the next line.
        ++cursor;
        if (const std::optional<std::string> word = ReadString(nullptr, true)) RunDirective(*word);
    }
}

void TextReader::SkipField(bool loose) {
    if (!cursor) return;
    if (*cursor && !IsSeparator(*cursor, loose)) {
        while (*cursor && !IsSeparator(*cursor, loose) && !AtComment(cursor)) {
            if (*cursor != '"') {
                ++cursor;
                continue;
            }
            ++cursor;
            while (*cursor && *cursor != '"' && !IsLineEnd(*cursor)) ++cursor;
            if (*cursor == '"') ++cursor;
        }
    }
    if (IsEmptySign(*cursor)) ++cursor;
    while (IsKeyGap(*cursor)) ++cursor;
    atEnd = *cursor == 0;
}

bool TextReader::ReadBool() {
    if (!cursor || AtFieldEnd(cursor)) return false;
    const char c = *cursor;
    const bool value = !IsEmptySign(c) && (ParseDecimal(cursor) != 0 || std::strchr("TtYy", c) != nullptr);
    SkipField(false);
    return value;
}

std::int8_t TextReader::ReadByte() {
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(ReadInt(0)));
}

std::int32_t TextReader::ReadInt(std::int32_t fallback) {
    if (!cursor || AtFieldEnd(cursor)) return fallback;
    const std::int32_t value = IsEmptySign(*cursor) ? fallback : ParseDecimal(cursor);
    SkipField(false);
    return value;
}

std::uint32_t TextReader::ReadUnsigned() {
    if (!cursor || AtFieldEnd(cursor)) return 0;
    const std::uint32_t value = IsEmptySign(*cursor) ? 0 : ParseWithBase(cursor);
    SkipField(false);
    return value;
}

float TextReader::ReadFloat() {
    if (!cursor || AtFieldEnd(cursor)) return 0.0f;
    const float value = IsEmptySign(*cursor) ? 0.0f : ParseFloat(cursor);
    SkipField(false);
    return value;
}

std::int32_t TextReader::PeekInt() const {
    if (!cursor || AtFieldEnd(cursor) || IsEmptySign(*cursor)) return 0;
    return ParseDecimal(cursor);
}

std::optional<std::string> TextReader::ReadString(const char* fallback, bool loose) {
    if (!cursor || AtFieldEnd(cursor)) return Fallback(fallback);
    if (IsEmptySign(*cursor)) {
        SkipField(loose);
        return Fallback(fallback);
    }
    const char* start = cursor;
    const char* end = cursor;
    bool endsLine = false;
    if (*cursor == '"') {
        start = end = cursor + 1;
        while (*end && *end != '"' && !IsLineEnd(*end)) ++end;
        endsLine = *end != '"';
    } else {
        while (*end && !IsSeparator(*end, loose) && !AtComment(end)) ++end;
        endsLine = !*end || IsLineEnd(*end) || *end == '/';
    }
    // Blanks before a line end or a comment are not part of the value; blanks before a comma or a
    // closing quote are.
    if (endsLine)
        while (end > start && IsBlank(end[-1])) --end;
    std::size_t length = static_cast<std::size_t>(end - start);
    if (length > kMaxStringFieldBytes) {
        if (!reportedLongField_)
            LogLine("data file %s: a text field of %zu bytes was cut to %zu", Name(), length, kMaxStringFieldBytes);
        reportedLongField_ = true;
        length = kMaxStringFieldBytes;
    }
    std::string value(start, length);
    SkipField(loose);
    return value;
}

const char* TextReader::FindKey(const char* key, bool fromCursor, bool lineStartOnly, bool raw) {
    if (!fromCursor || !cursor) cursor = text.get();
    notFound = false;
    atEnd = false;
    const std::size_t keyLength = key ? std::strlen(key) : 0;
    while (true) {
        if (!cursor || !*cursor || keyLength == 0) {
            notFound = true;
            atEnd = cursor == nullptr || *cursor == 0;
            return nullptr;
        }
        const char* before = cursor;
        if (IsLineEnd(*cursor) || AtComment(cursor)) {
            NextLine(raw);
        } else if (IsBlank(*cursor)) {
            ++cursor;
        } else if (std::strncmp(cursor, key, keyLength) == 0) {
            break;
        } else if (lineStartOnly) {
            NextLine(raw);
        } else {
            SkipField(true);
        }
        // Every step above moves; this guards the loop should one of them ever stand still.
        if (cursor == before && *cursor) ++cursor;
    }
    cursor += keyLength;
    while (IsKeyGap(*cursor)) ++cursor;
    atEnd = *cursor == 0;
    return cursor;
}

void TextReader::RunDirective(std::string_view word) {
    if (word == "include") {
        const std::optional<std::string> name = ReadString(nullptr, true);
        const std::optional<std::string> folderArgument = ReadString(nullptr, true);
        const bool localized = ReadBool();
        if (!name || name->empty()) return;
        // Without a folder the file lies beside its includer; a localized file lies in the
        // language folder itself.
        std::string includeFolder = folderArgument ? *folderArgument : (localized ? std::string() : folder);
        if (localized) includeFolder = "Localize\\" + LanguageFolder() + "\\" + includeFolder;
        IncludeFile(*name, includeFolder);
    } else if (word == "ifset") {
        const std::uint32_t mask = ReadUnsigned();
        if ((setFlags & mask) == 0) FindKey("#endifset", true, true, true);
    } else if (word == "set") {
        setFlags |= ReadUnsigned();
    } else if (word == "reset") {
        setFlags &= ~ReadUnsigned();
    }
}

TextReader& TextReader::ChainRoot() {
    TextReader* top = this;
    while (top->includer_) top = top->includer_;
    return *top;
}

bool TextReader::IsOpenInChain(const fs::path& file) const {
    for (const TextReader* r = this; r; r = r->includer_)
        if (SameFile(r->resolvedPath_, file)) return true;
    return false;
}

void TextReader::IncludeFile(const std::string& name, const std::string& includeFolder) {
    const std::optional<std::string> path = JoinGamePath(name.c_str(), includeFolder.c_str(), "");
    if (!path) return;
    // An include past either cap is a file not loaded, like one that is not there: the including
    // file is incomplete and a launch refuses it. The depth cap stops a file that includes itself
    // through others; the count cap a file that includes another one twice at every level.
    const auto skip = [&](const std::string& why) {
        LogLine("data file %s: \"#include %s\" skipped: %s", Name(), name.c_str(), why.c_str());
        NoteRefusedGameFile(DataRoot(), *path, "included file skipped: " + why);
    };
    if (includeDepth_ >= kMaxIncludeDepth)
        return skip("includes nest more than " + std::to_string(kMaxIncludeDepth) + " deep");
    TextReader& top = ChainRoot();
    if (top.includedFiles_ >= kMaxIncludedFiles)
        return skip("more than " + std::to_string(kMaxIncludedFiles) + " included files");
    // What a file includes is part of it: an included file that is not there, or cannot be
    // read, leaves the including file incomplete, and a launch refuses it.
    const PathResult where = ResolveGamePath(DataRoot(), *path);
    if (!where) {
        LogLine("data file %s: \"#include %s\" not read: %s", Name(), name.c_str(), PathErrorText(where.error()));
        NoteRefusedGameFile(DataRoot(), *path, std::string("included file ") + PathErrorText(where.error()));
        return;
    }
    if (IsOpenInChain(where.path())) {
        LogLine("data file %s: \"#include %s\" skipped: the file is already being read", Name(), name.c_str());
        return;
    }
    auto included = std::make_unique<TextReader>();
    if (included->Load(where.path(), name.c_str(), includeFolder.c_str(), "") != kResultOk) {
        LogLine("data file %s: \"#include %s\" not read", Name(), name.c_str());
        return;
    }
    ++top.includedFiles_;
    included->includer_ = this;
    included->includeDepth_ = includeDepth_ + 1;
    // The included file starts with no section and no flags; what it sets does not come back.
    SectionFile file(std::move(included), 0);
    file.ReadSections();
}

// ---- TextWriter ----

TextWriter::~TextWriter() { Close(); }

std::int32_t TextWriter::Create(const char* name, const char* openFolder, const char* openExtension) {
    return CreateUnder(DataRoot(), name, openFolder, openExtension);
}

std::int32_t TextWriter::CreateUnder(const fs::path& root, const char* name, const char* openFolder,
                                     const char* openExtension) {
    Close();
    const std::optional<std::string> path = JoinGamePath(name, openFolder, openExtension);
    if (!path) return kResultFail;
    const PathResult where = ResolveGamePath(root, *path, PathUse::kCreate);
    if (!where) return kResultFail;
    std::error_code ec;
    if (fs::is_directory(where.path(), ec)) return kResultFail;
    finalPath_ = where.path();
    partPath_ = finalPath_;
    partPath_ += ".part";
    file_ = std::fopen(partPath_.c_str(), "wb");
    if (!file_) return kResultFail;
    failed_ = false;
    return kResultOk;
}

void TextWriter::Write(std::string_view bytes) {
    if (!file_ || bytes.empty()) return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
}

std::uint64_t TextWriter::Tell() const {
    if (!file_) return 0;
    const off_t position = ::ftello(file_);
    return position < 0 ? 0 : static_cast<std::uint64_t>(position);
}

bool TextWriter::Seek(std::uint64_t offset) {
    if (!file_) return false;
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) ||
        ::fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) {
        failed_ = true;
        return false;
    }
    return true;
}

void TextWriter::WriteSectionHeader(const char* sectionName, std::int32_t recordNumber) {
    char line[64];
    const int n = std::snprintf(line, sizeof line, "\t%d, \r\n", recordNumber);
    Write("&&");
    Write(sectionName ? sectionName : "");
    if (n > 0) Write(std::string_view(line, static_cast<std::size_t>(n)));
}

void TextWriter::WriteFileEnd() { Write(std::string_view("\r\n\0", 3)); }

bool TextWriter::Close() {
    if (!file_) return false;
    bool ok = !failed_ && std::fflush(file_) == 0 && !std::ferror(file_);
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    std::error_code ec;
    if (ok) {
        fs::rename(partPath_, finalPath_, ec);
        ok = !ec;
    }
    if (!ok) fs::remove(partPath_, ec);
    return ok;
}

void TextWriter::Abandon() {
    if (!file_) return;
    std::fclose(file_);
    file_ = nullptr;
    std::error_code ec;
    fs::remove(partPath_, ec);
}

}  // namespace vt
