// The mini-game descriptions "mini_games.xml": every mini-game's settings under its name, read
// once per process into one flat table and never again. The first use may come from a
// screen-data loader thread (a mini-game's preparation) while the main thread reads it too:
// exactly one thread loads it, the others wait for that or see the finished table.
#pragma once

#include <string>

namespace zorva::lumo {
class XmlAttributesReader;
}

namespace zorva::game::gui {

// The levels folder ("levels/@dir", default "data/logic/levels") + "/mini_games.xml".
std::string mini_games_xml_path();
// The process's one table of the descriptions, loaded on first use. A missing or broken file
// leaves it empty (or holding what was read before the fault): every key absent.
const lumo::XmlAttributesReader& mini_games_xml_values();

// The skin root of a mini-game's screen: "menu/" + its "screen_skin_name", else
// "menu/MiniGameScreen".
std::string screen_skin_root(const std::string& mini_game_name);

namespace testing {
// Forgets the table, so that the next use loads the file again. Only while no other thread
// uses it.
void reset_mini_games_xml_values();
// Told on the loading thread each time the file is loaded; null for none. Set while no other
// thread uses the table.
using MiniGamesXmlLoadObserver = void (*)();
void set_mini_games_xml_load_observer(MiniGamesXmlLoadObserver observer);
} // namespace testing

} // namespace zorva::game::gui
