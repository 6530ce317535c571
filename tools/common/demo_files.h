// What the demo-data tools share: a writer of files below a data folder that makes the folders,
// says which file it could not write and keeps the list of what it wrote, and the small pieces
// their pictures, sounds and XML are made of. Everything comes out the same on every run.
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

namespace lumo_tools {

inline constexpr int k_demo_sound_rate = 22050;
inline constexpr double k_pi = 3.14159265358979323846;

class DemoFiles {
public:
    DemoFiles(std::filesystem::path data_folder, std::ostream& errors);

    // Each writes below the data folder at once, making the folders; on failure says which file
    // on errors, and ok() turns false.
    void write_file(const std::string& path, const std::string& bytes);
    void write_picture(const std::string& path, const ImageLib::Image& image);
    // 16-bit mono samples at k_demo_sound_rate.
    void write_sound(const std::string& path, const std::vector<std::int16_t>& samples);

    // For a file written through another writer (frame data and the like): its full path, the
    // folders made; then written() with whether that worked.
    std::filesystem::path full_path(const std::string& path) const;
    void written(const std::string& path, bool ok);

    bool ok() const { return m_ok; }
    // Relative to the data folder, in the order written.
    const std::vector<std::string>& files() const { return m_files; }
    const std::filesystem::path& data_folder() const { return m_data_folder; }
    std::ostream& errors() const { return *m_errors; }

private:
    std::filesystem::path m_data_folder;
    std::ostream* m_errors;
    std::vector<std::string> m_files;
    bool m_ok = true;
};

// One pixel of a picture; points outside it are passed over.
void put_pixel(ImageLib::Image& image, int x, int y, std::uint32_t pixel);
// The pixels from (left, top) up to, not including, (right, bottom); the part outside the
// picture is passed over.
void fill_box(ImageLib::Image& image, int left, int top, int right, int bottom,
              std::uint32_t pixel);
// An empty picture of that size (every pixel 0) that a writer paints.
std::unique_ptr<ImageLib::Image> blank_picture(int width, int height);
// A short tone gliding from one pitch to another, fading out: 16-bit mono at k_demo_sound_rate.
std::vector<std::int16_t> gliding_tone(double from_hz, double to_hz, double seconds);
inline std::uint32_t argb(int a, int r, int g, int b) {
    return static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(r) << 16 |
           static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
}

// "<name a="1" b="x"/>", or the children between the tags; the values escaped.
using XmlAttributes = std::vector<std::pair<std::string, std::string>>;
std::string xml_element(const std::string& name, const XmlAttributes& attributes,
                        const std::string& children = "");
std::string xml_escaped(const std::string& text);
// Floats as the game's readers take them, shortest form ("0.25", "4").
std::string number(double value);
// "a;b", the form of the game's intervals and points.
std::string pair_text(double a, double b);

} // namespace lumo_tools
