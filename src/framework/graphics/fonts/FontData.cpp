/*
 * Builds and owns the data behind an image font, filled either from a descriptor file or from one
 * glyph strip with a metrics file. Both ways lead to the same form: a list of layers, a map from
 * names to them, pages of 256 characters in each layer and a byte map for codes below 256. Once a
 * load has succeeded, both loaders refuse another. The use count starts at zero, so a user calls
 * add_ref() first and release() once when done, after which the object may be gone.
 */
#include "framework/graphics/fonts/FontData.h"

#include "framework/app/LumoAppBase.h"
#include "framework/graphics/desc/DataElement.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/services/text/strings.h"
#include "platform/fs/path_resolver.h"

#include <fstream>

namespace Lumo {

FontLayer::FontLayer(FontData* owner) : m_owner(owner) {}

// Pages are owned through raw pointers, so the copy gets its own; sharing them would make both
// destructors delete the same memory. Pages absent from the source stay null.
FontLayer::FontLayer(const FontLayer& other)
    : m_owner(other.m_owner), m_required_tags(other.m_required_tags),
      m_excluded_tags(other.m_excluded_tags), m_color_mult(other.m_color_mult),
      m_color_add(other.m_color_add), m_image(other.m_image), m_draw_mode(other.m_draw_mode),
      m_offset_x(other.m_offset_x), m_offset_y(other.m_offset_y), m_spacing(other.m_spacing),
      m_min_point_size(other.m_min_point_size), m_max_point_size(other.m_max_point_size),
      m_point_size(other.m_point_size), m_ascent(other.m_ascent),
      m_ascent_padding(other.m_ascent_padding), m_height(other.m_height),
      m_default_height(other.m_default_height), m_line_spacing_offset(other.m_line_spacing_offset),
      m_base_order(other.m_base_order) {
    for (std::size_t page = 0; page < m_char_data.size(); ++page) {
        if (!other.m_char_data[page])
            continue;
        m_char_data[page] = new CharData[256];
        for (int i = 0; i < 256; ++i)
            m_char_data[page][i] = other.m_char_data[page][i];
    }
}

FontLayer::~FontLayer() {
    for (CharData*& page : m_char_data) {
        delete[] page;
        page = nullptr;
    }
}

// The low 16 bits pick a page and an entry: 0x0142 gives page 1, entry 0x42. The pointer is taken
// by reference so that a new page lands in the table.
CharData& FontLayer::char_data(wchar_t ch) {
    const auto code = static_cast<std::uint32_t>(ch) & 0xFFFF;
    CharData*& page = m_char_data[code / 256];
    if (!page)
        page = new CharData[256];
    return page[code % 256];
}

FontData::FontData() {
    for (int i = 0; i < 256; ++i)
        m_char_map[i] = static_cast<std::uint8_t>(i);
}

FontData::~FontData() {
    // The map holds owning raw pointers, so clearing it alone would leak the values.
    for (auto& [name, value] : m_defines)
        delete value;
    m_defines.clear();
    m_image_map.clear();
    m_font_layer_map.clear();
    m_font_layer_list.clear();
}

void FontData::add_ref() {
    ++m_ref_count;
}

void FontData::release() {
    if (--m_ref_count == 0)
        delete this;
}

bool FontData::load(LumoAppBase* app, const std::string& path) {
    if (m_initialized)
        return false;
    m_app = app;
    m_current_command.clear();
    m_font_error_header = "Font Descriptor Error in " + path + "\r\n";
    // Image names are resolved against this file's directory while the commands run, so it must be
    // set before load_file().
    m_source_file = path;
    m_initialized = load_file(path);
    return true;
}

bool FontData::load_from_image(MemoryImage* image, const std::string& metrics_path) {
    if (m_initialized)
        return false;
    FontLayer& layer = m_font_layer_list.emplace_back(this);
    m_font_layer_map[L""] = &layer;
    layer.m_image = image;
    layer.m_default_height = image->get_height();
    layer.m_ascent = image->get_height();

    std::ifstream in(win::resolve_path(metrics_path), std::ios::binary);
    if (!in)
        return false;
    m_source_file = metrics_path;
    // Makes page 0 even when the metrics hold nothing, because the case pairing below reads it
    // without a test.
    layer.char_data(0);

    std::int32_t space_width = 0;
    std::int32_t ascent = 0;
    if (in >> space_width >> ascent) {
        // The space is bounded as the glyphs are: no wider than the strip.
        if (space_width < 0 || space_width > image->get_width())
            return error(L"Glyph Outside The Image");
        layer.char_data(L' ').m_width = space_width;
        layer.m_ascent = ascent;
        std::int64_t x = 0;
        char ch = 0;
        std::int32_t width = 0;
        // Reading a char skips white space, so a space cannot be listed here as a glyph; its width
        // is therefore read first, on its own.
        while (in >> ch && ch != 0 && in >> width) {
            // The glyphs lie side by side in the strip: one that leaves it names pixels that
            // are not there.
            if (width < 0 || x + width > image->get_width())
                return error(L"Glyph Outside The Image");
            CharData& data = layer.char_data(static_cast<unsigned char>(ch));
            data.m_image_rect = Rect(static_cast<std::int32_t>(x), 0, width, image->get_height());
            data.m_width = width;
            // Widths 5 and 7 put their glyphs at x 0 and 5, and the next one starts at 12.
            x += width;
        }
    }

    CharData* page = layer.m_char_data[0];
    for (int upper = 'A'; upper <= 'Z'; ++upper) {
        const int lower = upper + 32;
        // Lets a strip with one case serve both: with a width for a and none for A, code 65 maps
        // to 97. Letters that have both widths keep their own glyphs.
        if (page[upper].m_width == 0 && page[lower].m_width != 0)
            m_char_map[upper] = static_cast<std::uint8_t>(lower);
        else if (page[lower].m_width == 0 && page[upper].m_width != 0)
            m_char_map[lower] = static_cast<std::uint8_t>(upper);
    }
    m_initialized = true;
    return true;
}

// The result is false in every case, so a command can end with return error(...). Without an app
// the text goes to the base class alone.
bool FontData::error(const std::wstring& text) {
    DescParserW::error(text);
    if (!m_app)
        return false;
    std::string message = m_font_error_header + wstring_to_string(text).substr(0, 255);
    if (!m_current_command.empty()) {
        message += " on Line " + std::to_string(m_current_line) + ":\r\n\r\n" +
                   wstring_to_string(m_current_command).substr(0, 255);
    }
    m_app->popup_fatal_error(message);
    return false;
}

// Leaves layer null unless it returns true. The name is upper-cased because the map is keyed that
// way.
bool FontData::data_to_layer(const DataElement* value, FontLayer*& layer) {
    layer = nullptr;
    if (value->m_is_list)
        return false;
    auto found = m_font_layer_map.find(
        wstring_to_upper(static_cast<const SingleDataElementW*>(value)->m_value));
    if (found == m_font_layer_map.end()) {
        error(L"Undefined Layer");
        return false;
    }
    layer = found->second;
    return true;
}

} // namespace Lumo
