/*
 * Measures text through GDI but draws it through an image font. Creation makes one GDI font handle
 * and reads its height and ascent; measuring selects that handle into a window's device context
 * for the length of a call. The first draw renders a fixed set of characters into a bitmap, turns
 * their brightness into alpha and hands the pixels and metrics to an image font, which later draws
 * reuse.
 */
#include "framework/graphics/fonts/SysFont.h"

#include "framework/app/LumoAppBase.h"
#include "framework/graphics/fonts/FontData.h"
#include "framework/graphics/fonts/ImageFont.h"
#include "framework/graphics/images/MemoryImage.h"

#include <new>

namespace Lumo {

namespace {

// Without an application the window is null, and GetDC then gives the device context of the whole
// screen.
win::HWND window_of_(LumoAppBase* app) {
    return app ? app->m_hwnd.load() : nullptr;
}

// The character drawn into a cell.
wchar_t code_of_cell_(int cell) {
    // Cell 224 gives 255 and cell 225 gives 0x400. The drawing loop and the loop that records the
    // rectangles both use this mapping, so they cannot disagree.
    return static_cast<wchar_t>(cell < 225 ? 31 + cell : 0x400 + (cell - 225));
}

} // namespace

SysFont::SysFont(const std::string& face, int point_size, bool bold, bool italic, bool underline)
    : m_app(g_app) {
    create_(face, point_size, win::RUSSIAN_CHARSET, bold, italic, underline, false);
}

SysFont::SysFont(LumoAppBase* app, const std::string& face, int point_size, int char_set, bool bold,
                 bool italic, bool underline)
    : m_app(app) {
    create_(face, point_size, char_set, bold, italic, underline, true);
}

// The handle is recreated from its description, not shared, because each destructor deletes its
// own. If the description cannot be read in full, m_font stays null.
SysFont::SysFont(const SysFont& other) : Font(other), m_app(other.m_app) {
    win::LOGFONTA description;
    if (win::GetObjectA(other.m_font, sizeof description, &description) == sizeof description)
        m_font = win::CreateFontIndirectA(&description);
}

SysFont::~SysFont() {
    delete m_glyph_font;
    if (m_font)
        win::DeleteObject(m_font);
}

Font* SysFont::duplicate() {
    return new SysFont(*this);
}

void SysFont::create_(const std::string& face, int point_size, int char_set, bool bold, bool italic,
                      bool underline, bool screen_dpi) {
    win::HWND window = window_of_(m_app);
    win::HDC dc = win::GetDC(window);
    const int dpi = screen_dpi ? win::GetDeviceCaps(dc, win::LOGPIXELSY) : 96;
    // A negative height asks GDI for the character height without internal leading. For 12 points
    // at 96 dots per inch, 12 * 96 / 72 = 16, so -16 is passed.
    const int height = -win::MulDiv(point_size, dpi, 72);
    m_font = win::CreateFontA(height, 0, 0, 0, bold ? win::FW_BOLD : win::FW_NORMAL, italic,
                              underline, 0, static_cast<win::DWORD>(char_set), win::OUT_TT_PRECIS,
                              win::CLIP_DEFAULT_PRECIS, win::ANTIALIASED_QUALITY,
                              win::DEFAULT_PITCH | win::FF_DONTCARE, face.c_str());
    win::HGDIOBJ previous = win::SelectObject(dc, m_font);
    win::TEXTMETRICA metrics;
    win::GetTextMetricsA(dc, &metrics);
    win::SelectObject(dc, previous);
    win::ReleaseDC(window, dc);
    m_height = metrics.tmHeight;
    m_ascent = metrics.tmAscent;
}

std::int32_t SysFont::string_width(const std::wstring& text) {
    win::HWND window = window_of_(m_app);
    win::HDC dc = win::GetDC(window);
    win::HGDIOBJ previous = win::SelectObject(dc, m_font);
    win::RECT rect;
    if (!text.empty()) {
        // DrawTextExW takes a writable buffer, hence the copy. DT_CALCRECT measures without
        // drawing, and DT_NOPREFIX makes an ampersand count as an ordinary character.
        std::wstring copy = text;
        win::DrawTextExW(dc, copy.data(), static_cast<int>(copy.size()), &rect,
                         win::DT_NOPREFIX | win::DT_CALCRECT, nullptr);
    }
    win::SelectObject(dc, previous);
    win::ReleaseDC(window, dc);
    return rect.right;
}

void SysFont::draw_string(Graphics* graphics, std::int32_t x, std::int32_t y,
                          const std::wstring& text, const Color& color, const Rect& clip) {
    if (!m_glyph_font_tried) {
        // Set before the build, so a failed build is not repeated at every draw; the text is then
        // left undrawn.
        m_glyph_font_tried = true;
        m_glyph_font = build_glyph_font_();
    }
    if (m_glyph_font)
        m_glyph_font->draw_string(graphics, x, y, text, color, clip);
}

ImageFont* SysFont::build_glyph_font_() {
    // The cell leaves a margin around each glyph for strokes that reach outside its advance. With
    // W 12 wide and a font height of 20, a cell is 24 by 40 and text starts at (6, 10) inside it.
    const int cell = 2 * char_width(L'W');
    const int offset_x = cell / 4;
    const int offset_y = m_height / 2;
    // The product is taken in 64 bits so it can be checked against INT32_MAX before it is
    // narrowed.
    const std::int64_t width = static_cast<std::int64_t>(cell) * k_atlas_columns;
    const std::int64_t height = 2 * static_cast<std::int64_t>(m_height);
    if (cell <= 0 || height <= 0 || width > INT32_MAX)
        return nullptr;

    win::BITMAPINFO info;
    info.bmiHeader.biSize = sizeof(win::BITMAPINFOHEADER);
    info.bmiHeader.biWidth = static_cast<win::LONG>(width);
    // A negative height stores the rows top-down, which lets the copy below use the same index for
    // source and target.
    info.bmiHeader.biHeight = -static_cast<win::LONG>(height);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = win::BI_RGB;
    win::HDC dc = win::CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    win::HBITMAP bitmap = win::CreateDIBSection(dc, &info, win::DIB_RGB_COLORS, &bits, nullptr, 0);
    // A large point size asks for a huge atlas: without the bitmap there is nothing to draw.
    if (!bitmap || !bits) {
        if (bitmap)
            win::DeleteObject(bitmap);
        win::DeleteDC(dc);
        return nullptr;
    }
    win::HGDIOBJ old_bitmap = win::SelectObject(dc, bitmap);
    win::HGDIOBJ old_font = win::SelectObject(dc, m_font);
    win::HGDIOBJ old_brush = win::SelectObject(dc, win::GetStockObject(win::BLACK_BRUSH));
    win::Rectangle(dc, 0, 0, static_cast<int>(width), static_cast<int>(height));
    win::SetBkMode(dc, win::TRANSPARENT);
    win::SetTextColor(dc, 0xFFFFFF);
    for (int i = 0; i < k_cells_used; ++i) {
        const wchar_t code = code_of_cell_(i);
        win::TextOutW(dc, offset_x + i * cell, offset_y, &code, 1);
    }
    // GDI may batch drawing calls, so they must be flushed before the bitmap's memory is read
    // directly.
    win::GdiFlush();
    win::SelectObject(dc, old_brush);
    win::SelectObject(dc, old_font);
    win::SelectObject(dc, old_bitmap);

    auto* image = m_app ? new MemoryImage(m_app) : new MemoryImage();
    image->Create(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
    std::uint32_t* pixels = nullptr;
    try {
        pixels = image->GetBits();
    } catch (const std::bad_alloc&) {
        pixels = nullptr;
    }
    if (!pixels) {
        delete image;
        win::DeleteObject(bitmap);
        win::DeleteDC(dc);
        return nullptr;
    }
    const auto* source = static_cast<const std::uint32_t*>(bits);
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // The glyphs are white on black, so the lowest byte is the coverage. It becomes the alpha of a
    // white pixel: 0x00808080 turns into 0x80FFFFFF, and black into a fully transparent
    // 0x00FFFFFF.
    for (std::size_t i = 0; i < count; ++i)
        pixels[i] = (source[i] << 24) | 0x00FFFFFF;
    image->bits_changed();
    win::DeleteObject(bitmap);
    win::DeleteDC(dc);

    auto* font = new ImageFont(image);
    FontLayer& layer = font->m_font_data->m_font_layer_list.front();
    layer.m_image.m_owns_unshared = true;
    layer.m_ascent = m_ascent;
    layer.m_height = m_height;
    for (int i = 0; i < k_cells_used; ++i) {
        const wchar_t code = code_of_cell_(i);
        CharData& data = layer.char_data(code);
        data.m_image_rect = Rect(i * cell, 0, cell, static_cast<std::int32_t>(height));
        // The negative offsets cancel the margin inside the cell, so the glyph lands at the text
        // position while its rectangle still covers the whole cell.
        data.m_offset_x = -offset_x;
        data.m_offset_y = -offset_y;
        data.m_width = char_width(code);
    }
    // The table of the codes 0 to 255 exists even where no glyph is drawn (0 to 30).
    layer.char_data(0);
    font->prepare();
    font->m_active_layers_valid = true;
    return font;
}

} // namespace Lumo
