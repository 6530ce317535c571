// The font that draws text from glyph images described by a font data (a descriptor, or one
// image with a metrics file). The resource manager, the application layer and the system font
// make them; the drawing context draws text through them.
#pragma once

#include "framework/graphics/drawing/Font.h"
#include "framework/graphics/geometry/Rect.h"

#include <array>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace Lumo {

class CharData;
class FontData;
class FontLayer;
class LumoAppBase;
class MemoryImage;

// One layer of the font data prepared for the font's point size, scale and tags.
class ActiveFontLayer {
public:
    ActiveFontLayer() = default;
    // An owned image is copied, so each copy owns its own.
    ActiveFontLayer(const ActiveFontLayer& other);
    ActiveFontLayer& operator=(const ActiveFontLayer&) = delete;
    virtual ~ActiveFontLayer();

    FontLayer* m_base_font_layer = nullptr;
    MemoryImage* m_image = nullptr;   // the base layer's image, or a scaled copy
    bool m_owns_image = false;        // the image is a scaled copy this layer deletes
    std::array<Rect*, 256> m_pages{}; // glyph rectangles in the image, 256 per present page
};

class ImageFont : public Font {
public:
    ImageFont(LumoAppBase* app, const std::string& descriptor_path);
    ImageFont(MemoryImage* image, const std::string& metrics_path);
    // One layer under the empty name with no characters; the system font fills it.
    explicit ImageFont(MemoryImage* image);
    // Shares the font data.
    ImageFont(const ImageFont& other);
    ~ImageFont() override;

    std::int32_t string_width(const std::wstring& text) override;
    std::int32_t char_width(wchar_t ch) override;
    std::int32_t char_width_kern(wchar_t ch, wchar_t previous) override;
    void draw_string(Graphics* graphics, std::int32_t x, std::int32_t y, const std::wstring& text,
                     const Color& color, const Rect& clip) override;
    Font* duplicate() override;
    virtual void prepare();
    // x is where the text begins, y the baseline. The rectangles follow the order in which the
    // glyphs were taken, not the order they were drawn in.
    virtual void draw_string_ex(Graphics* graphics, std::int32_t x, std::int32_t y,
                                const std::wstring& text, const Color& color, const Rect& clip,
                                std::vector<Rect>* rects, std::int32_t* width);
    virtual void draw_string_ex_narrow(Graphics* graphics, std::int32_t x, std::int32_t y,
                                       const std::string& text, const Color& color,
                                       const Rect& clip, std::vector<Rect>* rects,
                                       std::int32_t* width);
    virtual std::int32_t char_width_narrow(char ch);
    virtual std::int32_t char_width_kern_narrow(char ch, char previous);
    virtual std::int32_t string_width_narrow(const std::string& text);
    virtual void draw_string_narrow(Graphics* graphics, std::int32_t x, std::int32_t y,
                                    const std::string& text, const Color& color, const Rect& clip);
    // Metrics change only at the next preparation.
    virtual void set_point_size(std::int32_t point_size);
    virtual std::int32_t get_point_size();
    virtual void set_scale(double scale);
    virtual std::int32_t get_default_point_size();
    // Tags compare upper-cased; false when already present (add) or absent (remove).
    virtual bool add_tag(const std::string& tag);
    virtual bool remove_tag(const std::string& tag);
    virtual bool has_tag(const std::string& tag);
    // The text of the font data's defined value, or empty.
    virtual std::wstring get_define(const std::string& name);
    virtual void ensure_prepared();

    FontData* m_font_data;
    std::int32_t m_point_size = 0;
    std::vector<std::wstring> m_tags; // upper-cased
    bool m_active_layers_valid = false;
    std::list<ActiveFontLayer> m_active_layer_list; // in the font data's layer order
    double m_scale = 1.0;

private:
    // Codes are already mapped; with narrow, no-colour characters lose their colour instead of
    // taking white.
    void draw_codes_(Graphics* graphics, std::int32_t x, std::int32_t y,
                     const std::vector<std::uint32_t>& codes, const Color& color,
                     std::vector<Rect>* rects, std::int32_t* width, bool narrow);
    std::int32_t width_of_codes_(std::uint32_t code, std::uint32_t previous);
    std::uint32_t map_(std::uint32_t code) const;
    std::wstring no_color_chars_();
};

// Makes the lock and the draw-command pool all image fonts share (otherwise made at the first
// draw), so that the framework's start-up makes them in their place.
void make_image_font_drawing_state();

} // namespace Lumo
