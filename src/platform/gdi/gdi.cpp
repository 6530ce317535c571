/*
 * Draws text and filled rectangles in software into 32-bit bitmaps, with FreeType supplying the
 * glyphs. Handles are the addresses of objects and contexts, and each is looked up in a table of
 * live ones before use. A context points at the font, brush and bitmap selected into it without
 * owning them; drawing clips to the bitmap and to the context's own copy of a region. Public calls
 * that touch handles or FreeType take g_lock, and the helpers below that do so expect it to be
 * held already. Since the lock is not recursive, a public call must not be made while holding it.
 */
#include "platform/gdi/gdi.h"

#include "platform/core/ascii.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>

namespace win {

namespace {

const char k_font_folder[] = "/usr/share/fonts/truetype/dejavu/";
// A bitmap larger than this is refused, as a machine without the memory would.
constexpr std::int64_t k_max_bitmap_bytes = 256ll << 20;

// Common base of what a handle can stand for. Handles carry the address of this base, and its
// virtual destructor lets dynamic_cast tell the kinds apart.
class GdiObject {
public:
    virtual ~GdiObject() = default;
    bool m_stock = false; // never deleted
};

// Owns its FreeType face. Since FT_Done_Face needs g_lock like other FreeType calls, a font must
// be destroyed with the lock held.
class FontObject : public GdiObject {
public:
    ~FontObject() override {
        if (m_face)
            FT_Done_Face(m_face);
    }

    LOGFONTA m_description;
    FT_Face m_face = nullptr; // null when the face file is missing
    bool m_synthetic_italic = false;
    int m_ascent = 0; // pixels, from the face at its size
    int m_descent = 0;
};

// Rows follow each other without padding, so pixel (x, y) is at y * m_width + x.
class BitmapObject : public GdiObject {
public:
    ~BitmapObject() override {
        if (!m_borrowed)
            delete[] m_pixels;
    }

    int m_width = 0;
    int m_height = 0;
    std::uint32_t* m_pixels = nullptr; // top-down rows, 0x00RRGGBB
    bool m_borrowed = false;           // the pixels are another's (a surface's)
};

class RegionObject : public GdiObject {
public:
    RECT m_rect;
};

class BrushObject : public GdiObject {
public:
    COLORREF m_color = 0; // 0x00BBGGRR
};

// The font and brush are set from the start and never null. The bitmap is null for a window's
// context, and a memory context starts with the stock one. DeleteObject refuses objects these
// pointers name, which keeps them from dangling.
struct DeviceContext {
    HWND m_window = nullptr;
    bool m_memory = false;
    FontObject* m_font = nullptr;
    BitmapObject* m_bitmap = nullptr;
    BrushObject* m_brush = nullptr;
    COLORREF m_text_color = 0;
    int m_bk_mode = OPAQUE;
    bool m_clipped = false; // drawing stays inside m_clip
    RECT m_clip;
};

// One lock over the handle tables and FreeType, whose library is not thread-safe.
std::mutex g_lock;
// The live handles. An address is compared with these before it is dereferenced, so a null or
// deleted handle is simply not found.
std::set<GdiObject*> g_objects;
std::set<DeviceContext*> g_contexts;
int g_logical_pixels_y = 96;

// Made on first use and kept for the life of the process. A failed start gives null and is not
// tried again; fonts then have no face.
FT_Library library_() {
    static FT_Library library = [] {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made) != 0)
            made = nullptr;
        return made;
    }();
    return library;
}

// Face names compare without regard to ASCII case.
bool same_face_(const char* a, const char* b) {
    return ascii_upper(std::string(a)) == ascii_upper(std::string(b));
}

// Courier New is the one monospaced face the system asks for; every other face (Tahoma, Arial,
// faces not installed) reads as DejaVu Sans. Italics are slanted by FreeType, so the same faces
// serve whether or not the oblique files are installed.
std::string face_file_(const LOGFONTA& description) {
    std::string file =
        same_face_(description.lfFaceName, "Courier New") ? "DejaVuSansMono" : "DejaVuSans";
    // Weights from 600 up take the bold file: "courier new" at 700 gives DejaVuSansMono-Bold.ttf.
    if (description.lfWeight >= 600)
        file += "-Bold";
    return k_font_folder + file + ".ttf";
}

// Always yields a font, even when the face cannot be opened; its ascent and descent then stay 0,
// and text in it measures and draws as nothing. Height, weight, italic and face name decide the
// face and its size, while the whole description is kept for GetObjectA.
FontObject* make_font_(const LOGFONTA& description) {
    auto font = std::make_unique<FontObject>();
    font->m_description = description;
    // The name may fill its whole array without a terminator, and the string functions below need
    // one.
    font->m_description.lfFaceName[LF_FACESIZE - 1] = 0;
    FT_Library library = library_();
    if (library &&
        FT_New_Face(library, face_file_(font->m_description).c_str(), 0, &font->m_face) != 0)
        font->m_face = nullptr;
    if (FT_Face face = font->m_face) {
        FT_Select_Charmap(face, FT_ENCODING_UNICODE);
        LONG height = description.lfHeight;
        int em = 16;
        // A negative height gives the em in pixels directly; zero keeps the default of 16.
        if (height < 0) {
            em = -height;
        } else if (height > 0) {
            // A cell height: the em is the part of it that the face's ascender and descender
            // leave.
            double cell = static_cast<double>(face->ascender) - face->descender;
            // With 1000 units per em, an ascender of 900 and a descender of -300, the cell is 1200
            // units, so a height of 24 gives an em of 24 * 1000 / 1200 = 20 pixels.
            em = std::max(1, static_cast<int>(std::lround(height * face->units_per_EM / cell)));
        }
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em));
        // FreeType measures in 64ths of a pixel. Adding 63 before the shift rounds up, so no part
        // of a pixel row is lost: 1000 becomes 1063 >> 6 = 16. The descender is negative below the
        // baseline, hence the sign change.
        font->m_ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
        font->m_descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
        font->m_synthetic_italic = description.lfItalic != 0;
    }
    FontObject* made = font.release();
    g_objects.insert(made);
    return made;
}

// The font each new context starts with. Being stock it is never deleted, so it can be shared by
// all contexts.
FontObject* stock_font_() {
    static FontObject* font = [] {
        LOGFONTA description;
        description.lfHeight = -16;
        description.lfWeight = FW_NORMAL;
        std::strcpy(description.lfFaceName, "System");
        FontObject* made = make_font_(description);
        made->m_stock = true;
        return made;
    }();
    return font;
}

// A single black pixel that a memory context holds until a real bitmap is selected, so drawing
// into one always has a target.
BitmapObject* stock_bitmap_() {
    static BitmapObject* bitmap = [] {
        auto* made = new BitmapObject;
        made->m_stock = true;
        made->m_width = 1;
        made->m_height = 1;
        made->m_pixels = new std::uint32_t[1]{0};
        g_objects.insert(made);
        return made;
    }();
    return bitmap;
}

// Each brush is made at its first request, and later requests get the same handle. An index
// outside 0 to 5 gives null.
BrushObject* stock_brush_(int index) {
    static BrushObject* brushes[6] = {};
    if (index < 0 || index > 5)
        return nullptr;
    if (!brushes[index]) {
        // White, light grey, grey, dark grey, black, and the hollow brush drawn as black.
        static const COLORREF k_colors[6] = {0xFFFFFF, 0xC0C0C0, 0x808080,
                                             0x404040, 0x000000, 0x000000};
        auto* made = new BrushObject;
        made->m_stock = true;
        made->m_color = k_colors[index];
        g_objects.insert(made);
        brushes[index] = made;
    }
    return brushes[index];
}

// The cast only yields an address to compare; nothing is read through it unless the table knows
// it.
GdiObject* object_(HGDIOBJ handle) {
    auto* object = static_cast<GdiObject*>(handle);
    return g_objects.count(object) ? object : nullptr;
}

// The same check for contexts, which have a table of their own.
DeviceContext* context_(HDC dc) {
    auto* context = reinterpret_cast<DeviceContext*>(dc);
    return g_contexts.count(context) ? context : nullptr;
}

// Starts with the stock font, the white brush and, for memory contexts only, the stock bitmap.
HDC make_context_(HWND window, bool memory) {
    auto* context = new DeviceContext;
    context->m_window = window;
    context->m_memory = memory;
    context->m_font = stock_font_();
    context->m_brush = stock_brush_(0);
    if (memory)
        context->m_bitmap = stock_bitmap_();
    g_contexts.insert(context);
    return reinterpret_cast<HDC>(context);
}

// The selected objects live on; they belong to whoever created them.
BOOL delete_context_(HDC dc) {
    DeviceContext* context = context_(dc);
    if (!context)
        return FALSE;
    g_contexts.erase(context);
    delete context;
    return TRUE;
}

// Loads the glyph of one character; false when the font has no face.
bool load_glyph_(FontObject& font, std::uint32_t code, bool render) {
    FT_Face face = font.m_face;
    if (!face)
        return false;
    // Embedded bitmaps are skipped, since only an outline can be slanted.
    if (FT_Load_Char(face, code, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
        return false;
    // Must come before rendering, which turns the outline into a bitmap.
    if (font.m_synthetic_italic && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
        FT_GlyphSlot_Oblique(face->glyph);
    if (render && FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return false;
    return true;
}

int advance_(FontObject& font, std::uint32_t code) {
    if (!load_glyph_(font, code, false))
        return 0;
    // Rounds 64ths to the nearest pixel, as TextOutW does for its pen: 500 becomes 532 >> 6 = 8.
    return static_cast<int>((font.m_face->glyph->advance.x + 32) >> 6);
}

// Blends the colour over the pixel by the coverage (0 to 255).
void blend_(std::uint32_t& pixel, COLORREF color, unsigned coverage) {
    // The two formats order their bytes oppositely: a COLORREF has red lowest, a pixel has blue
    // lowest. Both arrays here run red, green, blue.
    const unsigned source[3] = {color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF};
    unsigned channels[3] = {(pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF};
    for (int i = 0; i < 3; ++i)
        channels[i] = (channels[i] * (255 - coverage) + source[i] * coverage + 127) / 255;
    pixel = (channels[0] << 16) | (channels[1] << 8) | channels[2];
}

// Where a context may draw: its bitmap, within its clip.
RECT drawable_(const DeviceContext& context) {
    RECT area{0, 0, context.m_bitmap->m_width, context.m_bitmap->m_height};
    if (context.m_clipped) {
        area.left = std::max(area.left, context.m_clip.left);
        area.top = std::max(area.top, context.m_clip.top);
        area.right = std::min(area.right, context.m_clip.right);
        area.bottom = std::min(area.bottom, context.m_clip.bottom);
    }
    return area;
}

// The rectangle is cut to the area first, so the loops need no test per pixel. Right and bottom
// are not painted.
void fill_(BitmapObject& bitmap, const RECT& area, int left, int top, int right, int bottom,
           COLORREF color) {
    left = std::max<int>(left, area.left);
    top = std::max<int>(top, area.top);
    right = std::min<int>(right, area.right);
    bottom = std::min<int>(bottom, area.bottom);
    // Swaps red and blue: the COLORREF 0x0000FF, pure red, becomes the pixel 0xFF0000.
    const std::uint32_t pixel = ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            bitmap.m_pixels[static_cast<std::size_t>(y) * bitmap.m_width + x] = pixel;
}

// Expects one coverage byte per pixel, as FT_RENDER_MODE_NORMAL produces. Left and top place the
// glyph's corner in the bitmap and may be negative; pixels outside the area are skipped.
void draw_glyph_(BitmapObject& bitmap, const RECT& area, const FT_Bitmap& glyph, int left, int top,
                 COLORREF color) {
    for (unsigned row = 0; row < glyph.rows; ++row) {
        const int y = top + static_cast<int>(row);
        if (y < area.top || y >= area.bottom)
            continue;
        // The pitch is the distance in bytes between rows and may differ from the width. It is
        // signed, so the row is widened to a signed type before multiplying.
        const unsigned char* coverage =
            glyph.buffer + static_cast<std::ptrdiff_t>(row) * glyph.pitch;
        for (unsigned column = 0; column < glyph.width; ++column) {
            const int x = left + static_cast<int>(column);
            if (x < area.left || x >= area.right || coverage[column] == 0)
                continue;
            blend_(bitmap.m_pixels[static_cast<std::size_t>(y) * bitmap.m_width + x], color,
                   coverage[column]);
        }
    }
}

// A negative count means the text runs to its terminator. A null text has length 0 whatever the
// count.
int length_of_(LPCWSTR text, int count) {
    if (!text)
        return 0;
    if (count >= 0)
        return count;
    int length = 0;
    while (text[length])
        ++length;
    return length;
}

} // namespace

int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0)
        return -1;
    // The product is taken in 64 bits, since two ints can overflow 32.
    const std::int64_t product = static_cast<std::int64_t>(number) * numerator;
    // Rounded half away from zero, as Windows does.
    const std::int64_t half = std::abs(static_cast<std::int64_t>(denominator)) / 2;
    const bool negative = (product < 0) != (denominator < 0);
    // Signs are dropped for the division and restored after it: -5 * 1 / 2 gives (5 + 1) / 2 = 3,
    // hence -3.
    const std::int64_t magnitude =
        (std::abs(product) + half) / std::abs(static_cast<std::int64_t>(denominator));
    const std::int64_t result = negative ? -magnitude : magnitude;
    // A result that does not fit an int is answered with -1, like a zero denominator.
    if (result > INT32_MAX || result < INT32_MIN)
        return -1;
    return static_cast<int>(result);
}

// The context has no bitmap and serves for measuring text. Each call makes a new one, which stays
// in the table until ReleaseDC or DeleteDC.
HDC GetDC(HWND window) {
    std::lock_guard<std::mutex> guard(g_lock);
    return make_context_(window, false);
}

int ReleaseDC(HWND, HDC dc) {
    std::lock_guard<std::mutex> guard(g_lock);
    return delete_context_(dc);
}

// The given context is ignored, as all bitmaps here share one pixel format.
HDC CreateCompatibleDC(HDC) {
    std::lock_guard<std::mutex> guard(g_lock);
    return make_context_(nullptr, true);
}

BOOL DeleteDC(HDC dc) {
    std::lock_guard<std::mutex> guard(g_lock);
    return delete_context_(dc);
}

// Only the vertical resolution is known; the context is not checked, and other indexes give 0.
int GetDeviceCaps(HDC, int index) {
    std::lock_guard<std::mutex> guard(g_lock);
    return index == LOGPIXELSY ? g_logical_pixels_y : 0;
}

void set_logical_pixels_y(int dpi) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_logical_pixels_y = dpi;
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strike_out, DWORD char_set, DWORD out_precision,
                  DWORD clip_precision, DWORD quality, DWORD pitch_and_family, LPCSTR face) {
    LOGFONTA description;
    description.lfHeight = height;
    description.lfWidth = width;
    description.lfEscapement = escapement;
    description.lfOrientation = orientation;
    description.lfWeight = weight;
    description.lfItalic = static_cast<BYTE>(italic);
    description.lfUnderline = static_cast<BYTE>(underline);
    description.lfStrikeOut = static_cast<BYTE>(strike_out);
    description.lfCharSet = static_cast<BYTE>(char_set);
    description.lfOutPrecision = static_cast<BYTE>(out_precision);
    description.lfClipPrecision = static_cast<BYTE>(clip_precision);
    description.lfQuality = static_cast<BYTE>(quality);
    description.lfPitchAndFamily = static_cast<BYTE>(pitch_and_family);
    // At most LF_FACESIZE - 1 characters are copied; make_font_ makes sure of the terminator.
    if (face)
        std::strncpy(description.lfFaceName, face, LF_FACESIZE - 1);
    // g_lock is taken inside this call, so it must not be held here.
    return CreateFontIndirectA(&description);
}

HFONT CreateFontIndirectA(const LOGFONTA* description) {
    if (!description)
        return nullptr;
    std::lock_guard<std::mutex> guard(g_lock);
    return reinterpret_cast<HFONT>(static_cast<GdiObject*>(make_font_(*description)));
}

// Describes fonts only; other objects give 0. A null buffer asks for the size needed, and a short
// buffer gets the first bytes of the description.
int GetObjectA(HGDIOBJ handle, int size, void* out) {
    std::lock_guard<std::mutex> guard(g_lock);
    auto* font = dynamic_cast<FontObject*>(object_(handle));
    if (!font)
        return 0;
    if (!out)
        return static_cast<int>(sizeof(LOGFONTA));
    const int bytes = std::min(size, static_cast<int>(sizeof(LOGFONTA)));
    if (bytes <= 0)
        return 0;
    std::memcpy(out, &font->m_description, static_cast<std::size_t>(bytes));
    return bytes;
}

// The object's kind decides which slot it takes. The previous occupant is returned so the caller
// can put it back, which it must do before deleting its own object. Null is returned for a region,
// which goes through SelectClipRgn instead.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ handle) {
    std::lock_guard<std::mutex> guard(g_lock);
    DeviceContext* context = context_(dc);
    GdiObject* object = object_(handle);
    if (!context || !object)
        return nullptr;
    GdiObject* previous = nullptr;
    if (auto* font = dynamic_cast<FontObject*>(object)) {
        previous = context->m_font;
        context->m_font = font;
    } else if (auto* bitmap = dynamic_cast<BitmapObject*>(object)) {
        // Only memory contexts take bitmaps; a window's context keeps none.
        if (!context->m_memory)
            return nullptr;
        previous = context->m_bitmap;
        context->m_bitmap = bitmap;
    } else if (auto* brush = dynamic_cast<BrushObject*>(object)) {
        previous = context->m_brush;
        context->m_brush = brush;
    }
    return previous;
}

BOOL DeleteObject(HGDIOBJ handle) {
    std::lock_guard<std::mutex> guard(g_lock);
    GdiObject* object = object_(handle);
    if (!object)
        return FALSE;
    // Stock objects are shared by all contexts, so the call succeeds but leaves them alone.
    if (object->m_stock)
        return TRUE;
    // An object still selected somewhere stays (Windows refuses to delete it).
    for (DeviceContext* context : g_contexts)
        if (context->m_font == object || context->m_bitmap == object || context->m_brush == object)
            return FALSE;
    // Taken out of the table before its memory is freed, so the table holds only live addresses.
    g_objects.erase(object);
    delete object;
    return TRUE;
}

// Offers the stock brushes only.
HGDIOBJ GetStockObject(int index) {
    std::lock_guard<std::mutex> guard(g_lock);
    return stock_brush_(index);
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics) {
    std::lock_guard<std::mutex> guard(g_lock);
    DeviceContext* context = context_(dc);
    if (!context || !metrics)
        return FALSE;
    // The font is never null, but its face may be; the fields that need a face then keep their
    // initial values.
    FontObject& font = *context->m_font;
    *metrics = TEXTMETRICA();
    metrics->tmAscent = font.m_ascent;
    metrics->tmDescent = font.m_descent;
    metrics->tmHeight = font.m_ascent + font.m_descent;
    if (font.m_face) {
        // What the line height has beyond the em: ascent 15 and descent 4 at 16 pixels per em
        // leave 19 - 16 = 3.
        metrics->tmInternalLeading =
            std::max(0, metrics->tmHeight - static_cast<LONG>(font.m_face->size->metrics.y_ppem));
        metrics->tmAveCharWidth = advance_(font, 'x');
        metrics->tmMaxCharWidth =
            static_cast<LONG>((font.m_face->size->metrics.max_advance + 63) >> 6);
    }
    metrics->tmWeight = font.m_description.lfWeight;
    metrics->tmItalic = font.m_description.lfItalic;
    metrics->tmUnderlined = font.m_description.lfUnderline;
    metrics->tmStruckOut = font.m_description.lfStrikeOut;
    metrics->tmCharSet = font.m_description.lfCharSet;
    metrics->tmFirstChar = 0x1E;
    metrics->tmLastChar = 0xFF;
    metrics->tmDefaultChar = 0x1F;
    metrics->tmBreakChar = 0x20;
    metrics->tmDigitizedAspectX = g_logical_pixels_y;
    metrics->tmDigitizedAspectY = g_logical_pixels_y;
    return TRUE;
}

// Measures the text as a single line and, unless DT_CALCRECT is set, draws it from the rectangle's
// top left corner. Either way the answer is the line height.
int DrawTextExW(HDC dc, LPWSTR text, int count, RECT* rect, UINT format, DRAWTEXTPARAMS*) {
    if (!rect)
        return 0;
    const int length = length_of_(text, count);
    int width = 0;
    int height = 0;
    {
        // The lock ends with this block, because TextOutW takes it again and would otherwise wait
        // for itself for ever.
        std::lock_guard<std::mutex> guard(g_lock);
        DeviceContext* context = context_(dc);
        if (!context)
            return 0;
        FontObject& font = *context->m_font;
        for (int i = 0; i < length; ++i)
            width += advance_(font, static_cast<std::uint32_t>(text[i]) & 0xFFFF);
        height = font.m_ascent + font.m_descent;
    }
    // Measuring only: the right and bottom edges are moved to fit and nothing is drawn.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + width;
        rect->bottom = rect->top + height;
        return height;
    }
    TextOutW(dc, rect->left, rect->top, text, length);
    return height;
}

// The bitmap owns the pixels given out through bits, so that pointer is good until DeleteObject.
// On failure bits holds null.
HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE, DWORD) {
    if (bits)
        *bits = nullptr;
    if (!info)
        return nullptr;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    const std::int64_t width = header.biWidth;
    // Rows run top-down only when biHeight is negative, so -480 becomes 480 here, while a
    // positive, bottom-up height turns negative and is refused below.
    const std::int64_t height = -static_cast<std::int64_t>(header.biHeight);
    if (header.biBitCount != 32 || header.biCompression != BI_RGB || width <= 0 || height <= 0 ||
        width * height * 4 > k_max_bitmap_bytes)
        return nullptr;
    auto bitmap = std::make_unique<BitmapObject>();
    bitmap->m_width = static_cast<int>(width);
    bitmap->m_height = static_cast<int>(height);
    // The trailing parentheses zero the pixels, so the bitmap starts black; nothrow turns a lack
    // of memory into a null answer.
    bitmap->m_pixels = new (std::nothrow) std::uint32_t[static_cast<std::size_t>(width * height)]();
    if (!bitmap->m_pixels)
        return nullptr;
    if (bits)
        *bits = bitmap->m_pixels;
    std::lock_guard<std::mutex> guard(g_lock);
    BitmapObject* made = bitmap.release();
    g_objects.insert(made);
    return reinterpret_cast<HBITMAP>(static_cast<GdiObject*>(made));
}

// Fills with the selected brush, and no outline is drawn. Right and bottom are exclusive, so 0 to
// 10 paints ten columns.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    std::lock_guard<std::mutex> guard(g_lock);
    DeviceContext* context = context_(dc);
    if (!context || !context->m_bitmap)
        return FALSE;
    fill_(*context->m_bitmap, drawable_(*context), left, top, right, bottom,
          context->m_brush->m_color);
    return TRUE;
}

// Answers the mode it replaces, or 0 for an unknown context. TextOutW compares the mode with
// OPAQUE.
int SetBkMode(HDC dc, int mode) {
    std::lock_guard<std::mutex> guard(g_lock);
    DeviceContext* context = context_(dc);
    if (!context)
        return 0;
    int previous = context->m_bk_mode;
    context->m_bk_mode = mode;
    return previous;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
    std::lock_guard<std::mutex> guard(g_lock);
    DeviceContext* context = context_(dc);
    if (!context)
        return 0xFFFFFFFF;
    COLORREF previous = context->m_text_color;
    context->m_text_color = color;
    return previous;
}

// The point is the top left of the text cell, not the baseline. The pen starts at x and moves by
// each glyph's rounded advance; a glyph that cannot be loaded is skipped without moving it.
BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count) {
    std::lock_guard<std::mutex> guard(g_lock);
    DeviceContext* context = context_(dc);
    if (!context)
        return FALSE;
    // A window's context has no pixels of ours; only memory contexts are drawn into.
    if (!context->m_bitmap)
        return TRUE;
    FontObject& font = *context->m_font;
    BitmapObject& bitmap = *context->m_bitmap;
    const RECT area = drawable_(*context);
    const int length = length_of_(text, count);
    // FreeType places glyphs from the baseline. With y 10 and ascent 15 it is 25, and a glyph
    // whose bitmap_top is 12 starts at row 13.
    const int baseline = y + font.m_ascent;
    int pen = x;
    for (int i = 0; i < length; ++i) {
        if (!load_glyph_(font, static_cast<std::uint32_t>(text[i]) & 0xFFFF, true))
            continue;
        FT_GlyphSlot slot = font.m_face->glyph;
        // In opaque mode the glyph's cell is painted white before the glyph goes over it.
        if (context->m_bk_mode == OPAQUE)
            fill_(bitmap, area, pen, y, pen + static_cast<int>((slot->advance.x + 32) >> 6),
                  y + font.m_ascent + font.m_descent, 0xFFFFFF);
        draw_glyph_(bitmap, area, slot->bitmap, pen + slot->bitmap_left,
                    baseline - slot->bitmap_top, context->m_text_color);
        pen += static_cast<int>((slot->advance.x + 32) >> 6);
    }
    if (font.m_description.lfUnderline && font.m_face) {
        FT_Face face = font.m_face;
        // Converts font units to pixels: at 16 pixels per em and 2048 units, one pixel is 128
        // units.
        const double scale = face->size->metrics.y_ppem / static_cast<double>(face->units_per_EM);
        // The position is negative below the baseline while rows grow downwards, hence the sign:
        // -256 units at that scale become 2 rows down.
        const int position = static_cast<int>(std::lround(-face->underline_position * scale));
        const int thickness =
            std::max(1, static_cast<int>(std::lround(face->underline_thickness * scale)));
        for (int row = 0; row < thickness; ++row) {
            const int line = baseline + position + row;
            if (line < area.top || line >= area.bottom)
                continue;
            for (int column = std::max<int>(x, area.left); column < std::min<int>(pen, area.right);
                 ++column)
                blend_(bitmap.m_pixels[static_cast<std::size_t>(line) * bitmap.m_width + column],
                       context->m_text_color, 255);
        }
    }
    return TRUE;
}

// Drawing goes straight into the pixels, so there is never anything waiting.
BOOL GdiFlush() {
    return TRUE;
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    auto* region = new RegionObject;
    // Windows orders the corners.
    region->m_rect = RECT{std::min(left, right), std::min(top, bottom), std::max(left, right),
                          std::max(top, bottom)};
    std::lock_guard<std::mutex> guard(g_lock);
    g_objects.insert(region);
    return reinterpret_cast<HRGN>(static_cast<GdiObject*>(region));
}

// A null region lifts the clip. An empty one still clips, so nothing is drawn, and is answered
// with NULLREGION.
int SelectClipRgn(HDC dc, HRGN handle) {
    std::lock_guard<std::mutex> guard(g_lock);
    DeviceContext* context = context_(dc);
    if (!context)
        return 0;
    if (!handle) {
        context->m_clipped = false;
        return SIMPLEREGION;
    }
    auto* region = dynamic_cast<RegionObject*>(object_(reinterpret_cast<GdiObject*>(handle)));
    if (!region)
        return 0;
    context->m_clipped = true;
    // Copied, so the region can be changed or deleted afterwards without touching the context.
    context->m_clip = region->m_rect;
    const RECT& r = region->m_rect;
    return r.left < r.right && r.top < r.bottom ? SIMPLEREGION : NULLREGION;
}

namespace gdi_detail {

// Lets text and rectangles be drawn straight into another's pixels. The caller keeps owning them;
// they must outlive the context and hold width * height values without row padding.
HDC create_pixel_dc(std::uint32_t* pixels, int width, int height) {
    std::lock_guard<std::mutex> guard(g_lock);
    auto* bitmap = new BitmapObject;
    bitmap->m_width = width;
    bitmap->m_height = height;
    bitmap->m_pixels = pixels;
    bitmap->m_borrowed = true;
    g_objects.insert(bitmap);
    HDC dc = make_context_(nullptr, true);
    context_(dc)->m_bitmap = bitmap;
    return dc;
}

// Frees the context and its wrapper bitmap but not the borrowed pixels. The wrapper is found as
// the selected bitmap, so it must be the one selected at this point.
void delete_pixel_dc(HDC dc) {
    std::lock_guard<std::mutex> guard(g_lock);
    DeviceContext* context = context_(dc);
    if (!context)
        return;
    // Read before the context that holds it is deleted.
    BitmapObject* bitmap = context->m_bitmap;
    delete_context_(dc);
    if (bitmap && bitmap->m_borrowed) {
        g_objects.erase(bitmap);
        delete bitmap;
    }
}

} // namespace gdi_detail

} // namespace win
