/*
 * Gathers what the effect writers contribute and turns it into the demo level's files. Each writer
 * gets the same FxDemo: pictures and sounds go to disk as it runs, while objects, skin nodes and
 * texts pile up in members. finish() then wraps those in their enclosing nodes and writes them
 * out, so it has to come after the last writer. The marking is built last, from the places file
 * just written.
 */
#include "make_fx_demo/fx_demo.h"

#include "make_demo_level/marking_places.h"

#include <ostream>
#include <sstream>

namespace fx_demo {

namespace {

namespace fs = std::filesystem;

const std::string k_levels = "logic/levels/";
const char k_xml_declaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
constexpr int k_screen_width = 1024;
constexpr int k_screen_height = 768;

// With ".places" this gives "logic/levels/demo_fx.places", relative to the data folder.
std::string level_file_(const char* suffix) {
    return k_levels + k_fx_level_name + suffix;
}

// No objects to find: the level shows the effects and never completes by itself.
std::string level_description_() {
    std::ostringstream xml;
    xml << k_xml_declaration
        << "<!-- The effects' demo level: one object for each effect, nothing to find. -->\n"
           "<root>\n  <level prize=\"0\">\n"
        << "    <window0 position=\"0; 0\" dimensions=\"" << k_screen_width << "; "
        << k_screen_height << "\"/>\n"
        << "    <plane0 dimensions=\"" << k_screen_width << "; " << k_screen_height << "\"/>\n"
        << "    <play_params play_mode=\"by_title\" random_filling_percentage=\"0\" "
           "not_everpresent_objects_percentage=\"100\">\n"
           "      <necessary_objects num=\"0\"/>\n    </play_params>\n  </level>\n</root>\n";
    return xml.str();
}

std::string objects_(const std::vector<FxObject>& objects) {
    std::ostringstream xml;
    xml << k_xml_declaration << "<!-- The effects' demo objects. -->\n<root>\n";
    // Counts in step with the ids in places_(): the first object added is obj0 here and id 0
    // there, so both must walk the same vector in the same order.
    int n = 0;
    for (const FxObject& object : objects) {
        // Only the name is escaped. node_children goes in as it stands, so it must already be
        // well-formed XML with its own indentation and final newline.
        xml << "  <obj" << n << ">\n    <name value=\"" << lumo_tools::xml_escaped(object.name)
            << "\"/>\n"
            << object.node_children << "  </obj" << n << ">\n";
        ++n;
    }
    xml << "</root>\n";
    return xml.str();
}

// One line per object with space-separated fields. The name is written bare, so a space in it
// would add a column.
std::string places_(const std::vector<FxObject>& objects) {
    std::ostringstream text;
    text << "# The effects' demo places: id, object, x, y, plane, window, everpresent.\n";
    int id = 0;
    for (const FxObject& object : objects)
        text << id++ << " " << object.name << " " << number(object.x) << " " << number(object.y)
             << " 0 0 " << (object.everpresent ? 1 : 0) << "\n";
    return text.str();
}

} // namespace

FxDemo::FxDemo(fs::path data_folder, std::ostream& errors)
    : DemoFiles(std::move(data_folder), errors) {}

// Fragments are joined without separators; each caller brings its own indentation and line end.
void FxDemo::add_skin_nodes(const std::string& xml) {
    m_skin_nodes += xml;
}

void FxDemo::add_interface_texts(const std::string& xml) {
    m_interface_texts += xml;
}

void FxDemo::add_object_titles(const std::string& xml) {
    m_object_titles += xml;
}

void FxDemo::add_object(FxObject object) {
    m_objects.push_back(std::move(object));
}

void FxDemo::finish() {
    // The std::string makes the + signs join text; two plain character arrays cannot be added.
    write_file(k_fx_skin_file, std::string(k_xml_declaration) +
                                   "<!-- The effects' common-skin nodes, for menu/game. -->\n"
                                   "<menu>\n  <game>\n" +
                                   m_skin_nodes + "  </game>\n</menu>\n");
    write_file(k_fx_texts_file,
               std::string(k_xml_declaration) +
                   "<!-- The effects' language texts, for menu/game/interface and menu/objs. -->\n"
                   "<menu>\n  <game>\n    <interface>\n" +
                   m_interface_texts + "    </interface>\n  </game>\n  <objs>\n" + m_object_titles +
                   "  </objs>\n</menu>\n");
    write_file(level_file_(".xml"), level_description_());
    write_file(level_file_("_objs.xml"), objects_(m_objects));
    const std::string places = level_file_(".places");
    write_file(places, places_(m_objects));
    // The marking is made from the files above, so it is not attempted once a write has failed.
    if (!ok())
        return;
    const std::string marking = level_file_(".dat");
    // A return of 0 counts as success, and the outcome is recorded under the marking's relative
    // path.
    written(marking, demo_level::write_marking((data_folder() / places).string(),
                                               full_path(marking).string(), errors()) == 0);
}

FxDemoResult write_fx_demo(const fs::path& data_folder, std::ostream& errors) {
    FxDemo demo(data_folder, errors);
    for (const FxWriter& writer : fx_writers())
        writer.write(demo);
    demo.finish();
    // The file list is returned even when ok is false.
    return {demo.ok(), demo.files()};
}

// Yields three sibling elements without a common root, so the caller must put them inside a node
// of its own.
std::string fading_tooltip_nodes() {
    return xml_element("border", {{"left", "6"}, {"top", "6"}, {"right", "6"}, {"bottom", "6"}}) +
           xml_element("AppearanceByAlphaParams", {{"alpha_dst", "255"}, {"alpha_speed", "510"}}) +
           xml_element("DisappearanceByAlphaParams", {{"alpha_dst", "0"}, {"alpha_speed", "510"}});
}

} // namespace fx_demo
