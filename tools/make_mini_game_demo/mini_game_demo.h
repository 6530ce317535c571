// The mini-games' demo data, written below a data folder beside the demo level's: the host
// screen's pictures (under "Gui/MiniGames"), the sounds, the descriptions "mini_games.xml" and
// the mini-games' nodes for the language skin, the common skin, the language properties and the
// resource manifest, each in a file of its own below "mini_games/". The host screen and every
// mini-game add their part through one recipe (recipes.cpp); the recipes share a MiniGameDemo,
// which writes each picture and sound at once and keeps the nodes for the end. Everything is drawn
// and written the same way on every run.
#pragma once

#include "common/demo_files.h"

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace mini_game_demo {

// The host screen's and the games' pictures.
inline constexpr const char* k_pictures_folder = "Gui/MiniGames/";
// Children of the language skin's "menu" (skin_en.xml), laid in after its own.
inline constexpr const char* k_skin_file = "mini_games/skin.xml";
// Children of the common skin's "menu" (common_skin.xml), laid in after its own.
inline constexpr const char* k_common_skin_file = "mini_games/common_skin.xml";
// Children of the language properties' "menu" (properties_en.xml), laid in before its own.
inline constexpr const char* k_properties_file = "mini_games/properties.xml";
// Entries of the resource manifest's "Init" group (resources.xml): the button templates' state
// pictures and fonts, which are looked up while the screen makes its buttons.
inline constexpr const char* k_resources_file = "mini_games/resources.xml";
// Every mini-game's settings under its name, as the game reads them.
inline constexpr const char* k_descriptions_file = "logic/levels/mini_games.xml";

class MiniGameDemo : public lumo_tools::DemoFiles {
public:
    MiniGameDemo(std::filesystem::path data_folder, std::ostream& errors);

    // Each in the order added; every piece is whole elements, one or more lines.
    void add_skin_nodes(const std::string& xml);
    void add_common_skin_nodes(const std::string& xml);
    void add_property_nodes(const std::string& xml);
    void add_resources(const std::string& xml);
    void add_descriptions(const std::string& xml);

    // The five node files, from what was added.
    void finish();

private:
    std::string m_skin_nodes;
    std::string m_common_skin_nodes;
    std::string m_property_nodes;
    std::string m_resources;
    std::string m_descriptions;
};

// One part of the data: the host screen's, or one mini-game's.
struct MiniGameRecipe {
    const char* name;
    void (*write)(MiniGameDemo& demo);
};
// What a mini-game's own screen adds to the host's nodes: the skip progress drawn above the frame
// (a path; none when empty) and its readiness time, and further children of the root in the
// language skin and in the properties.
struct HostScreenExtras {
    std::string skip_progress;
    double readiness_time = 30;
    std::string skin_children;
    std::string property_children;
};
// The host screen's nodes under "menu/" + root of the language skin and properties: its buttons
// with the faces the host screen's recipe wrote, their places, and the background picture when
// one is named. A mini-game whose screen has a skin name of its own adds them for that name.
void add_host_screen_nodes(MiniGameDemo& demo, const std::string& root,
                           const std::string& background, const HostScreenExtras& extras = {});

// Every recipe, in the order they run (recipes.cpp).
const std::vector<MiniGameRecipe>& mini_game_recipes();

// Runs every recipe, then writes the node files; the files written, relative to the data
// folder. False in ok, after saying why on errors, when one could not be written.
struct MiniGameDemoResult {
    bool ok = false;
    std::vector<std::string> files;
};
MiniGameDemoResult write_mini_game_demo(const std::filesystem::path& data_folder,
                                        std::ostream& errors);

// Lays the node files of a data folder into its language skin, common skin, language
// properties and resource manifest so that the mini-games' nodes win over a node of the same
// path: after the skins' own (their last value of a path counts), before the properties' own
// (their first node of a path counts), into the manifest's "Init" group. Meant for a copy of the
// data (a sandbox's); false, after saying why on errors, when a file is missing or has no place for
// them, with nothing changed then.
bool lay_in_mini_game_nodes(const std::filesystem::path& data_folder, std::string& errors);

} // namespace mini_game_demo
