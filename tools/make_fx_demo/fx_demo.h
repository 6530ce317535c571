// The effects' demo data, written below a data folder beside the demo level's: each effect's
// pictures, sounds and common-skin nodes, and the small level "demo_fx" (logic/levels) that holds
// the objects showing them. Every effect adds its part through one writer function (writers.cpp);
// the writers share an FxDemo, which writes each file at once and keeps the level's objects and
// the skin nodes for the end. Everything is drawn and written the same way on every run.
#pragma once

#include "common/demo_files.h"

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ImageLib {
class Image;
}

namespace fx_demo {

inline constexpr const char* k_fx_level_name = "demo_fx";
// The effects' own files, below the data folder.
inline constexpr const char* k_fx_folder = "fx/";
// The common-skin nodes of the effects: a "menu/game" whose children the effects' frames lay
// into the common skin's "menu/game".
inline constexpr const char* k_fx_skin_file = "fx/skin.xml";
// The effects' language texts: a "menu/game/interface" and a "menu/objs" whose children the
// effects' frames lay into the demo's texts ("en.xml").
inline constexpr const char* k_fx_texts_file = "fx/texts.xml";
inline constexpr int k_sound_rate = lumo_tools::k_demo_sound_rate;
using lumo_tools::k_pi;

// An object of "demo_fx": its node in the level's objects file and its place.
struct FxObject {
    std::string name;          // the object's name, unique in the level
    std::string node_children; // the object node's children after its name (presentations …)
    float x = 0, y = 0;        // the place's point
    bool everpresent = true;   // kept whatever the task list takes
};

class FxDemo : public lumo_tools::DemoFiles {
public:
    FxDemo(std::filesystem::path data_folder, std::ostream& errors);

    // Children of the effects' "menu/game", in the order added.
    void add_skin_nodes(const std::string& xml);
    // Children of the effects' texts' "menu/game/interface" and "menu/objs", in the order added.
    void add_interface_texts(const std::string& xml);
    void add_object_titles(const std::string& xml);
    // In the order added: the places' ids and the objects file follow it.
    void add_object(FxObject object);

    // The level's files and the skin file, from what was added; then the marking.
    void finish();

private:
    std::vector<FxObject> m_objects;
    std::string m_skin_nodes;
    std::string m_interface_texts;
    std::string m_object_titles;
};

using lumo_tools::argb;
using lumo_tools::blank_picture;
using lumo_tools::gliding_tone;
using lumo_tools::put_pixel;

// The children of a tooltip's node that fades in and out fast, with a border of 6 all round.
std::string fading_tooltip_nodes();

using lumo_tools::number;
using lumo_tools::pair_text;
using lumo_tools::xml_element;
using lumo_tools::XmlAttributes;

// One effect's part of the data.
struct FxWriter {
    const char* name;
    void (*write)(FxDemo& demo);
};
// Every effect's writer, in the order they run (writers.cpp).
const std::vector<FxWriter>& fx_writers();

// Runs every writer, then finishes the level; the files written, relative to the data folder.
// False in ok, after saying why on errors, when one could not be written.
struct FxDemoResult {
    bool ok = false;
    std::vector<std::string> files;
};
FxDemoResult write_fx_demo(const std::filesystem::path& data_folder, std::ostream& errors);

} // namespace fx_demo
