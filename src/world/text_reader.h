// The one reader of the game's text data files. Every data file (INI, CSV and FONT files, scenario
// files, layouts, the options file, a map's facility list) is loaded whole into memory and walked
// with a cursor, field by field and line by line; texts already in memory (the command line, the
// text of a diplomacy offer) are parsed the same way. TextWriter is its companion for the files
// the game writes back.
//
// Paths are game paths (backslashes, any letter case) resolved under a root folder through the
// platform path resolver, so no data file can name a place outside that folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/regular_file.h"
#include "platform/result_codes.h"

namespace vt {


// A data file is read whole; larger files are refused.
inline constexpr std::uint64_t kMaxTextFileBytes = 268435456;
// folder + name + extension of a data file.
inline constexpr std::size_t kMaxGamePathLength = 259;
// "#include" chains: how deep they may nest, and how many files one load may include in all (a
// file that includes another one twice at every level would otherwise grow without bound).
inline constexpr int kMaxIncludeDepth = 16;
inline constexpr int kMaxIncludedFiles = 4096;
// The longest text one string field yields; the rest of a longer field is dropped.
inline constexpr std::size_t kMaxStringFieldBytes = 65535;

// The folder the data files are resolved under (default: the current folder) and the language
// folder of the localized files ("Language File" of the settings, default "LOCALEN").
inline constexpr std::string_view kDefaultLanguageFolder = "LOCALEN";
void SetDataRoot(std::filesystem::path root);
const std::filesystem::path& DataRoot();
void SetLanguageFolder(std::string_view folder);
const std::string& LanguageFolder();

// Points the data root and language folder elsewhere for the life of the object (tests, tools).
class ScopedDataRoot {
public:
    explicit ScopedDataRoot(std::filesystem::path root, std::string_view language = kDefaultLanguageFolder);
    ~ScopedDataRoot();
    ScopedDataRoot(const ScopedDataRoot&) = delete;
    ScopedDataRoot& operator=(const ScopedDataRoot&) = delete;

private:
    std::filesystem::path previousRoot_;
    std::string previousLanguage_;
};

// Reads a data file whole under the one rule for game files (platform/regular_file.h): a regular
// file of 1 to kMaxTextFileBytes bytes; nothing otherwise, with the reason in `refusal`.
FileBytes ReadWholeFile(const std::filesystem::path& file);

// Text as a data file may hold it inside quotes: a quote would end the value early and a line
// break would end the line (and could start a section), so '"' becomes '\'' and CR and LF become
// blanks; NUL bytes are dropped. Everything else is kept.
std::string MakeFieldText(std::string_view text);
bool IsFieldText(std::string_view text);

class TextReader {
public:
    TextReader() = default;
    // Opens the file under the data root (see Open).
    TextReader(const char* name, const char* folder, const char* extension);
    ~TextReader();
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;
    TextReader(TextReader&&) = default;  // the cursor points into the text, which moves along
    TextReader& operator=(TextReader&&) = default;

    // Loads folder + name + extension (a null folder is "INI\", a null extension ".INI"; an empty
    // extension means the name carries its own). The last byte of the file becomes the text's
    // terminator: files the game writes end with CR, LF, NUL for that reason. Returns kResultOk,
    // or kResultFail (no message; openFailure says why) for a missing, empty or oversized file or
    // a path that does not resolve.
    std::int32_t Open(const char* name, const char* folder, const char* extension);
    std::int32_t OpenUnder(const std::filesystem::path& root, const char* name, const char* folder,
                           const char* extension);
    // Parses a copy of a text already in memory.
    void OpenString(std::string_view source);

    bool HasText() const { return text != nullptr; }
    // The file the text came from; empty for a text from memory.
    const std::filesystem::path& ResolvedPath() const { return resolvedPath_; }

    // To the first non-blank character of the next line. Unless `raw`, directive lines ('#') are
    // run and passed over and a line beginning with "&&" sets atSectionEnd.
    void NextLine(bool raw = false);
    // Past the field at the cursor, its separator and the key-gap characters after it.
    void SkipField(bool loose);

    // The field readers: each reads the field at the cursor and moves past it. At a line end, a
    // comment or the end of the text they return the default and do not move; an empty field
    // (',' or ';') gives the default.
    bool ReadBool();
    std::int8_t ReadByte();
    std::int32_t ReadInt(std::int32_t fallback);
    std::uint32_t ReadUnsigned();  // 0x hexadecimal, leading-0 octal or decimal
    float ReadFloat();              // decimal notation only; 0 for anything else
    // Null when the field is absent or empty and there is no fallback. Loose: the value ends at
    // ',', ';', a blank, '=' or the line end; strict: at ',' or the line end. A quoted value runs
    // to the next quote.
    std::optional<std::string> ReadString(const char* fallback, bool loose);
    // The decimal value at the cursor without moving (0 at a line end, comment or empty field).
    std::int32_t PeekInt() const;

    // Searches `key` (a prefix match) at field starts, or only at line starts. Returns the
    // position after the key and its key gap, or null with notFound set.
    const char* FindKey(const char* key, bool fromCursor, bool lineStartOnly, bool raw);
    // "include", "ifset", "set" and "reset"; other words are ignored.
    void RunDirective(std::string_view word);

    std::string fileName;
    std::string folder;
    std::string extension;
    std::unique_ptr<char[]> text;  // the whole text, NUL-terminated; null when nothing is loaded
    std::uint32_t textSize = 0;    // bytes read (for a text from memory: its length plus one)
    std::uint32_t setFlags = 0;    // changed by "#set" and "#reset", tested by "#ifset"
    bool notFound = false;
    const char* openFailure = nullptr;  // why the last open failed, for the caller's report; null when it did not
    // Why the text could not be used, for a report: the open's failure, else "cannot be read".
    const char* WhyNotOpened() const { return openFailure ? openFailure : "cannot be read"; }
    bool atEnd = false;
    bool atSectionEnd = false;
    char* cursor = nullptr;

private:
    void Clear();
    std::int32_t Load(const std::filesystem::path& file, const char* name, const char* openFolder,
                      const char* openExtension);
    void IncludeFile(const std::string& name, const std::string& includeFolder);
    bool IsOpenInChain(const std::filesystem::path& file) const;
    TextReader& ChainRoot();
    const char* Name() const;

    std::filesystem::path resolvedPath_;   // the file the text came from; empty for texts in memory
    TextReader* includer_ = nullptr;       // the reader whose "#include" opened this one
    int includeDepth_ = 0;
    int includedFiles_ = 0;                // counted on the first reader of a chain
    bool reportedLongField_ = false;
};

// A file being written in the data file format. The file is written beside its final name and put
// in place by Close, so a failed write leaves the previous file whole.
class TextWriter {
public:
    TextWriter() = default;
    ~TextWriter();  // closes (and puts the file in place) when Close was not called
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;

    // Path rules as TextReader::Open (defaults "INI\" and ".INI"); the folder must exist.
    std::int32_t Create(const char* name, const char* folder, const char* extension);
    std::int32_t CreateUnder(const std::filesystem::path& root, const char* name, const char* folder,
                             const char* extension);
    bool IsOpen() const { return file_ != nullptr; }

    void Write(std::string_view bytes);
    // The write position from the start of the file (0 when no file is open), and a move of it;
    // writing after a Seek overwrites what lies there. Seek returns false when it fails, and the
    // file is then not put in place by Close.
    std::uint64_t Tell() const;
    bool Seek(std::uint64_t offset);
    // "&&", the name, TAB, the number as "%d, ", CR LF.
    void WriteSectionHeader(const char* sectionName, std::int32_t recordNumber);
    // CR, LF and the NUL byte that the reader turns into its terminator.
    void WriteFileEnd();
    // True when every byte reached the file and it replaced the old one.
    bool Close();
    // Drops what was written: the file is removed and the old one, if any, stays as it was.
    void Abandon();

private:
    std::FILE* file_ = nullptr;
    std::filesystem::path finalPath_;
    std::filesystem::path partPath_;
    bool failed_ = false;
};

}  // namespace vt
