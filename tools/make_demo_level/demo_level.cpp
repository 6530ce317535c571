/*
 * Builds the demo level's data and writes it below a data folder. Helpers in the unnamed namespace
 * each return the whole text of one file, and write_demo_level saves these texts beside the
 * pictures and sounds it gets from other modules. The object files, shadows, level description,
 * places and titles are all made from scene_objects(), whose names and order tie them together.
 * demo_level_files lists the same paths without writing, so a file added to one function belongs
 * in the other too. Order matters twice: the marking is made from the places list already on disk,
 * and the dark level comes last.
 */
#include "make_demo_level/demo_level.h"

#include "make_demo_level/dark_level.h"
#include "make_demo_level/demo_sounds.h"
#include "make_demo_level/interface_pictures.h"
#include "make_demo_level/marking_places.h"
#include "make_demo_level/scene_pictures.h"

#include "common/plates.h"

#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <utility>

namespace demo_level {

namespace {

namespace fs = std::filesystem;

// The folders end in a slash because file names are appended to them directly, and all are
// relative to the data folder.
const std::string k_pictures = "Gui/Objects/";
const std::string k_objects = "Logic/Objects/";
const std::string k_levels = "logic/levels/";
const std::string k_sounds = "sound/game/";
const std::string k_texts = "en.xml";
const char k_xml_declaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// The suffix brings its own separator and extension: "_objs.xml" gives
// "logic/levels/demo01_objs.xml".
std::string level_file_(const char* suffix) {
    return k_levels + k_level_name + suffix;
}

// A pair is written as "x; y", so (32, 92) becomes "32; 92", the same form the level description
// uses for positions and dimensions.
std::string point_(const Point& point) {
    return std::to_string(point.x) + "; " + std::to_string(point.y);
}

// The short form: one usual presentation directly under each object. The objects to find are
// takeable and titled by their own names; the background is neither.
std::string static_objects_() {
    std::ostringstream xml;
    xml << k_xml_declaration
        << "<!-- The demo's objects: six to find, each with its title, and the demo level's "
           "background. -->\n<root>\n";
    // Numbers the elements obj0, obj1 and so on without gaps, in the scene's order.
    int n = 0;
    for (const SceneObject& object : scene_objects()) {
        xml << "  <obj" << n << ">\n    <name value=\"" << object.name << "\"/>\n";
        if (object.findable())
            xml << "    <randomable value=\"true\"/>\n";
        // The object's name serves as both id and picture name, so it must stay the name under
        // which write_demo_level saves the PNG.
        xml << "    <presentation id=\"" << object.name << "\" file_name=\"" << object.name
            << ".png\"";
        // The title key is the object's name again: texts_ writes an element of that name holding
        // the title, and the level description asks for the object by the same key.
        if (object.findable())
            xml << " title_key=\"" << object.name << "\"";
        else
            xml << " takeable=\"false\"";
        xml << " junction_point=\"" << point_(object.junction) << "\"/>\n  </obj" << n << ">\n";
        ++n;
    }
    xml << "</root>\n";
    return xml.str();
}

// The shadows of the objects that stand on the desk, keyed by the objects' names: the shadow's
// picture is drawn under its object with its top-left corner at the box's.
std::string shadows_() {
    std::ostringstream xml;
    xml << k_xml_declaration
        << "<!-- The demo level's shadows: each object on the desk has its own. -->\n<root>\n";
    // Counts shadows, not objects: an object without a shadow box takes no number, so obj2 here
    // need not be obj2 in Static.xml.
    int n = 0;
    for (const SceneObject& object : scene_objects())
        if (const std::optional<Box> box = shadow_box(object))
            xml << "  <obj" << n++ << " file_name=\"" << object.name << "\" junction_point=\""
                << point_({object.at.x - box->left, object.at.y - box->top}) << "\"/>\n";
    xml << "</root>\n";
    return xml.str();
}

// A well-formed file without entries, used for the animated and compound objects and for the
// level's own objects file, of which the demo has none.
std::string empty_root_() {
    return std::string(k_xml_declaration) + "<root/>\n";
}

// One by-title set asking for all six at once, nothing filled at random, every designer's object
// kept.
std::string level_description_() {
    // The window and the plane both take the scene's full size. The output group's 6 is a literal,
    // while the objects below it come from the scene, so a change in the number of findable
    // objects has to be made in both.
    std::ostringstream xml;
    xml << k_xml_declaration
        << "<!-- The demo level: a study at dusk, six objects to find by their titles, opened by "
           "the keeper's dialog. -->\n"
           "<root>\n  <level prize=\"100\" start_dialog_id=\""
        << k_start_dialog_id
        << "\">\n"
           "    <results-default result_default=\"120\" result_default_delta=\"30\"/>\n"
        << "    <window0 position=\"0; 0\" dimensions=\"" << k_scene_width << "; " << k_scene_height
        << "\"/>\n"
        << "    <plane0 dimensions=\"" << k_scene_width << "; " << k_scene_height << "\"/>\n"
        << "    <play_params play_mode=\"by_title\" random_filling_percentage=\"0\" "
           "not_everpresent_objects_percentage=\"100\">\n"
           "      <necessary_objects num=\"-1\" output_group=\"6\">\n";
    // Each object to find by its title, paying from the campaign's score group 0.
    for (const SceneObject& object : scene_objects())
        if (object.findable())
            xml << "        <obj title_key=\"" << object.name << "\" score_group=\"0\"/>\n";
    xml << "      </necessary_objects>\n    </play_params>\n  </level>\n</root>\n";
    return xml.str();
}

// The marking's source: the background's place first, so that it lies on the lowest drawing
// level and is kept by its everpresent flag; the six after it, taken by the task list.
std::string places_() {
    std::ostringstream text;
    text << "# The demo level's places: id, object, x, y, plane, window, everpresent. The point of "
            "each\n# place is a solid pixel of its object's picture, so that a click there takes "
            "the object.\n# In a hole of a picture a click falls through to the background "
            "(\"# hole object x y\"):\n";
    // Holes are kept relative to the object's box and are moved onto the scene here: a hole at (5,
    // 8) in a box whose corner is (100, 200) is listed as 105 208.
    for (const SceneObject& object : scene_objects())
        for (const Point& hole : object.holes)
            text << "# hole " << object.name << " " << object.box().left + hole.x << " "
                 << object.box().top + hole.y << "\n";
    // Ids run from 0 in the order of scene_objects(), which is not sorted here, so the background
    // gets the first place only as long as the scene lists it first. A row for a findable object
    // ends in 0, the background's in 1.
    int id = 0;
    for (const SceneObject& object : scene_objects())
        text << id++ << " " << object.name << " " << object.at.x << " " << object.at.y << " 0 0 "
             << (object.findable() ? 0 : 1) << "\n";
    return text.str();
}

// The level elements' order is relied on elsewhere: the header's ids "0;0" and "0;1" stand for the
// first two levels, so a level put before them would shift both. The leading std::string makes the
// additions work, as two plain literals cannot be added.
std::string campaign_() {
    return std::string(k_xml_declaration) +
           "<!-- The demo's campaign: one chapter whose first level plays the demo level; an "
           "object pays 10 to 29 coins. The levels after it each start one mini-game. -->\n"
           "<root>\n  <campaign type=\"graph\" num_fouls_for_level=\"3\" "
           "score_group_0=\"10; 30\">\n"
           "    <chapter0 background=\"map0\">\n      <level0 level_button_id=\"" +
           k_level_name + "\">\n        <action0 type=\"game\" fname=\"" + k_level_name +
           "\"/>\n      </level0>\n"
           // One row per mini-game level.
           "      <level1 level_button_id=\"" +
           k_pipe_level_name +
           "\">\n        <action0 type=\"mini_game\" mini_game_type=\"pipe\" id=\"valve_1\"/>"
           "\n      </level1>\n"
           "      <level2 level_button_id=\"demo_combination_lock\">\n        <action0 "
           "type=\"mini_game\" mini_game_type=\"combination_lock\" id=\"lock_1\"/>\n      "
           "</level2>\n"
           "      <level3 level_button_id=\"demo_jigsaw\">\n        <action0 "
           "type=\"mini_game\" mini_game_type=\"puzzle\" id=\"jigsaw_demo\"/>\n      "
           "</level3>\n"
           "      <level4 level_button_id=\"demo_jumble\">\n        <action0 type=\"mini_game\" "
           "mini_game_type=\"jumble\" id=\"jumble_1\"/>\n      </level4>\n"
           "      <level5 level_button_id=\"demo_carving\">\n        <action0 "
           "type=\"mini_game\" mini_game_type=\"carving\" id=\"carving_1\"/>\n      "
           "</level5>\n"
           "      <level6 level_button_id=\"demo_places\">\n        <action0 "
           "type=\"mini_game\" mini_game_type=\"restore_places\" id=\"places_1\"/>\n      "
           "</level6>\n"
           "      <level7 level_button_id=\"demo_places_a3d\">\n        <action0 "
           "type=\"mini_game\" mini_game_type=\"restore_places\" id=\"places_2\"/>\n      "
           "</level7>\n"
           "      <level8 level_button_id=\"demo_board\">\n        <action0 "
           "type=\"mini_game\" mini_game_type=\"board_recovery\" id=\"board_demo\"/>\n      "
           "</level8>\n"
           "      <level9 level_button_id=\"demo_pipe_move\">\n        <action0 "
           "type=\"mini_game\" mini_game_type=\"pipe_move\" id=\"pipe_demo\"/>\n      "
           "</level9>\n"
           "      <level10 level_button_id=\"demo_lock\">\n        <action0 "
           "type=\"mini_game\" mini_game_type=\"pick_lock\" id=\"lock_demo\"/>\n      "
           "</level10>\n"
           "      <level11 level_button_id=\"demo_radio\">\n        <action0 "
           "type=\"mini_game\" mini_game_type=\"radio\" id=\"radio_demo\"/>\n      "
           "</level11>\n"
           "      <level12 level_button_id=\"demo_assoc\">\n        <action0 "
           "type=\"mini_game\" mini_game_type=\"associations\" id=\"assoc_demo\"/>\n      "
           "</level12>\n"
           "      <level13 level_button_id=\"demo_tiles\">\n        <action0 "
           "type=\"mini_game\" mini_game_type=\"puzzle_rotation\" id=\"tiles_demo\"/>\n      "
           "</level13>\n"
           "    </chapter0>\n  </campaign>\n</root>\n";
}

// The titles' block replaces the one the texts hold, or goes last into their root; a folder
// without texts gets texts of the titles alone.
std::string texts_(const std::string& old_texts) {
    // Names become element names and titles their text, both unescaped, so neither may hold
    // characters that XML reserves.
    std::string block = "  <objs>\n";
    for (const SceneObject& object : scene_objects())
        if (object.findable())
            block += "    <" + object.name + ">" + object.title + "</" + object.name + ">\n";
    block += "  </objs>\n";
    // Empty text is also what read_file_bytes returns for a file it cannot open, so a first run
    // starts the file here.
    if (old_texts.empty())
        return std::string(k_xml_declaration) + "<menu>\n" + block + "</menu>\n";
    // The tags are matched exactly as the block above writes them, indentation and line feed
    // included. That lets a second run find its own block and replace it, leaving the same text
    // instead of a second copy.
    const std::size_t begin = old_texts.find("  <objs>\n");
    const std::string end_tag = "  </objs>\n";
    // Searching from the opening tag passes over an earlier closing one. If there was no opening
    // tag, the search starts at npos and finds nothing, so the test below fails as it should.
    const std::size_t end = old_texts.find(end_tag, begin);
    if (begin != std::string::npos && end != std::string::npos)
        return old_texts.substr(0, begin) + block + old_texts.substr(end + end_tag.size());
    // The last closing tag is taken, which puts the block at the end of the root. Without such a
    // tag the text goes back unchanged and no titles are added.
    const std::size_t root_end = old_texts.rfind("</menu>");
    if (root_end == std::string::npos)
        return old_texts;
    return old_texts.substr(0, root_end) + block + old_texts.substr(root_end);
}

} // namespace

// Binary mode keeps line ends as they are on disk, which the exact matching in texts_ needs. An
// unopened stream yields no characters, so a missing file and an empty one look alike to the
// caller.
std::string read_file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool write_file_bytes(const fs::path& path, const std::string& bytes, std::ostream& errors) {
    // A failure to make the folders is not reported here, because opening the file then fails and
    // is reported below.
    std::error_code ignored;
    fs::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Closing flushes what is still buffered, so the test after it also catches a write that fails
    // only at that point, such as on a full disk.
    out.close();
    if (!out) {
        errors << "cannot write " << path.string() << "\n";
        return false;
    }
    return true;
}

std::vector<std::string> demo_level_files() {
    std::vector<std::string> files;
    for (const SceneObject& object : scene_objects())
        files.push_back(k_pictures + object.name + ".png");
    for (const SceneObject& object : scene_objects())
        if (shadow_box(object))
            files.push_back(k_pictures + "shadows/" + object.name + ".png");
    // These entries already hold the path from the data folder, so no folder is put before them.
    for (const InterfacePicture& picture : interface_pictures())
        files.push_back(picture.file);
    for (const InterfacePicture& picture : comic_pictures())
        files.push_back(picture.file);
    for (const char* name : {"Static.xml", "Animated.xml", "Compound.xml"})
        files.push_back(k_objects + name);
    for (const char* suffix : {".xml", "_objs.xml", "_shadows.xml", ".places", ".dat"})
        files.push_back(level_file_(suffix));
    files.push_back(k_levels + "campaign.xml");
    for (const DemoSound& sound : demo_sounds())
        files.push_back(k_sounds + sound.name + ".wav");
    files.push_back(k_texts);
    // The returned list is a temporary that lives until the loop ends, so its strings can be moved
    // out instead of copied.
    for (std::string& file : dark_level_files())
        files.push_back(std::move(file));
    return files;
}

// With &= the right side always runs, unlike with &&, so one failed file does not keep the rest
// from being written and the result still turns false.
bool write_demo_level(const fs::path& data_folder, std::ostream& errors) {
    bool ok = true;
    for (const SceneObject& object : scene_objects())
        ok &= tool_plates::write_png(data_folder / (k_pictures + object.name + ".png"),
                                     object_picture(object));
    for (const SceneObject& object : scene_objects())
        if (shadow_box(object))
            ok &= tool_plates::write_png(data_folder /
                                             (k_pictures + "shadows/" + object.name + ".png"),
                                         shadow_picture(object));
    for (const InterfacePicture& picture : interface_pictures())
        ok &= tool_plates::write_png(data_folder / picture.file, picture.draw());
    for (const InterfacePicture& picture : comic_pictures())
        ok &= tool_plates::write_png(data_folder / picture.file, picture.draw());
    ok &= write_file_bytes(data_folder / (k_objects + "Static.xml"), static_objects_(), errors);
    ok &= write_file_bytes(data_folder / (k_objects + "Animated.xml"), empty_root_(), errors);
    ok &= write_file_bytes(data_folder / (k_objects + "Compound.xml"), empty_root_(), errors);
    ok &= write_file_bytes(data_folder / level_file_(".xml"), level_description_(), errors);
    ok &= write_file_bytes(data_folder / level_file_("_objs.xml"), empty_root_(), errors);
    ok &= write_file_bytes(data_folder / level_file_("_shadows.xml"), shadows_(), errors);
    // Kept in a variable because the same path is written first and then handed to write_marking
    // as its source.
    const fs::path places = data_folder / level_file_(".places");
    // The marking is made only from a list that was just written; otherwise an older list left in
    // the folder could be used. write_marking returns 0 for success, hence the comparison.
    if (write_file_bytes(places, places_(), errors))
        ok &= write_marking(places.string(), (data_folder / level_file_(".dat")).string(),
                            errors) == 0;
    else
        ok = false;
    ok &= write_file_bytes(data_folder / (k_levels + "campaign.xml"), campaign_(), errors);
    // Some sound names contain a folder, such as "TrophyScreen/trophy_by_cursor"; write_file_bytes
    // creates it on the way.
    for (const DemoSound& sound : demo_sounds())
        ok &= write_file_bytes(data_folder / (k_sounds + sound.name + ".wav"), sound.bytes, errors);
    const fs::path texts = data_folder / k_texts;
    // The old texts are read in full while the arguments are evaluated, before write_file_bytes
    // opens the same file and truncates it. Opening it for writing any earlier would lose the
    // other texts.
    ok &= write_file_bytes(texts, texts_(read_file_bytes(texts)), errors);
    // After demo01's files, which the dark variant builds on.
    ok &= write_dark_level(data_folder, errors);
    return ok;
}

} // namespace demo_level
