// The effects' demo data, written below a data folder beside the demo level's: each effect's
// pictures, sounds and common-skin nodes, and the small level "demo_fx" (logic/levels) that holds
// the objects showing them. Every effect adds its part through one writer function (writers.cpp);
// the writers share an FxDemo, which writes each file at once and keeps the level's objects and
// the skin nodes for the end. Everything is drawn and written the same way on every run.
#pragma once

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
inline constexpr int k_sound_rate = 22050;
inline constexpr double k_pi = 3.14159265358979323846;

// An object of "demo_fx": its node in the level's objects file and its place.
struct FxObject {
    std::string name;          // the object's name, unique in the level
    std::string node_children; // the object node's children after its name (presentations …)
    float x = 0, y = 0;        // the place's point
    bool everpresent = true;   // kept whatever the task list takes
};

class FxDemo {
public:
    FxDemo(std::filesystem::path data_folder, std::ostream& errors);

    // Each writes below the data folder at once, making the folders; on failure says which file
    // on errors, and ok() turns false.
    void write_file(const std::string& path, const std::string& bytes);
    void write_picture(const std::string& path, const ImageLib::Image& image);
    // 16-bit mono samples at k_sound_rate.
    void write_sound(const std::string& path, const std::vector<std::int16_t>& samples);

    // For a file a writer writes through another writer (frame data and the like): its full
    // path, the folders made; then written() with whether that worked.
    std::filesystem::path full_path(const std::string& path) const;
    void written(const std::string& path, bool ok);

    // Children of the effects' "menu/game", in the order added.
    void add_skin_nodes(const std::string& xml);
    // Children of the effects' texts' "menu/game/interface" and "menu/objs", in the order added.
    void add_interface_texts(const std::string& xml);
    void add_object_titles(const std::string& xml);
    // In the order added: the places' ids and the objects file follow it.
    void add_object(FxObject object);

    // The level's files and the skin file, from what was added; then the marking.
    void finish();

    bool ok() const { return m_ok; }
    // Relative to the data folder, in the order written.
    const std::vector<std::string>& files() const { return m_files; }
    const std::filesystem::path& data_folder() const { return m_data_folder; }

private:
    std::filesystem::path m_data_folder;
    std::ostream* m_errors;
    std::vector<std::string> m_files;
    std::vector<FxObject> m_objects;
    std::string m_skin_nodes;
    std::string m_interface_texts;
    std::string m_object_titles;
    bool m_ok = true;
};

// One pixel of a picture; points outside it are passed over.
void put_pixel(ImageLib::Image& image, int x, int y, std::uint32_t pixel);
// An empty picture of that size (every pixel 0) that a writer paints.
std::unique_ptr<ImageLib::Image> blank_picture(int width, int height);
// A short tone gliding from one pitch to another, fading out: 16-bit mono at k_sound_rate.
std::vector<std::int16_t> gliding_tone(double from_hz, double to_hz, double seconds);
// The children of a tooltip's node that fades in and out fast, with a border of 6 all round.
std::string fading_tooltip_nodes();
inline std::uint32_t argb(int a, int r, int g, int b) {
    return static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(r) << 16 |
           static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
}

// "<name a="1" b="x"/>", or the children between the tags; the values escaped.
using XmlAttributes = std::vector<std::pair<std::string, std::string>>;
std::string xml_element(const std::string& name, const XmlAttributes& attributes,
                        const std::string& children = "");
// Floats as the game's readers take them, shortest form ("0.25", "4").
std::string number(double value);
// "a;b", the form of the game's intervals and points.
std::string pair_text(double a, double b);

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
