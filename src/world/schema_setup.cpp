// The keys of the sections that configure a game and the program: the game setup of a scenario,
// the map and cached saved game a scenario names, and the user's options file. The options table
// is also the order in which an options file is written.
#include <cstddef>

#include "shell/options.h"
#include "world/data_schema.h"
#include "world/game_setup.h"
#include "world/schema_table.h"

namespace vt {

namespace {

using T = FieldType;

// A key named as its GameSetup field.
#define GMC_KEY(field, type, ...) Key(#field ":", type, offsetof(GameSetup, field) __VA_OPT__(, ) __VA_ARGS__)
// A GMC switch: one bit of a GameSetup flag word, named as its bit.
#define GMC_BIT(word, Bits, bit) KeyBit(#bit ":", offsetof(GameSetup, word), GameSetup::Bits::bit)

// Named entries start a key's line and unnamed ones continue it: "startymd: 1936, 1, 15" puts 1936
// in the 16-bit year, 1 in the month byte and 15 in the day byte. A Column must therefore stay
// directly below its key; a named entry put between them would take the column over. The lookup
// goes by name and takes the first match, so the order here matters only for such groups and for
// writing. A switch alters its own bit and leaves its neighbours in the flag word as they were, so
// a key absent from the file changes nothing.
constexpr FieldDescriptor kGmcTable[] = {
    GMC_KEY(playsetfile, T::String),
    GMC_KEY(inclfile, T::String),
    GMC_KEY(nextupmap, T::String),
    GMC_KEY(scenarioid, T::String),
    GMC_BIT(scenarioFlags, ScenarioFlag, oldformat),
    GMC_KEY(maplevel, T::Int),
    GMC_BIT(scenarioFlags, ScenarioFlag, mapmission),
    GMC_KEY(mapsplash, T::Int16),
    GMC_BIT(scenarioFlags, ScenarioFlag, campaignstart),
    GMC_KEY(cvictorycond, T::Byte),
    GMC_KEY(numwinchoice, T::Byte),
    GMC_KEY(numlosechoice, T::Byte),
    GMC_KEY(spherenn, T::Byte),
    GMC_KEY(svictorycond, T::Byte),
    GMC_KEY(difficulty, T::Byte, 3),
    GMC_KEY(resources, T::Byte),
    GMC_KEY(initialfunds, T::Byte),
    GMC_KEY(reservelimit, T::Byte),
    GMC_KEY(aistance, T::Byte),
    GMC_KEY(gamelength, T::Byte),
    GMC_KEY(techtreedefault, T::Byte),
    GMC_KEY(startyear, T::Int),
    GMC_KEY(turnlength, T::Int),
    // A date is its year, then the month and the day on the same line.
    GMC_KEY(startymd, T::Int16),
    Column(T::Byte, offsetof(GameSetup, startymd.ymd.month)),
    Column(T::Byte, offsetof(GameSetup, startymd.ymd.day)),
    GMC_KEY(victoryymd, T::Int16),
    Column(T::Byte, offsetof(GameSetup, victoryymd.ymd.month)),
    Column(T::Byte, offsetof(GameSetup, victoryymd.ymd.day)),
    GMC_KEY(victoryhex, T::Int16),
    Column(T::Int16, offsetof(GameSetup, victoryhex.y)),
    GMC_KEY(victorytech, T::Int),
    GMC_KEY(regionallies, T::Int16),
    GMC_KEY(regionaxis, T::Int16),
    GMC_KEY(fastfwddays, T::Float),
    GMC_BIT(ruleFlags, RuleFlag, fogofwar),
    GMC_BIT(ruleFlags, RuleFlag, gamespeedlock),
    GMC_BIT(ruleFlags, RuleFlag, teamplay),
    GMC_BIT(ruleFlags, RuleFlag, norangemult),
    GMC_BIT(ruleFlags, RuleFlag, advfogofwar),
    GMC_BIT(ruleFlags, RuleFlag, nomisrangemult),
    GMC_BIT(ruleFlags, RuleFlag, regionequip),
    GMC_BIT(ruleFlags, RuleFlag, nospotrangemult),
    GMC_BIT(ruleFlags, RuleFlag, nocapitalmove),
    GMC_BIT(ruleFlags, RuleFlag, limitdareffect),
    GMC_BIT(ruleFlags, RuleFlag, limitmareffect),
    GMC_BIT(ruleFlags, RuleFlag, wminvolve),
    GMC_BIT(ruleFlags, RuleFlag, wmduse),
    GMC_BIT(ruleFlags, RuleFlag, fastbuild),
    GMC_BIT(ruleFlags, RuleFlag, govchoice),
    GMC_BIT(ruleFlags, RuleFlag, onlyhostspeed),
    GMC_BIT(ruleFlags, RuleFlag, tbclocktype),
    GMC_BIT(ruleFlags, RuleFlag, elimobserve),
    GMC_BIT(ruleFlags, RuleFlag, grouployaltymerge),
    GMC_BIT(ruleFlags, RuleFlag, groupresearchmerge),
    GMC_BIT(ruleFlags, RuleFlag, missilenolimit),
    GMC_BIT(ruleFlags, RuleFlag, alliedvictory),
    GMC_BIT(ruleFlags, RuleFlag, restricttechtrade),
    GMC_BIT(ruleFlags, RuleFlag, campaigngame),
    GMC_BIT(ruleFlags, RuleFlag, lockspload),
    GMC_BIT(ruleFlags, RuleFlag, limitinscenario),
    GMC_BIT(ruleFlags, RuleFlag, hotrelations),
    GMC_BIT(ruleFlags2, RuleFlag2, debtfree),
    GMC_BIT(ruleFlags2, RuleFlag2, nounits),
    GMC_BIT(ruleFlags2, RuleFlag2, regionfallunitdie),
    GMC_BIT(ruleFlags2, RuleFlag2, thirdpartyrel),
    GMC_BIT(ruleFlags2, RuleFlag2, unexpulsion),
    GMC_BIT(ruleFlags2, RuleFlag2, dipunitreal),
    GMC_BIT(ruleFlags2, RuleFlag2, noelecsale),
    GMC_BIT(ruleFlags2, RuleFlag2, regioncolkeepmil),
    GMC_BIT(ruleFlags2, RuleFlag2, colonypartreat),
    GMC_BIT(ruleFlags2, RuleFlag2, weathersystem),
    GMC_BIT(ruleFlags2, RuleFlag2, battleatlantic),
    GMC_BIT(ruleFlags2, RuleFlag2, noloypenalty),
    GMC_BIT(ruleFlags2, RuleFlag2, nosphere),
    GMC_KEY(approvaleff, T::Byte),
    GMC_KEY(wmdeff, T::Byte),
    GMC_KEY(randomevents, T::Byte),
    GMC_KEY(defaultregion, T::UInt16),
    GMC_KEY(relationseffect, T::Byte),
    GMC_KEY(mapmusic, T::Byte),
    GMC_KEY(mapgui, T::Byte),
    kEndOfTable,
};

#undef GMC_KEY
#undef GMC_BIT

// A key named as its Options field.
#define OPT_KEY(field, type, ...) Key(#field ":", type, offsetof(Options, field) __VA_OPT__(, ) __VA_ARGS__)
// An option switch: one bit of an Options flag word, named as its bit.
#define OPT_BIT(word, Bits, bit) KeyBit(#bit ":", offsetof(Options, word), Options::Bits::bit)
// The key text is made from the enumerator's own spelling, so renaming an enumerator also renames
// the key in the options file, and a line with the former spelling is then passed over on reading.
// WriteNamedField puts out the key, a tab, the value and a line end: tabstay when set becomes
// "tabstay:", a tab and "1, ". The bit comes from the enumerator and not from the place in the
// table, so moving an entry moves its line but never its bit.
#define INTERFACE_BIT(bit) OPT_BIT(interfaceFlags, InterfaceFlag, bit)
// The table binds 32 keys to this word, as it does for interfaceFlags and panelFlags. KeyBit
// addresses one 32-bit word, so with a separate bit for each key there is no room for another, and
// a further switch needs a different word.
#define OVERLAY_BIT(bit) OPT_BIT(overlayFlags, OverlayFlag, bit)
// The bit name passes through two macros, and the inner one turns it into text. A preprocessor
// macro with the same name as an enumerator would be expanded before that happens and would change
// the key, so these names must not collide with macros from the included headers.
#define PANEL_BIT(bit) OPT_BIT(panelFlags, PanelFlag, bit)
// This group has 31 keys, one fewer than each of the other three. Before a switch is added, its
// enumerator must be checked against those already in the flag type: two keys sharing a bit would
// overwrite each other on reading, the later line in the file winning, and would both be written
// with the same value.
#define MISC_BIT(bit) OPT_BIT(miscFlags, MiscFlag, bit)

// The writer follows this order, so it is the line order of every options file.
constexpr FieldDescriptor kOptionsTable[] = {
    INTERFACE_BIT(tabstay), INTERFACE_BIT(tabturnstay), INTERFACE_BIT(sidescreens),
    INTERFACE_BIT(minimapfloattop), INTERFACE_BIT(blistboxstyle), INTERFACE_BIT(bigmaps),
    INTERFACE_BIT(bunitcolor), INTERFACE_BIT(bunitpcolor), INTERFACE_BIT(bnewsatbottom),
    INTERFACE_BIT(bnewsheadonly), INTERFACE_BIT(bnoconfirmturn), INTERFACE_BIT(bspeeddouble),
    INTERFACE_BIT(bshowequipinlists), INTERFACE_BIT(bshowmixedinlists), INTERFACE_BIT(bshowallulistob),
    INTERFACE_BIT(bshowequipulistob), INTERFACE_BIT(bfullzoom), INTERFACE_BIT(bfullmapshow),
    INTERFACE_BIT(bunithudon), INTERFACE_BIT(bunithudmulti), INTERFACE_BIT(bunithudcenter),
    INTERFACE_BIT(bunithudnozoom), INTERFACE_BIT(bunithudpcolor), INTERFACE_BIT(bunithudssize),
    INTERFACE_BIT(bunithudthinbar), INTERFACE_BIT(bunitnozoom), INTERFACE_BIT(bunitdiscon),
    INTERFACE_BIT(bunittoponly), INTERFACE_BIT(buniteffecton), INTERFACE_BIT(bunitallpath),
    INTERFACE_BIT(bdistancehexes), INTERFACE_BIT(bunithudflag),

    OVERLAY_BIT(buiresetubuilddef), OVERLAY_BIT(buishowspecsliders), OVERLAY_BIT(buiprogbarstyle),
    OVERLAY_BIT(bchatpname), OVERLAY_BIT(chatplayercol), OVERLAY_BIT(ovshowgrid),
    OVERLAY_BIT(ovshowborders), OVERLAY_BIT(ovshowresources), OVERLAY_BIT(ovshowsupply),
    OVERLAY_BIT(ovshowloyalty), OVERLAY_BIT(ovshowownership), OVERLAY_BIT(ovshowlos),
    OVERLAY_BIT(ovshowhighground), OVERLAY_BIT(ovshowwater), OVERLAY_BIT(ovhideallterrain),
    OVERLAY_BIT(ovshowweather), OVERLAY_BIT(ovshowgrounddef), OVERLAY_BIT(ovshowclosecombat),
    OVERLAY_BIT(ovshowrangecircle), OVERLAY_BIT(ovshowrangeline), OVERLAY_BIT(ovshowcitynames),
    OVERLAY_BIT(ovshowupgrades), OVERLAY_BIT(ovshowunits), OVERLAY_BIT(mapnoedgerot),
    OVERLAY_BIT(bautomappitch), OVERLAY_BIT(bmouseptzoom), OVERLAY_BIT(ovshowgridnolos),
    OVERLAY_BIT(ovshowtagsset), OVERLAY_BIT(bmapshowugsmall), OVERLAY_BIT(ovshowgarrisons),
    OVERLAY_BIT(ovshowcurrbord), OVERLAY_BIT(ovshowhotspots),

    PANEL_BIT(bautoselstack), PANEL_BIT(bautoselrband), PANEL_BIT(bautoselsingle),
    PANEL_BIT(bunitorderdef), PANEL_BIT(brevwheelzoom), PANEL_BIT(brevmousebuts),
    PANEL_BIT(brevmapdrag), PANEL_BIT(brevmousesecbuts), PANEL_BIT(bclicklmaptab),
    PANEL_BIT(bclickrmaptab), PANEL_BIT(bclickrmenu), PANEL_BIT(bmapautopanel2),
    PANEL_BIT(bmapkeepopen), PANEL_BIT(bspacecentre), PANEL_BIT(bspacepanels),
    PANEL_BIT(bshowprevpane), PANEL_BIT(bpanelslide), PANEL_BIT(b24hformat),
    PANEL_BIT(dayannual), PANEL_BIT(bautopicknext), PANEL_BIT(bautodeployset),
    PANEL_BIT(bcontinuousset), PANEL_BIT(bsoundmute), PANEL_BIT(bmusicmute),
    PANEL_BIT(bsoundmuteui), PANEL_BIT(bsoundmutestatus), PANEL_BIT(bsoundmuteemail),
    PANEL_BIT(bsoundmutenews), PANEL_BIT(bsoundmutevoice), PANEL_BIT(bsoundmuteshot),
    PANEL_BIT(bsoundmutemove), PANEL_BIT(bsoundmutechat),

    MISC_BIT(outlogdef), MISC_BIT(statlinetooltips), MISC_BIT(bmuteminimize),
    MISC_BIT(bmuteuserswitch), MISC_BIT(bnohelphighlight), MISC_BIT(fastturn),
    MISC_BIT(syncpause), MISC_BIT(nomplayautosave), MISC_BIT(bfilterunits),
    MISC_BIT(bfilterunitsunres), MISC_BIT(bfilterunitsviewfav), MISC_BIT(bfilterunitsviewrep),
    MISC_BIT(bfilterunitsviewexclude), MISC_BIT(bfilterunitsviewobsol), MISC_BIT(bfiltershownbc),
    MISC_BIT(bemaildelonreply), MISC_BIT(brepeatplace), MISC_BIT(bnotipshow),
    MISC_BIT(bshowmapettemtpy), MISC_BIT(bshowmapettzoomout), MISC_BIT(bshowmapettextended),
    MISC_BIT(bdippopdclick), MISC_BIT(bformationmoveshift), MISC_BIT(bbattlegroupten),
    MISC_BIT(breversename), MISC_BIT(bpauseonevent), MISC_BIT(bformationmovespeed),
    MISC_BIT(bpauseonobjective), MISC_BIT(bextemails), MISC_BIT(bextbgett),
    MISC_BIT(bomneffectoff),

    OPT_KEY(popupalpha, T::Byte),
    OPT_KEY(unitdiscalpha, T::Byte),
    OPT_KEY(minimapbuts, T::Byte),
    OPT_KEY(prodgraphstock, T::Byte),
    OPT_KEY(optioncolors, T::Hex, 30),
    OPT_KEY(playercolor, T::Hex, 256),
    OPT_KEY(fontstyles, T::Int, 8),
    OPT_KEY(showlevels, T::Int, 4),
    OPT_KEY(newsdeldays, T::Int),
    OPT_KEY(chatshowlines, T::Int),
    OPT_KEY(chatsavehistory, T::Int),
    OPT_KEY(chatsoundnum, T::Int),
    OPT_KEY(mailsoundnum, T::Int),
    OPT_KEY(statlineloc, T::Int),
    OPT_KEY(statlinehistory, T::Int),
    OPT_KEY(statshowlines, T::Int),
    OPT_KEY(listsliderwidth, T::Int),
    OPT_KEY(unitorderdefault, T::Int),
    OPT_KEY(zoomvalues, T::Float, 14),
    OPT_KEY(mappitchmax, T::Float),
    OPT_KEY(zoomwheelfactor, T::Float),
    OPT_KEY(zoommultfactor, T::Float),
    OPT_KEY(mapscrollspeed, T::Float),
    OPT_KEY(gammalevel, T::Float),
    OPT_KEY(unitscaleadj, T::Float),
    OPT_KEY(opdelaysms, T::Hex, 8),
    OPT_KEY(usecurr, T::Byte, 4),
    OPT_KEY(usedateorder, T::Int),
    OPT_KEY(savegameloc, T::Int),
    OPT_KEY(ovshowtags, T::Hex),
    OPT_KEY(emailfiltmask, T::Hex),
    OPT_KEY(emaildeldays, T::Hex),
    OPT_KEY(autosaveturns, T::Int),
    OPT_KEY(nexttipofday, T::Int),
    OPT_KEY(opdef_turntype, T::Int),
    OPT_KEY(opturnlength, T::Int),
    OPT_KEY(optbtimer, T::Int),
    OPT_KEY(opstartuptimer, T::Int),
    OPT_KEY(opdifficulty, T::Byte),
    OPT_KEY(opresources, T::Byte),
    OPT_KEY(opinitialfunds, T::Byte),
    OPT_KEY(opreservelimit, T::Byte),
    OPT_KEY(opaistance, T::Byte),
    OPT_KEY(opvolume, T::Float, 16),
    OPT_KEY(speedrateslices, T::Int, 7),
    kEndOfTable,
};

#undef OPT_KEY
#undef OPT_BIT
#undef INTERFACE_BIT
#undef OVERLAY_BIT
#undef PANEL_BIT
#undef MISC_BIT

// MAP and SAV name a file whose loading ends the section; their one key fills the handler's
// file-name slot, which is a lone string reference.
constexpr FieldDescriptor kMapTable[] = {Key("mapfile", T::String, 0), kEndOfTable};
// The key has no colon here, unlike the keys built by the macros above. Keys are compared as whole
// strings, so adding one would stop the lookup from matching a key read as plain "savfile". Offset
// 0 means the start of whatever the section's handler has set as the record. Reading frees the
// string reference already held there before storing the new one, so the slot has to start out
// null or hold a live string.
constexpr FieldDescriptor kSavTable[] = {Key("savfile", T::String, 0), kEndOfTable};

}  // namespace

// Connects the four tables to their section numbers. It has to run before a file with these
// sections is read, because ReadNamedField matches keys only against a table and passes over every
// line when it gets none. The tables have static storage, so pointers to them stay valid for the
// whole run. Offsets are relative to the record a handler supplies: GMC needs a GameSetup and
// OPTIONS an Options, and nothing in the table checks that the right one was set.
void RegisterSetupSections() {
    SetSectionTable(kSectionGmc, kGmcTable);
    // MAP and SAV have tables of the same shape but separate section numbers, so each can have its
    // own record handler. That handler, and not the table, decides what is done with the file
    // name.
    SetSectionTable(kSectionMap, kMapTable);
    SetSectionTable(kSectionSav, kSavTable);
    // WriteSection walks this table from top to bottom and writes each key from the record, set or
    // not, so a new entry appears in the next file written and is simply left alone when a file
    // without it is read.
    SetSectionTable(kSectionOptions, kOptionsTable);
}

}  // namespace vt
