"""The news templates and the scenario's events.

Written by tools/make_demo_data.py, which runs every writer in turn."""

from demo_data.world_plan import LEADER_OPENING_NEWS, VICTORY_CONDITION, VICTORY_NEWS_BASE
from demo_data.tables import ORDERS, TRAINING


# Template flags: 0x1 e-mail, 0x2 news, 0x4 pop-up, 0x8 objective, 0x10 briefing.
# Parameter kinds: 1 region, 2 product, 3 whole number, 4 money, 6 unit, 14 unit class, 15 treaty
# type, 24 and 25 percentages, 31 map location. Category 3 is the region's own government reporting.
# (id, flags, category, reporter seat, priority, param kinds, title, short format, body, labels)
NEWS = [
    (1, 0x10 | 0x4, 1, 0, 90, [1, 0, 0, 0], "Welcome to the Solvane Reach",
     "Briefing: %s", "You lead %s. Six nations share the Reach; keep yours prosperous and safe.", ["Close", "", "", ""]),
    (2, 0x2 | 0x4, 1, 0, 80, [1, 1, 0, 0], "War declared",
     "%s declares war on %s", "%s has declared war on %s.", ["", "", "", ""]),
    (3, 0x2, 1, 0, 50, [1, 1, 0, 0], "The Sound opens to trade",
     "%s and %s trade", "%s and %s open their harbours to each other's merchants.", ["", "", "", ""]),
    (4, 0x2 | 0x4, 1, 2, 95, [1, 1, 0, 0], "War declared",
     "%s declares war", "After the recent incidents, %s has declared war on us. Reserves are being called up.",
     ["", "", "", ""]),
    (5, 0x8, 3, 0, 80, [1, 0, 0, 0], "Hold the Reach together",
     "Objective: keep %s at peace", "Keep %s at peace with its neighbours until the year is out.",
     ["Understood", "", "", ""]),
    # The tutorial world's objectives (kind bit 3; 10 is a briefing as well, kind bit 4).
    (9, 0x8, 3, 0, 30, [1, 0, 0, 0], "Learn the ropes",
     "Objective: steer %s through its first days", "Open each department of %s once and see what it shows.",
     ["Understood", "", "", ""]),
    (10, 0x8 | 0x10, 3, 0, 60, [1, 0, 0, 0], "Keep the treasury full",
     "Objective: keep %s out of debt", "Keep the treasury of %s above zero through the first week.",
     ["Understood", "", "", ""]),
    (6, 0x2, 1, 0, 60, [1, 1, 0, 0], "A friend faces war",
     "War on %s", "Our friend %s faces a declaration of war from %s.", ["", "", "", ""]),
    (7, 0x2 | 0x4, 1, 0, 85, [1, 1, 0, 0], "An alliance broken by war",
     "%s turns on %s", "%s has declared war on its own ally %s.", ["", "", "", ""]),
    (8, 0x2 | 0x4, 1, 0, 80, [1, 1, 0, 0], "A peace broken",
     "%s breaks the peace", "%s has broken its peace with %s and declared war.", ["", "", "", ""]),
    (50, 0x1, 1, 4, 60, [1, 1, 0, 0], "Our ally goes to war",
     "%s answers %s", "Our ally %s has declared war on %s, whose forces attacked it.", ["Noted", "", "", ""]),
    (51, 0x1, 1, 4, 70, [1, 1, 0, 0], "We answer the attacks",
     "War with %s", "After the attacks of %s we are at war with %s.", ["Noted", "", "", ""]),
    (52, 0x1, 1, 4, 60, [1, 1, 0, 0], "A friend is attacked",
     "%s attacks %s", "%s has attacked our friend %s. Our envoys await your instructions.", ["Noted", "", "", ""]),
    (53, 0x2, 1, 0, 70, [1, 1, 0, 0], "Attacks answered with war",
     "%s answers %s", "%s has answered the attacks of %s with a declaration of war.", ["", "", "", ""]),
    (54, 0x2, 1, 0, 70, [1, 1, 0, 0], "War in answer",
     "%s fights back", "%s has declared war on %s, who struck first.", ["", "", "", ""]),
    (55, 0x2, 1, 0, 30, [1, 0, 0, 0], "New territory",
     "%s gains ground", "The borders of %s have grown since yesterday.", ["", "", "", ""]),
    (105, 0x2, 1, 0, 30, [1, 0, 0, 0], "Territory lost",
     "%s loses ground", "The borders of %s have shrunk since yesterday.", ["", "", "", ""]),
    (94, 0x2, 1, 0, 50, [1, 0, 0, 0], "A member leaves the Concord",
     "%s leaves the Concord", "%s has left the Concord of the Reach.", ["", "", "", ""]),
    (95, 0x2, 1, 0, 50, [1, 0, 0, 0], "A new member of the Concord",
     "%s joins the Concord", "%s has joined the Concord of the Reach and paid its dues.", ["", "", "", ""]),
    (59, 0x2, 1, 0, 30, [1, 3, 29, 3], "DEFCON changed",
     "%s at DEFCON %s", "%s goes to DEFCON %s (%s), from DEFCON %s.", ["", "", "", ""]),
    (110, 0x2, 1, 0, 25, [1, 2, 0, 0], "Shortage",
     "%s low on %s", "%s runs low on %s; prices rise in its markets.", ["", "", "", ""]),
    (111, 0x2, 1, 0, 35, [1, 2, 0, 0], "Severe shortage",
     "%s short of %s", "%s has run short of %s; merchants cannot meet the demand.",
     ["", "", "", ""]),
    (112, 0x1 | 0x4, 3, 3, 55, [2, 3, 2, 25], "Our stocks are running out",
     "Shortage of %s", "We lack %s: %s units a day go unmet. Our %s stocks cover only %s of our needs.",
     ["Noted", "", "", ""]),
    (128, 0x1 | 0x4, 1, 2, 85, [1, 14, 31, 0], "Our base is threatened",
     "Forces of %s near our base", "Forces of %s are closing on our %s near %s. Its reserves are called out.",
     ["Noted", "", "", ""]),
    (140, 0x1 | 0x4, 3, 5, 80, [1, 4, 0, 0], "Spoils of war",
     "The treasury of %s seized", "Our forces have seized the treasury of %s: %s is ours.", ["Noted", "", "", ""]),
    (141, 0x1 | 0x4, 3, 5, 90, [4, 1, 0, 0], "Our treasury lost",
     "%s lost", "The state coffers are gone: %s fell into the hands of %s with the capital.", ["Noted", "", "", ""]),
    (149, 0x2, 1, 0, 50, [1, 15, 1, 0], "Treaty cancelled",
     "%s ends a %s", "%s has cancelled its %s with %s.", ["", "", "", ""]),
    (150, 0x2 | 0x4, 1, 0, 90, [1, 31, 0, 0], "A capital falls",
     "%s loses its capital", "The capital of %s at %s has fallen to enemy forces.", ["", "", "", ""]),
    (162, 0x2, 1, 0, 60, [1, 0, 0, 0], "A nation loses the world's trust",
     "%s loses the world's trust", "The nations no longer trust the word of %s.", ["", "", "", ""]),
    (167, 0x1 | 0x4, 1, 2, 99, [1, 31, 0, 0], "Our capital has fallen",
     "The capital is lost", "Forces of %s have taken our capital at %s. The government has fled.",
     ["Noted", "", "", ""]),
    (169, 0x1 | 0x4, 1, 4, 90, [1, 1, 0, 0], "Our attacks answered",
     "%s declares war", "%s has answered the attacks of our forces by declaring war on us.", ["Noted", "", "", ""]),
    (210, 0x1, 1, 4, 40, [0, 0, 0, 0], "Travel rules changed",
     "Travel rules changed", "Our rules on travel to and from abroad have changed.", ["Noted", "", "", ""]),
    (212, 0x1, 1, 4, 40, [0, 0, 0, 0], "Trade embargo changed",
     "Trade embargo changed", "Our trade embargo has changed.", ["Noted", "", "", ""]),
    (218, 0x1, 1, 4, 40, [0, 0, 0, 0], "Arms embargo changed",
     "Arms embargo changed", "Our embargo on the arms trade has changed.", ["Noted", "", "", ""]),
    (225, 0x1, 1, 5, 50, [0, 0, 0, 0], "The Concord warns us",
     "The Concord warns us", "The Concord's envoys warn us: our standing among the nations is failing.",
     ["Noted", "", "", ""]),
    (226, 0x1, 1, 5, 50, [0, 0, 0, 0], "Unrest noticed abroad",
     "Our unrest is noticed", "Foreign envoys note the unrest at home and doubt the word of our government.",
     ["Noted", "", "", ""]),
    (227, 0x1, 1, 5, 50, [0, 0, 0, 0], "Our wars cost us standing",
     "The world turns from us", "Our wars cost us the trust of the nations.", ["Noted", "", "", ""]),
    (228, 0x1, 1, 5, 50, [0, 0, 0, 0], "Our credit doubted",
     "Lenders doubt us", "Lenders abroad doubt that we will pay our debts; our word counts for less.",
     ["Noted", "", "", ""]),
    (246, 0x1 | 0x4, 1, 4, 70, [1, 1, 0, 0], "Ties cut",
     "%s cuts its ties", "%s has cut every tie with %s.", ["Noted", "", "", ""]),
    (248, 0x2, 1, 0, 50, [1, 1, 0, 0], "Treaties ended",
     "%s ends its treaties", "%s has ended all its treaties with %s.", ["", "", "", ""]),
    (275, 0x1, 1, 4, 60, [1, 15, 0, 0], "A treaty cancelled",
     "%s cancels a %s", "%s has cancelled its %s with us.", ["Noted", "", "", ""]),
    (276, 0x1, 1, 4, 50, [1, 15, 0, 0], "A treaty withdrawn",
     "%s withdraws a %s", "As we asked, %s has withdrawn from its %s with us.", ["Noted", "", "", ""]),
    (281, 0x1, 1, 2, 70, [1, 31, 0, 0], "Partisans rise",
     "Partisans of %s", "Partisans loyal to %s have risen near %s.", ["Noted", "", "", ""]),
    (284, 0x2, 1, 0, 50, [1, 1, 31, 0], "Uprising reported",
     "%s stirs an uprising", "Fighters for %s are in arms against %s near %s.", ["", "", "", ""]),
    (285, 0x1, 1, 2, 70, [6, 31, 0, 0], "Irregulars attack",
     "Irregulars attack %s", "Armed townsfolk have turned on %s near %s.", ["Noted", "", "", ""]),
    (286, 0x2, 1, 0, 50, [1, 6, 31, 0], "Irregulars in action",
     "Irregulars fight %s", "Irregulars fight the forces of %s (%s) near %s.", ["", "", "", ""]),
    (283, 0x1, 3, 0, 30, [2, 0, 0, 0], "Prices too high",
     "%s priced out", "Our %s costs more than our people will pay; demand falls away.", ["Noted", "", "", ""]),
    (287, 0x1, 3, 0, 40, [1, 2, 0, 0], "An ally runs short",
     "%s short of %s", "Our ally %s has run short of %s; its envoys ask for our help.", ["Noted", "", "", ""]),
    (288, 0x1, 1, 2, 70, [14, 31, 0, 0], "Complex seized",
     "%s seized", "Irregulars have seized our %s near %s.", ["Noted", "", "", ""]),
    (289, 0x2, 1, 0, 50, [1, 14, 31, 0], "Complex seized abroad",
     "Seizure in %s", "In %s, irregulars have seized a %s near %s.", ["", "", "", ""]),
    (133, 0x1, 3, 2, 30, [14, 31, 0, 0], "Construction ordered",
     "%s ordered", "Work has begun on a %s near %s.", ["Noted", "", "", ""]),
    (291, 0x1, 3, 2, 40, [14, 31, 0, 0], "Industry completed",
     "%s completed", "Our new %s near %s has been completed and is at work.", ["Noted", "", "", ""]),
    (293, 0x1, 3, 2, 40, [14, 31, 0, 0], "Base completed",
     "%s ready", "Our new %s near %s is complete and manned.", ["Noted", "", "", ""]),
    (294, 0x1, 3, 2, 40, [14, 31, 0, 0], "Base completed, unmanned",
     "%s awaits crews", "Our new %s near %s is complete but waits for crews to man it.", ["Noted", "", "", ""]),
    (387, 0x2, 1, 0, 30, [1, 14, 0, 0], "A new base abroad",
     "%s builds a %s", "%s has completed a new %s.", ["", "", "", ""]),
    (300, 0x2, 1, 0, 40, [1, 1, 0, 0], "Peace agreed",
     "%s makes peace", "%s and %s have made peace.", ["", "", "", ""]),
    (301, 0x2, 1, 0, 60, [1, 1, 0, 0], "Alliance signed",
     "%s allies with %s", "%s and %s have signed a mutual defence pact.", ["", "", "", ""]),
    (323, 0x2, 3, 0, 40, [3, 1, 4, 0], "Bonds issued",
     "Bonds of %s year(s)", "Bonds of %s year(s) issued by %s raise %s.", ["", "", "", ""]),
    (325, 0x1, 3, 5, 45, [3, 4, 24, 0], "Bonds rolled over",
     "Bonds rolled over", "Bonds we could not repay were rolled over for %s year(s): %s at %s interest.",
     ["Noted", "", "", ""]),
    (328, 0x2, 1, 0, 50, [1, 31, 31, 0], "A new capital",
     "%s moves its capital", "%s has moved its capital to %s from %s.", ["", "", "", ""]),
    (336, 0x2, 1, 0, 70, [1, 1, 31, 0], "A capital threatened",
     "%s at the gates", "Forces of %s stand at the gates of the capital of %s at %s.", ["", "", "", ""]),
    (337, 0x2, 1, 0, 60, [1, 1, 14, 31], "A base taken",
     "%s takes a base", "%s has taken a %s of %s near %s.", ["", "", "", ""]),
    (381, 0x2 | 0x4, 1, 2, 95, [1, 1, 0, 0], "War declared on us",
     "%s declares war", "%s has declared war on us. Reserves are being called up.", ["", "", "", ""]),
    (397, 0x2, 1, 0, 60, [1, 14, 31, 1], "A city taken",
     "A city of %s falls", "The %s of %s at %s has fallen to %s.", ["", "", "", ""]),
    (398, 0x1, 3, 3, 60, [1, 14, 31, 1], "Industry lost",
     "Our industry lost", "Our %s near %s is in the hands of %s.", ["Noted", "", "", ""]),
    (446, 0x1, 1, 2, 40, [1, 0, 0, 0], "Border land lost",
     "Land lost on the border", "Enemy settlers and patrols have taken a border district from %s.",
     ["Noted", "", "", ""]),
    (476, 0x1 | 0x4, 1, 5, 80, [0, 0, 0, 0], "Our word counts for nothing",
     "The world's trust lost", "The nations no longer trust our word; the Concord may expel us.",
     ["Noted", "", "", ""]),
    (503, 0x2 | 0x4, 3, 0, 50, [3, 2, 0, 0], "New reserves",
     "%s units of %s found", "Prospectors report new reserves: %s units of %s.", ["", "", "", ""]),
    (504, 0x2 | 0x4, 3, 0, 50, [3, 2, 0, 0], "Stocks lost",
     "%s units of %s lost", "Spoilage and pilfering have cost our stocks %s units of %s.", ["", "", "", ""]),
    (507, 0x2, 3, 0, 50, [4, 0, 0, 0], "Windfall",
     "A windfall of %s", "Trade and tourism bring the treasury an unexpected %s.", ["", "", "", ""]),
    (509, 0x2, 3, 0, 40, [24, 0, 0, 0], "Confidence in our alliances",
     "Confidence grows", "Our allies stand by us: confidence at home rises by %s.", ["", "", "", ""]),
    (575, 0x2, 1, 0, 60, [3, 0, 0, 0], "The world grows tense",
     "World alert at %s", "The great powers raise their alert to level %s.", ["", "", "", ""]),
    (576, 0x2, 1, 0, 50, [3, 0, 0, 0], "The world breathes again",
     "World alert at %s", "The great powers lower their alert to level %s.", ["", "", "", ""]),
    (929, 0x1, 1, 4, 30, [1, 1, 0, 0], "Alliance report",
     "%s and %s ally", "Our envoys report that %s and %s have signed a mutual defence pact.", ["Noted", "", "", ""]),
    (930, 0x1, 1, 4, 30, [1, 1, 0, 0], "War report",
     "%s at war with %s", "Our envoys report that %s has declared war on %s.", ["Noted", "", "", ""]),
    (999, 0x1 | 0x4, 3, 5, 60, [1, 31, 0, 0], "Empty coffers",
     "Nothing to seize", "The treasury of %s was empty when we entered its capital at %s.", ["Noted", "", "", ""]),
    (990, 0x1, 1, 4, 60, [1, 1, 0, 0], "Allies at war",
     "%s and %s at war", "Two of our allies are at war: %s, whom we hold a grudge against, and %s.",
     ["Noted", "", "", ""]),
    (991, 0x1, 1, 4, 60, [1, 1, 0, 0], "Allies at war",
     "%s and %s at war", "Two of our allies, %s and %s, are at war with each other.", ["Noted", "", "", ""]),
    (1000, 0x2, 1, 0, 60, [1, 14, 31, 1], "A city regained",
     "A city returns", "%s has lost the %s at %s to %s, who claims it as its own.", ["", "", "", ""]),
    # The cabinet's advisors: reporter seat 2 + post (trade 2, research 3, finance 4, defence 6).
    (15, 0x1, 3, 4, 25, [0, 0, 0, 0], "Social services neglected",
     "Services neglected", "Schools and hospitals are falling behind, and spending on them is kept low.",
     ["Noted", "", "", ""]),
    (16, 0x1, 3, 3, 25, [0, 0, 0, 0], "Research neglected",
     "Research neglected", "Our laboratories fall behind: research spending is too low to keep up.",
     ["Noted", "", "", ""]),
    (68, 0x1, 3, 6, 25, [0, 0, 0, 0], "Missile places free",
     "Missile places free", "Our launch sites have room for more missiles than we hold.", ["Noted", "", "", ""]),
    (102, 0x1, 3, 4, 25, [24, 0, 0, 0], "Finance report",
     "Approval at %s", "The finance ministry reports civil approval at %s.", ["Noted", "", "", ""]),
    (118, 0x1, 3, 6, 25, [3, 0, 0, 0], "Base places free",
     "%s base places free", "Our bases have room for %s more units.", ["Noted", "", "", ""]),
    (176, 0x1, 3, 4, 40, [0, 0, 0, 0], "Unrest",
     "Unrest spreads", "Approval has fallen so low that unrest spreads through the towns.", ["Noted", "", "", ""]),
    (260, 0x1, 3, 4, 30, [0, 0, 0, 0], "Bonds wanted",
     "Bonds wanted", "The treasury needs money: the finance minister would issue bonds if allowed.",
     ["Noted", "", "", ""]),
    (307, 0x1, 3, 2, 25, [0, 0, 0, 0], "Supplies for the forces",
     "Supplies wanted", "The defence ministry asks the trade ministry to secure supplies for the forces.",
     ["Noted", "", "", ""]),
    (310, 0x1, 3, 2, 30, [2, 0, 0, 0], "Shortage",
     "Shortage of %s", "Our people and industry run short of %s, and the shops are empty.", ["Noted", "", "", ""]),
    (315, 0x1, 3, 2, 30, [2, 0, 0, 0], "Shortage",
     "Shortage of %s", "Our industry runs short of %s.", ["Noted", "", "", ""]),
    (444, 0x1, 3, 6, 40, [0, 0, 0, 0], "Discontent in the forces",
     "Forces discontented", "With approval low and the forces on alert, the officers grumble.",
     ["Noted", "", "", ""]),
    (304, 0x1, 3, 6, 35, [0, 0, 0, 0], "Reserves exhausted",
     "Reserves exhausted", "We have no trained reserves left to man new units; they wait in the depots.",
     ["Noted", "", "", ""]),
    (460, 0x1, 3, 6, 30, [6, 0, 0, 0], "Unit completed",
     "%s completed", "%s has left the yards and joined the reserve.", ["Noted", "", "", ""]),
    (461, 0x1, 3, 6, 30, [6, 0, 0, 0], "Unit commissioned",
     "%s commissioned", "%s is complete, manned and ready for its orders.", ["Noted", "", "", ""]),
    (462, 0x1, 3, 6, 35, [6, 0, 0, 0], "Unit waits for crews",
     "%s waits for crews", "%s is complete, but our reserves are too thin to man it; it stays in the reserve.",
     ["Noted", "", "", ""]),
    (989, 0x1, 3, 4, 30, [0, 0, 0, 0], "Bonds could be repaid",
     "Repayment possible", "The treasury could repay our dearest bond if the finance minister were allowed.",
     ["Noted", "", "", ""]),
    # Diplomacy offers. The offer itself travels attached to the item; the offer texts show it.
    (400, 0x1, 1, 4, 60, [1, 0, 0, 0], "A proposal from abroad",
     "Offer from %s", "The envoys of %s bring us a proposal. Its terms follow.",
     ["Accept", "Decline", "Answer", "Always accept"]),
    (401, 0x1, 1, 4, 40, [1, 0, 0, 0], "Our proposal declined",
     "%s declines", "%s has declined our proposal.", ["Noted", "", "", ""]),
    (402, 0x1, 1, 4, 50, [1, 0, 0, 0], "Agreement carried out",
     "Agreement with %s", "Our agreement with %s has been carried out as written.", ["Noted", "", "", ""]),
    (403, 0x1, 1, 4, 50, [1, 3, 0, 0], "We could not keep our word",
     "Agreement with %s failed", "Our agreement with %s fell through: we could not deliver our part "
     "(obstacle %s).", ["Noted", "", "", ""]),
    (404, 0x1, 1, 4, 50, [1, 0, 0, 0], "They could not keep their word",
     "Agreement with %s failed", "Our agreement with %s fell through: they could not deliver their part.",
     ["Noted", "", "", ""]),
    (405, 0x1, 1, 4, 60, [1, 0, 0, 0], "An answer to our proposal",
     "Counter-offer from %s", "%s answers our proposal with terms of its own. They follow.",
     ["Accept", "Decline", "Answer", "Always accept"]),
    # What a computer region tells the proposer besides its refusal (the refusing region is the
    # item's sender), by the reason it refused for; and an ally's warning before it leaves an
    # alliance it no longer trusts.
    (490, 0x1, 1, 4, 40, [0, 0, 0, 0], "Their people are against it",
     "Public opinion says no", "Their people will not hear of such a treaty with us; their government "
     "cannot sign it.", ["Noted", "", "", ""]),
    (491, 0x1, 1, 4, 40, [0, 0, 0, 0], "Our word is doubted",
     "They doubt our word", "They doubt that we would keep such a treaty, and the world does not speak "
     "well enough of us to change their minds.", ["Noted", "", "", ""]),
    (492, 0x1, 1, 4, 40, [0, 0, 0, 0], "Not the time",
     "Treaty declined", "They do not think such a treaty would serve them now.", ["Noted", "", "", ""]),
    (493, 0x1, 1, 4, 40, [0, 0, 0, 0], "Only peace will be heard",
     "Talk of peace first", "While we are at war with them they will discuss nothing but a ceasefire "
     "or peace.", ["Noted", "", "", ""]),
    (494, 0x1, 1, 4, 45, [0, 0, 0, 0], "Old wounds",
     "Their grievances run deep", "Their grievances against us run too deep for any treaty between us.",
     ["Noted", "", "", ""]),
    (495, 0x1, 1, 4, 45, [0, 0, 0, 0], "No peace yet",
     "They fight on", "They are not ready to make peace with us; they believe the war still goes their "
     "way.", ["Noted", "", "", ""]),
    (496, 0x1, 1, 4, 40, [0, 0, 0, 0], "Treaties stand",
     "No cancellations", "They will not accept a proposal that ends one of our treaties.",
     ["Noted", "", "", ""]),
    (497, 0x1, 1, 4, 40, [0, 0, 0, 0], "No room for the units",
     "No base for our units", "They have no base that could take the units we offered them.",
     ["Noted", "", "", ""]),
    (200, 0x1, 1, 4, 60, [0, 0, 0, 0], "An ally's warning",
     "An ally grows cold", "Our allies no longer trust us. Unless matters between us improve, they will "
     "leave the alliance.", ["Noted", "", "", ""]),
    (165, 0x1, 1, 4, 40, [1, 0, 0, 0], "A proposal lapsed",
     "Offer of %s lapsed", "The proposal of %s was accepted too late; its term had run out.", ["Noted", "", "", ""]),
    (166, 0x1, 1, 4, 40, [1, 0, 0, 0], "No dealings with the enemy",
     "No deal with %s", "We are at war with %s; its proposal, made in peacetime, no longer stands.",
     ["Noted", "", "", ""]),
    (219, 0x1, 1, 4, 60, [0, 0, 0, 0], "Aid from the Concord",
     "The Concord offers aid", "The Concord of the Reach offers us its help. Its terms follow.",
     ["Accept", "Decline", "Answer", "Always accept"]),
    (189, 0x1, 1, 4, 50, [0, 0, 0, 0], "The Concord offers a sale",
     "A sale by the Concord", "The Concord of the Reach offers to sell us what we lack. Its terms follow.",
     ["Accept", "Decline", "Answer", "Always accept"]),
    (108, 0x2, 1, 0, 60, [0, 0, 0, 0], "The Concord stands with us",
     "The Concord backs our cause", "The Concord of the Reach has declared its support for us in this war.",
     ["", "", "", ""]),
    (185, 0x2, 1, 0, 40, [1, 0, 0, 0], "The Concord takes a side",
     "The Concord backs %s", "The Concord of the Reach has declared its support for %s in its war.",
     ["", "", "", ""]),
    (981, 0x2, 1, 0, 50, [1, 1, 0, 0], "Territory changes hands",
     "%s cedes land", "%s has handed territory over to %s by treaty.", ["", "", "", ""]),
    # News of the scenario's scripted events later in the year.
    (621, 0x2, 1, 0, 55, [1, 0, 0, 0], "Tides harnessed",
     "%s harnesses the tides", "Engineers of %s have moored the first tidal arrays in the racing waters "
     "of the Sound.", ["", "", "", ""]),
    (622, 0x2, 1, 0, 50, [1, 0, 0, 0], "A new research institute",
     "%s opens an institute", "%s has opened a research institute at Lusk Ferry, its laboratories "
     "funded for a decade.", ["", "", "", ""]),
    (623, 0x2 | 0x4, 1, 0, 70, [1, 0, 0, 0], "The Windward war alarms the Reach",
     "%s at war", "With %s at war, every harbour of the Isles doubles its watch.", ["", "", "", ""]),
    (624, 0x2 | 0x4, 1, 0, 75, [1, 1, 0, 0], "Peace in the Windward Isles",
     "%s and %s make peace", "%s and %s have signed a peace; the Skerries fall silent.", ["", "", "", ""]),
    (625, 0x2, 1, 0, 60, [0, 0, 0, 0], "The Deepwater Mark",
     "A prize in the Sound", "The Concord names the Deepwater Mark, in the heart of the Sound, the prize "
     "of the Reach: whoever holds it leads.", ["", "", "", ""]),
    # Losses in battle: the demo war's units now resupply, reinforce and advance on their own, and
    # its fights reach the point where units are destroyed.
    (408, 0x2, 3, 2, 50, [0, 0, 0, 0], "Enemy missile destroyed",
     "Missile shot down", "Our defences have shot down an enemy missile.", ["", "", "", ""]),
    (399, 0x2, 3, 2, 50, [14, 0, 0, 0], "Enemy unit destroyed",
     "An enemy %s destroyed", "Our forces have destroyed an enemy %s.", ["", "", "", ""]),
    (459, 0x1, 3, 2, 60, [6, 31, 0, 0], "Unit lost",
     "Our %s lost", "Our %s has been destroyed near %s.", ["Noted", "", "", ""]),
    # The opening news of a game whose player named a leader in the lobby.
    (LEADER_OPENING_NEWS, 0x10 | 0x4, 1, 0, 90, [0, 0, 0, 0], "A new leader takes office",
     "A new leader", "The nation has a new leader, and the Reach watches what comes next.", ["Close", "", "", ""]),
    # The opening news of the scenario's victory condition (1612 + the condition).
    (VICTORY_NEWS_BASE + VICTORY_CONDITION, 0x8 | 0x4, 3, 0, 85, [0, 0, 0, 0], "How the Reach is won",
     "Objective: lead the Reach", "When the Concord's long term ends, the nation with the highest total "
     "score leads the Reach. Build, trade and keep the peace to earn it.", ["Understood", "", "", ""]),
]

# News of units lost where they stood: a unit on ground it can neither cross nor leave (an aircraft
# out of fuel over the sea, a ship aground) is lost in its minute's early checks.
NEWS += [
    (362, 0x2, 1, 2, 55, [6, 0, 0, 0], "A unit lost where it stood",
     "%s lost", "Our %s could neither hold nor leave its position and has been lost.", ["", "", "", ""]),
    (363, 0x2, 1, 2, 55, [6, 0, 0, 0], "An aircraft lost",
     "%s lost", "Our %s ran out of fuel and range with nowhere to land and has been lost.", ["", "", "", ""]),
]

# Missile impacts of the unit minute update: a warhead of mass effect tells the region struck
# (template by warhead kind, parameters: the attacker, the place) and everyone else (parameters:
# none, the attacker, the region struck, the place).
NEWS += [
    (190, 0x2 | 0x4, 1, 2, 95, [1, 31, 0, 0], "Struck by a terror weapon",
     "%s strikes us", "%s has struck our territory with a weapon of mass destruction.", ["", "", "", ""]),
    (365, 0x2 | 0x4, 1, 2, 95, [1, 31, 0, 0], "Struck by a poison warhead",
     "%s poisons our land", "A missile of %s has spread poison over our territory.", ["", "", "", ""]),
    (366, 0x2 | 0x4, 1, 2, 95, [1, 31, 0, 0], "Struck by a gas warhead",
     "%s gasses our land", "A missile of %s has released gas over our territory.", ["", "", "", ""]),
    (11, 0x2, 1, 0, 90, [0, 1, 1, 31], "A terror weapon used",
     "%s%s strikes %s", "%s%s has struck %s with a weapon of mass destruction.", ["", "", "", ""]),
    (367, 0x2, 1, 0, 85, [0, 1, 1, 31], "A poison warhead used",
     "%s%s poisons %s", "%s%s has struck %s with a poison warhead.", ["", "", "", ""]),
    (368, 0x2, 1, 0, 85, [0, 1, 1, 31], "A gas warhead used",
     "%s%s gasses %s", "%s%s has struck %s with a gas warhead.", ["", "", "", ""]),
]

# Missile interception and convoy raids, the chances of a unit's arrival: 309 to the region whose
# interceptors shot a missile down and 311 to every region; 1828 to the region whose convoys were
# raided (where, how much of which product) and 1829 to the others. Kept in their own block.
ARRIVAL_CHANCE_NEWS = [
    (309, 0x1 | 0x4, 3, 5, 70, [1, 0, 0, 0], "A missile shot down",
     "Missile of %s downed", "Our interceptors have shot down a missile fired by %s.", ["Noted", "", "", ""]),
    (311, 0x2, 1, 0, 45, [1, 1, 0, 0], "A missile intercepted",
     "%s missile downed", "A missile fired by %s was shot down over the territory of %s.", ["", "", "", ""]),
    (1828, 0x1 | 0x4, 3, 5, 75, [31, 3, 2, 2], "Our convoys raided",
     "Convoy sunk near %s", "Enemy warships have raided our convoys near %s: %s units of %s went down with "
     "them. Our %s supplies were short already.", ["Noted", "", "", ""]),
    (1829, 0x2, 1, 0, 40, [1, 31, 0, 0], "Convoys raided",
     "Convoys of %s raided", "Warships have raided the convoys of %s near %s.", ["", "", "", ""]),
]
NEWS = NEWS + ARRIVAL_CHANCE_NEWS

# Disbanding and selling units: what the owner is told when a unit is stood down for its goods
# (465) or sold (85). p1 the unit's class, p2 the class kind (not shown), p3 the sale's money.
NEWS += [
    (465, 0x2, 3, 0, 20, [14, 0, 0, 0], "A unit disbanded",
     "%s disbanded", "Our %s has been disbanded; its stores and equipment return to our stocks.", ["", "", "", ""]),
    (85, 0x2, 3, 0, 25, [14, 0, 4, 0], "A unit sold",
     "%s sold", "Our %s has been sold%s for %s.", ["", "", "", ""]),
]

# Unit initiative: a demoralised unit goes over to the enemy it fights (486, to every region;
# parameters: the region it left, the unit, the region it joined).
NEWS += [
    (486, 0x2, 1, 0, 60, [1, 6, 1, 0], "A unit changes sides",
     "%s loses %s to %s", "Its morale broken, a unit of %s, %s, has gone over to %s.", ["", "", "", ""]),
]

# Reserve units: a unit brought back to full at its base reports ready to leave the reserve (220,
# to its owner; parameter: the unit).
NEWS += [
    (220, 0x2, 3, 0, 30, [6, 0, 0, 0], "A reserve unit ready",
     "%s ready", "Our %s is back to full strength and ready to leave the reserve.", ["", "", "", ""]),
]

# Covert operations of the special operations teams (class 349). An operation is an order of rows
# 61, 62 and 64 (a move with the operation's bit in the mission flags: 0x04 sabotage, 0x02 theft,
# 0x08 incitement); the order's row less 50 is its programme, whose first figure is the strength
# that goes out (and, as for every programme, the fee a day per point of it) and whose days are how
# long the team stays before it gives up. The teams' own branch mask is 0: no unit trains on them.
COVERT_ORDERS = [
    (61, "Sabotage operation", 0x10000, 0x04),
    (62, "Intelligence theft", 0x10000, 0x02),
    (64, "Unrest operation", 0x10000, 0x08),
]
ORDERS += COVERT_ORDERS
TRAINING += [
    (11, "Sabotage raid", "A small team slips in, damages a facility and slips out.", 1.0, 5.0, 0x0, 0.0, 0.0),
    (12, "Intelligence theft", "Agents lift research papers and design drawings.", 1.0, 10.0, 0x0, 0.0, 0.0),
    (14, "Unrest campaign", "Agitators stir up the streets against the government.", 2.0, 14.0, 0x0, 0.0, 0.0),
]
# Their news: caught (29 to the owner: where and by whom; 25 to the region that caught them; 30 to
# everyone), given up (818), and what succeeded, told to both sides (sabotage 856/847 and 857/848,
# theft of a technology 841/833 and of a design 908/907, unrest 890/881). Parameter 0 is not shown.
NEWS += [
    (29, 0x2 | 0x4, 3, 5, 70, [1, 31, 0, 0], "Agents caught",
     "Our agents caught by %s", "Our agents have been caught by %s near %s.", ["", "", "", ""]),
    (25, 0x2 | 0x4, 3, 5, 70, [1, 0, 31, 0], "Foreign agents caught",
     "Agents of %s caught", "Our security service has caught agents of %s%s near %s.", ["", "", "", ""]),
    (30, 0x2, 1, 0, 50, [1, 1, 0, 0], "A spy affair",
     "%s catches agents of %s", "%s has caught agents of %s on its territory.", ["", "", "", ""]),
    (818, 0x2, 3, 5, 40, [1, 0, 31, 0], "An operation given up",
     "Operation abandoned", "Our team in the territory of %s%s has given up its operation near %s.",
     ["", "", "", ""]),
    (856, 0x2, 3, 5, 60, [14, 1, 31, 0], "Sabotage",
     "%s of %s sabotaged", "Our agents have sabotaged a %s of %s near %s.", ["", "", "", ""]),
    (857, 0x2, 3, 5, 60, [14, 1, 31, 0], "Sabotage",
     "%s of %s put out of action", "Our agents have put a %s of %s out of action near %s.", ["", "", "", ""]),
    (847, 0x2 | 0x4, 3, 5, 70, [14, 31, 0, 0], "Sabotage",
     "%s sabotaged", "Saboteurs have damaged our %s near %s.", ["", "", "", ""]),
    (848, 0x2 | 0x4, 3, 5, 70, [14, 1, 31, 0], "Sabotage",
     "%s sabotaged by %s", "Our %s has been sabotaged by agents of %s near %s.", ["", "", "", ""]),
    (841, 0x2 | 0x4, 3, 5, 70, [1, 10, 31, 0], "A technology stolen",
     "Secrets of %s", "Our agents have brought back from %s the secret of %s, found near %s.", ["", "", "", ""]),
    (833, 0x2 | 0x4, 3, 5, 70, [10, 31, 0, 0], "A technology lost",
     "%s stolen", "Foreign agents have stolen our work on %s near %s.", ["", "", "", ""]),
    (908, 0x2 | 0x4, 3, 5, 70, [1, 14, 0, 31], "A design stolen",
     "Plans from %s", "Our agents have brought back from %s the plans of the %s%s, found near %s.",
     ["", "", "", ""]),
    (907, 0x2 | 0x4, 3, 5, 70, [14, 0, 31, 0], "A design lost",
     "%s plans stolen", "Foreign agents have stolen the plans of our %s%s near %s.", ["", "", "", ""]),
    (890, 0x2, 3, 5, 60, [0, 1, 31, 0], "Unrest stirred up",
     "Unrest in %s%s", "%sOur agitators have stirred up unrest in %s near %s.", ["", "", "", ""]),
    (881, 0x2 | 0x4, 3, 5, 70, [0, 31, 0, 0], "Unrest",
     "%sUnrest near %s", "%sForeign agitators have stirred up unrest near %s.", ["", "", "", ""]),
]

# What the computer players' builds and research tell the region's own government: the research
# minister's proposals (e-mails 17 and 18) and the starts of design and tech work (418, 457), and a
# unit ordered at a producing facility (458). Reporter seat 3 is the research post, 6 defence.
AI_BUILD_AND_RESEARCH_NEWS = [
    (17, 0x1, 3, 3, 30, [14, 0, 0, 0], "A design proposed",
     "Develop the %s?", "Our research minister proposes that we develop the %s.", ["Noted", "", "", ""]),
    (18, 0x1, 3, 3, 30, [10, 0, 0, 0], "A technology proposed",
     "Research %s?", "Our research minister proposes that our laboratories take up %s.", ["Noted", "", "", ""]),
    (418, 0x2, 3, 3, 30, [14, 0, 0, 0], "Design work begins",
     "%s in development", "Our engineers have begun work on the %s.", ["", "", "", ""]),
    (457, 0x2, 3, 3, 30, [10, 0, 0, 0], "Research begins",
     "Work on %s", "Our laboratories have begun work on %s.", ["", "", "", ""]),
    (458, 0x2, 3, 6, 20, [14, 0, 0, 0], "A unit ordered",
     "%s ordered", "A new %s has been ordered for our forces.", ["", "", "", ""]),
]
NEWS += AI_BUILD_AND_RESEARCH_NEWS

# Text actions and responses of the templates that carry an offer: text action 20 follows the
# body with the offer's summary; responses 12 accept, 13 decline, 14 answer in the diplomacy
# window, 57 accept and accept the sender's later offers unasked. Other templates: text action 1
# and no responses.
NEWS_ACTIONS = {nid: (20, [12, 13, 14, 57]) for nid in (400, 405, 219, 189)}

# The second and third body of a template (the objectives window shows a picture for each one
# that is given).
NEWS_BODY_VARIANTS = {
    10: ("A full treasury lets %s build and trade as it likes.", ""),
}

# How often a template may be raised for the player's region: (schedule kind, value). Kind 0 is
# always; 2 every value + 1 days; 10 once a day; 20 on a weekday; 30 on a day of the month;
# 50 every value + 2 calls.
NEWS_SCHEDULES = {55: (10, 0), 446: (10, 0), 111: (2, 6), 112: (2, 13), 503: (30, 1), 507: (20, 3), 325: (50, 0)}

MINUTES_PER_DAY = 1440

# Scenario events: (id, due minute, action, value, subject id, object id, int params,
# float params, flag word, linked event, priority[, second linked event, repeat count]). Action 1
# posts news template "value"; 24 scales approvals (f0 civilian, f1 military); 5 sets a treaty
# (value = type; p0 set); 2 declares war and 3 makes peace; 6 offers a treaty (value = type); 22
# grants the tech p0; 34 builds the facility class "value" at hex (p2, p3), complete with p1 set;
# 44 hands the hexes of the rectangle (p0, p1)-(p2, p3) to the object; 11 names the victory hex
# (p0, p1); 13 sets the subject's DEFCON; 45 is a condition (p0 its kind: 3 at war with at least
# p1 regions; 9 with p1 5, the subject stands).
EVENT_FLAG_NOT_AT_WAR = 0x4
EVENT_FLAG_REPEAT = 0x80
EVENT_FLAG_SINGLE_PLAYER = 0x800
DAY = MINUTES_PER_DAY
EVENTS = [
    (1, 0, 1, 1, -1, 0, [0, 0, 0, 0], [0.0] * 4, EVENT_FLAG_SINGLE_PLAYER, 0, 90),
    (2, 10 * DAY, 24, 2, 103, 0, [0, 0, 0, 0], [1.05, 0.0, 0.0, 0.0], 0x0, 0, 50),
    (3, 30 * DAY, 5, 2, 101, 105, [1, 0, 0, 0], [0.0] * 4, 0x4, 0, 50),
    (4, 30 * DAY, 1, 3, 101, 105, [0, 0, 0, 0], [0.0] * 4, 0x0, 3, 40),
    # The player's objective, set as the game starts: a condition (9 with p1 5: the player's nation
    # stands) that holds at once and posts the objective.
    (5, 0, 45, 5, -1, 0, [9, 5, 0, 0], [0.0] * 4, EVENT_FLAG_SINGLE_PLAYER, 0, 85),
    # Later in the year: Ostrel proposes a non-aggression pact to Quessaly; Ostrel completes its
    # tidal arrays; Velmora opens a research institute at Lusk Ferry.
    (20, 90 * DAY, 6, 5, 104, 103, [0, 0, 0, 0], [0.0] * 4, 0x0, 0, 50),
    (21, 150 * DAY, 22, 621, 104, 0, [13, 0, 0, 0], [0.0] * 4, 0x0, 0, 50),
    (22, 180 * DAY, 34, 21030, 101, 0, [0, 1, 12, 34], [0.0] * 4, 0x0, 0, 50),
    # The Windward war: Yarrowind attacks the Skellan Isles; a condition notices the war and two
    # events wait for it (the Isles' alert, then the news of both); peace follows, and the Isles
    # cede their western skerries.
    (23, 240 * DAY, 2, 2, 105, 106, [1, 0, 0, 0], [0.0] * 4, EVENT_FLAG_NOT_AT_WAR, 0, 50),
    (24, 240 * DAY, 45, 0, 105, 0, [3, 1, 0, 0], [0.0] * 4, EVENT_FLAG_REPEAT, 0, 40),
    (25, 241 * DAY, 13, 1, 106, 0, [0, 0, 0, 0], [0.0] * 4, 0x0, 24, 50),
    (26, 241 * DAY, 1, 623, 105, 0, [0, 0, 0, 0], [0.0] * 4, 0x0, 24, 40, 25, 0),
    (27, 300 * DAY, 3, 624, 105, 106, [0, 0, 0, 0], [0.0] * 4, 0x0, 23, 50),
    (28, 301 * DAY, 44, 981, 106, 105, [88, 19, 91, 19], [0.0] * 4, 0x0, 27, 50),
    # The prize of the Reach: a hex of open sea that no army can take.
    (29, 320 * DAY, 11, 625, 101, 0, [48, 30, 0, 0], [0.0] * 4, 0x0, 0, 50),
]

# The border war: on the first day Drunmark declares war on Velmora (action 2; p0 bit 0x1 records
# the attack). Its own block, with an id of its own.
WAR_EVENTS = [
    (90, 0, 2, 0, 102, 101, [0x1, 0, 0, 0], [0.0] * 4, 0x0, 0, 80),
]
EVENTS = EVENTS + WAR_EVENTS

# Disputed towns: from the first day Drunmark claims the Velmoran towns of the border war, Orrin
# Gate (20, 20) and Lusk Ferry (12, 34), and the Quessalian towns its old kings once held, Ossery
# (36, 42) and Wend (22, 52); Velmora claims Harl (22, 14) back (action 72: the subject's hex at
# (p2, p3), scope p1 0, claimed by the object). A claimed complex is contested ground: its owner's
# planner sends hostile regions' covert teams there.
CLAIM_EVENTS = [
    (91, 0, 72, 0, 101, 102, [0, 0, 20, 20], [0.0] * 4, 0x0, 0, 80),
    (92, 0, 72, 0, 101, 102, [0, 0, 12, 34], [0.0] * 4, 0x0, 0, 80),
    (93, 0, 72, 0, 103, 102, [0, 0, 36, 42], [0.0] * 4, 0x0, 0, 80),
    (94, 0, 72, 0, 103, 102, [0, 0, 22, 52], [0.0] * 4, 0x0, 0, 80),
    (95, 0, 72, 0, 102, 101, [0, 0, 22, 14], [0.0] * 4, 0x0, 0, 80),
]
EVENTS = EVENTS + CLAIM_EVENTS

# Units built at once: a day after the Windward war comes, the Skellan Isles raise two brigades of
# line infantry at their home base (action 10: p0 the count, p1 2 active with full supplies, p2 and
# p3 0 the home base; linked to the condition that notices the war). Its own block and id.
MUSTER_EVENTS = [
    (30, 242 * DAY, 10, 1001, 106, 0, [2, 2, 0, 0], [0.0] * 4, 0x0, 24, 50),
]
EVENTS = EVENTS + MUSTER_EVENTS

# The event hex: from the first day the scenario marks Orrin Gate (20, 20), the town the border
# war is fought over, for the player's map (action 65 names the hex (p0, p1); no news). Its own
# block and id.
EVENT_HEX_EVENTS = [
    (96, 0, 65, 0, -1, 0, [20, 20, 0, 0], [0.0] * 4, 0x0, 0, 80),
]
EVENTS = EVENTS + EVENT_HEX_EVENTS

# An early proposal to the player: in the first minute of the twentieth day, after the day's
# reports, Ostrel offers an exchange of embassies and pays 250 M for it (action 6, treaty type 2;
# f0 the proposer's money, in the treasury's own units: 250 M is 2.5e8, a sum Ostrel can pay in
# the days after, whatever its spending), so that it heads the player's mail. It comes after the first days that
# the window tests' scripts play, so that no offer arrives in the middle of their clicks. Its own
# block and id.
OFFER_EVENTS = [
    (97, 19 * DAY + 1, 6, 2, 104, -1, [0, 0, 0, 0], [2.5e8, 0.0, 0.0, 0.0], 0x0, 0, 70),
]
EVENTS = EVENTS + OFFER_EVENTS

# The tutorial world's objectives and their states (not in the demo scenario, whose year stays as
# it is): two objectives posted at once (condition 45, kind 9 with p1 5: the player's nation
# stands), the first achieved on day 3 and the second failed on day 6 (action 61 sets the state
# p1 of events p0, p2 and p3).
TUTORIAL_OBJECTIVE_EVENTS = [
    (40, 0, 45, 9, -1, 0, [9, 5, 0, 0], [0.0] * 4, EVENT_FLAG_SINGLE_PLAYER, 0, 85),
    (41, 0, 45, 10, -1, 0, [9, 5, 0, 0], [0.0] * 4, EVENT_FLAG_SINGLE_PLAYER, 0, 84),
    (42, 3 * DAY, 61, 0, -1, 0, [40, 1, 0, 0], [0.0] * 4, 0x0, 40, 50),
    (43, 6 * DAY, 61, 0, -1, 0, [41, 2, 0, 0], [0.0] * 4, 0x0, 41, 50),
]

EVENT_FLAG_COLUMNS_A = [0x1, 0x2, 0x4, 0x8, 0x10]
EVENT_FLAG_COLUMNS_B = [0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800]
EVENT_FLAG_COLUMNS_C = [0x1000, 0x2000, 0x4000]


def event_columns(e):
    eid, due, action, value, subject, obj, ip, fp, flags, linked, priority = e[:11]
    second, repeat_count = e[11:13] if len(e) > 11 else (0, 0)
    cols = [eid, due, 0, action, value, subject, obj]
    cols += [1 if flags & m else 0 for m in EVENT_FLAG_COLUMNS_A]
    cols += list(ip) + [float(x) for x in fp]
    cols += [1 if flags & m else 0 for m in EVENT_FLAG_COLUMNS_B]
    cols += [linked, priority, second, repeat_count]
    cols += [1 if flags & m else 0 for m in EVENT_FLAG_COLUMNS_C]
    return cols
