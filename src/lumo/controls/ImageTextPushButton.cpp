/*
 * Draws a push button whose image, font, caption colour and animation depend on its current state.
 * The constructor resolves the skin template, loads the four looks from it and the caption from
 * the button's own node, and decides whether the size is fixed or follows the content. Drawing,
 * hit testing and updating then pick the look by the state number. When the size follows the
 * content, on_draw measures it anew and places the button around a remembered centre, which
 * correct_position renews whenever it is given a position.
 */
#include "lumo/controls/ImageTextPushButton.h"

#include "framework/graphics/drawing/Font.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/geometry/Rect.h"
#include "framework/graphics/images/Image.h"
#include "lumo/a3d/loader.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/log/LogChannel.h"

#include <array>

namespace zorva::lumo {

namespace {

constexpr const char* k_buttons = "menu/buttons/";
// In the order of the state numbers: the looks are filled by this index and picked by state(), so
// reordering the names would swap the looks.
constexpr std::array<const char*, 4> k_state_names = {"normal", "active", "selected", "disabled"};

} // namespace

struct ImageTextPushButton::Impl_ {
    // What one state shows.
    struct StateLook {
        std::shared_ptr<a3d::AnimationRender> animation; // only when one was loaded
        Lumo::Image* image = nullptr;                    // the resource manager's
        Lumo::Font* font = nullptr;                      // the resource manager's
        Lumo::Color color;                               // of the caption
    };

    StateLook& state_curr() { return looks[static_cast<std::size_t>(owner->state())]; }
    // The current state's image, else its caption; the animation never counts.
    math::Dimensions2<int> content_size() {
        StateLook& look = state_curr();
        if (look.image)
            return {look.image->get_width(), look.image->get_height()};
        if (!caption.empty() && look.font)
            return {look.font->string_width(caption), look.font->get_height()};
        return {0, 0};
    }
    // The inverse of the placing in on_draw, with the same rounding: corner 10 and width 101 give
    // centre 60, and 60 - 50 is 10 again, so repeated draws do not make the button creep.
    math::Point2<int> centre_of(const math::Point2<int>& corner) {
        const math::Dimensions2<int> size = content_size();
        return {corner.x + size.width / 2, corner.y + size.height / 2};
    }

    ImageTextPushButton* owner;
    std::array<StateLook, 4> looks; // by state
    std::wstring caption;           // empty for none
    bool fits_content = false;      // the template gave no size
    math::Point2<int> centre;       // kept while fitting
    bool font_reported = false;     // the missing caption font was logged
};

ImageTextPushButton::ImageTextPushButton(Control* parent, const std::string& skin_path)
    : BasicButton(parent, skin_path), m_impl(std::make_unique<Impl_>()) {
    Impl_& m = *m_impl;
    m.owner = this;
    Skin& s = skin();
    const std::string& p = skin_path;
    // p is the button's own node, t the template: size, sound and looks are read from t, the
    // caption key from p. Without a "type" both are the same node.
    const std::string t =
        s.attribute_exist(p, "type") ? k_buttons + s.string_value(p, "type", "") : p;
    set_dimensions(s.dimensions(t));
    if (s.attribute_exist(t, "sound_path"))
        set_sound_path(s.string_value(t, "sound_path", ""));

    Lumo::Font* common_font = s.find_font(t + "/font");
    for (std::size_t i = 0; i < m.looks.size(); ++i) {
        Impl_::StateLook& look = m.looks[i];
        const std::string node = t + "/" + k_state_names[i];
        look.image = s.find_image(node);
        look.color = s.color(node);
        // The template's font is the fallback; a state's own font replaces it just below.
        look.font = common_font;
        if (Lumo::Font* own = s.find_font(node + "/font"))
            look.font = own;
    }
    for (std::size_t i = 0; i < m.looks.size(); ++i)
        if (!m.looks[i].font)
            log_warning.message("No ") << k_state_names[i] << ".font for " << p << std::endl;
    for (std::size_t i = 0; i < m.looks.size(); ++i) {
        const std::string node = t + "/" + k_state_names[i];
        if (!s.attribute_exist(node, "animation_3d_path"))
            continue;
        // As written in the skin, not under the data folder.
        if (auto animation =
                a3d::load_animation(s.string_value(node, "animation_3d_path", ""), 1)) {
            // Set only when loading succeeded, so a null animation means the state has none;
            // drawing, updating and hit testing rely on that test.
            m.looks[i].animation = std::make_shared<a3d::AnimationRender>();
            m.looks[i].animation->set_animation(std::move(animation));
        }
    }

    const std::string caption_key = text_path(p);
    if (!caption_key.empty())
        m.caption = s.text(caption_key);

    const math::Dimensions2<int> size = dimensions();
    // Both must be zero; a template giving only a width or only a height keeps its size as it is.
    m.fits_content = size.width == 0 && size.height == 0;
    if (m.fits_content) {
        // Virtual calls made while the base was being constructed could not reach this class's
        // correct_position, so the centre has to be worked out here.
        m.centre = m.centre_of(position());
        set_dimensions(m.content_size());
    }
}

ImageTextPushButton::~ImageTextPushButton() = default;

bool ImageTextPushButton::contains(const math::Point2<int>& point) {
    if (const auto& animation = m_impl->state_curr().animation) {
        // pixel() is asked in the button's own coordinates. A nonzero top byte is a hit, so even a
        // faint pixel counts, while a hole in the animation lets the point through.
        const math::Point2<int> local = point - screen_position();
        return (animation->pixel(local) >> 24) > 0;
    }
    return BasicButton::contains(point);
}

bool ImageTextPushButton::is_visually_editable() {
    return !multi_instances();
}

void ImageTextPushButton::update(float dt) {
    if (const auto& animation = m_impl->state_curr().animation)
        animation->update(dt);
}

void ImageTextPushButton::set_text(const std::wstring& text) {
    m_impl->caption = text;
}

const std::wstring& ImageTextPushButton::text() const {
    return m_impl->caption;
}

Lumo::Image* ImageTextPushButton::state_image(int index) const {
    // The lower bound is checked before the cast, where -1 would become a huge index.
    if (index < 0 || index >= static_cast<int>(m_impl->looks.size()))
        return nullptr;
    return m_impl->looks[static_cast<std::size_t>(index)].image;
}

void ImageTextPushButton::set_state_image(Lumo::Image* image, int index) {
    if (index < 0 || index >= static_cast<int>(m_impl->looks.size()))
        return;
    m_impl->looks[static_cast<std::size_t>(index)].image = image;
}

void ImageTextPushButton::on_draw(Lumo::Graphics& g) {
    Impl_& m = *m_impl;
    // Measured at every draw, because state, caption or image may have changed since the last one.
    // This must come before dimensions() is read below, or the image would be stretched to the old
    // size.
    if (m.fits_content) {
        const math::Dimensions2<int> size = m.content_size();
        set_dimensions(size);
        set_position({m.centre.x - size.width / 2, m.centre.y - size.height / 2});
    }
    Impl_::StateLook& look = m.state_curr();
    const math::Dimensions2<int> size = dimensions();
    if (look.image)
        g.draw_image_stretched(look.image, 0, 0, size.width, size.height);
    if (look.animation) {
        look.animation->set_position(0.0f, 0.0f);
        look.animation->draw(g);
    }
    // The caption is drawn last so that it lies over the image and the animation.
    if (m.caption.empty())
        return;
    if (!look.font) {
        // Once per button: the frames that follow would only repeat it.
        if (!m.font_reported)
            log_error.message("!m->state_curr().font, base = ") << skin_path() << std::endl;
        m.font_reported = true;
        return;
    }
    // Centres the text: a width of 200 and a string of 81 give x = 59. Vertically the line box is
    // centred and the ascent added to reach the baseline: heights 40 and 20 with an ascent of 15
    // give 10 + 15 = 25.
    const int x = (size.width - look.font->string_width(m.caption)) / 2;
    const int y = (size.height - look.font->get_height()) / 2 + look.font->m_ascent;
    look.font->draw_string(&g, x, y, m.caption, look.color, Lumo::Rect());
}

// Leaves the position as given and only remembers the centre it implies, from which on_draw later
// derives the corner.
void ImageTextPushButton::correct_position(math::Point2<int>& position) {
    if (m_impl->fits_content)
        m_impl->centre = m_impl->centre_of(position);
}

// Like the three handlers after it, lets the base react first and then asks for a redraw, since
// another state may show another look.
void ImageTextPushButton::on_state_selected() {
    BasicButton::on_state_selected();
    mark_dirty();
}

void ImageTextPushButton::on_state_deselected() {
    BasicButton::on_state_deselected();
    mark_dirty();
}

void ImageTextPushButton::on_state_activated() {
    BasicButton::on_state_activated();
    mark_dirty();
}

void ImageTextPushButton::on_state_deactivated() {
    BasicButton::on_state_deactivated();
    mark_dirty();
}

// Returns a key into the skin's texts, not the caption itself; the constructor looks the text up
// only when the key is not empty.
std::string text_path(const std::string& skin_path) {
    const std::string value = skin().string_value(skin_path, "text_path", "");
    return value.empty() ? std::string() : k_buttons + value;
}

} // namespace zorva::lumo
