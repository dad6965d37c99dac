// Handlers of the keyed sections that configure a game and the program: the localized word
// lists, the game setup, the map and the cached saved game a scenario names, and the options.
#include <filesystem>
#include <string>

#include "platform/log.h"
#include "platform/paths.h"
#include "world/localized_word_lists.h"
#include "world/record_handlers_internal.h"
#include "world/saved_game.h"
#include "world/text_reader.h"

namespace vt::handlers {

namespace {

// The file name that MAP and SAV read into; used when the section ends and then released.
StrRef g_fileNameSlot;

std::int32_t TakeFileName(SectionFile& file) {
    StrFree(g_fileNameSlot);
    return Fill(file, &g_fileNameSlot);
}

// The name a section gives: only a plain file name may reach a path, since the folder it is
// opened in is the rule's and not the file's to choose.
template <class Open>
void OpenNamedFile(const char* what, Open open) {
    const std::string name = StrGet(g_fileNameSlot);
    StrFree(g_fileNameSlot);
    if (name.empty()) return;
    if (!IsPlainFileName(name)) {
        LogLine("data files: the %s name \"%s\" is not a plain file name; it is not loaded", what, name.c_str());
        return;
    }
    open(name.c_str());
}

}  // namespace

void RegisterSetupHandlers() {
    // The word lists go to the text store once the section is read.
    SetRecordHandler(kSectionLocalize,
                     Handler([](SectionFile& file) { return Fill(file, &TheLocalizedTexts()); },
                             [](SectionFile&) { PublishLocalizedTexts(TheLocalizedTexts()); }));
    SetRecordHandler(kSectionGmc, Handler([](SectionFile& file) { return Fill(file, &TheWorld().gameSetup); }));
    SetRecordHandler(kSectionOptions, Handler([](SectionFile& file) { return Fill(file, &OptionsTarget()); }));

    // The map's result is left alone: a scenario goes on without its map.
    SetRecordHandler(kSectionMap, Handler(TakeFileName, [](SectionFile&) {
                         OpenNamedFile("map", [](const char* name) {
                             CurrentRecordServices().ReadMapFile(TheWorld(), name);
                         });
                     }));
    // A prepared game built before the scenario or its data last changed is left for the launch
    // to build again: loading it would start the game from the old world.
    SetRecordHandler(kSectionSav, Handler(TakeFileName, [](SectionFile& file) {
                         OpenNamedFile("cached saved game", [&file](const char* name) {
                             const std::filesystem::path scenario =
                                 file.reader ? file.reader->ResolvedPath() : std::filesystem::path();
                             if (BuiltPreparedGameIsOutdated(name, scenario)) {
                                 LogLine("The prepared game %s is older than its scenario's data; it is built again",
                                         name);
                                 return;
                             }
                             CurrentRecordServices().LoadSavedGame(name, kPreparedGameFolder);
                         });
                     }));
}

}  // namespace vt::handlers
