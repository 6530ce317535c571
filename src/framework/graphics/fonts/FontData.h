// Everything a font descriptor (or one image with a metrics file) says about an image font: its
// layers, the character map, the default point size and the images the layers share. It reads
// the descriptor itself and is shared, counted, by every image font made from it.
#pragma once

#include "framework/graphics/desc/DescParserW.h"
#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/geometry/Rect.h"
#include "framework/graphics/images/SharedImageHandle.h"

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

namespace Lumo {

class FontData;
class LumoAppBase;
class MemoryImage;

class CharData {
public:
    virtual ~CharData() = default;

    Rect m_image_rect; // where the glyph lies in the layer's image
    std::int32_t m_offset_x = 0;
    std::int32_t m_offset_y = 0;
    std::map<std::uint16_t, std::int8_t> m_kerning_offsets; // by the following character
    std::int32_t m_width = 0;                               // the advance at the layer's point size
    std::int32_t m_order = 0;                               // added to the layer's base order
};

class FontLayer {
public:
    explicit FontLayer(FontData* owner);
    FontLayer(const FontLayer& other);
    FontLayer& operator=(const FontLayer&) = delete;
    virtual ~FontLayer();

    // The page holding the character, created (zeroed) when missing.
    CharData& char_data(wchar_t ch);

    FontData* m_owner;
    std::vector<std::wstring> m_required_tags; // upper-cased
    std::vector<std::wstring> m_excluded_tags; // upper-cased
    std::array<CharData*, 256> m_char_data{};  // pages of 256 characters, owned; null: absent
    Color m_color_mult{255, 255, 255, 255};
    Color m_color_add{0, 0, 0, 0};
    SharedImageHandle m_image;     // the glyph image
    std::int32_t m_draw_mode = -1; // -1 the context's mode, 0 normal, 1 additive
    std::int32_t m_offset_x = 0;
    std::int32_t m_offset_y = 0;
    std::int32_t m_spacing = 0;
    std::int32_t m_min_point_size = -1;
    std::int32_t m_max_point_size = -1; // -1: no upper limit
    std::int32_t m_point_size = 0;      // the size the glyphs were made at; 0: never scaled
    std::int32_t m_ascent = 0;
    std::int32_t m_ascent_padding = 0;
    std::int32_t m_height = 0; // when not 0, the line height instead of the default height
    std::int32_t m_default_height = 0;
    std::int32_t m_line_spacing_offset = 0;
    std::int32_t m_base_order = 0;
};

class FontData : public DescParserW {
public:
    FontData();
    FontData(const FontData&) = delete;
    FontData& operator=(const FontData&) = delete;

    bool error(const std::wstring& text) override;
    bool handle_command(ListDataElement& command) override;
    ~FontData() override;

    void add_ref();
    // Deletes the data when the last user lets go.
    void release();
    // True unless already initialized, even when the file is missing: callers read
    // m_initialized.
    bool load(LumoAppBase* app, const std::string& path);
    bool load_from_image(MemoryImage* image, const std::string& metrics_path);
    bool data_to_layer(const DataElement* value, FontLayer*& layer);

    bool m_initialized = false;
    std::int32_t m_ref_count = 0; // image fonts using this data
    LumoAppBase* m_app = nullptr; // shows the errors and loads the images
    std::int32_t m_default_point_size = 0;
    std::array<std::uint8_t, 256> m_char_map{}; // replaces a code below 256 before any lookup
    std::map<std::string, SharedImageHandle> m_image_map; // loaded images by resolved path
    std::list<FontLayer> m_font_layer_list;               // in creation order
    std::map<std::wstring, FontLayer*> m_font_layer_map;  // by upper-cased name
    std::string m_source_file;                            // the descriptor or metrics file
    std::string m_font_error_header;                      // first line of every error message

private:
    bool set_image_(FontLayer& layer, const std::wstring& file_name);
    bool set_image_map_(FontLayer& layer, const std::vector<std::wstring>& chars,
                        const ListDataElement& rects, bool& type_error, bool& size_error);
};

} // namespace Lumo
