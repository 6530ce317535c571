/*
 * Writes generated files below a data folder and makes the pictures, tones and XML text that go
 * into them. Each write resolves its path through full_path, which also makes the folders, and
 * ends in written, which either lists the file or reports it and marks the whole run as failed.
 * The free functions below keep no state and can be used without a DemoFiles.
 */
#include "common/demo_files.h"

#include "common/wav_file.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <ostream>
#include <system_error>

namespace lumo_tools {

namespace fs = std::filesystem;

DemoFiles::DemoFiles(fs::path data_folder, std::ostream& errors)
    : m_data_folder(std::move(data_folder)), m_errors(&errors) {}

void DemoFiles::write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(full_path(path), std::ios::binary | std::ios::trunc);
    out << bytes;
    // Closing flushes what is still buffered, so a write that fails late, as on a full disk, shows
    // in the state tested next. A failed open shows there too.
    out.close();
    written(path, static_cast<bool>(out));
}

void DemoFiles::write_picture(const std::string& path, const ImageLib::Image& image) {
    written(path, ImageLib::write_png(full_path(path).string(), image));
}

void DemoFiles::write_sound(const std::string& path, const std::vector<std::int16_t>& samples) {
    write_file(path, wav_bytes(samples, k_demo_sound_rate));
}

fs::path DemoFiles::full_path(const std::string& path) const {
    // The path must be relative: joining an absolute one would drop the data folder.
    const fs::path full = m_data_folder / path;
    // A folder that cannot be made is not reported here. Opening the file in it then fails, and
    // that is reported through written().
    std::error_code ignored;
    fs::create_directories(full.parent_path(), ignored);
    return full;
}

void DemoFiles::written(const std::string& path, bool ok) {
    if (!ok) {
        *m_errors << "cannot write " << (m_data_folder / path).string() << "\n";
        // Never set back to true, so one failure marks the run even if later files succeed. The
        // failed path stays out of the list.
        m_ok = false;
        return;
    }
    m_files.push_back(path);
}

void put_pixel(ImageLib::Image& image, int x, int y, std::uint32_t pixel) {
    if (x >= 0 && y >= 0 && x < image.m_width && y < image.m_height)
        image.m_bits[static_cast<std::size_t>(y) * image.m_width + x] = pixel;
}

void fill_box(ImageLib::Image& image, int left, int top, int right, int bottom,
              std::uint32_t pixel) {
    // The bounds are clipped before the loops, so a box wholly outside the picture runs no steps
    // at all.
    for (int y = std::max(top, 0); y < std::min(bottom, image.m_height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, image.m_width); ++x)
            image.m_bits[static_cast<std::size_t>(y) * image.m_width + x] = pixel;
}

std::unique_ptr<ImageLib::Image> blank_picture(int width, int height) {
    return ImageLib::Image::create(width, height);
}

std::vector<std::int16_t> gliding_tone(double from_hz, double to_hz, double seconds) {
    const auto count = static_cast<std::size_t>(seconds * k_demo_sound_rate);
    std::vector<std::int16_t> samples(count);
    double phase = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(count);
        // The phase is summed step by step because the pitch changes with every sample; this keeps
        // the wave free of jumps. From 440 to 880 Hz the pitch halfway is 660, and the amplitude
        // there is 4500. The peak of 9000 fits 16 bits.
        phase += 2.0 * k_pi * (from_hz + (to_hz - from_hz) * t) / k_demo_sound_rate;
        samples[i] = static_cast<std::int16_t>(9000.0 * (1.0 - t) * std::sin(phase));
    }
    return samples;
}

std::string xml_escaped(const std::string& text) {
    std::string out;
    // Each character is looked at once, so the ampersands of the inserted entities are not escaped
    // again. Apostrophes can stay, since xml_element puts values in double quotes.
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

std::string xml_element(const std::string& name, const XmlAttributes& attributes,
                        const std::string& children) {
    std::string xml = "<" + name;
    for (const auto& [key, value] : attributes)
        xml += " " + key + "=\"" + xml_escaped(value) + "\"";
    if (children.empty())
        return xml + "/>";
    // The children go in as they are, because they are XML already. Plain text passed as children
    // must go through xml_escaped first.
    return xml + ">" + children + "</" + name + ">";
}

std::string number(double value) {
    char text[32];
    // to_chars ignores the locale, so the decimal sign is always a point, and it writes no
    // terminator, hence the string built from its end pointer. The shortest form of a double fits
    // well within 32 characters.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string pair_text(double a, double b) {
    return number(a) + ";" + number(b);
}

} // namespace lumo_tools
