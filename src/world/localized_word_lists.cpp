/*
 * Turns a table of list keys and sizes into a map of one flat block of word slots, and copies that
 * block into the named-list store. The start offsets are summed at compile time, so the order and
 * sizes of the table alone decide which slot belongs to which word. Control runs in one direction:
 * a loader finds its slots through LocalizedLists(), fills the record from TheLocalizedTexts(),
 * and PublishLocalizedTexts() then makes the words available by name. Words loaded after that call
 * stay out of the store until it runs again.
 */
#include "world/localized_word_lists.h"

#include <array>
#include <string>

#include "world/localized_text.h"

namespace vt {

namespace {

// A table row before placement. It has no offset, so inserting or resizing a list means editing
// one row and the two totals in the header.
struct ListSize {
    const char* key;
    // Slots reserved for the list, whether or not the language fills them. Keep it within
    // kMaxLocalizedEntries, or the store refuses the entries beyond.
    std::int32_t count;
};

// Row order is the layout of the record, so moving a row shifts the slots of the lists between its
// old and new place. Keys must be unique, because publishing a second row of the same key would
// empty the first one's list. The counts also set the spans of the list families: with ten entries
// per sub-department list, department 2's sub-department 3 is family entry 23, which is entry 3 of
// "ressubdept".
constexpr ListSize kListSizes[] = {
    {"departments", 9}, {"lansubdept", 10}, {"prosubdept", 10}, {"ressubdept", 10}, {"tresubdept", 10},
    {"stasubdept", 10}, {"opssubdept", 10}, {"defsubdept", 10}, {"unisubdept", 10}, {"socials", 8},
    {"socialst", 8}, {"taxes", 8}, {"taxest", 8}, {"politic", 3}, {"genders", 2}, {"production", 8},
    {"industry", 4}, {"products", 13}, {"productsl", 13}, {"prodtabs", 13}, {"prodtabsl", 13},
    {"produnits", 13}, {"produnitss", 13}, {"weather", 16}, {"weatherground", 4}, {"weathertemp", 4},
    {"peopleattitude", 5}, {"defcons", 5}, {"milranks-army", 10}, {"milranks-airf", 10},
    {"milranks-navy", 10}, {"milranks-sub", 10}, {"milgroups-army", 5}, {"milgroups-airf", 5},
    {"milgroups-navy", 5}, {"milgroups-sub", 5}, {"milclass", 22}, {"milclassu", 22},
    {"milclassshort", 22}, {"milclassabbr", 22}, {"milregions", 33}, {"milfuels", 9}, {"milmove", 16},
    {"miltype", 10}, {"milspecialty", 5}, {"milbranch", 4}, {"milbranchunit", 4}, {"milbranchunitsh", 4},
    {"buildmilbranch", 4}, {"buyunits", 4}, {"defdesigns", 4}, {"deffab", 4}, {"defdep", 4}, {"defres", 4},
    {"deftitle1", 2}, {"deftitle2", 2}, {"milplatformtype", 5}, {"milplatformtypeu", 5},
    {"missileattack", 8}, {"loadmsg", 3}, {"slotinfo", 6}, {"statmsg", 4}, {"hexspec", 16},
    {"hexinfo", 10}, {"govtype", 8}, {"diprel", 4}, {"weaptype", 4}, {"weapdetail", 4}, {"weaptarget", 4},
    {"sattypes", 3}, {"satgrids", 2}, {"numsuffix", 5}, {"gametypes", 4}, {"gamespeed", 7},
    {"gamevictory", 15}, {"gamediff", 5}, {"gameresource", 5}, {"gametechdef", 3}, {"setadvfogofwar", 2},
    {"setinitialfunds", 4}, {"setreservelimit", 3}, {"setaistance", 5}, {"setspeedcontrol", 2},
    {"offon", 2}, {"chatrel", 6}, {"ugstatus", 7}, {"ugstatshort", 7}, {"religions", 12},
    {"graphnames", 9}, {"buildstatus", 8}, {"emoticons", 7}, {"emailresponses", 60}, {"tradeitems", 13},
    {"tradeaccept", 3}, {"cabinetopinion", 11}, {"payfrequency", 5}, {"omncat", 8}, {"prodheader", 7},
    {"undeployed", 6}, {"techcategory", 7}, {"techcategoryu", 7}, {"techstatus", 7}, {"gridtech", 5},
    {"playerstatus", 6}, {"ordspeed", 5}, {"ordroute", 5}, {"ordlosstol", 5}, {"ordinitiative", 5},
    {"ordformation", 5}, {"ordimportance", 5}, {"ordcontact", 4}, {"ordpatrol", 4}, {"ordtarget", 3},
    {"ordobjective", 7}, {"ordpattype", 2}, {"ordmistype", 2}, {"bfcovertop", 4}, {"bfspytarget", 4},
    {"bffundtarget", 6}, {"wmaid", 2}, {"gametbgrid", 1}, {"uitext", 20}, {"wintext", 12},
    {"losetext", 12}, {"losetextmp", 12}, {"errortext", 4}, {"grouplabel", 4}, {"publicopinion", 5},
    {"hexmaprtpop", 24}, {"hexmaprtug", 11}, {"hexmaprtdip", 9}, {"winlost", 2}, {"savedirnames", 3},
    {"selecttitles", 3}, {"polpartyleft", 6}, {"polpartycenter", 6}, {"polpartyright", 6},
    {"polpartyother", 6}, {"minimapmenu", 16}, {"minimapoptmenu", 10}, {"currencysymbol", 6},
    {"yesnocap", 2}, {"wmopinion", 7}, {"staterel", 5}, {"productiontype", 3}, {"noitems", 2},
    {"monthsinyearl", 12}, {"monthsinyearsh", 12}, {"daynames", 7}, {"timeparts", 2}, {"datedays", 2},
    {"dateyears", 2}, {"dayhalves", 2}, {"endfill", 4}, {"localphrases", 100}, {"localwords", 40},
    {"allowexpimp", 2}, {"unitorders", 38}, {"wmstatus", 2}, {"wmvote", 2}, {"wmtrend", 2},
    {"scortchtar", 20}, {"aloadtip", 2}, {"localadditions", 40}, {"localrelate", 8}, {"landept", 4},
    {"resdept", 3}, {"tredept", 11}, {"stadept", 8}, {"opsdept", 4}, {"defdept", 4}, {"unidept", 4},
    {"misdept", 5}, {"buildunits", 5}, {"deployunits", 5}, {"leaderattitude", 4},
    {"cabinetdisposition", 4}, {"emailoptions", 7}, {"landdev", 3}, {"complex", 4}, {"stance", 4},
    {"stanceplural", 4}, {"unitdetails", 6}, {"transport", 2}, {"defnodes", 3}, {"milstats", 34},
    {"milspecs", 30}, {"milstatss", 34}, {"milspecss", 30}, {"chatoptions", 4}, {"chatopt", 3},
    {"chatfont", 3}, {"chathapsize", 3}, {"chattarget", 4}, {"prodexport", 3}, {"prodimport", 3},
    {"missiletravel", 4}, {"gridbondssell", 2}, {"gridbondsbuy", 2}, {"milselect", 9}, {"resinfo", 4},
    {"resinfounit", 4}, {"emailcontrols", 8}, {"resstate", 4}, {"scorelistsort", 128},
    {"scorelisttitle", 4}, {"unitinit", 5}, {"landinit", 5}, {"airinit", 5}, {"seainit", 5},
    {"levelword", 5}, {"autobuild1", 3}, {"autobuild2", 3}, {"lobopt1206", 4}, {"lobopt120606", 4},
    {"lobopt120035", 2}, {"lobopt1231", 3}, {"lobopt1249", 3}, {"lobopt1825", 5}, {"regionoverview", 3},
    {"leadass", 5}, {"selairsupport", 3}, {"selactions", 3}, {"selmaxunits", 5}, {"gamelen", 13},
    {"hotspotreq", 10}, {"satres", 2}, {"colordepth", 2}, {"butgrid", 20}, {"listdata", 26},
    {"emptyplatform", 2}, {"forcecontents", 5}, {"expwords", 10}, {"hotrelations", 5}, {"lobbyheader", 5},
    {"mildesignfav", 3}, {"unitstateicon", 4}, {"spherecolors", 5}, {"spherenames", 5},
    {"focusdefname", 4}, {"cilevel", 6}, {"proicons", 5}, {"missileicon", 3}, {"cwwords", 20},
    {"cwphrases", 20}, {"zoomopt", 3}, {"helplevels", 4}, {"cwalliance", 10}, {"bzfocus", 4},
    {"bzpriority", 4}, {"thdipfocus", 4}, {"thespfocus", 4}, {"thfocus", 4}, {"thpriority", 4},
    {"selbzth", 2}, {"manuallang", 2}, {"objstatus", 4}, {"objtype", 5}, {"paydays", 5}, {"qlineord", 8},
};
// PlaceLists() loops up to kLocalizedListCount, so a row added without raising that constant stops
// the build here instead of being left out.
static_assert(std::size(kListSizes) == kLocalizedListCount);

// Gives each list the sum of the counts before it as its start: "departments" (9) starts at 0,
// "lansubdept" (10) at 9, "prosubdept" at 19.
constexpr std::array<WordList, kLocalizedListCount> PlaceLists() {
    std::array<WordList, kLocalizedListCount> lists{};
    std::int32_t next = 0;
    for (int i = 0; i < kLocalizedListCount; ++i) {
        // The values follow the member order of WordList. Count and start have the same type, so
        // exchanging them would still compile.
        lists[i] = {kListSizes[i].key, kListSizes[i].count, next};
        next += kListSizes[i].count;
    }
    return lists;
}

constexpr std::array<WordList, kLocalizedListCount> kLists = PlaceLists();
// The last list has to end exactly at the end of the word block: "qlineord" starts at 2143 and its
// 8 entries reach 2151. Only the sum is checked, so an entry moved from one list's count to
// another's passes unnoticed.
static_assert(kLists.back().first + kLists.back().count == kLocalizedWordCount);

}  // namespace

// The span views a constant array of static storage, so callers may keep it for the whole run.
std::span<const WordList> LocalizedLists() { return kLists; }

// The record is created on the first call, and the language guarantees that this happens once even
// when several threads arrive together. The empty parentheses zero the word block before anything
// is loaded.
LocalizedTexts& TheLocalizedTexts() {
    static LocalizedTexts* texts = new LocalizedTexts();  // read by threads that may outlive static destruction
    return *texts;
}

// Runs over the whole block regardless of list borders. Texts already published are unaffected,
// since the store takes them as std::string.
void LocalizedTexts::ReleaseStrings() {
    for (StrRef& word : words) StrFree(word);
}

// Call it only while no game thread reads the lists, because replacing them invalidates pointers
// that LocalizedText() has returned.
void PublishLocalizedTexts(const LocalizedTexts& texts) {
    for (const WordList& list : kLists) {
        // Emptying the list first keeps words of an earlier load from showing through where the
        // record now has null.
        SetLocalizedList(list.key, {});
        const StrRef* words = texts.List(list);
        // Skipped nulls leave gaps, and the store's list grows only as far as the last word
        // present: if "departments" has just entries 0 and 2, its size there is 3, not 9, and
        // entry 1 is missing.
        for (std::int32_t i = 0; i < list.count; ++i)
            if (words[i]) SetLocalizedEntry(list.key, i, StrGet(words[i]));
    }
}

}  // namespace vt
