#include "gui/effects/FoulBlot.h"

#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "zorva/errors/raise.h"
#include "zorva/io/IStream.h"
#include "zorva/io/OStream.h"
#include "zorva/io/file_functions.h"

namespace zorva::game::gui {

std::string foul_blot_picture_path(const std::string& game_path) {
    return game_path + "_foul_blot.png";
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

void FoulBlot::write(io::OStream& stream, const std::string& game_path) const {
    const std::uint8_t version = 0;
    const std::int32_t count = m_count;
    stream << version << count << m_position[0] << m_position[1] << m_visible_pixels
           << m_initial_visible_pixels;
    if (game_path.empty())
        return;
    const std::string picture = foul_blot_picture_path(game_path);
    delete_file(picture.c_str());
    if (m_painted && !ImageLib::write_png(picture, *m_painted))
        raise_runtime_error(ZORVA_HERE, "The blots' picture was not written: " + picture);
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
    if (game_path.empty())
        return;
    const std::string picture = foul_blot_picture_path(game_path);
    if (file_exists(picture.c_str()))
        m_painted = ImageLib::read_png(picture);
}

} // namespace zorva::game::gui
