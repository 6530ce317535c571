#include "gui/effects/FoulBlot.h"

#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "zorva/io/files/file_functions.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"

namespace zorva::game::gui {

std::string foul_blot_picture_stem(const std::string& game_path) {
    return game_path + "_foul_blot";
}

void FoulBlot::load_settings(core::Session&, GameDesktop& desktop, const std::string& skin_path) {
    m_desktop = &desktop;
    m_skin_path = skin_path;
}

void FoulBlot::update(float) {}

void FoulBlot::draw(Lumo::Graphics&) {}

void FoulBlot::restore_cursor() {
    m_saved_cursor.clear();
}

void FoulBlot::write(io::OStream& stream, const std::string& picture_name) const {
    const std::uint8_t version = 0;
    const std::int32_t count = m_count;
    stream << version << count << m_position[0] << m_position[1] << m_visible_pixels
           << m_initial_visible_pixels;
    stream.write_string(picture_name);
}

bool FoulBlot::write_picture(const std::string& path) const {
    return m_painted && ImageLib::write_png(path, *m_painted);
}

void FoulBlot::read(io::IStream& stream, const std::string& game_path) {
    std::uint8_t version = 0;
    std::int32_t count = 0;
    std::int32_t position[2] = {0, 0};
    std::int32_t visible = 0;
    std::int32_t initial = 0;
    stream >> version >> count >> position[0] >> position[1] >> visible >> initial;
    if (!stream.good())
        return;
    m_count = count;
    m_position[0] = position[0];
    m_position[1] = position[1];
    m_visible_pixels = visible;
    m_initial_visible_pixels = initial;
    m_painted.reset();
    std::string picture = foul_blot_picture_stem(game_path) + ".png";
    if (stream.bytes_left() > 0) {
        std::string name;
        stream.read_string(name);
        if (!stream.good())
            return;
        // A name reaching outside the game's folder is none the saves wrote.
        if (name.empty() || name.find_first_of("\\/") != std::string::npos || name == "..")
            return;
        const std::size_t cut = game_path.find_last_of("\\/");
        picture = (cut == std::string::npos ? std::string() : game_path.substr(0, cut + 1)) + name;
    }
    if (!game_path.empty() && file_exists(picture.c_str()))
        m_painted = ImageLib::read_png(picture);
}

} // namespace zorva::game::gui
