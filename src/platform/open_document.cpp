/*
 * Turns an entry into a web address or the absolute path of an existing file, then starts the
 * desktop's opener on it. Resolving comes first and yields either a target or a refusal, and only
 * a target reaches the opener in use, which a scoped override can replace. Refusals are logged,
 * except for an empty entry.
 */
#include "platform/open_document.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <system_error>
#include <thread>

#include "platform/log.h"
#include "platform/paths.h"

extern char** environ;

namespace vt {

namespace fs = std::filesystem;

namespace {

// Not owned: an opener put here must outlive its scope. Null means the desktop's opener.
DocumentOpener* g_opener = nullptr;

// Only `text` is lowered, so the prefix must be given in lower case. The cast matters because
// std::tolower is undefined for negative char values.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// What an entry that is no web address but begins like one ("http:" ...) is: a bad address, not
// a file name (a file name never holds ':').
bool LooksLikeAddress(std::string_view entry) {
    return StartsWithIgnoringCase(entry, "http:") || StartsWithIgnoringCase(entry, "https:");
}

}  // namespace

const char* OpenRefusalText(OpenRefusal refusal) {
    switch (refusal) {
        case OpenRefusal::kNone: return "opened";
        case OpenRefusal::kEmpty: return "nothing to open";
        case OpenRefusal::kBadAddress: return "not a well-formed http or https address";
        case OpenRefusal::kNotUnderFolder: return "not a file under the program folder";
        case OpenRefusal::kNotFound: return "no such file in the program folder";
        case OpenRefusal::kStartFailed: return "the opener could not be started";
    }
    return "refused";
}

bool IsWebAddress(std::string_view entry) {
    std::size_t hostStart = 0;
    if (StartsWithIgnoringCase(entry, "https://")) hostStart = 8;
    else if (StartsWithIgnoringCase(entry, "http://")) hostStart = 7;
    else return false;
    if (hostStart >= entry.size() || entry[hostStart] == '/' || entry[hostStart] == '?' || entry[hostStart] == '#')
        return false;  // no host
    for (char ch : entry) {
        // Compared as unsigned, so that UTF-8 bytes from 0x80 up are not taken for negative values
        // and refused as control characters.
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7F || c == '\\') return false;
    }
    return true;
}

OpenTarget ResolveOpenTarget(std::string_view entry, const fs::path& folder) {
    if (entry.empty()) return {{}, OpenRefusal::kEmpty};
    if (IsWebAddress(entry)) return {std::string(entry), OpenRefusal::kNone};
    // Must follow the full address test: "http:/page" fails that one and is stopped here, before
    // it could be looked up as a file name.
    if (LooksLikeAddress(entry)) return {{}, OpenRefusal::kBadAddress};
    const PathResult found = ResolveGamePath(folder, entry);
    if (!found) {
        const bool missing = found.error() == PathError::kNotFound || found.error() == PathError::kNotAFolder;
        return {{}, missing ? OpenRefusal::kNotFound : OpenRefusal::kNotUnderFolder};
    }
    std::error_code error;
    // A folder of that name is refused too. The error_code overloads turn a failed lookup into a
    // refusal rather than an exception.
    if (!fs::is_regular_file(found.path(), error)) return {{}, OpenRefusal::kNotFound};
    // A whole path: the opener never takes it for an option or an address.
    const fs::path whole = fs::absolute(found.path(), error);
    if (error) return {{}, OpenRefusal::kNotFound};
    return {whole.string(), OpenRefusal::kNone};
}

bool DesktopDocumentOpener::Open(const std::string& target) {
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // posix_spawnp takes an array of non-const char pointers, so both strings are held in local
    // copies that last through the call.
    std::string program = "xdg-open";
    std::string argument = target;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    // Gives an error number rather than setting errno. Success means only that the child was
    // started; its exit status is not examined, so a target it fails to open still counts as
    // opened.
    const int started = posix_spawnp(&child, "xdg-open", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return false;
    // The opener ends on its own once it has handed the entry over; it is reaped here so that it
    // leaves nothing behind, without holding the caller.
    std::thread([child] {
        int status = 0;
        // A wait cut short by a signal is repeated, or the ended child would stay a zombie.
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

DocumentOpener& TheDocumentOpener() {
    if (g_opener) return *g_opener;
    static DesktopDocumentOpener desktop;
    return desktop;
}

// Each scope remembers the opener it replaced, so scopes may nest but must end in reverse order of
// their creation.
ScopedDocumentOpener::ScopedDocumentOpener(DocumentOpener& opener) : previous_(g_opener) { g_opener = &opener; }
ScopedDocumentOpener::~ScopedDocumentOpener() { g_opener = previous_; }

OpenRefusal OpenDocumentOrAddress(std::string_view entry, const fs::path& folder) {
    const OpenTarget target = ResolveOpenTarget(entry, folder);
    OpenRefusal result = target.refusal;
    if (target.ok() && !TheDocumentOpener().Open(target.target)) result = OpenRefusal::kStartFailed;
    // The entry is cut to 160 bytes so that the reason after it still fits within the log's
    // 255-byte line; LogLine adds the newline.
    if (result != OpenRefusal::kNone && result != OpenRefusal::kEmpty)
        LogLine("open \"%.*s\": %s", int(std::min<std::size_t>(entry.size(), 160)), entry.data(),
                OpenRefusalText(result));
    return result;
}

}  // namespace vt
