#include "shell/script_game_steps.h"

#include <algorithm>
#include <fstream>
#include <string_view>

#include "gui/box.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/scroller.h"
#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "platform/window_codes.h"
#include "screens/actions/front_end_actions.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/application.h"
#include "shell/lobby_settings.h"
#include "world/world.h"

namespace vt {

namespace {

// A text on one line of its own field: tabs, line breaks and other control characters as blanks.
std::string OneField(const char* text) {
    std::string field(text ? text : "");
    for (char& c : field)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return field;
}

bool HiddenUpTo(const HapObject* object, const HapObject* root) {
    for (const HapObject* o = object; o; o = o->parent) {
        if (o->IsHidden()) return true;
        if (o == root) break;
    }
    return false;
}

// How far the scroll bar may set a list off the offset asked for: the arrow strips' height, which
// the list's scrolling leaves out of its page while they show.
constexpr std::int32_t kArrowStripSlack = 10;

// The shown list box of the name, in any layout shown; null without one.
OBLISTBOX* ShownListBox(const std::string& name) {
    for (HapScreen* screen = LayoutRegistryHead(); screen; screen = screen->nextScreen) {
        HapObject* root = screen->root;
        if (!root || !root->parent) continue;
        HapObject* found = root->FindByName(name.c_str(), -1);
        if (!found || found->Type() != kHapTypeListBox) continue;
        HapObject* top = root;
        while (top->parent) top = top->parent;
        if (!HiddenUpTo(found, top)) return static_cast<OBLISTBOX*>(found);
    }
    return nullptr;
}

// Every text of the row's objects shown, one after the other.
std::string RowTexts(HapObject* row) {
    std::string texts;
    row->ForEach(-1, 0, [&](HapObject* o) {
        if (HiddenUpTo(o, row) || StrEmpty(o->text.teText)) return;
        texts += StrGet(o->text.teText);
        texts += '\n';
    });
    return texts;
}

// Whether the row's texts hold every part of `text` ("A proposal from abroad|Ostrel": both, in
// any of its texts).
bool RowHolds(HapObject* row, std::string_view text) {
    const std::string texts = RowTexts(row);
    for (;;) {
        const std::size_t bar = text.find('|');
        if (texts.find(text.substr(0, bar)) == std::string::npos) return false;
        if (bar == std::string_view::npos) return true;
        text.remove_prefix(bar + 1);
    }
}

void ScrollListTo(OBLISTBOX& list, std::int32_t offset, std::int32_t range) {
    if (!list.scroller || range <= 0) return;
    list.scroller->SetFloat(float(std::clamp(offset, 0, range)) / float(range), 1);
}

}  // namespace

ListRowSeek SeekListRow(const std::string& list, const std::string& text, bool fromTop, std::int32_t& x,
                        std::int32_t& y, std::string& error) {
    OBLISTBOX* box = ShownListBox(list);
    if (!box || !box->rowContainer) {
        error = "no list box " + list + " is shown";
        return ListRowSeek::kMissing;
    }
    const Rect client = box->GetClientRect();
    const std::int32_t viewH = client.y1 - client.y0;
    const HapObject* last = box->rowContainer->lastChild;
    const std::int32_t range = last ? std::max(0, last->obRect.y1 - viewH) : 0;
    if (fromTop) {
        ScrollListTo(*box, 0, range);
        return ListRowSeek::kScrolled;
    }
    const std::int32_t top = box->scrollOffset;
    // The next page begins with the first row not wholly in view below this one: a row cut by the
    // page's foot is read whole on the next page.
    std::int32_t next = -1;
    for (HapObject* row = box->FirstRow(); row; row = row->next) {
        if (row->obRect.y1 > top + viewH) {
            if (next < 0 && row->obRect.y0 > top) next = row->obRect.y0;
            continue;
        }
        if (row->obRect.y0 < top || row->IsHidden()) continue;
        if (!RowHolds(row, text)) continue;
        x = client.x0 + (row->obRect.x0 + row->obRect.x1) / 2;
        y = client.y0 + (row->obRect.y0 + row->obRect.y1) / 2 - top;
        return ListRowSeek::kFound;
    }
    if (top >= range) {
        error = "no row of " + list + " shows \"" + text + "\"";
        return ListRowSeek::kMissing;
    }
    // A row taller than the page moves it on by a page. The scroll bar's position lands the list
    // within the arrow strips' height of the offset asked for: it is asked that much higher, so
    // that the row is wholly in view.
    if (next <= top) next = top + std::max(1, viewH - 1);
    ScrollListTo(*box, std::max(top + 1, next - kArrowStripSlack), range);
    return ListRowSeek::kScrolled;
}

bool ScriptGameSteps::Run(const ScriptStep& step, std::string& error) {
    switch (step.action) {
        case ScriptAction::kLobby:
            TheInterface().EnterLobby(std::uint32_t(step.count));
            return true;
        case ScriptAction::kChoose: {
            LobbySettings& lobby = TheWorld().lobbySettings;
            lobby.SelectScenario(step.text.c_str(), 0, TheInterface().scenarioFamily);
            if (lobby.flags & LobbySettings::hostSettingsFlag) return true;
            error = "the scenario " + step.text + " could not be loaded";
            return false;
        }
        case ScriptAction::kLaunch:
            if (!launch) {
                error = "this run launches no game";
                return false;
            }
            return launch(error);
        case ScriptAction::kOpen:
            return OpenLayouts({step.text}, error);
        case ScriptAction::kEnd:
            if (GameUiMode() != kGameUiRunning) {
                error = "end needs a game";
                return false;
            }
            TheGameUi().EndGame(step.count);
            return true;
        case ScriptAction::kConsole:
            return OpenConsole(error);
        default:
            error = "not a step of the game's routines";
            return false;
    }
}

bool ScriptGameSteps::OpenConsole(std::string& error) {
    if (GameUiMode() != kGameUiRunning) {
        error = "console needs a game";
        return false;
    }
    HapScreen* console = FindHap(kConsoleLayout);
    if (!console || !console->root) {
        error = std::string("no layout ") + kConsoleLayout + " to type the console's line in";
        return false;
    }
    if (!console->root->parent && !OpenHapAt(kConsoleLayout, kKeepCurrent, -1, -1, kKeepCurrent, 0)) {
        error = std::string("the console ") + kConsoleLayout + " could not be opened";
        return false;
    }
    HapObject* line = console->root->FindByName(kConsoleLine, -1);
    if (!line || line->IsHidden()) {
        error = std::string("the console has no line ") + kConsoleLine + " to type in";
        return false;
    }
    if (TheApplication().focusObject != line) line->SetFocus(0, 0, 0);
    return true;
}

std::vector<ScriptStep> ConsoleKeys(const ScriptStep& step) {
    ScriptStep typed = step;
    typed.action = ScriptAction::kChar;
    ScriptStep enter = step;
    enter.action = ScriptAction::kKey;
    enter.key = kVkReturn;
    enter.text.clear();
    enter.count = 0;
    enter.modifiers = 0;
    return {typed, enter};
}

bool ScriptGameSteps::OpenLayouts(const std::vector<std::string>& names, std::string& error) {
    for (const std::string& name : names) {
        // A layout open as a window already stays as it is: the step asks only that it be open.
        const HapScreen* shown = FindHap(name.c_str());
        const bool open = shown && shown->root && WindowInFrame(shown->root->parent);
        if (!open && !OpenHapAt(name.c_str(), kKeepCurrent, -1, -1, kKeepCurrent, 0)) {
            // A layout that exists may still be refused: shown already, or a window that blocks the
            // others is open.
            error = FindHap(name.c_str()) ? "the layout " + name + " could not be opened as a window (shown already?)"
                                          : "no layout " + name + " to open";
            return false;
        }
        if (std::find(opened.begin(), opened.end(), name) == opened.end()) opened.push_back(name);
    }
    return true;
}

bool ScriptGameSteps::WriteTexts(const std::filesystem::path& file, std::string& error) const {
    // The trees written: the roots of the layouts opened, or with none opened, every tree of the
    // shown interface once (the top of each shown layout's chain of parents).
    std::vector<HapObject*> roots;
    if (!opened.empty()) {
        for (const std::string& name : opened) {
            HapScreen* screen = FindInRegistry(name.c_str());
            if (screen && screen->root && screen->root->parent) roots.push_back(screen->root);  // shown
        }
    } else {
        for (HapScreen* screen = LayoutRegistryHead(); screen; screen = screen->nextScreen) {
            if (!screen->root || !screen->root->parent) continue;
            HapObject* top = screen->root;
            while (top->parent) top = top->parent;
            if (std::find(roots.begin(), roots.end(), top) == roots.end()) roots.push_back(top);
        }
        if (roots.empty()) {
            error = "texts found no layout shown";
            return false;
        }
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "the texts could not be written to " + file.string();
        return false;
    }
    for (HapObject* root : roots) {
        root->ForEach(-1, 0, [&](HapObject* o) {
            if (StrEmpty(o->obName)) return;
            out << OneField(StrGet(o->obName)) << '\t' << o->obData << '\t' << OneField(StrGet(o->text.teText)) << '\t'
                << OneField(StrGet(o->ToolTip)) << '\t' << (HiddenUpTo(o, root) ? "hidden" : "shown") << '\n';
        });
    }
    out.flush();
    if (!out) {
        error = "the texts could not be written to " + file.string();
        return false;
    }
    return true;
}

bool LaunchLobbyGame(std::string& error) {
    if (GameUiMode() != kGameUiMenus) {
        error = "launch needs the lobby (no game may run)";
        return false;
    }
    TheFrontEndActionServices().LaunchGame();
    if (GameUiMode() == kGameUiRunning) return true;
    error = "the lobby's game did not start (see the log)";
    return false;
}

}  // namespace vt
