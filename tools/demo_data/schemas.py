"""The sections' schemas, for the check: the columns of the positional sections and the keys
of the keyed ones.

Written by tools/make_demo_data.py, which runs every writer in turn."""

from demo_data.unit_classes import UNIT_FIELDS



def cols(*spec):
    out = []
    for item in spec:
        if isinstance(item, tuple):
            out += [item[0]] * item[1]
        else:
            out.append(item)
    return out


UNITS_COLUMNS = []
for _f, _t, _c in UNIT_FIELDS:
    UNITS_COLUMNS += ["bit"] * len(_c) if _t == "bit" else [_t] * _c

TERRAIN_COLUMNS = cols("s", ("b", 6), ("i", 16), ("f", 4), ("i", 3), ("bit", 6), ("i", 4),
                       *([("b", 1), ("f", 1), ("bit", 2), ("b", 1), ("f", 1), ("bit", 2),
                          ("b", 2), ("f", 2), ("bit", 2), ("b", 2), ("f", 2), ("bit", 2)] * 16))
OOB_COLUMNS = cols("u16", ("i16", 2), "s", "f", "i16", "u16", "s", "b", ("f", 2), "b", ("f", 4))

# section: (number of leading values, column types)
POSITIONAL = {
    "UNITS": (1, UNITS_COLUMNS),
    "TERRAIN": (0, TERRAIN_COLUMNS),
    "OOB": (0, OOB_COLUMNS),
    "OOF": (0, OOB_COLUMNS + ["b"] * 4),
    "OBSTYLES": (0, cols(("b", 4), ("h", 9), "i")),
    "BITMAPS": (0, cols("b", ("u16", 3), ("i", 16))),
    "FONTWIDTH": (0, cols(("f", 4))),
    "GROUPING": (0, cols(("i", 32))),
    "REGIONINCL": (1, cols(("i", 32))),
    "HOTKEYS": (3, cols("i", "i", "s", "i", "i")),
    "CAMPLIST": (1, cols("i", ("s", 16))),
    "RAWPROD": (1, cols(("f", 12))),
    "PICNUMS": (1, cols(("b", 4), ("bit", 16), ("b", 4), ("bit", 16), ("u16", 2), ("s", 4), "f")),
    "CONTINENTS": (1, cols("s", "i")),
    "CABPRIORITIES": (2, cols(("i", 3))),
    "CABPRIORITIESTEXT": (2, cols(("s", 4))),
    "CABCONCERNS": (1, cols("h")),
    "RTREATIES": (1, cols(("b", 3), "f")),
    "RTREATIESTEXT": (1, cols(("s", 2))),
    "WTREATIES": (1, cols(("b", 2), "f")),
    "WTREATIESTEXT": (1, cols(("s", 2))),
    "WMVOTES": (1, []),
    "WMVOTESTEXT": (1, cols(("s", 2))),
    "PEOPLE": (1, cols("i", ("s", 4), "bit", ("i", 3), ("f", 4), ("i", 2), "f", ("f", 2), ("h", 7))),
    "ORDERS": (1, cols("s", "h", ("b", 4), ("bit", 32), ("b", 12), "b", ("bit", 32), "b", ("bit", 32), "i",
                       ("i", 4), ("f", 4))),
    "ORDERSTEXT": (1, cols("s")),
    "TRAINING": (1, cols("f", "f", "h", "f", "f")),
    "TRAININGTEXT": (1, cols(("s", 2))),
    "TTR": (1, cols("b", "b", "i16", ("i16", 2), ("b", 2), ("f", 2), "f", "f", ("f", 3), ("bit", 6), "f")),
    "TTRTEXT": (1, cols(("s", 2))),
    "BUILDSEQUENCE": (0, cols(("h", 16))),
    "UNITWEIGHTING": (0, cols(("f", 30))),
    "MISSILEWEIGHTING": (0, cols(("f", 30))),
    "AIREQRESPONSE": (0, cols(("i", 24))),
    "NEWSITEMS": (1, cols(("b", 7), ("bit", 2), "h", ("u16", 5), ("i", 4), ("f", 4), ("b", 4), "b", ("b", 4))),
    "NEWSITEMSTEXT": (1, cols(("s", 9))),
    "TIPOFDAY": (1, cols(("i", 7))),
    "TUTORIAL": (1, cols(("i", 14))),
    "TUTORIALTEXT": (1, cols(("s", 2))),
    "TIPOFDAYTEXT": (1, cols(("s", 2))),
    "REGIONTEXT": (1, cols(("s", 4))),
    "REGIONTECHS": (0, cols("u16")),
    "REGIONUNITDESIGNS": (0, cols("u16")),
    "REGIONPRODUCTS": (1, cols(("f", 3))),
    "REGIONSOCIALS": (1, cols("f")),
    "REGIONRELIGIONS": (1, cols("f")),
    "SPOTTING": (1, cols("f", "i")),
    "TECHEFFECTSTEXT": (1, cols("s")),
    "TERRAINTEXT": (1, cols("s")),
    "GUITRANS": (0, cols("s", "s")),
    "MENUMAP": (1, cols("s", ("i", 3), "h", ("bit", 32), "b")),
    "MENUMAPTEXT": (1, cols("s")),
    "UNITSTEXT": (1, cols("s")),
    "CVPREL": (0, cols("i", "i", ("f", 3))),
    "FILETEXT": (0, cols("s", "s")),
    "SEVENTS": (0, cols(("h", 4), ("i", 3), ("bit", 5), ("i", 4), ("f", 4), ("bit", 7), "h", "i16", "h", "h", ("bit", 3))),
    "THEATRESTEXT": (1, cols("s", "s", "i")),
    "THEATRES": (1, cols("s", "s", "i", "i16", "i16")),
}

GMC_KEYS = {k: [t] for k, t in [
    ("playsetfile:", "s"), ("inclfile:", "s"), ("nextupmap:", "s"), ("scenarioid:", "s"),
    ("oldformat:", "bit"), ("maplevel:", "i"), ("mapmission:", "bit"), ("mapsplash:", "i16"),
    ("campaignstart:", "bit"), ("cvictorycond:", "b"), ("numwinchoice:", "b"),
    ("numlosechoice:", "b"), ("spherenn:", "b"), ("svictorycond:", "b"),
    ("resources:", "b"), ("initialfunds:", "b"), ("reservelimit:", "b"), ("aistance:", "b"),
    ("gamelength:", "b"), ("techtreedefault:", "b"), ("startyear:", "i"), ("turnlength:", "i"),
    ("victorytech:", "i"), ("regionallies:", "i16"), ("regionaxis:", "i16"),
    ("fastfwddays:", "f"), ("approvaleff:", "b"), ("wmdeff:", "b"), ("randomevents:", "b"),
    ("defaultregion:", "u16"), ("relationseffect:", "b"), ("mapmusic:", "b"), ("mapgui:", "b")]}
GMC_KEYS["difficulty:"] = ["b"] * 3
GMC_KEYS["startymd:"] = ["i16", "b", "b"]
GMC_KEYS["victoryymd:"] = ["i16", "b", "b"]
GMC_KEYS["victoryhex:"] = ["i16", "i16"]
for _k in ("fogofwar gamespeedlock teamplay norangemult advfogofwar nomisrangemult regionequip "
           "nospotrangemult nocapitalmove limitdareffect limitmareffect wminvolve wmduse fastbuild "
           "govchoice onlyhostspeed tbclocktype elimobserve grouployaltymerge groupresearchmerge "
           "missilenolimit alliedvictory restricttechtrade campaigngame lockspload limitinscenario "
           "hotrelations debtfree nounits regionfallunitdie thirdpartyrel unexpulsion dipunitreal "
           "noelecsale regioncolkeepmil colonypartreat weathersystem battleatlantic noloypenalty "
           "nosphere").split():
    GMC_KEYS[_k + ":"] = ["bit"]

CVP_KEYS = {}
for _spec in ("regionname s|prefixname s|altregionname s*3|blocknum b|altblocknum b|continentnum b|"
              "govtype b|flagnum i16|musictrack b*4|regioncolor h|politic f|refpopulation f|"
              "poptotalarmy f|popminreserve f|treasury f|nationaldebtgdp f|techlevel f|civapproval f|"
              "milapproval f|loyalty f|prodefficiency f|playeragenda b|playeraistance b|worldavail s|"
              "armsavail s|worldintegrity f|treatyintegrity f|envrating f|domsubsidyrating f|"
              "milsubsidyrating f|creditrating f|tourismrating f|literacy f|lifeexp f|unemployment f|"
              "crimerate f|gdpc f|inflation f|alertlevel f|spawncmdunit bit|nocapland bit|"
              "masterdata bit|inscenario bit|nonplayable bit|timeoutvictory bit|lossforceend bit|"
              "keepregion bit|milspendsalary f|milspendmaint f|milspendresearch f|religionstate b|"
              "defcon i|bwmmember bit|bconscript bit|forcesplan b|capitalx i16|capitaly i16|"
              "influence b*4|influenceval f*4|fanaticism f|RacePrimary b|RaceSecondary b|"
              "couppossibility f|revoltpossibility f|independencedesire f|parentloyalty f|"
              "independencetarget h|sphere f|civiliansphere f|parentregion i16|theatrehome b").split("|"):
    _k, _t = _spec.split()
    _t, _n = (_t.split("*") + ["1"])[:2]
    CVP_KEYS[_k] = [_t] * int(_n)
assert len(CVP_KEYS) == 71, len(CVP_KEYS)

WMDATA_KEYS = {"gdpcbase": ["f"], "wmrelrate": ["f"], "primerate": ["f"], "socadj": ["f"],
               "battstrdefault": ["f"] * 22, "hexresmults": ["f"] * 8, "socialdefaults": ["f"] * 8}
WMPRODDATA_KEYS = {k: ["f"] for k in ("wmbasecost wmfullcost wmnodeproduction wmprodperpersonmax "
                                      "wmprodperpersonmin wmmargin wmurbanproduction").split()}
WMPRODDATA_KEYS["bwmterrain"] = ["bit"]
WMPRODDATA_KEYS["producefrom"] = ["f"] * 12
MAP_KEYS = {"mapfile": ["s"]}
SAV_KEYS = {"savfile": ["s"]}
FONTS_KEYS = {"fontimage": ["s"], "fontname": ["s"], "fontheight": ["i"], "fontflags": ["h"],
              "fonttexwidth": ["i"], "fonttexheight": ["i"], "fonttexscale": ["f"],
              "fonttexoffsetx": ["f"], "fonttexoffsety": ["f"]}
HAPS_KEYS = {"hapname": ["s"], "autorefresh": ["bit"], "bpopupmenu": ["bit"],
             "defaultparhap": ["s"], "defaultparob": ["s"], "buildnotes": ["s"]}
HAPOB_KEYS = {"obName": ["s"], "obSysuse": ["i16"], "obFlags": ["h"], "obState": ["h"],
              "obStyle": ["i"], "obUdef": ["i"], "obUdefxc": ["b"] * 4, "obAction": ["i"],
              "obData": ["i"], "obDatafmt": ["i"], "ToolTip": ["s"], "ToolTipSel": ["s"],
              "ToolTipGrid": ["s"], "obRect": ["i"] * 4, "obSyspar": ["i16"], "hapname": ["s"],
              "obUdefxp": ["s"], "teText": ["s"], "teTextSel": ["s"], "teTmplt": ["s"],
              "teLen": ["i"], "teJust": ["i"], "teEditFlags": ["h"], "bitmapstyles": ["i"] * 2,
              "currframe": ["i"], "botredrange": ["f"], "topredrange": ["f"], "numstops": ["f"],
              "tabsize": ["f"], "expnum": ["f"], "imax": ["i"], "defaultstyle": ["i"],
              "headerhap": ["s"]}

LOCALIZE_COUNTS = (
    "departments 9, lansubdept 10, prosubdept 10, ressubdept 10, tresubdept 10, stasubdept 10, "
    "opssubdept 10, defsubdept 10, unisubdept 10, socials 8, socialst 8, taxes 8, taxest 8, "
    "politic 3, genders 2, production 8, industry 4, products 13, productsl 13, prodtabs 13, "
    "prodtabsl 13, produnits 13, produnitss 13, weather 16, weatherground 4, weathertemp 4, "
    "peopleattitude 5, defcons 5, milranks-army 10, milranks-airf 10, milranks-navy 10, "
    "milranks-sub 10, milgroups-army 5, milgroups-airf 5, milgroups-navy 5, milgroups-sub 5, "
    "milclass 22, milclassu 22, milclassshort 22, milclassabbr 22, milregions 33, milfuels 9, "
    "milmove 16, miltype 10, milspecialty 5, milbranch 4, milbranchunit 4, milbranchunitsh 4, "
    "buildmilbranch 4, buyunits 4, defdesigns 4, deffab 4, defdep 4, defres 4, deftitle1 2, "
    "deftitle2 2, milplatformtype 5, milplatformtypeu 5, missileattack 8, loadmsg 3, slotinfo 6, "
    "statmsg 4, hexspec 16, hexinfo 10, govtype 8, diprel 4, weaptype 4, weapdetail 4, "
    "weaptarget 4, sattypes 3, satgrids 2, numsuffix 5, gametypes 4, gamespeed 7, gamevictory 15, "
    "gamediff 5, gameresource 5, gametechdef 3, setadvfogofwar 2, setinitialfunds 4, "
    "setreservelimit 3, setaistance 5, setspeedcontrol 2, offon 2, chatrel 6, ugstatus 7, "
    "ugstatshort 7, religions 12, graphnames 9, buildstatus 8, emoticons 7, emailresponses 60, "
    "tradeitems 13, tradeaccept 3, cabinetopinion 11, payfrequency 5, omncat 8, prodheader 7, "
    "undeployed 6, techcategory 7, techcategoryu 7, techstatus 7, gridtech 5, playerstatus 6, "
    "ordspeed 5, ordroute 5, ordlosstol 5, ordinitiative 5, ordformation 5, ordimportance 5, "
    "ordcontact 4, ordpatrol 4, ordtarget 3, ordobjective 7, ordpattype 2, ordmistype 2, "
    "bfcovertop 4, bfspytarget 4, bffundtarget 6, wmaid 2, gametbgrid 1, uitext 20, wintext 12, "
    "losetext 12, losetextmp 12, errortext 4, grouplabel 4, publicopinion 5, hexmaprtpop 24, "
    "hexmaprtug 11, hexmaprtdip 9, winlost 2, savedirnames 3, selecttitles 3, polpartyleft 6, "
    "polpartycenter 6, polpartyright 6, polpartyother 6, minimapmenu 16, minimapoptmenu 10, "
    "currencysymbol 6, yesnocap 2, wmopinion 7, staterel 5, productiontype 3, noitems 2, "
    "monthsinyearl 12, monthsinyearsh 12, daynames 7, timeparts 2, datedays 2, dateyears 2, "
    "dayhalves 2, endfill 4, localphrases 100, localwords 40, allowexpimp 2, unitorders 38, "
    "wmstatus 2, wmvote 2, wmtrend 2, scortchtar 20, aloadtip 2, localadditions 40, "
    "localrelate 8, landept 4, resdept 3, tredept 11, stadept 8, opsdept 4, defdept 4, unidept 4, "
    "misdept 5, buildunits 5, deployunits 5, leaderattitude 4, cabinetdisposition 4, "
    "emailoptions 7, landdev 3, complex 4, stance 4, stanceplural 4, unitdetails 6, transport 2, "
    "defnodes 3, milstats 34, milspecs 30, milstatss 34, milspecss 30, chatoptions 4, chatopt 3, "
    "chatfont 3, chathapsize 3, chattarget 4, prodexport 3, prodimport 3, missiletravel 4, "
    "gridbondssell 2, gridbondsbuy 2, milselect 9, resinfo 4, resinfounit 4, emailcontrols 8, "
    "resstate 4, scorelistsort 128, scorelisttitle 4, unitinit 5, landinit 5, airinit 5, "
    "seainit 5, levelword 5, autobuild1 3, autobuild2 3, lobopt1206 4, lobopt120606 4, "
    "lobopt120035 2, lobopt1231 3, lobopt1249 3, lobopt1825 5, regionoverview 3, leadass 5, "
    "selairsupport 3, selactions 3, selmaxunits 5, gamelen 13, hotspotreq 10, satres 2, "
    "colordepth 2, butgrid 20, listdata 26, emptyplatform 2, forcecontents 5, expwords 10, "
    "hotrelations 5, lobbyheader 5, mildesignfav 3, unitstateicon 4, spherecolors 5, "
    "spherenames 5, focusdefname 4, cilevel 6, proicons 5, missileicon 3, cwwords 20, "
    "cwphrases 20, zoomopt 3, helplevels 4, cwalliance 10, bzfocus 4, bzpriority 4, "
    "thdipfocus 4, thespfocus 4, thfocus 4, thpriority 4, selbzth 2, manuallang 2, objstatus 4, "
    "objtype 5, paydays 5, qlineord 8")
LOCALIZE_KEYS = {}
for _item in LOCALIZE_COUNTS.split(", "):
    _k, _n = _item.split()
    LOCALIZE_KEYS[_k] = ["s"] * int(_n)
assert len(LOCALIZE_KEYS) == 260, len(LOCALIZE_KEYS)

# The map's layer switches of an options file, and the overlay example's choice of them: the
# ground tinted by ownership, supply and line of sight, the weather, the order lines of every own
# and allied unit under orders, and the map markers.
OVERLAY_OPTIONS = [("ovshowownership:", 1), ("ovshowsupply:", 1), ("ovshowlos:", 1), ("ovshowweather:", 1),
                   ("ovshowborders:", 1), ("ovshowunits:", 1), ("ovshowhotspots:", 1), ("bunitallpath:", 1)]
OPTIONS_KEYS = {k: ["bit"] for k, _ in OVERLAY_OPTIONS}

KEYED = {"GMC": GMC_KEYS, "CVP": CVP_KEYS, "WMDATA": WMDATA_KEYS, "WMPRODDATA": WMPRODDATA_KEYS,
         "MAP": MAP_KEYS, "SAV": SAV_KEYS, "FONTS": FONTS_KEYS, "HAPS": HAPS_KEYS, "HAPOB": HAPOB_KEYS,
         "LOCALIZE": LOCALIZE_KEYS, "OPTIONS": OPTIONS_KEYS}
