// The region record: one country of the world, 43,604 bytes, stored byte for byte in game images
// and saved games, so every field keeps its offset (the comment gives it in bytes). Records are
// made zero-filled (NewRecord) and the constructor then sets only the packed hex positions.
//
// Names in lower case without capitals are the region's data-file keys. Two debt totals need a
// warning: `bondDebt` is the debt committed from contracts (trade items) and `loanDebt` is the
// bond debt. `warTarget` here is the AI's land war target; RegionState::warTarget is the target of
// a mobilisation.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "regions/region_state.h"
#include "regions/slot_set.h"
#include "world/record_heap.h"

namespace vt {

struct Hex;
struct Unit;
struct RelationRecord;
struct DiplomacyOffer;
struct OfferHalf;
struct OfferEvaluation;
struct OfferHalf;
struct NewsItem;
struct ResearchProject;

// Region::regionType.
inline constexpr std::uint32_t kRegionEmpty = 0;
inline constexpr std::uint32_t kRegionWorldOrganisation = 1;
inline constexpr std::uint32_t kRegionHuman = 2;
inline constexpr std::uint32_t kRegionComputer = 3;
inline constexpr std::uint32_t kRegionDefunct = 5;

// The class of a region's command unit: given at game start where the rules ask for one, and the
// region falls with it.
inline constexpr std::uint16_t kCommandUnitClass = 6001;

// Bits of Region::regionFlags.
inline constexpr std::uint32_t kRegionSpawnCommandUnit = 0x1;
inline constexpr std::uint32_t kRegionOwnsCommandUnit = 0x2;  // its unit of kCommandUnitClass stands
inline constexpr std::uint32_t kRegionNoCapitalLand = 0x4;
inline constexpr std::uint32_t kRegionMasterData = 0x8;
inline constexpr std::uint32_t kRegionInScenario = 0x10;
inline constexpr std::uint32_t kRegionNonPlayable = 0x20;
inline constexpr std::uint32_t kRegionTimeoutVictory = 0x40;
inline constexpr std::uint32_t kRegionLossForceEnd = 0x80;
inline constexpr std::uint32_t kRegionKeep = 0x100;
inline constexpr std::uint32_t kRegionSphereLeader = 0x200;
inline constexpr std::uint32_t kRegionDissolved = 0x400;
inline constexpr std::uint32_t kRegionUniversalTreaty = 0x800;

// Bits of Region::aiFlags. The region's worker, the scenario actions and the mobilisation change
// them on different threads, so every change goes through SetAiFlags / ClearAiFlags /
// ReplaceAiFlags.
inline constexpr std::uint32_t kAiOfferedToHuman = 0x2;        // a peace or alliance offer went to a human region
inline constexpr std::uint32_t kAiPostureOn = 0x4;             // policy bit 14 switched on
inline constexpr std::uint32_t kAiPostureResting = 0x8;        // policy bit 14 resting; opens the naval target
inline constexpr std::uint32_t kAiDeclaredWar = 0x10;          // war declared: the war target's events are due
inline constexpr std::uint32_t kAiOfferedTreaty30 = 0x20;      // each treaty of the ladder once to a human region
inline constexpr std::uint32_t kAiOfferedTreaty12 = 0x40;
inline constexpr std::uint32_t kAiOfferedTreaty10 = 0x80;
inline constexpr std::uint32_t kAiStrategyPassRan = 0x100;
inline constexpr std::uint32_t kRegionMobilised = 0x200;       // set by Region::MobilizeForWar

// Set while a game is being launched, until the lobby's choices are applied: hex changes then
// are not counted as lost or gained (the interface owns the flag).
bool GameLaunching();

inline constexpr int kUnitClassKinds = 22;

// The createFlags of Region::CreateUnit, SpawnUnit and FindQueuedUnit.
inline constexpr std::uint32_t kCreateActivateOnCompletion = 0x1;
inline constexpr std::uint32_t kCreateRepeatOrder = 0x2;
inline constexpr std::uint32_t kCreateLaunchOption = 0x4;  // the unit gets kLaunchOption

// The economy of one product in one region (216 bytes). "Per year" figures are yearly rates.
struct ProductRecord {
    float stock;                 // 0: below 2.0 becomes 0
    float price;                 // 4: the region's price of one unit
    float capacity;              // 8: production capacity per year
    float totalDemand;           // 12: per year
    float production;            // 16: per year
    float consumption;           // 20
    float upkeepUse;             // 24: copy of usedToday
    float civilDemand;           // 28
    float industryUse;           // 32: copy of industryUseToday
    float extraOutputA;          // 36
    float extraOutputB;          // 40
    float exportOffer;           // 44
    float minExportPrice;        // 48
    float importRequest;         // 52
    float unitCost;              // 56: cost of making one unit
    float netExport;             // 60: committed from netExportToday
    float netExportValue;        // 64
    float netExportToday;        // 68
    float netExportValueToday;   // 72
    float usedToday;             // 76: the day's materials paid
    float industryUseToday;      // 80: the day's materials requested
    float inputNeed[kProductsUsed];   // 84
    std::uint8_t free128[4];
    float inputUse[kProductsUsed];    // 132
    std::uint8_t free176[12];
    float outputBase;            // 188
    float capacityBase;          // 192
    float outputBaseB;           // 196
    float outputBaseA;           // 200
    float extraDemandToday;      // 204
    float extraUseToday;         // 208: carries the start stock while a game is loaded
    std::uint32_t flags;         // 212: 0x1 made by a facility today, 0x2 shortage today
};
static_assert(sizeof(ProductRecord) == 216);
static_assert(offsetof(ProductRecord, capacity) == 8);
static_assert(offsetof(ProductRecord, totalDemand) == 12);
static_assert(offsetof(ProductRecord, production) == 16);
static_assert(offsetof(ProductRecord, exportOffer) == 44);
static_assert(offsetof(ProductRecord, minExportPrice) == 48);
static_assert(offsetof(ProductRecord, unitCost) == 56);
static_assert(offsetof(ProductRecord, netExport) == 60);
static_assert(offsetof(ProductRecord, netExportValue) == 64);
static_assert(offsetof(ProductRecord, usedToday) == 76);
static_assert(offsetof(ProductRecord, industryUseToday) == 80);
static_assert(offsetof(ProductRecord, inputNeed) == 84);
static_assert(offsetof(ProductRecord, inputUse) == 132);
static_assert(offsetof(ProductRecord, outputBase) == 188);
static_assert(offsetof(ProductRecord, outputBaseA) == 200);
static_assert(offsetof(ProductRecord, extraUseToday) == 208);
static_assert(offsetof(ProductRecord, flags) == 212);

// The social category whose rating scales hex levels, at launch and in the daily scan.
inline constexpr int kLevelSocialCategory = 2;

// The relation of a region toward a slot (Region::RelationTo): bits, so that callers test a class
// by mask (itself or allied is mask 3).
inline constexpr std::uint32_t kRelationSelf = 1;
inline constexpr std::uint32_t kRelationAllied = 2;
inline constexpr std::uint32_t kRelationOther = 4;
inline constexpr std::uint32_t kRelationAtWar = 8;

struct Region {
    // Sets the packed hex positions the record holds to 0 and nothing else: the rest relies on
    // the zero-filled allocation (NewRecord).
    Region();

    // ---- Identity, presentation, government ----
    std::uint32_t regionType;            // 0: kRegion...
    std::uint8_t slotIndex;              // 4
    std::uint8_t blocknum;               // 5
    std::uint8_t altblocknum;            // 6
    std::uint8_t continentnum;           // 7
    std::uint16_t regionId;              // 8: below 12,900
    std::int16_t flagnum;                // 10
    std::uint8_t free12[4];
    std::uint8_t musictrack[4];          // 16
    std::uint32_t regioncolor;           // 20
    std::uint8_t govtype;                // 24: 1 holds elections, 6 colony, 7 defunct
    std::uint8_t free25;
    std::uint8_t playeragenda;           // 26
    std::uint8_t playeraistance;         // 27
    std::uint8_t partyNameVariant[4];    // 28: per party, which name variant
    float partyShares[4];                // 32
    StrRef regionname;                   // 48
    std::int32_t hexCount;               // 52
    std::int32_t landHexCount;           // 56
    std::uint32_t sampleCityHex;         // 60: packed hex
    std::uint32_t independencetarget;    // 64
    std::uint8_t theatrehome;            // 68
    std::uint8_t free69;
    std::int16_t parentregion;           // 70: region id of the master, 0 none
    std::uint8_t lobbyChoice;            // 72
    std::uint8_t free73;
    std::uint16_t lobbyWord;             // 74
    std::uint32_t chatGroupWord;         // 76: recipient mask of group chat
    std::uint32_t techFlags;             // 80
    float sphereShare;                   // 84
    std::uint32_t claimHolderMark;       // 88: bit 0
    std::uint8_t captureCounter;         // 92
    std::uint8_t free93[3];
    std::uint32_t theatresPresent;       // 96: one bit per theatre
    std::uint8_t free100[24];
    StrRef prefixname;                   // 124
    std::uint8_t rulingParty;            // 128
    std::uint8_t worldAvailLetter;       // 129
    std::uint8_t seatFlagsByte;          // 130: one bit per cabinet seat (interface state)
    std::uint8_t linkedSlot;             // 131
    float politic;                       // 132
    std::uint32_t worldavail;            // 136: class availability mask
    std::uint32_t termEndDate;           // 140: day number, 0 = no elections
    std::uint32_t regionFlags;           // 144
    std::uint32_t regionFlags2;          // 148
    std::uint32_t armsavail;             // 152: mask
    float fanaticism;                    // 156
    std::uint8_t RacePrimary;            // 160
    std::uint8_t RaceSecondary;          // 161
    std::uint16_t headOfState;           // 162: Person index
    float couppossibility;               // 164
    float revoltpossibility;             // 168
    float independencedesire;            // 172
    float parentloyalty;                 // 176
    float sphere;                        // 180: -1..1
    float civiliansphere;                // 184
    float govSupport[8];                 // 188: by government type
    std::uint32_t largestCityHex;        // 220: packed hex

    // ---- The two state copies ----
    RegionState pendingState;            // 224
    RegionState confirmedState;          // 15812

    // ---- Ratings and population ----
    float integrityRatingA;              // 31400
    float worldRelations;                // 31404
    float worldintegrity;                // 31408
    float treatyintegrity;               // 31412
    std::uint8_t free31416[4];
    float civapproval;                   // 31420
    float milapproval;                   // 31424
    float envrating;                     // 31428
    float domsubsidyrating;              // 31432
    float milsubsidyrating;              // 31436
    float creditrating;                  // 31440
    float tourismrating;                 // 31444
    float literacy;                      // 31448
    float lifeexp;                       // 31452
    float crimerate;                     // 31456
    float trainingBase;                  // 31460
    float readinessBase;                 // 31464
    float loyalty;                       // 31468
    float refpopulation;                 // 31472
    float levelBase;                     // 31476: follows socialRatings[kLevelSocialCategory]
    float hexWeightSum;                  // 31480
    float ruralPopulation;               // 31484
    float population;                    // 31488: population not held in the hex words
    float mapPopulation;                 // 31492: population held in the hex words
    float poptotalarmy;                  // 31496
    float popminreserve;                 // 31500
    float unemployment;                  // 31504
    float taxBase9;                      // 31508: yearly immigration
    float emigration;                    // 31512
    float birthsPerYear;                 // 31516
    float deathsPerYear;                 // 31520
    std::uint8_t free31524[12];

    // ---- Money ----
    float treasury;                      // 31536
    float bondDebt;                      // 31540: contract debt (trade items)
    float bondRateAverage;               // 31544
    float loanDebt;                      // 31548: bond debt
    float debtAtStart;                   // 31552
    std::uint8_t free31556[4];
    std::uint16_t bondSerial;            // 31560
    std::uint8_t free31562[2];
    float nationaldebtgdp;               // 31564
    float shortfallValue;                // 31568
    float surplusValue;                  // 31572
    float overdraftInterest;             // 31576
    float interestIncome;                // 31580
    float interestExpense;               // 31584
    float otherIncome;                   // 31588
    float exportValue;                   // 31592
    float importValue;                   // 31596
    float claims;                        // 31600
    float unitUpkeep;                    // 31604
    float researchSpending;              // 31608: the day's research money
    float unitSpending[5];               // 31612
    float constructionSpending;          // 31632: the day's construction money
    float milFacilityUpkeep;             // 31636
    float indFacilityUpkeep;             // 31640
    float socialCosts[8];                // 31644
    std::uint8_t free31676[32];
    float gdp;                           // 31708
    float gdpc;                          // 31712
    float gdpcInitial;                   // 31716
    float priceLevel;                    // 31720
    std::uint8_t free31724[4];
    float inflation;                     // 31728
    float wealthFactor;                  // 31732: the development index
    float generalServicesRate;           // 31736
    float researchProgressPerDay;        // 31740
    float unpaidConstruction;            // 31744
    float unpaidUnitCost;                // 31748
    float lastResearchCapacity;          // 31752
    float researchCostBases[3];          // 31756
    float extraCostBases[4];             // 31768
    float missedPayments;                // 31784
    float researchUnfunded;              // 31788
    float roadUpkeep;                    // 31792
    float railUpkeep;                    // 31796
    std::int32_t roadCount;              // 31800
    std::int32_t railCount;              // 31804
    float dayRevenue;                    // 31808
    float dayExpense;                    // 31812
    std::int32_t valueA;                 // 31816
    float populationFigure;              // 31820
    std::uint32_t worldOrgFlags;         // 31824: bit 0
    float alertlevel;                    // 31828
    float techlevel;                     // 31832
    std::uint8_t free31836[4];
    float conscripts;                    // 31840
    float volunteers;                    // 31844
    float militaryPersonnelCost;         // 31848: the three military cost bases
    float militaryOperationsCost;        // 31852
    float intelligenceCost;              // 31856
    float researchRating;                // 31860
    float scenarioFigure2;               // 31864: set by scenario events (action 73, p2)
    float scenarioFigure3;               // 31868: (action 73, p3)
    float intelligenceFixedCost;         // 31872
    float incitementGate;                // 31876
    std::uint32_t killScore;             // 31880
    std::uint16_t specialUnitPoints;     // 31884
    std::uint16_t covertStrength;        // 31886
    std::uint8_t free31888[4];
    float programmeSpending;             // 31892
    float unitMoraleTarget;              // 31896
    float unitEfficiencyTarget;          // 31900
    float figureA;                       // 31904
    float figureB;                       // 31908
    float figureC;                       // 31912
    float figureD;                       // 31916
    float figureE;                       // 31920
    std::int32_t hexesLost[3];           // 31924
    std::int32_t hexesGained[3];         // 31936
    std::int32_t unitsLost[3];           // 31948
    std::int32_t unitsKilled[3];         // 31960
    float militaryCasualties[3];         // 31972
    std::uint8_t free31984[12];
    float militaryCasualtiesToday;       // 31996
    float civilianCasualties[3];         // 32000
    float civilianCasualtiesToday;       // 32012
    float prodefficiency;                // 32016
    float baseProdEfficiency;            // 32020

    // ---- Products, shares and counters ----
    ProductRecord productRecords[kProductSlots];  // 32024
    std::uint8_t free34616[4];
    float marketPurchases;               // 34620
    float marketSales;                   // 34624
    float religionShares[12];            // 34628
    float socialRatings[8];              // 34676
    std::uint16_t totalBaseCapacity[4];  // 34708
    std::uint8_t free34716[36];
    std::uint16_t activeUnitCounts[5];   // 34752: branches 0..3, then facilities
    std::uint16_t unitsInProduction;     // 34762
    std::uint16_t reserveUnitCounts[4];  // 34764
    std::uint16_t researchFacilityCount; // 34772
    std::uint16_t role2FacilityCount;    // 34774
    std::uint16_t launchFacilities;      // 34776
    std::uint16_t intelligenceCount;     // 34778
    std::uint16_t activeResearchCount;   // 34780
    std::uint16_t baseCapacity;          // 34782
    std::uint8_t free34784[8];
    std::int32_t stockedUnits[4];        // 34792: active missile strength by kind
    std::int32_t missilesInReserve[4];   // 34808
    std::uint16_t missileTally;          // 34824
    std::uint16_t missilesInProduction;  // 34826
    std::uint16_t missileTallyYesterday; // 34828
    std::uint16_t missileCapacity;       // 34830
    std::uint32_t productionHoldFlags;   // 34832: bit 0 missile production held
    float missileOverloadFactor;         // 34836
    std::uint16_t garrisonCapacity[4];   // 34840: [3] is the missile production limit
    std::uint16_t garrisonCount[4];      // 34848
    std::uint16_t programmeStock[3];     // 34856
    std::uint16_t programmeLaunched[3];  // 34862
    float moraleResearchTerm;            // 34868
    float programmeLevel[3];             // 34872
    float dailyCostB;                    // 34884
    std::int32_t siloMissilesDeployed[4];   // 34888
    std::int32_t siloMissilesInReserve[4];  // 34904
    float programmeDaysLeft[3];          // 34920
    std::uint8_t free34932[4];
    std::uint32_t deploymentCarrierId;   // 34936: a unit id
    float infrastructureCost;            // 34940
    std::uint16_t facilitiesUnderConstruction;  // 34944
    std::uint8_t free34946[2];
    std::uint8_t operationHits[8];       // 34948
    std::uint8_t free34956[44];

    // ---- Relations (by region slot) ----
    float civilianRelation[kSlotSetSlots];  // 35000
    float relation[kSlotSetSlots];          // 36024
    float grievance[kSlotSetSlots];         // 37048

    // ---- Sets, scores, serials, AI, day figures ----
    std::uint16_t subRegionIds[32];      // 38072
    SlotSet colonySet;                   // 38136
    SlotSet unitEntrySetToday;           // 38168
    SlotSet unitEntrySetYesterday;       // 38200
    SlotSet eventSet;                    // 38232
    SlotSet slotSetA;                    // 38264
    std::uint8_t free38296[2812];
    std::uint32_t firstCapital;          // 41108: packed hex
    SlotSet incidentsToday;              // 41112
    SlotSet incidentsYesterday;          // 41144
    SlotSet attackedBy;                  // 41176
    SlotSet invadedBy;                   // 41208
    SlotSet unprovokedWarBy;             // 41240
    SlotSet warReportedFor;              // 41272
    SlotSet accessMasks[3];              // 41304: by movement category; bit 0 unowned hexes
    SlotSet contactSet;                  // 41400
    SlotSet contactSetToday;             // 41432
    SlotSet dailySetB;                   // 41464
    std::uint8_t influence[4];           // 41496
    float influenceval[4];               // 41500
    float scoreTotal;                    // 41516
    float scoreWorld;                    // 41520
    float scoreCreditTerm;               // 41524
    float scoreTechTerm;                 // 41528
    float scoreDomestic;                 // 41532
    float scoreMilitary;                 // 41536
    std::uint8_t free41540[24];
    std::int32_t techRank;               // 41564
    std::uint8_t free41568[4];
    std::uint32_t pointTotal;            // 41572
    std::uint8_t free41576[24];
    std::uint16_t unitOrdinalByKind[kUnitClassKinds];  // 41600
    std::uint8_t free41644[4];
    std::uint32_t objectIdSerial;        // 41648
    std::uint32_t commandSerial;         // 41652: under the commands lock
    float cabinetRatings3[6];            // 41656
    float cabinetRatings4[6];            // 41680
    std::uint8_t free41704[32];
    std::uint32_t displayNameCache;      // 41736: cache handle, 0 in images
    std::uint8_t free41740[28];
    float reviewRatingA[6];              // 41768
    float reviewRatingB[6];              // 41792
    std::uint8_t free41816[32];
    std::uint8_t cargoCapacityMax[4];    // 41848
    std::uint8_t cargoCapacityMin[4];    // 41852
    std::uint16_t unitsByBranch[4];      // 41856
    std::uint16_t unitsInProductionByBranch[4];  // 41864
    std::uint8_t free41872[4];
    std::uint16_t buildPoints[3];        // 41876: ground, air, naval
    std::uint8_t free41882[2];
    std::uint8_t dayCounters[4];         // 41884
    std::uint16_t operationCapacity;     // 41888
    std::uint16_t operationsActive;      // 41890
    std::int32_t dailyPublishedCount;    // 41892
    std::uint16_t baseCounts[4];         // 41896
    std::uint16_t baseCountsFlagged[4];  // 41904
    std::uint8_t role2Count;             // 41912
    std::uint8_t role2InactiveCount;     // 41913
    std::uint16_t counterB;              // 41914
    std::uint16_t counterC;              // 41916
    std::uint16_t counterE;              // 41918
    std::int32_t counterD;               // 41920
    std::uint8_t free41924[12];
    std::uint8_t chosenEnemy;            // 41936
    std::uint8_t threatLevel;            // 41937
    std::uint8_t warTarget;              // 41938: the AI's land war target (slot)
    std::uint8_t navalTarget;            // 41939
    std::uint32_t aiFlags;               // 41940
    std::uint32_t aiPhase;               // 41944
    std::uint16_t aiUnitCounts[4];       // 41948
    std::uint8_t buildSequenceCursor[3]; // 41956
    std::uint8_t missileGroupCursor;     // 41959
    std::uint8_t missileKindCursor;      // 41960
    std::uint8_t researchClassCursor;    // 41961
    std::uint8_t researchSweepCount;     // 41962
    std::uint8_t missileCarrierCursor;   // 41963
    std::uint8_t missileTargetCursor;    // 41964
    std::uint8_t researchGroupCursor;    // 41965
    std::uint8_t policyTimer;            // 41966
    std::uint8_t free41967;
    std::uint32_t lastResearchTech;      // 41968
    SlotSet offerAcceptedFrom;           // 41972

    // Whole-day totals, in the order the start of a run of days clears them.
    float marketSalesToday;              // 42004
    float marketPurchasesToday;          // 42008
    float exportValueToday;              // 42012
    float importValueToday;              // 42016
    float facilitySpendingB;             // 42020: construction paid
    float facilitySpendingA;             // 42024: base upkeep paid
    float facilitySpendingC;             // 42028: other facility upkeep paid
    float unitSpendingA;                 // 42032
    float unitSpendingB;                 // 42036
    float unitSpendingC;                 // 42040
    float unitSpendingD;                 // 42044
    float unitSpendingE;                 // 42048
    float intelligenceFixedToday;        // 42052
    float unpaidConstructionToday;       // 42056
    float unpaidUnitCostToday;           // 42060
    float unpaidSpareToday;              // 42064: cleared with the totals; nothing fills it
    float missedPaymentsToday;           // 42068
    float researchUnfundedToday;         // 42072
    float programmeSpendingToday;        // 42076
    float researchSpendingToday;         // 42080
    std::uint8_t free42084[892];

    // Changes applied to the pending copy and not yet executed; tested as a signed 16-bit
    // number. Written from several threads: use the helpers of regions/two_copy.h.
    std::uint16_t pendingChangeCount;    // 42976
    std::uint8_t pad42978[2];
    float reservedActivationManpower;    // 42980
    std::uint8_t free42984[4];

    // Day-start copies.
    float yesterdayTreasury;             // 42988
    float yesterdayNationalDebt;         // 42992
    float yesterdayRefPopulation;        // 42996
    float civapprovalAtDayStart;         // 43000
    float yesterdayMilApproval;          // 43004
    float yesterdayGdpc;                 // 43008
    std::int32_t yesterdayHexCount;      // 43012
    std::int32_t yesterdayDefcon;        // 43016
    float yesterdayResearchEfficiency;   // 43020
    std::int32_t yesterdayTechRank;      // 43024
    float sphereYesterday;               // 43028
    std::uint8_t free43032[8];

    // Accumulators of the daily pass.
    float economyFigure1;                // 43040: the day's civil approval (twice the rating)
    float economyFigure2;                // 43044: the day's military approval
    std::int32_t dayHexCount;            // 43048
    std::int32_t dayLandHexCount;        // 43052
    float infrastructureCostToday;       // 43056
    float dayFacilityTotal;              // 43060
    float personnelCost;                 // 43064
    float unitUpkeepCost;                // 43068
    float intelligenceBaseToday;         // 43072
    float economicPopulation;            // 43076
    float mapPopulationToday;            // 43080
    float personnelInService;            // 43084
    float ruralPopulationToday;          // 43088
    std::uint8_t free43092[12];
    float productionMoney;               // 43104
    float productionMoneyByType[4];      // 43108
    std::uint16_t activeUnitsByBranch[4];        // 43124
    std::uint8_t free43132[4];
    std::uint16_t reserveUnitsByBranchToday[4];  // 43136
    std::uint8_t free43144[4];
    float productionMoneyShort;          // 43148
    std::uint8_t free43152[8];
    std::uint32_t largestCityHexToday;   // 43160: packed hex
    float largestCityPopToday;           // 43164
    std::uint32_t baseCapacityToday;     // 43168: low 16 bits used
    std::uint16_t researchSlots;         // 43172
    std::uint16_t role2FacilityCountToday;       // 43174
    std::uint16_t launchFacilitiesToday;         // 43176
    std::uint16_t intelligenceFacilitiesToday;   // 43178
    float researchCapacity;              // 43180: summed strength of research facilities today
    float techLevelCostPerYear;          // 43184
    float projectCostPerYear;            // 43188
    float facilityResearchCostPerYear;   // 43192
    float foreignCostBases[4];           // 43196
    float interestIncomeToday;           // 43212
    float interestExpenseToday;          // 43216
    float contractAmountsToday;          // 43220
    float claimsToday;                   // 43224
    float bondDebtToday;                 // 43228
    float otherIncomeToday;              // 43232
    float roadUpkeepToday;               // 43236
    float railUpkeepToday;               // 43240
    std::int32_t scanCountA;             // 43244: road segments
    std::int32_t scanCountB;             // 43248: rail segments
    float reserveTransferToday;          // 43252
    std::uint8_t free43256[12];
    float trainingCost;                  // 43268
    std::int32_t activeMissileStrength[4];    // 43272
    std::int32_t reserveMissileStrength[4];   // 43288
    std::int32_t activeMissileStrengthB[4];   // 43304: classes with carrier mask 0x10
    std::int32_t reserveMissileStrengthB[4];  // 43320
    std::uint8_t free43336[16];
    float specialMissionCost;            // 43352
    std::uint8_t free43356[52];

    // ---- Texts, objectives, player ----
    StrRef altregionname[3];             // 43408
    std::uint32_t objectiveEventId;      // 43420
    SlotSet autoAcceptSet;               // 43424
    std::uint32_t selectedItemKey;       // 43456
    std::uint8_t free43460[76];
    std::uint32_t playerSlotIndex;       // 43536: 0 none
    char playerName[16];                 // 43540
    std::uint8_t free43556[48];

    // ---- Accessors ----
    RegionState& State(StateCopy copy) {
        return copy == StateCopy::kConfirmed ? confirmedState : pendingState;
    }
    const RegionState& State(StateCopy copy) const {
        return copy == StateCopy::kConfirmed ? confirmedState : pendingState;
    }
    std::uint8_t Slot() const { return slotIndex; }
    bool IsHuman() const { return regionType == kRegionHuman; }
    // In play: neither an empty record nor a defunct region.
    bool IsLive() const { return regionType != kRegionEmpty && regionType != kRegionDefunct; }
    // The region's master: the region its parentregion names, when that resolves to a record that
    // holds a slot of the world (never the world organisation's); null without one.
    Region* FindMaster() const;
    // A colony of `master`: its parentregion names the master's id (0 names nobody).
    bool IsColonyOf(const Region& master) const {
        return parentregion != 0 && master.regionId != 0 && std::uint16_t(parentregion) == master.regionId;
    }

    // The relation of this region toward `slot` by its confirmed sets: itself, at war (a war
    // outranks an alliance when both bits are set), allied, else other.
    std::uint32_t RelationTo(std::uint8_t slot) const {
        if (slot == slotIndex) return kRelationSelf;
        if (confirmedState.atWarSet.Has(slot)) return kRelationAtWar;
        if (confirmedState.alliedSet.Has(slot)) return kRelationAllied;
        return kRelationOther;
    }

    // Regions whose sightings count as this region's own (the confirmed shared-sight set).
    SlotSet& SharedSightings() { return confirmedState.SharedSightSet(); }
    const SlotSet& SharedSightings() const { return confirmedState.accessSets[3]; }

    std::uint16_t& MissileProductionLimit() { return garrisonCapacity[3]; }

    // ---- The AI block that several threads write ----
    static std::uint8_t LoadAiByte(const std::uint8_t& byte) {
        return std::atomic_ref<std::uint8_t>(const_cast<std::uint8_t&>(byte)).load(std::memory_order_relaxed);
    }
    static void StoreAiByte(std::uint8_t& byte, std::uint8_t value) {
        std::atomic_ref<std::uint8_t>(byte).store(value, std::memory_order_relaxed);
    }
    // aiFlags: the region's worker and, on the simulation thread, the scenario actions and the
    // mobilisation change different bits of the word; each change is one atomic step so that no
    // side's bit is lost.
    std::uint32_t AiFlags() const {
        return std::atomic_ref<std::uint32_t>(const_cast<std::uint32_t&>(aiFlags)).load(std::memory_order_relaxed);
    }
    void SetAiFlags(std::uint32_t bits) {
        std::atomic_ref<std::uint32_t>(aiFlags).fetch_or(bits, std::memory_order_relaxed);
    }
    void ClearAiFlags(std::uint32_t bits) {
        std::atomic_ref<std::uint32_t>(aiFlags).fetch_and(~bits, std::memory_order_relaxed);
    }
    // Clears `clear` and sets `set` in one step.
    void ReplaceAiFlags(std::uint32_t clear, std::uint32_t set) {
        std::atomic_ref<std::uint32_t> word(aiFlags);
        std::uint32_t old = word.load(std::memory_order_relaxed);
        while (!word.compare_exchange_weak(old, (old & ~clear) | set, std::memory_order_relaxed)) {
        }
    }
    // The common enemy and the war and naval targets: single bytes that every region's worker and
    // the scenario actions write in other regions' records. No order between them is needed, only
    // that each access is whole.
    std::uint8_t ChosenEnemy() const { return LoadAiByte(chosenEnemy); }
    std::uint8_t WarTarget() const { return LoadAiByte(warTarget); }
    std::uint8_t NavalTarget() const { return LoadAiByte(navalTarget); }
    void SetChosenEnemy(std::uint8_t slot) { StoreAiByte(chosenEnemy, slot); }
    void SetWarTarget(std::uint8_t slot) { StoreAiByte(warTarget, slot); }
    void SetNavalTarget(std::uint8_t slot) { StoreAiByte(navalTarget, slot); }

    // ---- Actions that game commands carry (the command executor calls them) ----
    // `confirmed` is the pass: false writes the pending copy at posting, true the confirmed copy
    // at the execution minute. Slots and other words arrive as the command carried them; each
    // handler checks what it uses.
    void IssueBond(bool confirmed, std::uint32_t bondId, std::uint32_t termMonths);
    void RepayBond(bool confirmed, std::uint32_t bondId);
    void SetGovernmentType(bool confirmed, std::uint32_t type);
    void MoveCapital(bool confirmed, std::uint32_t hexWord, std::uint32_t quiet);
    void SetWorldOrganisationMember(bool confirmed, std::uint32_t join);
    // `mutual`: the target answers in the same pass; `silent`: no news, side-taking or recall.
    void DeclareWar(bool confirmed, std::uint32_t targetSlot, std::uint32_t mutual, std::uint32_t silent);
    // Carries out the offer text from the proposer that this region accepted: both halves or
    // neither (regions/offer_execution.cpp). `sequence` is the accepting command's; `quiet` posts
    // no news.
    void ExecuteOffer(std::uint32_t sequence, std::uint32_t proposerSlot, const char* offerText, std::uint32_t quiet);
    // This region gives the half to the region of `receiverSlot`: with `dryRun` only the code of
    // the first item it cannot deliver (-1 when it can deliver all); else it delivers what it can.
    std::int32_t DeliverOfferHalf(std::uint32_t sequence, OfferHalf& half, std::uint32_t receiverSlot, bool dryRun);
    // The region gives itself up to the live region in `targetSlot` (sim/surrender.cpp): every hex
    // handed over by capture (news and chat unless `quiet`), or with `merge` handed over with its
    // facilities (`mergeFacilities` lets the claims follow), war ended, alliance and access both
    // ways, money, reserves and stocks moved and, with `passKnowledge`, what it knows shared; then
    // it leaves play. Target 0 without a merge only runs the forced survival check; any other slot
    // that names no live region besides this one does nothing.
    void SurrenderTo(bool confirmed, std::uint32_t targetSlot, std::uint32_t merge, std::uint32_t mergeFacilities,
                     std::uint32_t passKnowledge, std::uint32_t quiet);
    void CancelTreaty(bool confirmed, std::uint32_t otherSlot, std::uint32_t treatyType,
                      std::uint32_t byOther);
    void CancelAllTreatiesWith(bool confirmed, std::uint32_t otherSlot, std::uint32_t announce,
                               std::uint32_t newsTemplateId);
    void CancelTradeItemsWith(bool confirmed, std::uint32_t otherSlot, std::uint32_t = 0,
                              std::uint32_t = 0);
    // The region goes to war footing (sim/mobilisation.cpp): war declared on its target, the units
    // waiting in its deployment carrier deployed, missiles loaded, its enemies mobilised in turn
    // (`nested`: this is such an enemy, which mobilises nobody) and their best cities struck.
    void MobilizeForWar(bool confirmed, std::uint32_t nested);
    // A world-opinion event of `amount` on this region: its own ratings and every other region's
    // relation toward it move by the amount scaled by the six weights.
    void SpreadWorldOpinion(float amount, float w0, float w1, float w2, float w3, float w4, float w5);
    void ShiftRelations(bool confirmed, std::uint32_t firstSlot, std::uint32_t secondSlot,
                        std::int32_t amount);
    // Grievance against the slot, with the relations and the sphere that follow it.
    void AddGrievance(std::uint8_t slot, float amount);
    void ImproveRelation(std::uint8_t slot, float amount);
    // Moves the region's spheres toward (or away from) the sphere leader in `slot`.
    void ShiftSphere(std::uint8_t slot, float sphereDelta, float civilianDelta);
    // The war with the region ends on this side (sim/war.cpp).
    void EndWarWith(bool confirmed, std::uint8_t otherSlot, std::uint32_t silent);
    // A unit of the attacker attacked (kind 2) or entered a hex of (kind 3) this region. Returns 1
    // when this region answers attacks from it with war, alike on every machine; the machine that
    // runs this region posts the declaration.
    std::int32_t ReactToAttack(std::uint8_t attackerSlot, std::uint32_t kind, std::uint32_t moveType);
    // Rebuilds the slots whose hexes the region's units of the category (0 land, 1 air, 2 sea) may
    // enter; null for another category.
    SlotSet* RebuildMovementAccess(std::uint32_t category, std::uint8_t ownerSlot, std::uint32_t all);
    void SpawnClaimantUnitAtHex(bool confirmed, std::uint32_t hexWord, std::uint32_t claimantSlot);
    // ---- The small tests all unit code shares (units/hex_rules.cpp); confirmed state only ----
    // Whether the region sees the unit: fog off, its own unit, spotted by it, an owner that shares
    // its sight with the region, or spotted by one of those.
    bool CanSeeUnit(const Unit& unit) const;
    // Whether the region's units of movement type `movementType` may enter the hex: its own hexes
    // always, unowned water unless policy 0x400, unowned land only with policy 0x100, a foreign
    // hex only with policy 0x20 and its owner in the region's access set. The map's base markers
    // ask the player's pending copy.
    bool MayEnterHex(const Hex& hex, std::uint32_t movementType, StateCopy copy = StateCopy::kConfirmed) const;
    // Whether `unit`, standing on the hex `unitHex` (packed), is hostile to a unit of this region
    // at the reference hex `referenceHex` (packed; 0 none: nothing is hostile): war with its owner,
    // wars of the reference hex's owner and master, of the friends on whose ground it stands, and
    // trespass under policy 0x8.
    bool IsUnitHostileAt(const Unit& unit, std::uint32_t referenceHex, std::uint32_t unitHex) const;
    // Whether the owner of the hex `hexWord` (packed) is hostile to a unit of this region at
    // `referenceHex` by the wars alone (IsUnitHostileAt's rules without trespass), as a side that
    // stands on its own ground: false for an unowned hex, this region's own or an ally's.
    bool IsHexOwnerHostileAt(std::uint32_t referenceHex, std::uint32_t hexWord) const;
    // Every slot whose whole region is hostile to this region's units at `referenceHex` by the wars
    // alone (IsUnitHostileAt's rules with neither ground nor trespass): not this region, not an ally
    // at peace, at war with this region or with its friends that own or rule the reference hex.
    SlotSet SlotsHostileAt(std::uint32_t referenceHex) const;
    // Whether the region sees a unit through a spotted-by set (the unit's own or its queue entry's
    // copy): spotted by the region or by one that shares its sight with it.
    bool SeesThroughSpottedSet(const SlotSet& spottedBy) const;
    // Whether a unit of this region at `referenceHex` may bombard `unit` on `unitHex` (both packed):
    // on the ground of a third region (land, or water with a complex) only when this region, or a
    // friend whose hex it fires from, is at war with that ground's owner or master. A unit that can
    // never be hostile (IsUnitHostileAt's first exclusions) may not be bombarded.
    bool MayBombardAt(const Unit& unit, std::uint32_t referenceHex, std::uint32_t unitHex) const;
    // ---- The region's units (regions/unit_creation.cpp) ----
    // Makes a unit of the class and size (the class's default size for 0) in production at the hex
    // (packed x | y << 16) for this region. `registering` false is the pass at issue of a creation
    // command: the record, flagged 0x40000000 and marked as this machine's own, joins the unit list
    // and no queue, and null comes back for id 0. `registering` true makes (or, on the issuing
    // machine, takes over the posted record of) a unit that is counted and queued; id 0 takes a new
    // id. An id that a registered unit already has (destroyed or not) creates nothing and drops the
    // posted record. createFlags: 1 activate on completion, 2 repeat the order, 4 launch option.
    Unit* CreateUnit(bool registering, std::uint32_t id, std::uint32_t unitClass, float size,
                     std::uint32_t hexWord, std::uint32_t createFlags);
    // CreateUnit with a whole size at no hex.
    Unit* CreateUnitWithCount(bool registering, std::uint32_t id, std::uint32_t unitClass,
                              std::int32_t count, std::uint32_t createFlags);
    // A finished unit of the class made at once (activated, or held in reserve stock with `intoStock`).
    Unit* SpawnUnit(std::uint32_t unitClass, std::int32_t size, std::uint32_t createFlags, bool intoStock);
    // The region's first stock unit of the class that matches createFlags and is free: a missile in
    // stock (carrier null) or an air unit carried by `carrier`, without a target unit. Null when none.
    Unit* FindQueuedUnit(std::uint32_t unitClass, std::uint32_t createFlags, Unit* carrier);
    // Creates `count` finished units of the class for the region and places them at the hex
    // (packed x | y << 16); `out`, when given, receives them in order (room for `count`).
    // Returns the last unit made, or null (built with the units).
    Unit* BuildAndPlaceUnits(std::uint32_t classId, std::int32_t count, std::uint32_t hexWord,
                             std::uint32_t reserve, std::uint32_t fullCondition, Unit** out,
                             std::uint32_t fullSupplies);
    // Makes a unit of the class and size finished at once at the hex (packed): out of the
    // production counts, counted among the region's units of its state and entered in the queue of
    // that state; unless it goes `inReserve`, set going at speed 0 and placed on its hex (where it
    // may be lost: the caller checks). Null when no unit could be made.
    Unit* MakeFinishedUnit(std::uint32_t classId, float size, std::uint32_t hexWord, bool inReserve);
    // Takes a unit in reserve or in production out of play, refunding its stocks and built
    // materials to the region in `refundSlot` (-1: this region); nothing for an active unit.
    void DisbandUnit(std::uint32_t unitId, std::int32_t refundSlot);
    // Finds or makes the project of a 0x180 command (its id is the command's sequence). A project
    // made here starts `headStart` research days along (never below 1 day left): the days a
    // scenario's catch-up found it overdue, carried by the command so that every machine makes it
    // alike.
    ResearchProject* AddResearchProject(bool confirmed, std::uint32_t projectId, std::uint32_t kind,
                                        std::uint32_t item, std::uint32_t flags, float headStart = 0.0f);
    // Cancels the project in the pass's flag word; with `cascade`, a tech's cancellation also
    // cancels this region's live projects of the techs and designs that need it.
    void CancelResearchProject(bool confirmed, std::uint32_t projectId, std::uint32_t cascade);
    // Starts research of a tech (kind 1) or design (kind 2): the unknown prerequisite techs first,
    // then the item, by posting research commands in this region's name. The item's own command
    // carries `headStart` (see AddResearchProject).
    void QueueResearch(std::uint32_t item, std::uint32_t kind, float headStart = 0.0f);
    void AddToStateByte(bool confirmed, std::uint32_t index, std::int32_t amount);
    // The region's home base for land (0), air (1) or naval (2) units as a packed hex in `out`:
    // the chosen one while it still holds a live base, else the base nearest the capital, else
    // the capital for land units and 0 (none) for the others (sim/capital.cpp).
    std::uint32_t& GetHomeBase(std::uint32_t& out, std::uint32_t kind);
    // The search behind it: the region's facility queue (active queue 4) in queue order for live,
    // active base facilities of the kind that it owns; the first without a capital, else the one
    // nearest the capital (the earlier on a tie). None found: the capital for land, 0 otherwise.
    // `openBasesOnly` also leaves out classes whose base-block byte is set (a first build).
    std::uint32_t SearchHomeBase(std::uint32_t kind, bool openBasesOnly);
    // A region merged into the head of its group at a first build: it keeps its slot as defunct
    // (keepregion) or leaves it empty, and unless the head keeps its own data (masterdata) its
    // money, reserves, army, stocks and population-weighted figures come into the head
    // (sim/surrender.cpp).
    static void AbsorbFigures(Region& into, Region& from);

    // ---- Services that finishing a load calls ----
    // Marks the tech known by the region and, recursively, its prerequisites not yet known.
    void GrantTech(std::uint32_t tech);
    // Grants the two prerequisite techs of every valid unit design the region knows.
    void GrantTechsOfKnownDesigns();
    // Applies one initial relation (section CVPREL) to the region's views of the other region.
    void ApplyRelationRecord(const RelationRecord& record);
    // Sets (`on` 1) or clears one treaty type between this region and another in the chosen copy.
    // `cascade`: the child types follow; `opinion`: relations and world opinion move; `silent`: no
    // news. Never counts a change: it runs inside commands and the load (sim/treaties.cpp).
    void SetTreaty(bool confirmed, std::uint32_t treatyType, std::uint32_t on, std::uint8_t otherSlot,
                   std::uint32_t cascade, std::uint32_t opinion, std::uint32_t silent);
    void SetAllianceTreaty(bool confirmed, std::uint8_t otherSlot);
    // The eight social base costs, and the chosen copy's yearly budget.
    void ComputeSocialCosts();
    void ComputeBudget(bool confirmed);
    // The region's display name (a cached text; empty for an absent region).
    const char* GetDisplayName(std::uint32_t noParent);
    // Who leads the region: a player's name, a player slot's text, or the head of state's names
    // (in a per-thread buffer that the next call overwrites; regions/region_names.cpp).
    const char* GetLeaderName();
    // Selects the region's capital hex and centres the main map camera on it.
    void CentreMapOnCapital();

    // ---- News (regions/news) ----
    // Raises the news or e-mail item of a template for this region, the recipient, when the
    // template's filters let it through; floats travel in p1..p4 as their bits.
    void PostNews(std::uint8_t subjectSlot, std::uint32_t templateId, const char* text, std::uint32_t p1,
                  std::uint32_t p2, std::uint32_t p3, std::uint32_t p4, std::uint8_t extra,
                  std::uint32_t allowNonLocal, std::uint32_t eventId, std::uint32_t allowDuringSetup);
    // Posts news about this region, the subject, to every live region: the template by the
    // recipient's relation to the subject (itself, allied, other, at war; 0 sends nothing).
    void PostNewsToAll(std::uint32_t templateSelf, std::uint32_t templateAllied, std::uint32_t templateOther,
                       std::uint32_t templateAtWar, std::uint32_t p1, std::uint32_t p2, std::uint32_t p3,
                       std::uint32_t p4, std::uint32_t eventId, std::uint32_t allowDuringSetup);
    // Builds an item of the template for this region, the recipient, and delivers it, without the
    // schedule and thresholds of PostNews. With `checkLocal`, a recipient other than the local
    // region must run on this machine. The attached text is copied.
    void CreateNewsItem(std::uint32_t checkLocal, std::uint32_t templateId, std::uint32_t sender, const char* text,
                        std::uint32_t p1, std::uint32_t p2, std::uint32_t p3, std::uint32_t p4, std::uint32_t bonus,
                        std::uint8_t extra, std::uint32_t eventId);
    // Queues the template's pop-up for the local region when its priority and the bonus reach
    // the pop-up threshold; a pop-up-only template plays its sound.
    void QueueNewsPopup(std::uint32_t templateId, std::uint32_t p1, std::uint32_t p2, std::uint32_t p3,
                        std::uint32_t p4, std::uint32_t bonus);
    // Deletes removed and aged items from the region's inbox (the window thread, after each step).
    void PruneInbox();

    // ---- Figures (regions/region_figures.cpp) ----
    // Tension with the region of slot `other` (0 and up), the relation score 0..1 and its level
    // 0..4, the standing of kind 0..3 (army, wealth, integrity, approval) 0..1 and its level 0..2,
    // the treaty types that bind the two regions (each side counted) and the dependents.
    float GetTensionWith(std::uint8_t other) const;
    float GetRelationScore(std::uint8_t other) const;
    std::int32_t GetRelationLevel(std::uint8_t other) const;
    float GetStanding(std::int32_t kind) const;
    std::int32_t GetStandingLevel(std::int32_t kind) const;
    std::int32_t CountTreatiesWith(std::uint8_t other) const;
    std::int32_t CountDependents() const;

    // ---- Counters (regions/region_counters.cpp) ----
    // A hex changed owner: the counts move by `delta` (floored at 0, the land counts only for a
    // land hex) and, unless a game is being launched, the lost or gained tallies count it.
    void AddHexCount(std::int32_t delta, bool isLand);
    // As AddHexCount, with the tallies counted only when `countTallies` is set.
    void CountHexChange(std::int32_t delta, bool isLand, bool countTallies);
    // Combat losses: into the running tallies and the day's figure; the military ones also leave
    // the army (poptotalarmy, floored at 0).
    void AddMilitaryCasualties(float amount);
    void AddCivilianCasualties(float amount);

    // ---- Government ----
    // Recomputes the four party shares; returns the leading party 0..3.
    std::uint32_t UpdatePartyPoll();
    // The poll as the news shows it (at most 1,023 characters); the caller frees it (StrFree).
    StrRef FormatPartyPoll();
    // The one routine that changes the government type, with its head of state, world opinion,
    // ties to the master region and, in a revolution, treaties and relations
    // (sim/government_change.cpp).
    void ChangeGovernment(std::uint8_t newType, std::uint16_t leader, bool opinion, bool revolution, bool silent,
                          bool breakFromMaster, bool takeHexes);
    // Chooses the region's head of state (unless kept) and its six cabinet members from the
    // people of the world.
    void ChooseLeaders(std::uint32_t keepHeadOfState);

    // ---- The cabinet's daily reviews (regions/cabinet_*.cpp) ----
    // Each reviews one post's domain for this region: concern flags, the minister's changes to
    // the settings (written to both state copies), advisor news and the domain's two ratings.
    void ReviewFinancePost();
    void ReviewCabinetPost1();  // research
    void ReviewTradePost();
    void ReviewDefencePost();
    void ReviewMilitaryMorale();
    void ReviewForeignAffairsPost();

    // ---- Activation and colonies (sim/colonies.cpp) ----
    // Makes the region a computer region with a clean slate: no wars, alliances, treaties or
    // trade with anybody, independent.
    void Activate();
    // The hexes this region claims that `target` (or a colony of it) holds come back to it; a
    // defunct region revives. `keepRelations` leaves a live region's relations with the target.
    void HandOverClaimedHexes(std::uint8_t target, bool keepRelations);
    // The colonies of this region go to its master, stay its own, pass to `heir` (this region
    // defunct) or become independent (defunct, no heir).
    void ReassignColonies(std::uint8_t heir);
    // The region in slot `colony` becomes a colony of this region.
    void MakeColony(std::uint8_t colony);
    // This region leaves its master.
    void ReleaseColony();

    // ---- Survival and elimination (sim/survival.cpp) ----
    // Shares out the hexes of the region in `slot` among its neighbours.
    void PartitionTerritory(std::uint8_t slot);
    // The region leaves play. Returns 1 when the game has ended or the local player has lost.
    std::int32_t Dissolve(std::uint8_t heir, std::int32_t codeWin, std::int32_t codeLose);
    // The region's units pass to the regions that receive them, or are destroyed.
    void DisposeUnits(std::uint8_t heir);
    // ---- Offers ----
    // Judges an offer made to this region: -2 refused (reason set), else a score in -1..1.
    // `forExecution`: the judgement behind an executed offer's relation effect, which runs on every
    // machine and so reads the confirmed allied and at-war sets; every other caller (the computer
    // players, the inbox, the pop-up) judges on the pending sets.
    float EvaluateOffer(DiplomacyOffer& offer, OfferEvaluation& out, bool forExecution = false);
    // The value of one half of an offer to this region, as its receiver (`receiving`) or its giver.
    // Money lines add their value to *moneyOut; *veto (when given) becomes the reason code of what
    // the region will not take (4 arms at war, 5 territory, 7 a product it lacks, 8 a unit it
    // cannot base); *holdsItems is set by units, designs and techs (regions/offer_valuation.cpp).
    float ValueOfferHalf(const OfferHalf& half, bool receiving, float* moneyOut, bool allied, bool atWar,
                         std::int32_t* veto, bool* holdsItems);
    // How the region in `otherSlot` would answer the offer from this region: 2 accept, 0 refuse
    // (a reason, or money asked of it), 1 undecided. Fills the offer's two slots.
    std::int32_t PredictOfferReply(DiplomacyOffer& offer, std::uint8_t otherSlot);
    // Carries out the response `action` of a news or e-mail item for this region, the local one
    // (regions/news_actions.cpp): 1 when the item may be treated as done, 0 when it stays.
    std::int32_t RunNewsItemAction(NewsItem& item, std::int32_t action);
    // Opens the diplomacy pop-up on a proposal of peace (treaty type 4 both ways) to the region.
    void OpenTreatyProposal(std::uint8_t otherSlot);
    // Builds an offer from this region to the receiver out of the arguments, writes its text and
    // sends it to the receiver as a news item of the template, or has the receiver execute it at
    // once (sim/trade_items.cpp). `unitIds` is 0-terminated; `unitQuantities` runs parallel to
    // it (null: quantity 0). Money and goods are totals paid over `installments` (0 counts as 1).
    void ProposeOffer(std::int32_t newsFlag, std::int32_t receiverSlot, std::int32_t templateId,
                      std::int32_t firstParam, const std::uint32_t* unitIds, std::uint32_t tech,
                      std::uint32_t offeredId, std::int32_t offeredTreaty, std::int32_t offeredTreatySense,
                      std::int32_t requestedTreaty, std::int32_t requestedTreatySense, float proposerMoney,
                      float receiverMoney, std::int32_t proposerProduct, float proposerQuantity,
                      std::int32_t installments, std::int32_t receiverProduct, float receiverQuantity,
                      const std::uint32_t* unitQuantities, std::int32_t executeNow);

    // ---- The day of a region (sim) ----
    // The capital and survival check: a lost capital is reported and cleared; a region left
    // without hexes or population is eliminated (sim/survival.cpp).
    void CheckSurvival(bool force, std::int32_t codeWin, std::int32_t codeLose);
    // A defunct or computer-led region may come back to life.
    void TryRevive();
    // The day's research on the region's projects.
    void UpdateResearch();
    // Non-zero when the region knows the prerequisite techs of the project or, without one, of
    // the item of that kind.
    std::uint32_t HasPrerequisitesFor(const ResearchProject* project, std::uint32_t kind, std::uint32_t item);
    // Finishes the project: its item becomes known to the region.
    void CompleteResearch(ResearchProject* project);
    // The world organisation's day, on its own record (slot 0).
    void RunWorldOrganisationDay();

    // A new id for a unit, research project or trade item of this region: slot << 24 | 0x800000
    // | the next serial. 0 (no object) once the region's 8,388,607 serials are used up: callers
    // then create nothing (an id past that would repeat one of the region's earlier ids).
    [[nodiscard]] std::uint32_t NextObjectId();
    // Takes one off a unit counter of the region (units in production, in reserve, ...), which
    // never falls below 0.
    static void LowerCount(std::uint16_t& counter) {
        if (counter > 0) counter -= 1;
    }
    // Counts and queues a unit made for this region (CreateUnit's registering step).
    Unit* RegisterUnit(Unit& unit);

    // Array views over neighbouring fields, as the daily figures address them: unit counts
    // (0..3 active by branch, 4 facilities, 5 in production, 6..9 reserve by branch), the two
    // sets of eight missile counts (active 0..3, reserve 4..7) and the three military cost bases.
    static constexpr int kUnitCounts = 10;
    std::uint16_t* UnitCounts() { return reinterpret_cast<std::uint16_t*>(FieldAt(34752)); }
    std::int32_t* MissileCountsA() { return reinterpret_cast<std::int32_t*>(FieldAt(34792)); }
    std::int32_t* MissileCountsB() { return reinterpret_cast<std::int32_t*>(FieldAt(34888)); }
    float* MilitaryCostBases() { return reinterpret_cast<float*>(FieldAt(31848)); }

    // The numbered figures the screens show by number, read through the named fields above:
    // figure n is the 32-bit word n places after `integrityRatingA` (0..155, up to the product
    // records), unit counter word i the 16-bit word i places after `activeUnitCounts` (0..57, up
    // to `programmeLaunched`), day tally j entry j of `activeMissileStrength` then
    // `reserveMissileStrength` (0..7). A number outside its block reads nothing (false).
    static constexpr int kFigureEntries = 156;
    static constexpr int kUnitCounterWords = 58;
    static constexpr int kDailyTallies = 8;
    bool ReadFigure(int n, float& value) const;
    bool ReadFigure(int n, std::int32_t& value) const;
    bool ReadUnitCounter(int i, std::int32_t& value) const;
    bool ReadDailyTally(int j, std::int32_t& value) const;

    // Frees what the record owns, its texts (each distinct one once), and nulls the references.
    // Only for the records of the region tables, which own their texts: whole-record copies (the
    // scratch and snapshot records) share the references and must not free them.
    void Release();
    // Keeps today's opening figures as yesterday's (the day's news and trends compare with them).
    void CopyDayStartFigures();

private:
    unsigned char* FieldAt(std::size_t offset) { return reinterpret_cast<unsigned char*>(this) + offset; }
};

static_assert(sizeof(Region) == 43604);
static_assert(std::is_trivially_copyable_v<Region>);
static_assert(std::is_standard_layout_v<Region>);
static_assert(offsetof(Region, slotIndex) == 4);
static_assert(offsetof(Region, continentnum) == 7);
static_assert(offsetof(Region, regionId) == 8);
static_assert(offsetof(Region, flagnum) == 10);
static_assert(offsetof(Region, musictrack) == 16);
static_assert(offsetof(Region, regioncolor) == 20);
static_assert(offsetof(Region, govtype) == 24);
static_assert(offsetof(Region, partyNameVariant) == 28);
static_assert(offsetof(Region, partyShares) == 32);
static_assert(offsetof(Region, regionname) == 48);
static_assert(offsetof(Region, hexCount) == 52);
static_assert(offsetof(Region, sampleCityHex) == 60);
static_assert(offsetof(Region, independencetarget) == 64);
static_assert(offsetof(Region, theatrehome) == 68);
static_assert(offsetof(Region, parentregion) == 70);
static_assert(offsetof(Region, lobbyWord) == 74);
static_assert(offsetof(Region, theatresPresent) == 96);
static_assert(offsetof(Region, prefixname) == 124);
static_assert(offsetof(Region, rulingParty) == 128);
static_assert(offsetof(Region, worldAvailLetter) == 129);
static_assert(offsetof(Region, politic) == 132);
static_assert(offsetof(Region, worldavail) == 136);
static_assert(offsetof(Region, termEndDate) == 140);
static_assert(offsetof(Region, regionFlags) == 144);
static_assert(offsetof(Region, armsavail) == 152);
static_assert(offsetof(Region, RacePrimary) == 160);
static_assert(offsetof(Region, headOfState) == 162);
static_assert(offsetof(Region, sphere) == 180);
static_assert(offsetof(Region, civiliansphere) == 184);
static_assert(offsetof(Region, govSupport) == 188);
static_assert(offsetof(Region, largestCityHex) == 220);
static_assert(offsetof(Region, pendingState) == 224);
static_assert(offsetof(Region, confirmedState) == 15812);
static_assert(offsetof(Region, confirmedState) + offsetof(RegionState, cabinetSeats) == 31024);
static_assert(offsetof(Region, confirmedState) + offsetof(RegionState, cabinetSeats) +
                  offsetof(CabinetSeat, postPerson) == 31028);
static_assert(offsetof(Region, confirmedState) + offsetof(RegionState, accessSets) +
                  3 * sizeof(SlotSet) == 31240);
static_assert(offsetof(Region, integrityRatingA) == 31400);
static_assert(offsetof(Region, worldRelations) == 31404);
static_assert(offsetof(Region, civapproval) == 31420);
static_assert(offsetof(Region, refpopulation) == 31472);
static_assert(offsetof(Region, population) == 31488);
static_assert(offsetof(Region, poptotalarmy) == 31496);
static_assert(offsetof(Region, taxBase9) == 31508);
static_assert(offsetof(Region, treasury) == 31536);
static_assert(offsetof(Region, bondDebt) == 31540);
static_assert(offsetof(Region, loanDebt) == 31548);
static_assert(offsetof(Region, bondSerial) == 31560);
static_assert(offsetof(Region, nationaldebtgdp) == 31564);
static_assert(offsetof(Region, overdraftInterest) == 31576);
static_assert(offsetof(Region, unitUpkeep) == 31604);
static_assert(offsetof(Region, researchSpending) == 31608);
static_assert(offsetof(Region, unitSpending) == 31612);
static_assert(offsetof(Region, milFacilityUpkeep) == 31636);
static_assert(offsetof(Region, indFacilityUpkeep) == 31640);
static_assert(offsetof(Region, socialCosts) == 31644);
static_assert(offsetof(Region, gdp) == 31708);
static_assert(offsetof(Region, gdpc) == 31712);
static_assert(offsetof(Region, inflation) == 31728);
static_assert(offsetof(Region, wealthFactor) == 31732);
static_assert(offsetof(Region, unpaidConstruction) == 31744);
static_assert(offsetof(Region, researchCostBases) == 31756);
static_assert(offsetof(Region, extraCostBases) == 31768);
static_assert(offsetof(Region, missedPayments) == 31784);
static_assert(offsetof(Region, roadCount) == 31800);
static_assert(offsetof(Region, worldOrgFlags) == 31824);
static_assert(offsetof(Region, alertlevel) == 31828);
static_assert(offsetof(Region, techlevel) == 31832);
static_assert(offsetof(Region, conscripts) == 31840);
static_assert(offsetof(Region, militaryPersonnelCost) == 31848);
static_assert(offsetof(Region, researchRating) == 31860);
static_assert(offsetof(Region, intelligenceFixedCost) == 31872);
static_assert(offsetof(Region, killScore) == 31880);
static_assert(offsetof(Region, programmeSpending) == 31892);
static_assert(offsetof(Region, unitMoraleTarget) == 31896);
static_assert(offsetof(Region, figureA) == 31904);
static_assert(offsetof(Region, hexesLost) == 31924);
static_assert(offsetof(Region, hexesGained) == 31936);
static_assert(offsetof(Region, unitsLost) + 2 * sizeof(std::int32_t) == 31956);
static_assert(offsetof(Region, unitsKilled) + 2 * sizeof(std::int32_t) == 31968);
static_assert(offsetof(Region, militaryCasualties) == 31972);
static_assert(offsetof(Region, militaryCasualtiesToday) == 31996);
static_assert(offsetof(Region, civilianCasualties) == 32000);
static_assert(offsetof(Region, civilianCasualtiesToday) == 32012);
static_assert(offsetof(Region, prodefficiency) == 32016);
static_assert(offsetof(Region, productRecords) == 32024);
static_assert(offsetof(Region, productRecords) + 3 * sizeof(ProductRecord) == 32672);
static_assert(offsetof(Region, productRecords) + 10 * sizeof(ProductRecord) == 34184);
static_assert(offsetof(Region, marketPurchases) == 34620);
static_assert(offsetof(Region, religionShares) == 34628);
static_assert(offsetof(Region, socialRatings) == 34676);
static_assert(offsetof(Region, socialRatings) + 6 * sizeof(float) == 34700);
static_assert(offsetof(Region, activeUnitCounts) == 34752);
static_assert(offsetof(Region, unitsInProduction) == 34762);
static_assert(offsetof(Region, reserveUnitCounts) == 34764);
static_assert(offsetof(Region, researchFacilityCount) == 34772);
static_assert(offsetof(Region, intelligenceCount) == 34778);
static_assert(offsetof(Region, activeResearchCount) == 34780);
static_assert(offsetof(Region, stockedUnits) == 34792);
static_assert(offsetof(Region, missilesInReserve) == 34808);
static_assert(offsetof(Region, missilesInProduction) == 34826);
static_assert(offsetof(Region, productionHoldFlags) == 34832);
static_assert(offsetof(Region, garrisonCapacity) == 34840);
static_assert(offsetof(Region, garrisonCapacity) + 3 * sizeof(std::uint16_t) == 34846);
static_assert(offsetof(Region, garrisonCount) == 34848);
static_assert(offsetof(Region, moraleResearchTerm) == 34868);
static_assert(offsetof(Region, programmeLevel) == 34872);
static_assert(offsetof(Region, dailyCostB) == 34884);
static_assert(offsetof(Region, siloMissilesDeployed) == 34888);
static_assert(offsetof(Region, siloMissilesInReserve) == 34904);
static_assert(offsetof(Region, deploymentCarrierId) == 34936);
static_assert(offsetof(Region, infrastructureCost) == 34940);
static_assert(offsetof(Region, facilitiesUnderConstruction) == 34944);
static_assert(offsetof(Region, operationHits) == 34948);
static_assert(offsetof(Region, civilianRelation) == 35000);
static_assert(offsetof(Region, relation) == 36024);
static_assert(offsetof(Region, grievance) == 37048);
static_assert(offsetof(Region, subRegionIds) == 38072);
static_assert(offsetof(Region, colonySet) == 38136);
static_assert(offsetof(Region, slotSetA) == 38264);
static_assert(offsetof(Region, firstCapital) == 41108);
static_assert(offsetof(Region, incidentsToday) == 41112);
static_assert(offsetof(Region, incidentsYesterday) == 41144);
static_assert(offsetof(Region, attackedBy) == 41176);
static_assert(offsetof(Region, invadedBy) == 41208);
static_assert(offsetof(Region, unprovokedWarBy) == 41240);
static_assert(offsetof(Region, warReportedFor) == 41272);
static_assert(offsetof(Region, accessMasks) == 41304);
static_assert(offsetof(Region, contactSet) == 41400);
static_assert(offsetof(Region, influence) == 41496);
static_assert(offsetof(Region, influenceval) == 41500);
static_assert(offsetof(Region, scoreTotal) == 41516);
static_assert(offsetof(Region, scoreMilitary) == 41536);
static_assert(offsetof(Region, techRank) == 41564);
static_assert(offsetof(Region, pointTotal) == 41572);
static_assert(offsetof(Region, unitOrdinalByKind) == 41600);
static_assert(offsetof(Region, objectIdSerial) == 41648);
static_assert(offsetof(Region, commandSerial) == 41652);
static_assert(offsetof(Region, displayNameCache) == 41736);
static_assert(offsetof(Region, reviewRatingA) == 41768);
static_assert(offsetof(Region, reviewRatingB) == 41792);
static_assert(offsetof(Region, cargoCapacityMax) == 41848);
static_assert(offsetof(Region, cargoCapacityMin) == 41852);
static_assert(offsetof(Region, unitsByBranch) == 41856);
static_assert(offsetof(Region, unitsInProductionByBranch) == 41864);
static_assert(offsetof(Region, buildPoints) == 41876);
static_assert(offsetof(Region, chosenEnemy) == 41936);
static_assert(offsetof(Region, threatLevel) == 41937);
static_assert(offsetof(Region, warTarget) == 41938);
static_assert(offsetof(Region, navalTarget) == 41939);
static_assert(offsetof(Region, aiFlags) == 41940);
static_assert(offsetof(Region, aiPhase) == 41944);
static_assert(offsetof(Region, offerAcceptedFrom) == 41972);
static_assert(offsetof(Region, marketSalesToday) == 42004);
static_assert(offsetof(Region, unitSpendingA) == 42032);
static_assert(offsetof(Region, researchSpendingToday) == 42080);
static_assert(offsetof(Region, pendingChangeCount) == 42976);
static_assert(offsetof(Region, reservedActivationManpower) == 42980);
static_assert(offsetof(Region, yesterdayTreasury) == 42988);
static_assert(offsetof(Region, civapprovalAtDayStart) == 43000);
static_assert(offsetof(Region, yesterdayTechRank) == 43024);
static_assert(offsetof(Region, sphereYesterday) == 43028);
static_assert(offsetof(Region, economyFigure1) == 43040);
static_assert(offsetof(Region, economyFigure2) == 43044);
static_assert(offsetof(Region, dayHexCount) == 43048);
static_assert(offsetof(Region, dayLandHexCount) == 43052);
static_assert(offsetof(Region, dayFacilityTotal) == 43060);
static_assert(offsetof(Region, personnelCost) == 43064);
static_assert(offsetof(Region, unitUpkeepCost) == 43068);
static_assert(offsetof(Region, economicPopulation) == 43076);
static_assert(offsetof(Region, mapPopulationToday) == 43080);
static_assert(offsetof(Region, personnelInService) == 43084);
static_assert(offsetof(Region, productionMoney) == 43104);
static_assert(offsetof(Region, productionMoneyByType) == 43108);
static_assert(offsetof(Region, activeUnitsByBranch) == 43124);
static_assert(offsetof(Region, reserveUnitsByBranchToday) == 43136);
static_assert(offsetof(Region, productionMoneyShort) == 43148);
static_assert(offsetof(Region, largestCityHexToday) == 43160);
static_assert(offsetof(Region, researchSlots) == 43172);
static_assert(offsetof(Region, foreignCostBases) == 43196);
static_assert(offsetof(Region, interestIncomeToday) == 43212);
static_assert(offsetof(Region, scanCountA) == 43244);
static_assert(offsetof(Region, reserveTransferToday) == 43252);
static_assert(offsetof(Region, trainingCost) == 43268);
static_assert(offsetof(Region, activeMissileStrength) == 43272);
static_assert(offsetof(Region, reserveMissileStrength) == 43288);
static_assert(offsetof(Region, activeMissileStrengthB) == 43304);
static_assert(offsetof(Region, reserveMissileStrengthB) == 43320);
static_assert(offsetof(Region, specialMissionCost) == 43352);
static_assert(offsetof(Region, altregionname) == 43408);
static_assert(offsetof(Region, objectiveEventId) == 43420);
static_assert(offsetof(Region, autoAcceptSet) == 43424);
static_assert(offsetof(Region, selectedItemKey) == 43456);
static_assert(offsetof(Region, playerSlotIndex) == 43536);
static_assert(offsetof(Region, playerName) == 43540);

}  // namespace vt
