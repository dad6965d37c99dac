// Opening a document or a web address with the program the desktop chooses for it (the manual,
// the game's web pages). Only two kinds of entry are handed over: a web address (http or https)
// and an existing file under a given folder (the program folder). The desktop's opener,
// "xdg-open", is started directly with the entry as its one argument, never through a shell, so
// no text can become a command line. Tests put a recording opener in front with
// ScopedDocumentOpener.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

// Why an entry was not opened.
enum class OpenRefusal : std::uint8_t {
    kNone,
    kEmpty,           // nothing to open (an entry left empty)
    kBadAddress,      // looks like a web address but is not a well-formed http or https one
    kNotUnderFolder,  // a file name that leaves the folder (absolute, "..", a drive part)
    kNotFound,        // no regular file of that name in the folder
    kStartFailed,     // the opener could not be started
};
const char* OpenRefusalText(OpenRefusal refusal);

// What an entry opens: the address as it is, or the file's whole path; `refusal` says why not.
struct OpenTarget {
    std::string target;
    OpenRefusal refusal = OpenRefusal::kNone;
    bool ok() const { return refusal == OpenRefusal::kNone; }
};

// True for "http://host..." or "https://host..." (scheme in any case) with a host and no blank,
// control character or backslash.
bool IsWebAddress(std::string_view entry);
// The web address as it is; anything else a file name (a game path) resolved under `folder`.
OpenTarget ResolveOpenTarget(std::string_view entry, const std::filesystem::path& folder);

// Hands one resolved target to the desktop.
class DocumentOpener {
public:
    virtual ~DocumentOpener() = default;
    // Starts the opener on `target` (a web address or a whole path); false when it could not.
    virtual bool Open(const std::string& target) = 0;
};

// The desktop's opener: "xdg-open" from the search path, started with an argument vector and
// its input from /dev/null, not waited for (a thread of its own reaps it).
class DesktopDocumentOpener final : public DocumentOpener {
public:
    bool Open(const std::string& target) override;
};

// Keeps what it was asked to open; opens nothing.
class RecordingDocumentOpener final : public DocumentOpener {
public:
    std::vector<std::string> opened;
    bool startFails = false;  // answer as an opener that cannot be started
    bool Open(const std::string& target) override {
        if (startFails) return false;
        opened.push_back(target);
        return true;
    }
};

// The opener in use: a scoped one, else the desktop's.
DocumentOpener& TheDocumentOpener();

class ScopedDocumentOpener {
public:
    explicit ScopedDocumentOpener(DocumentOpener& opener);
    ~ScopedDocumentOpener();
    ScopedDocumentOpener(const ScopedDocumentOpener&) = delete;
    ScopedDocumentOpener& operator=(const ScopedDocumentOpener&) = delete;

private:
    DocumentOpener* previous_;
};

// Resolves `entry` under `folder` and opens it; a refusal is logged with its reason (and never
// the entry's text beyond the log line). kNone when the opener was started.
OpenRefusal OpenDocumentOrAddress(std::string_view entry, const std::filesystem::path& folder);

}  // namespace vt
