/*
 * Saves and restores a message in the binary stream and fills it from XML attributes. The stream
 * has no field names, so write and read must keep the same order and widths, while read_xml looks
 * attributes up by name and gives missing ones a default.
 */
#include "logic/game/reactions/GameMessage.h"

#include "lib/converters/vector_strings.h"
#include "lib/gui_services/value_texts.h"
#include "lumo/xml/XmlNodeReader.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/str_dup_stream.h"
#include "zorva/log/LogChannel.h"

#include <cstdint>

namespace zorva::game::logic {

bool GameMessage::operator==(const GameMessage& other) const {
    return obj_for_image_id == other.obj_for_image_id && image_file_path == other.image_file_path &&
           image_shift == other.image_shift && text_skin_path == other.text_skin_path;
}

void GameMessage::write(io::OStream& stream) const {
    stream << std::uint8_t{0};
    io::write_str_dup(stream, obj_for_image_id);
    stream.write_string(image_file_path);
    // The fixed 32-bit type keeps the record's layout independent of the size of int; read takes
    // the same two values back.
    stream << static_cast<std::int32_t>(image_shift.x) << static_cast<std::int32_t>(image_shift.y);
    stream.write_string(text_skin_path);
}

void GameMessage::read(io::IStream& stream) {
    std::uint8_t version = 0;
    // Read only to move past the byte; the layout below is the same whatever its value.
    stream >> version;
    io::read_str_dup(stream, obj_for_image_id);
    stream.read_string(image_file_path);
    std::int32_t x = 0;
    std::int32_t y = 0;
    stream >> x >> y;
    image_shift = {x, y};
    stream.read_string(text_skin_path);
}

void GameMessage::read_xml(const lumo::xml::Node& node) {
    obj_for_image_id = BasicStrDup(lumo::xml::attribute_string_or(node, "obj_for_image_id", ""));
    image_file_path = lumo::xml::attribute_string_or(node, "image_file_path", "");
    // The default is made by the point formatter, so a missing attribute goes through the same
    // parsing as a written one and stands for a shift of (0, 0).
    const lib::Vector2I shift = lib::vector2i_from_string(
        lumo::xml::attribute_string_or(node, "image_shift",
                                       gui::point2i_to_string(math::Point2<int>(0, 0))),
        true);
    image_shift = {shift.x, shift.y};
    text_skin_path = lumo::xml::attribute_string_or(node, "text_skin_path", "");
    // One picture source is enough. The check comes last because it needs both fields filled.
    ZORVA_EXPECT(!obj_for_image_id.empty() || !image_file_path.empty());
}

void GameMessage::write_xml(lumo::xml::Node& /*node*/) const {
    ZORVA_EXPECT(false);
}

} // namespace zorva::game::logic
