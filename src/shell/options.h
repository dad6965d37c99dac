// The user's options: interface, map, sound and new-game preferences. The options file is text,
// but the record's layout is binding: layouts bind check boxes to "word x 32 + bit" of the four
// flag words, and the new-game defaults are copied into the game setup by position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <type_traits>

namespace vt {

struct Options {
    std::uint32_t interfaceFlags;     // InterfaceFlag bits
    std::uint32_t overlayFlags;       // OverlayFlag bits
    std::uint32_t panelFlags;         // PanelFlag bits (controls and sound)
    std::uint32_t miscFlags;          // MiscFlag bits
    std::uint32_t cheatFlags;         // CheatFlag bits; no key, last for the run
    std::uint8_t popupalpha;
    std::uint8_t unitdiscalpha;
    std::uint8_t minimapbuts;
    std::uint8_t prodgraphstock;
    std::uint8_t mapLayerBits;        // bit n hides map marker layer n; no key, not saved
    std::uint8_t pad25[3];
    std::uint32_t optioncolors[30];   // ARGB; entry 3 + category is a unit category's colour
    std::uint32_t playercolor[256];   // ARGB by region slot
    std::int32_t fontstyles[8];
    std::int32_t showlevels[4];
    std::int32_t newsdeldays;
    std::int32_t chatshowlines;
    std::int32_t chatsavehistory;
    std::int32_t chatsoundnum;
    std::int32_t mailsoundnum;
    std::int32_t statlineloc;
    std::int32_t statlinehistory;
    std::int32_t statshowlines;
    std::int32_t listsliderwidth;
    std::int32_t unitorderdefault;    // default ORDERS index
    float zoomvalues[14];
    float mappitchmax;
    float zoomwheelfactor;
    float zoommultfactor;
    float mapscrollspeed;
    float gammalevel;
    float unitscaleadj;
    std::uint32_t opdelaysms[8];
    std::uint8_t usecurr[4];
    std::int32_t usedateorder;
    std::int32_t savegameloc;         // 0 documents folder, 1 the settings' save path, 2 cloud folder
    std::uint32_t ovshowtags;
    std::uint32_t emailfiltmask;
    std::uint32_t emaildeldays;       // 0 keeps e-mails
    std::int32_t autosaveturns;       // days between autosaves, 0 never
    std::int32_t nexttipofday;
    std::int32_t opdef_turntype;
    std::int32_t opturnlength;
    std::int32_t optbtimer;
    std::int32_t opstartuptimer;
    // New-game defaults; the three difficulty bytes are kept together.
    std::uint8_t opdifficulty;
    std::uint8_t secondDifficultyDefault;
    std::uint8_t thirdDifficultyDefault;
    std::uint8_t randomeventsDefault;
    std::uint8_t opresources;
    std::uint8_t opinitialfunds;
    std::uint8_t opreservelimit;
    std::uint8_t opaistance;
    std::uint8_t approvaleffDefault;
    std::uint8_t wmdeffDefault;
    std::uint8_t pad1430[2];
    float opvolume[16];               // entry 0 effects, entry 1 music
    std::int32_t speedrateslices[7];  // game minutes per second by speed level
    std::uint8_t free1524[12];

    static constexpr int kFlagWordCount = 4;

    // The whole record cleared, then every default (world/options_file.cpp).
    void SetDefaults();
    // The defaults, then the options file `name`.INI of the documents folder. Always 0.
    std::int32_t Load(const char* name);
    // The defaults, then the options file at `file` (the headless runner's --options); a
    // failure code when there is no such file.
    std::int32_t LoadFromFile(const std::filesystem::path& file);
    // Options read from a file: the speed rates (minutes per second, which size the simulation's
    // sleep) and the autosave interval out of range take their defaults, and so do zoom values
    // and zoom factors that are not positive numbers; the map pitch is held to 0..89 degrees.
    // Each with a log line.
    void SettleRanges();
    // Writes the options file `name`.INI to the documents folder. Always 0.
    std::int32_t Save(const char* name);

    // Flag n of the four flag words taken as one 128-bit set (word n / 32, bit n % 32), the way a
    // layout's check box names an option. Out-of-range numbers read as clear and are not written.
    bool FlagBit(int n) const {
        if (n < 0 || n >= 32 * kFlagWordCount) return false;
        return (FlagWord(n / 32) >> (n % 32)) & 1u;
    }
    void SetFlagBit(int n, bool on) {
        if (n < 0 || n >= 32 * kFlagWordCount) return;
        const std::uint32_t mask = 1u << (n % 32);
        std::uint32_t& word = FlagWord(n / 32);
        word = on ? (word | mask) : (word & ~mask);
    }

    struct InterfaceFlag {
        enum : std::uint32_t {
            tabstay = 0x1,
            tabturnstay = 0x2,
            sidescreens = 0x4,
            minimapfloattop = 0x8,
            blistboxstyle = 0x10,
            bigmaps = 0x20,
            bunitcolor = 0x40,
            bunitpcolor = 0x80,
            bnewsatbottom = 0x100,
            bnewsheadonly = 0x200,
            bnoconfirmturn = 0x400,
            bspeeddouble = 0x800,
            bshowequipinlists = 0x1000,
            bshowmixedinlists = 0x2000,
            bshowallulistob = 0x4000,
            bshowequipulistob = 0x8000,
            bfullzoom = 0x10000,
            bfullmapshow = 0x20000,
            bunithudon = 0x40000,
            bunithudmulti = 0x80000,
            bunithudcenter = 0x100000,
            bunithudnozoom = 0x200000,
            bunithudpcolor = 0x400000,
            bunithudssize = 0x800000,
            bunithudthinbar = 0x1000000,
            bunitnozoom = 0x2000000,
            bunitdiscon = 0x4000000,
            bunittoponly = 0x8000000,
            buniteffecton = 0x10000000,
            bunitallpath = 0x20000000,
            bdistancehexes = 0x40000000,
            bunithudflag = 0x80000000u,
        };
    };
    struct OverlayFlag {
        enum : std::uint32_t {
            buiresetubuilddef = 0x1,
            buishowspecsliders = 0x2,
            buiprogbarstyle = 0x4,
            bchatpname = 0x8,
            chatplayercol = 0x10,
            ovshowgrid = 0x20,
            ovshowborders = 0x40,
            ovshowresources = 0x80,
            ovshowsupply = 0x100,
            ovshowloyalty = 0x200,
            ovshowownership = 0x400,
            ovshowlos = 0x800,
            ovshowhighground = 0x1000,
            ovshowwater = 0x2000,
            ovhideallterrain = 0x4000,
            ovshowweather = 0x8000,
            ovshowgrounddef = 0x10000,
            ovshowclosecombat = 0x20000,
            ovshowrangecircle = 0x40000,
            ovshowrangeline = 0x80000,
            ovshowcitynames = 0x100000,
            ovshowupgrades = 0x200000,
            ovshowunits = 0x400000,
            mapnoedgerot = 0x800000,
            bautomappitch = 0x1000000,
            bmouseptzoom = 0x2000000,
            ovshowgridnolos = 0x4000000,
            ovshowtagsset = 0x8000000,
            bmapshowugsmall = 0x10000000,
            ovshowgarrisons = 0x20000000,
            ovshowcurrbord = 0x40000000,
            ovshowhotspots = 0x80000000u,
        };
    };
    struct PanelFlag {
        enum : std::uint32_t {
            bautoselstack = 0x1,
            bautoselrband = 0x2,
            bautoselsingle = 0x4,
            bunitorderdef = 0x8,
            brevwheelzoom = 0x10,
            brevmousebuts = 0x20,
            brevmapdrag = 0x40,
            brevmousesecbuts = 0x80,
            bclicklmaptab = 0x100,
            bclickrmaptab = 0x200,
            bclickrmenu = 0x400,
            bmapautopanel2 = 0x800,
            bmapkeepopen = 0x1000,
            bspacecentre = 0x2000,
            bspacepanels = 0x4000,
            bshowprevpane = 0x8000,
            bpanelslide = 0x10000,
            b24hformat = 0x20000,
            dayannual = 0x40000,
            bautopicknext = 0x80000,
            bautodeployset = 0x100000,
            bcontinuousset = 0x200000,
            bsoundmute = 0x400000,
            bmusicmute = 0x800000,
            bsoundmuteui = 0x1000000,
            bsoundmutestatus = 0x2000000,
            bsoundmuteemail = 0x4000000,
            bsoundmutenews = 0x8000000,
            bsoundmutevoice = 0x10000000,
            bsoundmuteshot = 0x20000000,
            bsoundmutemove = 0x40000000,
            bsoundmutechat = 0x80000000u,
        };
    };
    struct MiscFlag {
        enum : std::uint32_t {
            briefingPanelClosed = 0x1,  // no key: keeps side panel 1 closed for briefings
            outlogdef = 0x2,
            statlinetooltips = 0x4,
            bmuteminimize = 0x8,
            bmuteuserswitch = 0x10,
            bnohelphighlight = 0x20,
            fastturn = 0x40,
            syncpause = 0x80,
            nomplayautosave = 0x100,
            bfilterunits = 0x200,
            bfilterunitsunres = 0x400,
            bfilterunitsviewfav = 0x800,
            bfilterunitsviewrep = 0x1000,
            bfilterunitsviewexclude = 0x2000,
            bfilterunitsviewobsol = 0x4000,
            bfiltershownbc = 0x8000,
            bemaildelonreply = 0x10000,
            brepeatplace = 0x20000,
            bnotipshow = 0x40000,
            bshowmapettemtpy = 0x80000,
            bshowmapettzoomout = 0x100000,
            bshowmapettextended = 0x200000,
            bdippopdclick = 0x400000,
            bformationmoveshift = 0x800000,
            bbattlegroupten = 0x1000000,
            breversename = 0x2000000,
            bpauseonevent = 0x4000000,
            bformationmovespeed = 0x8000000,
            bpauseonobjective = 0x10000000,
            bextemails = 0x20000000,
            bextbgett = 0x40000000,
            bomneffectoff = 0x80000000u,
        };
    };
    // Console and display switches; none has a key.
    struct CheatFlag {
        enum : std::uint32_t {
            allunit = 0x2,               // every class available
            onedaybuild = 0x4,           // build cost 1.5
            endday = 0x8,                // days advance without their minutes
            eventnow = 0x10,             // rare advisor news and AI random gates pass
            breakground = 0x20,
            moreoffers = 0x40,
            nomove = 0x80,               // mission steps suspended
            newGameClearMask = 0x1E,     // cleared when a new game is finished
            mapColouring4000 = 0x4000,   // map-colouring display modes
            mapColouring8000 = 0x8000,
            noTerrainMeshes = 0x10000,   // default from the VersionOSX switch
            mapColouring20000 = 0x20000,
            mapColouring40000 = 0x40000,
            autosaveDayCount = 0x100000, // autosave names carry the day count
            mapColouring200000 = 0x200000,
            mapColouring400000 = 0x400000,
            listDisplayStyle = 0x800000,
            meshtest = 0x1000000,
            detailedLog = 0x2000000,     // detailed log and trace lines; load clean-up skipped
        };
    };

private:
    std::uint32_t FlagWord(int i) const { return const_cast<Options*>(this)->FlagWord(i); }
    std::uint32_t& FlagWord(int i) {
        switch (i) {
            case 0: return interfaceFlags;
            case 1: return overlayFlags;
            case 2: return panelFlags;
            default: return miscFlags;
        }
    }
};

static_assert(std::is_trivially_copyable_v<Options>);
static_assert(sizeof(Options) == 1536);
static_assert(offsetof(Options, interfaceFlags) == 0);
static_assert(offsetof(Options, overlayFlags) == 4);
static_assert(offsetof(Options, panelFlags) == 8);
static_assert(offsetof(Options, miscFlags) == 12);
static_assert(offsetof(Options, cheatFlags) == 16);
static_assert(offsetof(Options, popupalpha) == 20);
static_assert(offsetof(Options, unitdiscalpha) == 21);
static_assert(offsetof(Options, minimapbuts) == 22);
static_assert(offsetof(Options, prodgraphstock) == 23);
static_assert(offsetof(Options, mapLayerBits) == 24);
static_assert(offsetof(Options, optioncolors) == 28);
static_assert(offsetof(Options, playercolor) == 148);
static_assert(offsetof(Options, fontstyles) == 1172);
static_assert(offsetof(Options, showlevels) == 1204);
static_assert(offsetof(Options, newsdeldays) == 1220);
static_assert(offsetof(Options, chatshowlines) == 1224);
static_assert(offsetof(Options, chatsavehistory) == 1228);
static_assert(offsetof(Options, chatsoundnum) == 1232);
static_assert(offsetof(Options, mailsoundnum) == 1236);
static_assert(offsetof(Options, statlineloc) == 1240);
static_assert(offsetof(Options, statlinehistory) == 1244);
static_assert(offsetof(Options, statshowlines) == 1248);
static_assert(offsetof(Options, listsliderwidth) == 1252);
static_assert(offsetof(Options, unitorderdefault) == 1256);
static_assert(offsetof(Options, zoomvalues) == 1260);
static_assert(offsetof(Options, mappitchmax) == 1316);
static_assert(offsetof(Options, zoomwheelfactor) == 1320);
static_assert(offsetof(Options, zoommultfactor) == 1324);
static_assert(offsetof(Options, mapscrollspeed) == 1328);
static_assert(offsetof(Options, gammalevel) == 1332);
static_assert(offsetof(Options, unitscaleadj) == 1336);
static_assert(offsetof(Options, opdelaysms) == 1340);
static_assert(offsetof(Options, usecurr) == 1372);
static_assert(offsetof(Options, usedateorder) == 1376);
static_assert(offsetof(Options, savegameloc) == 1380);
static_assert(offsetof(Options, ovshowtags) == 1384);
static_assert(offsetof(Options, emailfiltmask) == 1388);
static_assert(offsetof(Options, emaildeldays) == 1392);
static_assert(offsetof(Options, autosaveturns) == 1396);
static_assert(offsetof(Options, nexttipofday) == 1400);
static_assert(offsetof(Options, opdef_turntype) == 1404);
static_assert(offsetof(Options, opturnlength) == 1408);
static_assert(offsetof(Options, optbtimer) == 1412);
static_assert(offsetof(Options, opstartuptimer) == 1416);
static_assert(offsetof(Options, opdifficulty) == 1420);
static_assert(offsetof(Options, secondDifficultyDefault) == 1421);
static_assert(offsetof(Options, thirdDifficultyDefault) == 1422);
static_assert(offsetof(Options, randomeventsDefault) == 1423);
static_assert(offsetof(Options, opresources) == 1424);
static_assert(offsetof(Options, opinitialfunds) == 1425);
static_assert(offsetof(Options, opreservelimit) == 1426);
static_assert(offsetof(Options, opaistance) == 1427);
static_assert(offsetof(Options, approvaleffDefault) == 1428);
static_assert(offsetof(Options, wmdeffDefault) == 1429);
static_assert(offsetof(Options, opvolume) == 1432);
static_assert(offsetof(Options, speedrateslices) == 1496);
static_assert(offsetof(Options, free1524) == 1524);

}  // namespace vt
