/*
 * Wraps spots in controls: the control has the place in the tree and the size, while a text or
 * image spot has the content and does the drawing. Sizes usually run from the control to the spot
 * through the dimension hooks; fit_to_text and set_image run the other way and size the control by
 * its content. The skin constructors create the private state first and then load into it. The
 * filled rectangle has no spot and draws straight into the graphics context.
 */
#include "lumo/controls/StaticControls.h"

#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/spots/ImageSpot.h"
#include "lumo/spots/TextSpot.h"
#include "zorva/properties/property_manager_ids.h"

#include <stdexcept>

namespace zorva::lumo {

// --- BasicStatic

BasicStatic::BasicStatic() = default;

BasicStatic::BasicStatic(const std::string& skin_path)
    : Control(skin_path, properties::lang_property_manager_id) {}

BasicStatic::BasicStatic(Control* parent, const std::string& skin_path)
    : Control(parent, skin_path, properties::lang_property_manager_id) {}

BasicStatic::~BasicStatic() = default;

void BasicStatic::set_ignore_mouse(bool ignore) {
    // The first argument names the flags to add and the second those to remove, so false actively
    // adds the mouse flag. The whole modifier is replaced, and with it whatever other flag changes
    // it held before.
    widget()->m_flags_mod =
        ignore ? Lumo::FlagModifier(0, Lumo::FLAG_MOUSE) : Lumo::FlagModifier(Lumo::FLAG_MOUSE, 0);
}

// --- StaticText

struct StaticText::Impl_ {
    // The typewriter is built on the spot beside it, so the spot must stay declared first: members
    // are constructed in declaration order and destroyed in reverse.
    Impl_() : typewriter(spot) {}

    TextSpot spot; // at (0, 0) of the control
    TextTypewriter typewriter;
};

StaticText::StaticText() : m_impl(std::make_unique<Impl_>()) {}

StaticText::StaticText(const std::string& skin_path)
    : BasicStatic(skin_path), m_impl(std::make_unique<Impl_>()) {
    load_(skin_path);
}

StaticText::StaticText(Control* parent)
    : BasicStatic(parent, std::string()), m_impl(std::make_unique<Impl_>()) {}

StaticText::StaticText(Control* parent, const std::string& skin_path)
    : BasicStatic(parent, skin_path), m_impl(std::make_unique<Impl_>()) {
    load_(skin_path);
}

StaticText::~StaticText() = default;

void StaticText::load_(const std::string& path) {
    if (path.empty())
        return;
    Skin& s = skin();
    // A size set while the base constructor ran could not reach the spot, because virtual calls do
    // not yet arrive at StaticText's correct_dimensions then. Spot and control are therefore both
    // sized here.
    m_impl->spot.set_dimensions(s.dimensions(path));
    set_dimensions(s.dimensions(path));
    m_impl->spot.set_text(s.text(path));
    Lumo::Font* font = nullptr;
    // font_at is asked first and find_font when it gives null. An exception from either ends the
    // search, so find_font is not tried after font_at has thrown.
    try {
        font = s.font_at(path + "/font");
        if (!font)
            font = s.find_font(path + "/font");
    } catch (const std::exception&) {
        // A font id that names no font resource: the text stays without a font.
        font = nullptr;
    }
    m_impl->spot.set_font(font);
    m_impl->spot.set_color(s.color(path));
}

void StaticText::set_text(const std::wstring& text) {
    m_impl->spot.set_text(text);
    m_impl->typewriter.restart();
}

const std::wstring& StaticText::text() const {
    return m_impl->spot.text();
}

void StaticText::set_font(Lumo::Font* font) {
    m_impl->spot.set_font(font);
}

void StaticText::set_color(const Lumo::Color& color) {
    m_impl->spot.set_color(color);
}

TextSpot& StaticText::spot() {
    return m_impl->spot;
}

// The spot first takes the control's size to wrap at its width, then shrinks to the text, and the
// control follows. The old width is lost by this: a control 200 wide whose text needs 120 ends up
// 120 wide, and the next call wraps at 120. To wrap at a fixed width, set it again before each
// call, as TextTooltip::lay_out_text_ does.
void StaticText::fit_to_text() {
    m_impl->spot.set_dimensions(dimensions());
    m_impl->spot.fit_to_text();
    set_dimensions(m_impl->spot.dimensions());
}

void StaticText::set_appearance(int chars_per_step, float step_time) {
    m_impl->typewriter.configure(chars_per_step, step_time);
}

void StaticText::update(float dt) {
    m_impl->typewriter.update(dt);
}

bool StaticText::finished() const {
    return m_impl->typewriter.finished();
}

int StaticText::visible_chars() const {
    return m_impl->typewriter.visible();
}

void StaticText::show_all() {
    m_impl->typewriter.show_all();
}

void StaticText::on_draw(Lumo::Graphics& g) {
    m_impl->spot.draw(g);
}

// Serves as a notice of the new size: the spot gets it, and the size itself is left unaltered.
void StaticText::correct_dimensions(math::Dimensions2<int>& size) {
    m_impl->spot.set_dimensions(size);
}

// --- StaticImage

struct StaticImage::Impl_ {
    std::string image_path; // skin path of the image
    ImageSpot spot;         // sized like the control
};

StaticImage::StaticImage() : m_impl(std::make_unique<Impl_>()) {}

StaticImage::StaticImage(const std::string& skin_path)
    : BasicStatic(skin_path), m_impl(std::make_unique<Impl_>()) {
    m_impl->image_path = skin_path;
    load_image_();
}

StaticImage::StaticImage(Control* parent)
    : BasicStatic(parent, std::string()), m_impl(std::make_unique<Impl_>()) {}

StaticImage::StaticImage(Control* parent, const std::string& skin_path)
    : BasicStatic(parent, skin_path), m_impl(std::make_unique<Impl_>()) {
    m_impl->image_path = skin_path;
    load_image_();
}

StaticImage::~StaticImage() = default;

bool StaticImage::is_visually_editable() {
    return true;
}

void StaticImage::load_image_() {
    const std::string& path = m_impl->image_path;
    // An empty path leaves the spot's present image in place.
    if (path.empty())
        return;
    Skin& s = skin();
    // The skin's cache keeps the image alive.
    Lumo::Image* image = s.image_at(path).get();
    if (!image)
        image = s.find_image(path);
    // The result is set even when both lookups gave null, so it replaces the earlier image in
    // either case. Unlike set_image, this path keeps the control's size and fits the spot to it.
    m_impl->spot.set_image(image);
    m_impl->spot.set_dimensions(dimensions());
}

void StaticImage::set_image_path(const std::string& path) {
    if (path == m_impl->image_path)
        return;
    m_impl->image_path = path;
    load_image_();
}

const std::string& StaticImage::image_path() const {
    return m_impl->image_path;
}

void StaticImage::fit_to_image_(Lumo::Image* image) {
    if (image)
        set_dimensions({image->get_width(), image->get_height()});
}

void StaticImage::set_image(Lumo::Image* image) {
    m_impl->spot.set_image(image);
    fit_to_image_(image);
}

void StaticImage::set_image(std::shared_ptr<Lumo::Image> image) {
    // Read before the move, which leaves the shared pointer empty; the size is still needed
    // afterwards.
    Lumo::Image* plain = image.get();
    m_impl->spot.set_image(std::move(image));
    fit_to_image_(plain);
}

Lumo::Image* StaticImage::image() const {
    return m_impl->spot.image();
}

math::Dimensions2<int> StaticImage::image_size() const {
    return m_impl->spot.image_size();
}

void StaticImage::set_scale(float scale) {
    m_impl->spot.set_scale(scale);
}

float StaticImage::scale() const {
    return m_impl->spot.scale();
}

void StaticImage::set_mirror(bool mirror) {
    m_impl->spot.set_mirror(mirror);
}

bool StaticImage::mirror() const {
    return m_impl->spot.mirror();
}

void StaticImage::on_draw(Lumo::Graphics& g) {
    m_impl->spot.draw(g);
}

void StaticImage::on_dimensions_changed() {
    m_impl->spot.set_dimensions(dimensions());
}

// --- StaticFillRect

StaticFillRect::StaticFillRect(const std::string& skin_path) : BasicStatic(skin_path) {}

StaticFillRect::StaticFillRect(Control* parent) : BasicStatic(parent, std::string()) {}

StaticFillRect::StaticFillRect(Control* parent, const std::string& skin_path)
    : BasicStatic(parent, skin_path) {}

StaticFillRect::~StaticFillRect() = default;

void StaticFillRect::set_color(const Lumo::Color& color) {
    m_color = color;
    widget()->mark_all_dirty();
}

void StaticFillRect::set_rect(const Lumo::Rect& rect) {
    m_rect = rect;
    // The control takes over the size alone, and the rectangle's x and y remain an offset inside
    // it. A rectangle at (-10, -10) of 820 by 620 makes the control 820 by 620 and starts the fill
    // 10 pixels left of and above it.
    set_dimensions({rect.m_width, rect.m_height});
    widget()->mark_all_dirty();
}

math::Dimensions2<int> StaticFillRect::rect_dimensions() const {
    return {m_rect.m_width, m_rect.m_height};
}

void StaticFillRect::on_draw(Lumo::Graphics& g) {
    // The fill reaches beyond the widget (the whole destination), and the context is left as it
    // was for whatever the framework draws next with it.
    const std::int32_t mode = g.get_draw_mode();
    const Lumo::Color color = g.get_color();
    const Lumo::Rect clip = g.m_clip_rect;
    // Normal mode is forced, so that a mode left by earlier drawing does not change how the colour
    // is laid down.
    g.set_draw_mode(Lumo::GraphicsState::k_normal);
    g.set_color(m_color);
    g.clear_clip_rect();
    g.fill_rect(m_rect);
    g.m_clip_rect = clip;
    g.set_color(color);
    g.set_draw_mode(mode);
}

} // namespace zorva::lumo
