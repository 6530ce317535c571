/*
 * Draws a framed box around one content control and shows text in it. The frame image is cut by
 * the border widths into nine pieces; corners keep their size, while edges and centre stretch to
 * the size set_content derives from the content and the paddings. A flip swaps borders and
 * paddings, cuts the pieces again from a mirrored copy and lays the content out anew. place_at
 * uses the size and flip state of the moment, so content and flips must come before it.
 * TextTooltip passes its text control through set_content and then adds its margins.
 */
#include "lumo/controls/Tooltip.h"

#include "framework/app/LumoAppBase.h"
#include "framework/app/app_pointer.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/fonts/SysFont.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/widgets/WidgetManager.h"
#include "lumo/controls/StaticControls.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/input/events.h"
#include "zorva/profile/ProfileScope.h"
#include "zorva/text/text_helpers.h"

#include <algorithm>
#include <utility>

namespace zorva::lumo {

namespace {

// The values index both the pieces and the table of rectangles in cut, so the order here and there
// must agree. k_piece_count stays last because it sizes these arrays.
enum Piece {
    k_left_edge,
    k_top_edge,
    k_right_edge,
    k_bottom_edge,
    k_centre,
    k_top_left,
    k_top_right,
    k_bottom_left,
    k_bottom_right,
    k_piece_count
};

// Mirrors the pixels in place along the chosen axes.
void mirror_bits_(Lumo::MemoryImage& image, bool horizontally, bool vertically) {
    const int width = image.get_width();
    const int height = image.get_height();
    std::uint32_t* bits = image.GetBits();
    if (horizontally)
        for (int y = 0; y < height; ++y)
            std::reverse(bits + y * width, bits + (y + 1) * width);
    // Rows are swapped in pairs from the outside in, and stopping at half the height matters,
    // since going on would swap them back. With 5 rows, 0 and 4 then 1 and 3 change places, and
    // row 2 stays.
    if (vertically)
        for (int y = 0; y < height / 2; ++y)
            std::swap_ranges(bits + y * width, bits + (y + 1) * width,
                             bits + (height - 1 - y) * width);
    // The pixels were written directly, so the image has to be told that they changed.
    image.bits_changed();
}

} // namespace

struct Tooltip::Impl_ {
    // Borders say where the frame image is cut and how thick the frame is drawn; paddings say how
    // far the content stays from the control's edge. Flips swap both, so they describe the tooltip
    // as it currently stands.
    int border_left = 0;
    int border_top = 0;
    int border_right = 0;
    int border_bottom = 0;
    int padding_left = 0;
    int padding_top = 0;
    int padding_right = 0;
    int padding_bottom = 0;
    Lumo::Image* frame_image = nullptr; // not owned; unmirrored
    std::unique_ptr<Lumo::MemoryImage> pieces[k_piece_count];
    std::shared_ptr<Control> content;
    std::string skin_path;
    bool flipped_horizontally = false;
    bool flipped_vertically = false;

    // The nine pieces of an image, replacing the ones before. A piece of no area is left out:
    // a frame image smaller than its borders has nothing to give there.
    void cut(Lumo::Image& image) {
        const int w = image.get_width();
        const int h = image.get_height();
        const int l = border_left, t = border_top, r = border_right, b = border_bottom;
        // For an image of 30 by 20 with borders 8 left and right and 5 top and bottom, the top
        // edge is {8, 0, 14, 5} and the centre {8, 5, 14, 10}. With all borders 0 the centre is
        // the whole image and the other eight pieces have no area.
        const Lumo::Rect rects[k_piece_count] = {
            {0, t, l, h - t - b},
            {l, 0, w - l - r, t},
            {w - r, t, r, h - t - b},
            {l, h - b, w - l - r, b},
            {l, t, w - l - r, h - t - b},
            {0, 0, l, t},
            {w - r, 0, r, t},
            {0, h - b, l, b},
            {w - r, h - b, r, b},
        };
        for (int i = 0; i < k_piece_count; ++i) {
            // Dropped before the area check, so that a piece from an earlier cut does not survive
            // where the new one has none.
            pieces[i].reset();
            if (rects[i].m_width <= 0 || rects[i].m_height <= 0)
                continue;
            auto piece = std::make_unique<Lumo::MemoryImage>();
            piece->Create(rects[i].m_width, rects[i].m_height);
            Lumo::Graphics g(piece.get());
            g.draw_image_part(&image, 0, 0, rects[i]);
            // The move passes on ownership and leaves the image where it is, so the context g
            // still points at a live target until it goes out of scope.
            pieces[i] = std::move(piece);
        }
    }

    // The pieces as the flags will stand after a flip, always from the unmirrored image.
    void cut_flipped(bool horizontally, bool vertically) {
        if (!frame_image)
            return;
        Lumo::MemoryImage copy;
        copy.Create(frame_image->get_width(), frame_image->get_height());
        copy.clear();
        {
            Lumo::Graphics g(&copy);
            g.draw_image(frame_image, 0, 0);
        }
        mirror_bits_(copy, horizontally, vertically);
        // cut reads the border fields, so callers must have swapped them already: a frame with
        // borders of 12 left and 4 right has, once mirrored, its 12 pixels on the right.
        cut(copy);
    }
};

Tooltip::Tooltip(const std::string& skin_path) : m_impl(std::make_unique<Impl_>()) {
    Impl_& s = *m_impl;
    s.skin_path = skin_path;
    Skin& common = skin_common();
    const std::string border = skin_path + "/border";
    s.border_left = common.int_value_or_default(border, "left", 0);
    s.border_top = common.int_value_or_default(border, "top", 0);
    s.border_right = common.int_value_or_default(border, "right", 0);
    s.border_bottom = common.int_value_or_default(border, "bottom", 0);
    const std::string padding = skin_path + "/padding";
    // A padding missing from the skin falls back to the border of its side, which puts the content
    // just inside the frame: with a left border of 6 and no left padding it starts at x = 6.
    s.padding_left = common.int_value_or_default(padding, "left", s.border_left);
    s.padding_top = common.int_value_or_default(padding, "top", s.border_top);
    s.padding_right = common.int_value_or_default(padding, "right", s.border_right);
    s.padding_bottom = common.int_value_or_default(padding, "bottom", s.border_bottom);
    // Without a frame image no pieces are cut and nothing of the frame is drawn, but borders and
    // paddings still determine the layout.
    s.frame_image = common.find_image(skin_path);
    if (s.frame_image)
        s.cut(*s.frame_image);
    // Never opaque: what lies below shows through the frame's edges.
    widget()->m_has_transparencies = true;
}

Tooltip::Tooltip(const std::string& skin_path, std::shared_ptr<Control> content)
    : Tooltip(skin_path) {
    set_content(std::move(content));
}

Tooltip::~Tooltip() {
    // The popup must not point at a widget that goes away.
    if (is_shown())
        widget()->m_widget_manager->close_popup();
    m_impl.reset();
}

void Tooltip::on_tooltip_hidden() {}

void Tooltip::set_content(std::shared_ptr<Control> content) {
    // Null is ignored and the present content stays.
    if (!content)
        return;
    Impl_& s = *m_impl;
    add_control(content.get());
    s.content = std::move(content);
    s.content->set_position(math::Point2<int>(s.padding_left, s.padding_top));
    const math::Dimensions2<int> inner = s.content->dimensions();
    // The lower limit is the sum of opposite borders, so that the corners do not overlap. Paddings
    // of 6 and 6 around a content 40 wide give 52, but with borders of 30 and 30 the width becomes
    // 60.
    set_dimensions(math::Dimensions2<int>(
        std::max(s.padding_left + inner.width + s.padding_right, s.border_left + s.border_right),
        std::max(s.padding_top + inner.height + s.padding_bottom, s.border_top + s.border_bottom)));
}

const std::shared_ptr<Control>& Tooltip::content() const {
    return m_impl->content;
}

void Tooltip::set_frame_image(Lumo::Image* image) {
    // The image must be unmirrored and outlive its use here, as later flips read it again. It is
    // cut with the present borders and flip state, and the tooltip's size does not change.
    m_impl->frame_image = image;
    if (image)
        m_impl->cut_flipped(m_impl->flipped_horizontally, m_impl->flipped_vertically);
}

void Tooltip::flip_horizontally() {
    Impl_& s = *m_impl;
    // The order matters: the swapped borders are needed by cut_flipped, which is given the coming
    // flag, and set_content needs the swapped paddings. With paddings of 10 left and 4 right, the
    // content is then placed at x = 4 instead of 10.
    std::swap(s.padding_left, s.padding_right);
    std::swap(s.border_left, s.border_right);
    s.cut_flipped(!s.flipped_horizontally, s.flipped_vertically);
    s.flipped_horizontally = !s.flipped_horizontally;
    if (s.content)
        set_content(s.content);
}

// Works like the horizontal flip and independently of it. A second call undoes the first, because
// the pieces are cut from the unmirrored image again instead of mirroring them once more.
void Tooltip::flip_vertically() {
    Impl_& s = *m_impl;
    std::swap(s.padding_top, s.padding_bottom);
    std::swap(s.border_top, s.border_bottom);
    s.cut_flipped(s.flipped_horizontally, !s.flipped_vertically);
    s.flipped_vertically = !s.flipped_vertically;
    if (s.content)
        set_content(s.content);
}

bool Tooltip::flipped_horizontally() const {
    return m_impl->flipped_horizontally;
}

bool Tooltip::flipped_vertically() const {
    return m_impl->flipped_vertically;
}

int Tooltip::padding_left() const {
    return m_impl->padding_left;
}

int Tooltip::padding_top() const {
    return m_impl->padding_top;
}

int Tooltip::padding_right() const {
    return m_impl->padding_right;
}

int Tooltip::padding_bottom() const {
    return m_impl->padding_bottom;
}

int Tooltip::border_left() const {
    return m_impl->border_left;
}

int Tooltip::border_top() const {
    return m_impl->border_top;
}

int Tooltip::border_right() const {
    return m_impl->border_right;
}

int Tooltip::border_bottom() const {
    return m_impl->border_bottom;
}

void Tooltip::set_offset(const math::Point2<int>& offset) {
    m_offset = offset;
}

const math::Point2<int>& Tooltip::offset() const {
    return m_offset;
}

// Unflipped, the tooltip lies above the anchor with its right edge distance pixels beyond it;
// flipped, it lies below, or starts distance pixels to the left of it. For a size of 100 by 40,
// anchor (300, 200) and distance 10, the position is (210, 160) unflipped and (290, 200) with both
// flips.
void Tooltip::place_at(const math::Point2<int>& anchor, int distance) {
    const math::Dimensions2<int> size = dimensions();
    const int x =
        m_impl->flipped_horizontally ? anchor.x - distance : anchor.x + distance - size.width;
    const int y = m_impl->flipped_vertically ? anchor.y : anchor.y - size.height;
    set_position(math::Point2<int>(x, y));
}

bool Tooltip::is_shown() const {
    // The manager is null while the widget belongs to none, and the tooltip then counts as not
    // shown.
    const Lumo::WidgetManager* manager = widget()->m_widget_manager;
    return manager && manager->m_popup == widget();
}

void Tooltip::on_draw(Lumo::Graphics& g) {
    ProfileScope scope("Tooltip::on_draw");
    const Impl_& s = *m_impl;
    const math::Dimensions2<int> size = dimensions();
    const int w = size.width, h = size.height;
    const int l = s.border_left, t = s.border_top, r = s.border_right, b = s.border_bottom;
    const Lumo::MemoryImage* top_right = s.pieces[k_top_right].get();
    const Lumo::MemoryImage* bottom_left = s.pieces[k_bottom_left].get();
    const int top_right_width = top_right ? top_right->get_width() : 0;
    const int bottom_left_height = bottom_left ? bottom_left->get_height() : 0;
    const struct {
        Piece piece;
        int x, y;
    } corners[] = {{k_top_left, 0, 0},
                   {k_top_right, w - top_right_width, 0},
                   {k_bottom_left, 0, h - bottom_left_height},
                   {k_bottom_right, w - top_right_width, h - bottom_left_height}};
    for (const auto& corner : corners)
        if (Lumo::MemoryImage* piece = s.pieces[corner.piece].get())
            g.draw_image(piece, corner.x, corner.y);
    const struct {
        Piece piece;
        // Edges keep their thickness and stretch along one axis, the centre along both. At 100 by
        // 60 with borders of 8 all round, the top edge fills {8, 0, 84, 8} and the centre {8, 8,
        // 84, 44}.
        Lumo::Rect to;
    } stretched[] = {{k_left_edge, {0, t, l, h - (t + b)}},
                     {k_top_edge, {l, 0, w - (l + r), t}},
                     {k_right_edge, {w - r, t, r, h - (t + b)}},
                     {k_bottom_edge, {l, h - b, w - (l + r), b}},
                     {k_centre, {l, t, w - (l + r), h - (t + b)}}};
    for (const auto& part : stretched) {
        Lumo::MemoryImage* piece = s.pieces[part.piece].get();
        // A tooltip no larger than its borders has no room between them, which makes these sizes
        // zero or negative.
        if (piece && part.to.m_width > 0 && part.to.m_height > 0)
            g.draw_image_stretched(piece, part.to.m_x, part.to.m_y, part.to.m_width,
                                   part.to.m_height);
    }
}

struct TextTooltip::TextImpl_ {
    // Shared because the base class holds the same control as its content.
    std::shared_ptr<StaticText> text = std::make_shared<StaticText>();
    // Set when the skin's font could not be had; the text gets a plain pointer to it, so the font
    // is owned here.
    std::unique_ptr<Lumo::Font> fallback_font;
    int margin_left = 0;
    int margin_top = 0;
    int margin_right = 0;
    int margin_bottom = 0;
    // 0 means a third of the application's width.
    int max_width = 0;
    std::function<void()> click_callback;
};

TextTooltip::TextTooltip(const std::string& skin_path, const std::wstring& text)
    : Tooltip(skin_path), m_text(std::make_unique<TextImpl_>()) {
    StaticText& shown = *m_text->text;
    shown.set_position(math::Point2<int>(padding_left(), padding_top()));
    Skin& language = skin();
    // An empty text takes the skin's own under "/text". Otherwise the text is first tried as a
    // skin path and replaced by what is found there; if there is no such entry, it is shown
    // literally.
    if (text.empty())
        shown.set_text(language.text(skin_path + "/text"));
    else if (const std::string path = to_narrow_string(text); language.text_exist(path))
        shown.set_text(language.text(path));
    else
        shown.set_text(text);
    try {
        shown.set_font(language.font(skin_path + "/font"));
    } catch (...) {
        m_text->fallback_font = make_tooltip_fallback_font();
        shown.set_font(m_text->fallback_font.get());
    }
    shown.set_color(language.color(skin_path + "/text"));
    // Comes last, because the measured size depends on the text and font set above.
    lay_out_text_();
}

TextTooltip::~TextTooltip() = default;

bool TextTooltip::accepts(const events::Event& event) {
    return dynamic_cast<const SelectPressEvent*>(&event) != nullptr;
}

bool TextTooltip::handle(const events::Event& event) {
    const auto* press = dynamic_cast<const SelectPressEvent*>(&event);
    // Returning false leaves the press unhandled for others: when it was handled before, when no
    // callback is set, or when it fell outside the tooltip.
    if (!press || press->handled() || !m_text->click_callback ||
        !contains(press->cursor_position()))
        return false;
    m_text->click_callback();
    return true;
}

void TextTooltip::set_text(const std::wstring& text) {
    m_text->text->set_text(text);
    lay_out_text_();
}

const std::wstring& TextTooltip::text() const {
    return m_text->text->text();
}

void TextTooltip::set_text_margins(int left, int top, int right, int bottom) {
    m_text->margin_left = left;
    m_text->margin_top = top;
    m_text->margin_right = right;
    m_text->margin_bottom = bottom;
    lay_out_text_();
}

void TextTooltip::set_max_width(int width) {
    m_text->max_width = width;
    lay_out_text_();
}

void TextTooltip::set_click_callback(std::function<void()> callback) {
    m_text->click_callback = std::move(callback);
}

void TextTooltip::lay_out_text_() {
    TextImpl_& s = *m_text;
    const int app_width = Lumo::g_app ? Lumo::g_app->m_width : 640;
    // The width is set anew at each layout because fit_to_text shrinks the control to its text.
    // Height 0 is a placeholder that the fit replaces. An application 800 wide gives a wrap width
    // of 266.
    s.text->set_dimensions(math::Dimensions2<int>(s.max_width ? s.max_width : app_width / 3, 0));
    s.text->fit_to_text();
    const math::Dimensions2<int> fitted = s.text->dimensions();
    set_content(s.text);
    // set_content has just placed and sized everything by the paddings alone, so the margins must
    // be applied after it. A text 120 wide with paddings of 10 and margins of 5 starts at x = 15,
    // and the tooltip becomes 120 + 15 + 10 + 5 = 150 wide.
    const math::Point2<int> at(padding_left() + s.margin_left, padding_top() + s.margin_top);
    s.text->set_position(at);
    set_dimensions(
        math::Dimensions2<int>(fitted.width + at.x + padding_right() + s.margin_right,
                               fitted.height + at.y + padding_bottom() + s.margin_bottom));
}

std::shared_ptr<Control> make_text_tooltip(const std::string& skin_path, const std::wstring& text) {
    return std::make_shared<TextTooltip>(skin_path, text);
}

// The caller owns the font and must keep it for as long as a text refers to it.
std::unique_ptr<Lumo::SysFont> make_tooltip_fallback_font() {
    return std::make_unique<Lumo::SysFont>(Lumo::g_app, "SansSerif", 14, 0, false, false, false);
}

} // namespace zorva::lumo
