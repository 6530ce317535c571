// A font of the installed system fonts, for the places that have no image font: the resource
// manager's "!sys:" fonts, the widgets' default fonts and the overlays. It measures through GDI
// and draws through an image font built at its first draw from one atlas of GDI glyphs.
#pragma once

#include "framework/graphics/drawing/Font.h"
#include "platform/gdi/gdi.h"

#include <string>

namespace Lumo {

class ImageFont;
class LumoAppBase;

class SysFont : public Font {
public:
    // The global application, the Russian character set and 96 dots per inch on every screen.
    SysFont(const std::string& face, int point_size, bool bold, bool italic, bool underline);
    // The screen's dots per inch.
    SysFont(LumoAppBase* app, const std::string& face, int point_size, int char_set, bool bold,
            bool italic, bool underline);
    // The same description and metrics; builds its own atlas.
    SysFont(const SysFont& other);
    ~SysFont() override;

    std::int32_t string_width(const std::wstring& text) override;
    void draw_string(Graphics* graphics, std::int32_t x, std::int32_t y, const std::wstring& text,
                     const Color& color, const Rect& clip) override;
    Font* duplicate() override;

    // The atlas: characters 31 to 255 in cells 0 to 224, then 0x400 to 0x4FF.
    static constexpr int k_atlas_columns = 514;
    static constexpr int k_cells_used = 481;

    win::HFONT m_font = nullptr;       // owned
    LumoAppBase* m_app = nullptr;      // its window's context measures
    ImageFont* m_glyph_font = nullptr; // owned; built at the first draw
    bool m_glyph_font_tried = false;   // the build ran, even when it could make no atlas

private:
    void create_(const std::string& face, int point_size, int char_set, bool bold, bool italic,
                 bool underline, bool screen_dpi);
    // Reads the height and ascent of the selected font.
    void read_metrics_();
    // Null when the atlas cannot be allocated.
    ImageFont* build_glyph_font_();
};

} // namespace Lumo
