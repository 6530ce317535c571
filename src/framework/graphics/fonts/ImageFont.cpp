/*
 * Measures and draws text with a layered image font. prepare() picks the layers that fit the point
 * size and tags, scales their glyph images where needed and gathers the line metrics. Changes of
 * size, scale or tags only mark that result stale, and measuring and drawing renew it through
 * ensure_prepared(). Wide and narrow text are both turned into mapped character codes, after which
 * shared code walks the active layers for each one. Drawing first queues commands in order buckets
 * shared by all image fonts and then sends them to the Graphics, under one lock.
 */
#include "framework/graphics/fonts/ImageFont.h"

#include "framework/app/LumoAppBase.h"
#include "framework/graphics/desc/DataElement.h"
#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/fonts/FontData.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/services/text/strings.h"
#include "platform/sys/critical_section.h"

#include <algorithm>
#include <climits>

namespace Lumo {

namespace {

struct DrawCommand {
    MemoryImage* m_image = nullptr;
    std::int32_t m_dest_x = 0;
    std::int32_t m_dest_y = 0;
    Rect m_src_rect;
    std::int32_t m_mode = -1; // -1: the context's own mode
    Color m_color;
    DrawCommand* m_next = nullptr; // in the same order bucket
};

// All image fonts share one pool of draw commands and its order buckets; drawing holds the lock.
struct DrawingState {
    DrawingState() { win::InitializeCriticalSection(&m_lock); }
    ~DrawingState() { win::DeleteCriticalSection(&m_lock); }

    win::CRITICAL_SECTION m_lock;
    std::array<DrawCommand, 4096> m_pool;
    // Both ends of each bucket's chain are kept, so that a command is added at the end in one step
    // and the chain stays in the order of queueing.
    std::array<DrawCommand*, 256> m_first{};
    std::array<DrawCommand*, 256> m_last{};
};

// The side an image decoded from a file may have at most; a scaled glyph image may not pass it.
constexpr std::int64_t k_max_image_side = 16384;

// A sum of widths held at the int range.
std::int32_t held_width_(std::int64_t width) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(width, INT32_MIN, INT32_MAX));
}

// A metric scaled by g / e, clamped to what a 32-bit metric can hold.
std::int32_t scaled_metric_(std::int32_t value, double g, double e) {
    // The result is truncated toward zero: 7 at 10 / 12 gives 5.83 and becomes 5.
    const double scaled = value * g / e;
    // Written as a negation so that a value that is not a number enters this branch too; being
    // unequal to itself, it becomes 0. Converting it, or a double out of range, to an integer
    // would be undefined.
    if (!(scaled > INT32_MIN))
        return scaled != scaled ? 0 : INT32_MIN;
    return scaled < INT32_MAX ? static_cast<std::int32_t>(scaled) : INT32_MAX;
}

DrawingState& drawing_state_() {
    static DrawingState state;
    return state;
}

const CharData k_no_char{}; // stands in when neither the character's page nor page 0 exists
const Rect k_no_rect{};

// A code whose page is missing falls back to page 0 at the same place within the page: 0x0441
// without page 4 reads entry 0x41. The result refers into the page or to missing itself, so
// missing must outlive it.
template <class T>
const T& lookup_(const std::array<T*, 256>& pages, std::uint32_t code, const T& missing) {
    const T* page = code < 0x10000 ? pages[code / 256] : nullptr;
    if (!page)
        page = pages[0];
    return page ? page[code % 256] : missing;
}

std::wstring upper_tag_(const std::string& tag) {
    return wstring_to_upper(string_to_wstring(tag));
}

// The multiplier counts in 255ths: 200 with multiplier 128 and addition 10 gives 100 + 10 = 110.
int channel_(int text, int mult, int add) {
    return std::clamp(text * mult / 255 + add, 0, 255);
}

} // namespace

void make_image_font_drawing_state() {
    drawing_state_();
}

// An owned image is copied, because each object deletes its own; a borrowed one stays shared. The
// layer pointer is copied as it is, so the copy is good only while the same FontData lives.
ActiveFontLayer::ActiveFontLayer(const ActiveFontLayer& other)
    : m_base_font_layer(other.m_base_font_layer), m_image(other.m_image),
      m_owns_image(other.m_owns_image) {
    if (m_owns_image && other.m_image)
        m_image = new MemoryImage(*other.m_image);
    for (std::size_t page = 0; page < m_pages.size(); ++page) {
        if (!other.m_pages[page])
            continue;
        m_pages[page] = new Rect[256];
        std::copy(other.m_pages[page], other.m_pages[page] + 256, m_pages[page]);
    }
}

ActiveFontLayer::~ActiveFontLayer() {
    if (m_owns_image)
        delete m_image;
    for (Rect* page : m_pages)
        delete[] page;
}

// The point size is taken after loading, since the descriptor may set the default, and before
// prepare(), which selects layers by it. If loading leaves the data uninitialized, prepare()
// returns at once and the font has no layers.
ImageFont::ImageFont(LumoAppBase* app, const std::string& descriptor_path)
    : m_font_data(new FontData) {
    m_font_data->add_ref();
    m_font_data->load(app, descriptor_path);
    m_point_size = m_font_data->m_default_point_size;
    prepare();
    m_active_layers_valid = true;
}

ImageFont::ImageFont(MemoryImage* image, const std::string& metrics_path)
    : m_font_data(new FontData) {
    m_font_data->add_ref();
    m_font_data->load_from_image(image, metrics_path);
    m_point_size = m_font_data->m_default_point_size;
    prepare();
    m_active_layers_valid = true;
}

// There are no metrics here, so the layer starts without character pages; only its default height
// and ascent are known, both taken from the image.
ImageFont::ImageFont(MemoryImage* image) : m_font_data(new FontData) {
    m_font_data->add_ref();
    m_font_data->m_initialized = true;
    m_point_size = m_font_data->m_default_point_size;
    FontLayer& layer = m_font_data->m_font_layer_list.emplace_back(m_font_data);
    m_font_data->m_font_layer_map[L""] = &layer;
    layer.m_image = image;
    layer.m_default_height = image->get_height();
    layer.m_ascent = image->get_height();
}

// Shares the descriptor data and adds a reference, but copies the prepared layers, which belong to
// each font. Stale layers are not copied; the copy carries the same flag and prepares its own when
// needed.
ImageFont::ImageFont(const ImageFont& other)
    : Font(other), m_font_data(other.m_font_data), m_point_size(other.m_point_size),
      m_tags(other.m_tags), m_active_layers_valid(other.m_active_layers_valid),
      m_scale(other.m_scale) {
    m_font_data->add_ref();
    if (m_active_layers_valid)
        for (const ActiveFontLayer& active : other.m_active_layer_list)
            m_active_layer_list.push_back(active);
}

ImageFont::~ImageFont() {
    // The active layers point into the data, so they go before the release that may delete it.
    m_active_layer_list.clear();
    m_font_data->release();
}

Font* ImageFont::duplicate() {
    return new ImageFont(*this);
}

// Rebuilds the active layers and the line metrics from scratch. The old active layers are dropped
// along with the images they own, so pointers to them must not be kept across this call.
void ImageFont::prepare() {
    if (!m_font_data->m_initialized)
        return;
    m_active_layer_list.clear();
    m_ascent = 0;
    m_ascent_padding = 0;
    m_height = 0;
    m_line_spacing_offset = 0;
    bool first = true;

    for (FontLayer& layer : m_font_data->m_font_layer_list) {
        if (m_point_size < layer.m_min_point_size ||
            (layer.m_max_point_size != -1 && m_point_size > layer.m_max_point_size))
            continue;
        auto has = [this](const std::wstring& tag) {
            return std::find(m_tags.begin(), m_tags.end(), tag) != m_tags.end();
        };
        if (!std::all_of(layer.m_required_tags.begin(), layer.m_required_tags.end(), has) ||
            std::any_of(layer.m_excluded_tags.begin(), layer.m_excluded_tags.end(), has))
            continue;

        ActiveFontLayer& active = m_active_layer_list.emplace_back();
        active.m_base_font_layer = &layer;
        // The ratio is g / e. A layer made at size 12 and drawn at point size 24 with scale 1
        // doubles its metrics, while a layer with size 0 follows the scale alone and ignores the
        // point size. width_of_codes_() and draw_codes_() repeat this choice and must agree with
        // it.
        const double g = layer.m_point_size != 0 ? m_point_size * m_scale : m_scale;
        const double e = layer.m_point_size != 0 ? layer.m_point_size : 1;
        auto scaled = [g, e](std::int32_t v) { return scaled_metric_(v, g, e); };

        if (m_scale != 1.0 || (layer.m_point_size != 0 && layer.m_point_size != m_point_size)) {
            // The first pass lays the glyphs side by side to learn the size of the new image:
            // widths 18 and 10 put them at 0 and 18. The sum is 64-bit because it is tested only
            // after the loop.
            std::int64_t x = 0;
            std::int32_t height = 0;
            for (std::size_t page = 0; page < 256; ++page) {
                if (!layer.m_char_data[page])
                    continue;
                active.m_pages[page] = new Rect[256];
                for (int i = 0; i < 256; ++i) {
                    const Rect& src = layer.m_char_data[page][i].m_image_rect;
                    const Rect dest(static_cast<std::int32_t>(std::min<std::int64_t>(x, INT32_MAX)),
                                    0, scaled(src.m_width), scaled(src.m_height));
                    active.m_pages[page][i] = dest;
                    x += std::max(dest.m_width, 0);
                    height = std::max(height, dest.m_height);
                }
            }
            // The scaled glyphs go into one image, which must stay within what an image may be.
            if (x > k_max_image_side || height > k_max_image_side) {
                // The caller still marks the layers as valid, so the message is not repeated at
                // each measurement or drawing, only after a setter has asked for a new
                // preparation.
                m_active_layer_list.clear();
                m_font_data->error(L"Scaled Font Image Too Large");
                return;
            }
            auto* image =
                m_font_data->m_app ? new MemoryImage(m_font_data->m_app) : new MemoryImage();
            image->Create(static_cast<std::int32_t>(x), height);
            if (MemoryImage* source = layer.m_image.get(); source && x > 0 && height > 0) {
                Graphics graphics(image);
                for (std::size_t page = 0; page < 256; ++page) {
                    if (!active.m_pages[page])
                        continue;
                    for (int i = 0; i < 256; ++i)
                        graphics.draw_image_stretched_part(source, active.m_pages[page][i],
                                                           layer.m_char_data[page][i].m_image_rect);
                }
            }
            image->palettize();
            active.m_image = image;
            active.m_owns_image = true;
        } else {
            active.m_image = layer.m_image.get();
            for (std::size_t page = 0; page < 256; ++page) {
                if (!layer.m_char_data[page])
                    continue;
                active.m_pages[page] = new Rect[256];
                for (int i = 0; i < 256; ++i)
                    active.m_pages[page][i] = layer.m_char_data[page][i].m_image_rect;
            }
        }

        m_ascent = std::max(m_ascent, scaled(layer.m_ascent));
        m_height = std::max(m_height,
                            scaled(layer.m_height != 0 ? layer.m_height : layer.m_default_height));
        const std::int32_t padding = scaled(layer.m_ascent_padding);
        const std::int32_t spacing = scaled(layer.m_line_spacing_offset);
        // The first layer's value is taken as it is: starting from 0, a minimum could never rise
        // above 0 and a maximum never fall below it.
        m_ascent_padding = first ? padding : std::min(m_ascent_padding, padding);
        m_line_spacing_offset = first ? spacing : std::max(m_line_spacing_offset, spacing);
        first = false;
    }
}

std::uint32_t ImageFont::map_(std::uint32_t code) const {
    return code < 256 ? m_font_data->m_char_map[code] : code;
}

// The result is the largest advance among the active layers. Both codes must already be mapped. A
// previous code of 0 means there is none, and then neither kerning nor spacing is added. With
// width 8, kerning -2 and spacing 1 at ratio 1, a following character counts 7.
std::int32_t ImageFont::width_of_codes_(std::uint32_t code, std::uint32_t previous) {
    ensure_prepared();
    std::int32_t best = 0;
    // Needed because an advance may be negative: comparing it with the starting 0 would lose it.
    bool any = false;
    for (const ActiveFontLayer& active : m_active_layer_list) {
        const FontLayer& layer = *active.m_base_font_layer;
        const double g = layer.m_point_size != 0 ? m_point_size * m_scale : m_scale;
        const double e = layer.m_point_size != 0 ? layer.m_point_size : 1;
        auto scaled = [g, e](std::int32_t v) { return scaled_metric_(v, g, e); };
        std::int64_t value = scaled(lookup_(layer.m_char_data, code, k_no_char).m_width);
        if (previous != 0) {
            const auto& kerning = lookup_(layer.m_char_data, previous, k_no_char).m_kerning_offsets;
            auto found = kerning.find(static_cast<std::uint16_t>(code));
            const std::int32_t k = found == kerning.end() ? 0 : found->second;
            // Kerning and spacing are added before scaling, as in draw_codes_(), so that both
            // truncate the same sum.
            value += scaled(held_width_(std::int64_t{k} + layer.m_spacing));
        }
        best = any ? std::max(best, held_width_(value)) : held_width_(value);
        any = true;
    }
    return best;
}

std::int32_t ImageFont::char_width_kern(wchar_t ch, wchar_t previous) {
    const auto p = static_cast<std::uint32_t>(previous);
    // The previous character goes through the map as well, so kerning is looked up by the same
    // codes as in drawing.
    return width_of_codes_(map_(static_cast<std::uint32_t>(ch)), p ? map_(p) : 0);
}

std::int32_t ImageFont::char_width(wchar_t ch) {
    return char_width_kern(ch, 0);
}

// Summed in 64 bits, the total held at what an int can say: long texts of wide glyphs stay sound.
std::int32_t ImageFont::string_width(const std::wstring& text) {
    std::int64_t width = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        width += char_width_kern(text[i], i ? text[i - 1] : 0);
    return held_width_(width);
}

std::int32_t ImageFont::char_width_kern_narrow(char ch, char previous) {
    // The cast to unsigned char matters because a plain char above 127 may be negative and would
    // become a huge code.
    const auto p = static_cast<unsigned char>(previous);
    return width_of_codes_(map_(static_cast<unsigned char>(ch)), p ? map_(p) : 0);
}

std::int32_t ImageFont::char_width_narrow(char ch) {
    return char_width_kern_narrow(ch, 0);
}

std::int32_t ImageFont::string_width_narrow(const std::string& text) {
    std::int64_t width = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        width += char_width_kern_narrow(text[i], i ? text[i - 1] : 0);
    return held_width_(width);
}

void ImageFont::draw_string(Graphics* graphics, std::int32_t x, std::int32_t y,
                            const std::wstring& text, const Color& color, const Rect& clip) {
    draw_string_ex(graphics, x, y, text, color, clip, nullptr, nullptr);
}

void ImageFont::draw_string_narrow(Graphics* graphics, std::int32_t x, std::int32_t y,
                                   const std::string& text, const Color& color, const Rect& clip) {
    draw_string_ex_narrow(graphics, x, y, text, color, clip, nullptr, nullptr);
}

void ImageFont::draw_string_ex(Graphics* graphics, std::int32_t x, std::int32_t y,
                               const std::wstring& text, const Color& color, const Rect&,
                               std::vector<Rect>* rects, std::int32_t* width) {
    std::vector<std::uint32_t> codes;
    for (wchar_t ch : text)
        codes.push_back(map_(static_cast<std::uint32_t>(ch)));
    draw_codes_(graphics, x, y, codes, color, rects, width, false);
}

void ImageFont::draw_string_ex_narrow(Graphics* graphics, std::int32_t x, std::int32_t y,
                                      const std::string& text, const Color& color, const Rect&,
                                      std::vector<Rect>* rects, std::int32_t* width) {
    std::vector<std::uint32_t> codes;
    for (char ch : text)
        codes.push_back(map_(static_cast<unsigned char>(ch)));
    draw_codes_(graphics, x, y, codes, color, rects, width, true);
}

// The define prints as "(a, b, ...)"; a comma element shows as a doubled comma.
std::wstring ImageFont::no_color_chars_() {
    std::wstring text = get_define("nocolorcharlist");
    if (std::size_t open = text.find(L'('); open != std::wstring::npos)
        text.erase(open, 1);
    if (std::size_t close = text.rfind(L')'); close != std::wstring::npos)
        text.erase(close, 1);
    // The loop removes each comma. In a,,b the first removal leaves another comma in its place,
    // which marks a comma element at 1; the next turn removes that one too, leaving ab, and the
    // insertion at 1 gives a,b.
    std::size_t remembered = std::wstring::npos;
    for (std::size_t comma; (comma = text.find(L',')) != std::wstring::npos;) {
        text.erase(comma, 1);
        if (comma < text.size() && text[comma] == L',')
            remembered = comma;
    }
    if (remembered != std::wstring::npos)
        text.insert(remembered, 1, L',');
    // Blanks are stripped last, because the remembered position was counted with them.
    std::erase_if(text, [](wchar_t c) { return c == L' ' || c == L'\t'; });
    return text;
}

// Queues the glyphs of each character layer by layer, then draws them bucket by bucket. Two steps
// are needed because a glyph's order can put it beneath one that came earlier in the text. rects
// gets one rectangle for each queued glyph of each layer, not one per character. The colour and
// the colorize setting of graphics are put back at the end.
void ImageFont::draw_codes_(Graphics* graphics, std::int32_t x, std::int32_t y,
                            const std::vector<std::uint32_t>& codes, const Color& color,
                            std::vector<Rect>* rects, std::int32_t* width, bool narrow) {
    DrawingState& state = drawing_state_();
    // Taken before the buckets are cleared, because another font may be using them. Each way out
    // of this method must leave the lock.
    win::EnterCriticalSection(&state.m_lock);
    const std::wstring no_color = no_color_chars_();
    state.m_first.fill(nullptr);
    state.m_last.fill(nullptr);
    if (rects)
        rects->clear();
    if (!m_font_data->m_initialized) {
        if (width)
            *width = 0;
        win::LeaveCriticalSection(&state.m_lock);
        return;
    }
    ensure_prepared();
    const bool colorize = graphics->get_colorize_images();
    graphics->set_colorize_images(true);
    std::int32_t pen = x;
    std::size_t next_command = 0;
    bool pool_full = false;

    for (std::size_t i = 0; i < codes.size() && !pool_full; ++i) {
        const std::uint32_t c = codes[i];
        const std::uint32_t n = i + 1 < codes.size() ? codes[i + 1] : 0;
        // Starting at the pen keeps it from moving back: a negative advance leaves the next
        // character at the same place.
        std::int32_t advance_end = pen;
        for (const ActiveFontLayer& active : m_active_layer_list) {
            const FontLayer& layer = *active.m_base_font_layer;
            const CharData& data = lookup_(layer.m_char_data, c, k_no_char);
            const double g = layer.m_point_size != 0 ? m_point_size * m_scale : m_scale;
            const double e = layer.m_point_size != 0 ? layer.m_point_size : 1;
            auto scaled = [g, e](std::int32_t v) { return scaled_metric_(v, g, e); };
            std::int32_t k = 0;
            if (n != 0) {
                auto found = data.m_kerning_offsets.find(static_cast<std::uint16_t>(n));
                if (found != data.m_kerning_offsets.end())
                    k = found->second;
            }
            std::int32_t dest_x, dest_y, advance, spacing;
            // At ratio 1 the plain integers are used. Otherwise the offsets are summed before
            // scaling, so that one truncation is made instead of several.
            if (g / e == 1.0) {
                dest_x = pen + layer.m_offset_x + data.m_offset_x;
                // y is the baseline: with ascent 20 and no offsets, the top of the glyph goes to y
                // - 20.
                dest_y = y + layer.m_offset_y + data.m_offset_y - layer.m_ascent;
                advance = data.m_width;
                spacing = n == 0 ? 0 : k + layer.m_spacing;
            } else {
                dest_x = pen + scaled(layer.m_offset_x + data.m_offset_x);
                dest_y = y - scaled(layer.m_ascent - layer.m_offset_y - data.m_offset_y);
                advance = scaled(data.m_width);
                spacing = n == 0 ? 0 : scaled(k + layer.m_spacing);
            }
            // Colour add may be negative: components are kept within 0 to 255 both ways.
            Color glyph_color(
                channel_(color.m_red, layer.m_color_mult.m_red, layer.m_color_add.m_red),
                channel_(color.m_green, layer.m_color_mult.m_green, layer.m_color_add.m_green),
                channel_(color.m_blue, layer.m_color_mult.m_blue, layer.m_color_add.m_blue),
                channel_(color.m_alpha, layer.m_color_mult.m_alpha, layer.m_color_add.m_alpha));
            if (no_color.find(static_cast<wchar_t>(c)) != std::wstring::npos) {
                const int plain = narrow ? 0 : 255;
                glyph_color.m_red = glyph_color.m_green = glyph_color.m_blue = plain;
            }
            // When the pool runs out, the rest of the text is dropped and the pen stays before the
            // unfinished character, though the layers already queued for it are still drawn.
            if (next_command == state.m_pool.size()) {
                pool_full = true;
                break;
            }
            DrawCommand& command = state.m_pool[next_command++];
            command.m_image = active.m_image;
            command.m_dest_x = dest_x;
            command.m_dest_y = dest_y;
            command.m_src_rect = lookup_(active.m_pages, c, k_no_rect);
            command.m_mode = layer.m_draw_mode;
            command.m_color = glyph_color;
            command.m_next = nullptr;
            // Order 0 goes to the middle: base 2 and order -5 give bucket 125. Sums below -128 or
            // above 127 share the end buckets.
            const int bucket = std::clamp(layer.m_base_order + data.m_order + 128, 0, 255);
            if (state.m_last[bucket])
                state.m_last[bucket]->m_next = &command;
            else
                state.m_first[bucket] = &command;
            state.m_last[bucket] = &command;
            if (rects)
                rects->emplace_back(dest_x, dest_y, command.m_src_rect.m_width,
                                    command.m_src_rect.m_height);
            const std::int32_t layer_pen = pen + advance + spacing;
            advance_end = std::max(advance_end, layer_pen);
        }
        if (!pool_full)
            pen = advance_end;
    }
    if (width)
        *width = pen - x;

    const Color old_color = graphics->get_color();
    // Lower buckets are drawn first and so lie underneath. Within a bucket the order is that of
    // the text and, for one character, that of the layers.
    for (DrawCommand* first : state.m_first) {
        for (DrawCommand* command = first; command; command = command->m_next) {
            const std::int32_t old_mode = graphics->get_draw_mode();
            // The mode is put back after each command, since a later one with -1 must find the
            // context's own.
            if (command->m_mode != -1)
                graphics->set_draw_mode(command->m_mode);
            graphics->set_color(command->m_color);
            if (command->m_image)
                graphics->draw_image_part(command->m_image, command->m_dest_x, command->m_dest_y,
                                          command->m_src_rect);
            graphics->set_draw_mode(old_mode);
        }
    }
    graphics->set_color(old_color);
    graphics->set_colorize_images(colorize);
    win::LeaveCriticalSection(&state.m_lock);
}

// Only marks the layers stale, so several changes in a row cost one preparation at the next use.
void ImageFont::set_point_size(std::int32_t point_size) {
    m_point_size = point_size;
    m_active_layers_valid = false;
}

std::int32_t ImageFont::get_point_size() {
    return m_point_size;
}

void ImageFont::set_scale(double scale) {
    m_scale = scale;
    m_active_layers_valid = false;
}

std::int32_t ImageFont::get_default_point_size() {
    return m_font_data->m_default_point_size;
}

// False when the tag was already there, in which case the prepared layers stay valid. Tags are
// upper-cased to match those of the layers.
bool ImageFont::add_tag(const std::string& tag) {
    const std::wstring upper = upper_tag_(tag);
    if (std::find(m_tags.begin(), m_tags.end(), upper) != m_tags.end())
        return false;
    m_tags.push_back(upper);
    m_active_layers_valid = false;
    return true;
}

bool ImageFont::remove_tag(const std::string& tag) {
    auto found = std::find(m_tags.begin(), m_tags.end(), upper_tag_(tag));
    if (found == m_tags.end())
        return false;
    m_tags.erase(found);
    m_active_layers_valid = false;
    return true;
}

bool ImageFont::has_tag(const std::string& tag) {
    return std::find(m_tags.begin(), m_tags.end(), upper_tag_(tag)) != m_tags.end();
}

std::wstring ImageFont::get_define(const std::string& name) {
    DataElement* value = m_font_data->find_define(string_to_wstring(name));
    return value ? DescParserW::element_to_text(value) : std::wstring();
}

void ImageFont::ensure_prepared() {
    if (!m_active_layers_valid) {
        prepare();
        m_active_layers_valid = true;
    }
}

} // namespace Lumo
