/*
 * Fetches small values as text and converts them: vectors from the common skin and attributes from
 * XML elements, with the integer readers built on the text readers. The pair functions are two
 * halves of one stream layout and have to change together.
 */
#include "Core/objdata/small_readers.h"

#include "lib/converters/vector_strings.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/xml/XmlNodeReader.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/log/LogChannel.h"
#include "zorva/text/text_helpers.h"

namespace zorva::game::core {

namespace {

lumo::ConfigValueReadOnly<std::string> g_levels_dir("levels/@dir", "data/logic/levels");

std::string skin_pair_text_(const char* kind, const std::string& skin_path,
                            const std::string& attr_name) {
    // The empty default makes a missing attribute and one present but empty look the same, so both
    // give the report below.
    std::string text = lumo::skin_common().string_value(skin_path, attr_name, "");
    ZORVA_EXPECT_MSG(!text.empty(), std::string("Empty value for ") + kind +
                                        " in skin_common. skin_path = " + skin_path +
                                        " attr_name = " + attr_name);
    return text;
}

} // namespace

math::Vector2<int> skin_common_vector2i(const std::string& skin_path,
                                        const std::string& attr_name) {
    return lib::vector2i_from_string(skin_pair_text_("Vector2I", skin_path, attr_name), true);
}

math::Vector2<float> skin_common_vector2f(const std::string& skin_path,
                                          const std::string& attr_name) {
    return lib::vector2f_from_string(skin_pair_text_("Vector2F", skin_path, attr_name), true);
}

bool attribute_string(const lumo::xml::Node& node, const std::string& name, std::string& out) {
    const std::wstring* value = lumo::xml::find_attribute(node, name);
    // A null pointer means the attribute is absent. One that is present but empty still counts as
    // found, giving true and an empty text.
    if (!value)
        return false;
    out = to_narrow_string(*value);
    return true;
}

bool attribute_int(const lumo::xml::Node& node, const std::string& name, std::int32_t& out) {
    std::string text;
    if (!attribute_string(node, name, text))
        return false;
    // True says only that the attribute exists, not that it holds a number: "12px" gives 12, and
    // "abc" gives 0, both with true.
    out = lib::leading_int(text);
    return true;
}

void write_pair(io::OStream& stream, const NamedValue& pair) {
    stream << std::uint8_t(0);
    stream.write_string(pair.first);
    stream << pair.second;
}

void read_pair(io::IStream& stream, NamedValue& pair) {
    std::uint8_t version = 0;
    // The version byte has to be consumed to reach the text; its value does not alter how the rest
    // is read.
    stream >> version;
    stream.read_string(pair.first);
    stream >> pair.second;
}

std::string level_path(const std::string& name) {
    return g_levels_dir.value() + "/" + name;
}

} // namespace zorva::game::core
