#include "make_fx_demo/fx_demo.h"

#include "common/wav_file.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "make_demo_level/marking_places.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>

namespace fx_demo {

namespace {

namespace fs = std::filesystem;

const std::string k_levels = "logic/levels/";
const char k_xml_declaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
constexpr int k_screen_width = 1024;
constexpr int k_screen_height = 768;

std::string level_file_(const char* suffix) {
    return k_levels + k_fx_level_name + suffix;
}

std::string escaped_(const std::string& text) {
    std::string out;
    for (const char c : text)
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    return out;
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
    int n = 0;
    for (const FxObject& object : objects) {
        xml << "  <obj" << n << ">\n    <name value=\"" << escaped_(object.name) << "\"/>\n"
            << object.node_children << "  </obj" << n << ">\n";
        ++n;
    }
    xml << "</root>\n";
    return xml.str();
}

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
    : m_data_folder(std::move(data_folder)), m_errors(&errors) {}

void FxDemo::write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(full_path(path), std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    written(path, static_cast<bool>(out));
}

void FxDemo::write_picture(const std::string& path, const ImageLib::Image& image) {
    written(path, ImageLib::write_png(full_path(path).string(), image));
}

fs::path FxDemo::full_path(const std::string& path) const {
    const fs::path full = m_data_folder / path;
    std::error_code ignored;
    fs::create_directories(full.parent_path(), ignored);
    return full;
}

void FxDemo::written(const std::string& path, bool ok) {
    if (!ok) {
        *m_errors << "cannot write " << (m_data_folder / path).string() << "\n";
        m_ok = false;
        return;
    }
    m_files.push_back(path);
}

void FxDemo::write_sound(const std::string& path, const std::vector<std::int16_t>& samples) {
    write_file(path, lumo_tools::wav_bytes(samples, k_sound_rate));
}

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
    if (!m_ok)
        return;
    const std::string marking = level_file_(".dat");
    if (demo_level::write_marking((m_data_folder / places).string(),
                                  (m_data_folder / marking).string(), *m_errors) != 0) {
        m_ok = false;
        return;
    }
    m_files.push_back(marking);
}

std::unique_ptr<ImageLib::Image> blank_picture(int width, int height) {
    return ImageLib::Image::create(width, height);
}

std::string xml_element(const std::string& name, const XmlAttributes& attributes,
                        const std::string& children) {
    std::string xml = "<" + name;
    for (const auto& [key, value] : attributes)
        xml += " " + key + "=\"" + escaped_(value) + "\"";
    if (children.empty())
        return xml + "/>";
    return xml + ">" + children + "</" + name + ">";
}

std::string number(double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string pair_text(double a, double b) {
    return number(a) + ";" + number(b);
}

FxDemoResult write_fx_demo(const fs::path& data_folder, std::ostream& errors) {
    FxDemo demo(data_folder, errors);
    for (const FxWriter& writer : fx_writers())
        writer.write(demo);
    demo.finish();
    return {demo.ok(), demo.files()};
}

std::vector<std::int16_t> gliding_tone(double from_hz, double to_hz, double seconds) {
    const auto count = static_cast<std::size_t>(seconds * k_sound_rate);
    std::vector<std::int16_t> samples(count);
    double phase = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(count);
        phase += 2.0 * k_pi * (from_hz + (to_hz - from_hz) * t) / k_sound_rate;
        samples[i] = static_cast<std::int16_t>(9000.0 * (1.0 - t) * std::sin(phase));
    }
    return samples;
}

std::string fading_tooltip_nodes() {
    return xml_element("border", {{"left", "6"}, {"top", "6"}, {"right", "6"}, {"bottom", "6"}}) +
           xml_element("AppearanceByAlphaParams", {{"alpha_dst", "255"}, {"alpha_speed", "510"}}) +
           xml_element("DisappearanceByAlphaParams", {{"alpha_dst", "0"}, {"alpha_speed", "510"}});
}

void put_pixel(ImageLib::Image& image, int x, int y, std::uint32_t pixel) {
    if (x >= 0 && y >= 0 && x < image.m_width && y < image.m_height)
        image.m_bits[static_cast<std::size_t>(y) * image.m_width + x] = pixel;
}

} // namespace fx_demo
