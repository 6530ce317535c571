/*
 * Runs a slide show that fades pictures and their texts into one another, and builds, draws and
 * updates lists of single texts placed by the skin. A show has to be loaded first: load fills two
 * vectors in step, picture i beside text image i, and resets the clock. After that update moves
 * the time and the opacity, and draw only reads them. The number of text images is the slide
 * count, and at zero both update and draw return at once.
 */
#include "gui/menus/SlideShow.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "lib/drawing/image_helpers.h"
#include "lib/drawing/text_images.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/spots/StringSpot.h"

#include <string>
#include <utility>

namespace zorva::game::gui {

namespace {

constexpr float k_opaque = 255.0f;

} // namespace

SlideShow::SlideShow() = default;

SlideShow::~SlideShow() = default;

void SlideShow::load(const std::string& path) {
    // Emptied before the path is looked at, so loading a path without a show switches off the one
    // loaded earlier.
    m_text_images.clear();
    m_pictures.clear();
    m_images_dir.clear();
    lumo::Skin& settings = lumo::skin_common();
    if (settings.attribute_exist(path, "slide_time")) {
        m_images_dir = settings.string_value(path, "images_dir", "");
        m_alpha_inc_time = settings.float_value(path, "alpha_inc_time");
        m_slide_time = settings.float_value(path, "slide_time");
        m_image_position = settings.position(path + "/image");
        const std::string text = path + "/text";
        const math::Point2<int> corner = settings.position(text);
        m_text_box = math::Box2<int>(corner, settings.dimensions(text));
        Lumo::Font* font = settings.font_at(text);
        const Lumo::Color colour = settings.color(text);
        const int width = m_text_box.right - m_text_box.left;
        for (int i = 0;; ++i) {
            const std::string number = std::to_string(i);
            std::shared_ptr<Lumo::Image> picture =
                m_images.load_image(m_images_dir + "/slide" + number);
            // The numbering must have no gap: with slide0, slide1 and slide3 present the show has
            // two slides.
            if (!picture)
                break;
            m_pictures.push_back(std::move(picture));
            // Added only after the picture was found, which keeps both vectors the same length, as
            // draw_slide_ uses one index for both.
            m_text_images.push_back(lib::make_text_image(
                lumo::skin().text(path + "/slide" + number), font, colour, width, false));
        }
    }
    m_current = 0;
    m_previous = -1;
    m_alpha = 0;
    m_time = 0;
}

void SlideShow::update(float dt) {
    if (m_text_images.empty())
        return;
    // A fade of no time shows the slide at once.
    m_alpha = m_alpha_inc_time > 0 ? m_alpha + k_opaque / m_alpha_inc_time * dt : k_opaque;
    if (m_alpha > k_opaque)
        m_alpha = k_opaque;
    // With a fade of 2 seconds, a step of 0.1 seconds has added 255 / 2 * 0.1 = 12.75 to the
    // opacity above.
    m_time += dt;
    if (m_time > m_slide_time) {
        m_previous = m_current;
        // The remainder leads from the last slide to the first: of three slides, 2 is followed by
        // (2 + 1) % 3 = 0.
        m_current = (m_current + 1) % slide_count();
        m_time = 0;
        m_alpha = 0;
    }
}

void SlideShow::draw(Lumo::Graphics& g) {
    if (m_text_images.empty())
        return;
    // At an opacity of 100 the old slide is drawn with 155 and the new one with 100. The exact
    // comparison works because update sets the finished fade to k_opaque itself.
    if (m_previous >= 0 && m_previous < slide_count() && m_alpha != k_opaque)
        draw_slide_(g, m_previous, static_cast<int>(k_opaque - m_alpha));
    draw_slide_(g, m_current, static_cast<int>(m_alpha));
}

void SlideShow::draw_slide_(Lumo::Graphics& g, int slide, int alpha) const {
    const auto index = static_cast<std::size_t>(slide);
    lib::draw_image_with_alpha(g, m_pictures[index].get(), m_image_position, alpha);
    Lumo::MemoryImage* text = m_text_images[index].get();
    if (!text)
        return;
    // Centres the text on the middle of the box: between 100 and 500 a text 200 wide starts at 300
    // - 100 = 200.
    const math::Point2<int> at((m_text_box.left + m_text_box.right) / 2 - text->get_width() / 2,
                               (m_text_box.top + m_text_box.bottom) / 2 - text->get_height() / 2);
    lib::draw_image_with_alpha(g, text, at, alpha);
}

const std::shared_ptr<Lumo::MemoryImage>& SlideShow::text_image(int slide) const {
    // An index outside the slides throws std::out_of_range.
    return m_text_images.at(static_cast<std::size_t>(slide));
}

PositionedStrings load_positioned_strings(const std::string& path) {
    PositionedStrings spots;
    lumo::Skin& skin = lumo::skin();
    for (int n = 0;; ++n) {
        const std::string node = path + "/string" + std::to_string(n);
        if (!skin.attribute_exist(node, "position"))
            break;
        auto spot = std::make_shared<lumo::StringSpot>();
        spot->set_position(skin.position(node));
        spot->set_angle(skin.float_value(node, "angle"));
        if (skin.attribute_exist(node, "centering") && skin.bool_value(node, "centering", false))
            spot->set_centered();
        spot->set_font(skin.font_at(node));
        spot->set_color(skin.color(node));
        spot->set_text(skin.text(node));
        // Has to follow the font and the text, from which the size is measured.
        spot->set_dimensions(spot->text_size());
        spots.push_back(std::move(spot));
    }
    return spots;
}

void draw_spots(const PositionedStrings& spots, Lumo::Graphics& g) {
    for (const std::shared_ptr<lumo::StringSpot>& spot : spots)
        spot->draw(g);
}

void update_spots(const PositionedStrings& spots, float dt) {
    for (const std::shared_ptr<lumo::StringSpot>& spot : spots)
        spot->update(dt);
}

} // namespace zorva::game::gui
