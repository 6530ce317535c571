/*
 * Gathers the XML nodes that the recipes add into five strings, writes each as a file, and lays
 * four of those files into a data folder's own skins, properties and manifest.
 * write_mini_game_demo runs the recipes on one shared MiniGameDemo and calls finish after the last
 * of them. lay_in_mini_game_nodes works from the files on disk alone, so finish must have written
 * them there first. The two halves meet in the text layout: the lay-in finds its places by plain
 * string search, not with an XML parser, and relies on the lines exactly as finish writes them.
 */
#include "make_mini_game_demo/mini_game_demo.h"

#include <fstream>
#include <iterator>
#include <ostream>

namespace mini_game_demo {

namespace {

namespace fs = std::filesystem;

const char k_xml_declaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
// Written by finish and searched for in both the node file and resources.xml, so its spelling and
// spacing must match that manifest exactly.
const char k_manifest_group[] = "<Resources id=\"Init\">";

bool read_text_(const fs::path& path, std::string& text, std::string& errors) {
    // Binary, here and in write_text_, so that line ends pass through unchanged and a laid-in file
    // differs only by the inserted nodes.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors += "cannot read " + path.string() + "\n";
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// What lies between the end of the line that opens and the line that closes a node file.
bool inner_(const fs::path& file, const std::string& open, const std::string& close,
            std::string& inner, std::string& errors) {
    std::string text;
    if (!read_text_(file, text, errors))
        return false;
    // The opening tag counts only when a newline follows it at once. An empty menu is still valid:
    // its tag takes 6 characters, the newline makes 7, the closing tag starts at 7, and inner
    // becomes an empty string.
    const std::size_t begin = text.find(open + "\n");
    const std::size_t end = text.rfind(close);
    if (begin == std::string::npos || end == std::string::npos || end < begin + open.size() + 1) {
        errors += file.string() + " has no " + open + " … " + close + "\n";
        return false;
    }
    inner = text.substr(begin + open.size() + 1, end - begin - open.size() - 1);
    return true;
}

// The target's text with the nodes in: before the line of the last `at` when `last`, else after
// the line of the first.
bool inserted_(const fs::path& target, const std::string& at, bool last, const std::string& nodes,
               std::string& text, std::string& errors) {
    if (!read_text_(target, text, errors))
        return false;
    std::size_t place = last ? text.rfind(at) : text.find(at);
    if (place == std::string::npos) {
        errors += target.string() + " has no " + at + " to take the mini-games' nodes\n";
        return false;
    }
    // Both ways give the start of a line, so the nodes keep their own indentation and the tag's
    // line stays whole.
    place = last ? text.rfind('\n', place) + 1 : text.find('\n', place) + 1;
    text.insert(place, nodes);
    return true;
}

bool write_text_(const fs::path& target, const std::string& text, std::string& errors) {
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out << text;
    // Closed before the test, because buffered text may reach the disk only now and a failure then
    // would otherwise go unseen.
    out.close();
    if (!out)
        errors += "cannot write " + target.string() + "\n";
    return static_cast<bool>(out);
}

} // namespace

MiniGameDemo::MiniGameDemo(fs::path data_folder, std::ostream& errors)
    : DemoFiles(std::move(data_folder), errors) {}

// Appended as it comes, with no separator, as in the other four: the caller brings the indentation
// and the final newline.
void MiniGameDemo::add_skin_nodes(const std::string& xml) {
    m_skin_nodes += xml;
}

void MiniGameDemo::add_common_skin_nodes(const std::string& xml) {
    m_common_skin_nodes += xml;
}

void MiniGameDemo::add_property_nodes(const std::string& xml) {
    m_property_nodes += xml;
}

void MiniGameDemo::add_resources(const std::string& xml) {
    m_resources += xml;
}

void MiniGameDemo::add_descriptions(const std::string& xml) {
    m_descriptions += xml;
}

// Call it once, after the last recipe; nodes added later reach no file. Each opening tag must stay
// alone at the end of its line, where inner_ looks for it.
void MiniGameDemo::finish() {
    write_file(k_skin_file,
               std::string(k_xml_declaration) +
                   "<!-- The mini-games' language-skin nodes, for menu. -->\n<menu>\n" +
                   m_skin_nodes + "</menu>\n");
    write_file(k_common_skin_file,
               std::string(k_xml_declaration) +
                   "<!-- The mini-games' common-skin nodes, for menu. -->\n<menu>\n" +
                   m_common_skin_nodes + "</menu>\n");
    write_file(k_properties_file,
               std::string(k_xml_declaration) +
                   "<!-- The mini-games' language properties, for menu. -->\n<menu>\n" +
                   m_property_nodes + "</menu>\n");
    write_file(k_resources_file, std::string(k_xml_declaration) +
                                     "<!-- The mini-games' resources, for the Init group. -->\n"
                                     "<ResourceManifest>\n  " +
                                     k_manifest_group + "\n" + m_resources +
                                     "  </Resources>\n</ResourceManifest>\n");
    // Complete as it stands: the lay-in doesn't touch this file.
    write_file(k_descriptions_file,
               std::string(k_xml_declaration) +
                   "<!-- The mini-games' settings, each under its name. -->\n<mini_games>\n" +
                   m_descriptions + "</mini_games>\n");
}

MiniGameDemoResult write_mini_game_demo(const fs::path& data_folder, std::ostream& errors) {
    MiniGameDemo demo(data_folder, errors);
    for (const MiniGameRecipe& recipe : mini_game_recipes())
        recipe.write(demo);
    demo.finish();
    return {demo.ok(), demo.files()};
}

bool lay_in_mini_game_nodes(const fs::path& data, std::string& errors) {
    std::string skin, common_skin, properties, resources;
    if (!inner_(data / k_skin_file, "<menu>", "</menu>", skin, errors) ||
        !inner_(data / k_common_skin_file, "<menu>", "</menu>", common_skin, errors) ||
        !inner_(data / k_properties_file, "<menu>", "</menu>", properties, errors) ||
        !inner_(data / k_resources_file, std::string("  ") + k_manifest_group, "  </Resources>",
                resources, errors))
        return false;
    // Every target read and found fit before the first is written: a refusal changes nothing.
    std::string skin_text, common_skin_text, properties_text, resources_text;
    // The edited texts stay in memory until all four are ready. Each run inserts the nodes again,
    // so start from a copy that doesn't hold them yet.
    if (!inserted_(data / "skin_en.xml", "</menu>", true, skin, skin_text, errors) ||
        !inserted_(data / "common_skin.xml", "</menu>", true, common_skin, common_skin_text,
                   errors) ||
        !inserted_(data / "properties_en.xml", "<menu>", false, properties, properties_text,
                   errors) ||
        !inserted_(data / "resources.xml", k_manifest_group, false, resources, resources_text,
                   errors))
        return false;
    return write_text_(data / "skin_en.xml", skin_text, errors) &&
           write_text_(data / "common_skin.xml", common_skin_text, errors) &&
           write_text_(data / "properties_en.xml", properties_text, errors) &&
           write_text_(data / "resources.xml", resources_text, errors);
}

} // namespace mini_game_demo
