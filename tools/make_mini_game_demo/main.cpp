// Writes the mini-games' demo data into a data folder:
//     make_mini_game_demo <data folder>
// or lays the mini-games' node files of a copy of the data into its skins, properties and
// manifest, as the build does for the run folders:
//     make_mini_game_demo --lay-in <data folder copy>
//
// The host screen and each mini-game add their part in a source file of their own in this
// folder, picked up by the build: a function `void write_<mini-game>_data(MiniGameDemo& demo)`
// that writes its pictures (below "Gui/MiniGames/") and sounds through `demo` and adds its
// language-skin nodes (`add_skin_nodes`), its places (`add_property_nodes`), the resources its
// buttons look up (`add_resources`) and its settings in "mini_games.xml" (`add_descriptions`);
// then one declaration and one row in the table of recipes.cpp. A level that starts the game is
// a row of the campaign that tools/make_demo_level writes. The committed data must be what this
// writes: tests/logic/mini_game_demo compares them file by file.
#include "make_mini_game_demo/mini_game_demo.h"

#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--lay-in") == 0) {
        std::string errors;
        if (mini_game_demo::lay_in_mini_game_nodes(argv[2], errors))
            return 0;
        std::cerr << errors;
        return 1;
    }
    if (argc != 2) {
        std::cerr << "usage: make_mini_game_demo <data folder>\n"
                     "       make_mini_game_demo --lay-in <data folder copy>\n";
        return 2;
    }
    const mini_game_demo::MiniGameDemoResult result =
        mini_game_demo::write_mini_game_demo(argv[1], std::cerr);
    if (!result.ok)
        return 1;
    for (const std::string& file : result.files)
        std::cout << "wrote " << file << "\n";
    return 0;
}
