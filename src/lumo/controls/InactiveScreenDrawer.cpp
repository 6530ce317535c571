/*
 * Replaces a covered screen's live look with a grey still that fades in. Each update walks the
 * screen stack to see whether only modal screens lie above; the first covered update takes the
 * picture, this and later ones raise its alpha, and drawing lays the picture on with that alpha.
 * When the cover goes, the picture is dropped, so the next cover starts afresh. The factory at the
 * end builds the drawer only when the common skin enables it.
 */
#include "lumo/controls/InactiveScreenDrawer.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "lumo/graphics/screen_capture.h"
#include "lumo/gui/BasicScreen.h"
#include "lumo/gui/ScreenSystem.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/profile/ProfileScope.h"
#include "zorva/properties/property_manager_ids.h"

#include <algorithm>

namespace zorva::lumo {

InactiveScreenDrawer::InactiveScreenDrawer(BasicScreen* screen)
    : Control(&screen->control(), std::string(), properties::lang_property_manager_id),
      m_screen(screen) {}

InactiveScreenDrawer::~InactiveScreenDrawer() = default;

bool InactiveScreenDrawer::covers_screen() const {
    return false;
}

InactiveScreenDrawer_BlackAndWhite::InactiveScreenDrawer_BlackAndWhite(
    BasicScreen* screen, const std::string& drawer_path)
    : InactiveScreenDrawer(screen),
      m_alpha_inc_time(skin_common().float_value_or_default(drawer_path, "alpha_inc_time", 1.0f)) {}

InactiveScreenDrawer_BlackAndWhite::~InactiveScreenDrawer_BlackAndWhite() = default;

bool InactiveScreenDrawer_BlackAndWhite::covered_by_dialogs_only_() const {
    const screens::ScreenSystem* system = m_screen->screen_system();
    // A screen outside the stack would never stop the walk below, and modal screens alone would
    // then make it count as covered.
    if (!system || !system->contains(m_screen))
        return false;
    const std::vector<screens::Screen*>& stack = system->screens();
    bool modal_above = false;
    // Walks from the top down to this screen. With this screen at the bottom, modal A and modal B
    // above give true; one non-modal screen among them gives false, and so does being on top, as
    // the loop body never runs.
    for (auto it = stack.rbegin(); it != stack.rend() && *it != m_screen; ++it) {
        if (!*it)
            continue;
        if (!(*it)->is_modal())
            return false;
        modal_above = true;
    }
    return modal_above;
}

void InactiveScreenDrawer_BlackAndWhite::update(float dt) {
    InactiveScreenDrawer::update(dt);
    if (!covered_by_dialogs_only_()) {
        m_grey_image.reset();
        return;
    }
    if (!m_grey_image) {
        ProfileScope scope("m_screen_image_black_and_white creation");
        // The member stays empty until the grey picture is complete, so covers_screen() is still
        // false while the picture is being taken.
        std::shared_ptr<Lumo::MemoryImage> picture(create_screen_image(m_screen));
        convert_to_grey(picture.get());
        m_grey_image = std::move(picture);
        // The alpha still holds the last cover's value.
        m_alpha = 0;
    }
    // With a fade time of 1 second, a dt of 0.25 adds 63.75, so four such updates reach 255. The
    // cap keeps the value within what the drawing takes as alpha.
    m_alpha = std::min(m_alpha + dt * 255.0f / m_alpha_inc_time, 255.0f);
}

bool InactiveScreenDrawer_BlackAndWhite::covers_screen() const {
    return m_grey_image && m_alpha >= 255.0f;
}

void InactiveScreenDrawer_BlackAndWhite::on_draw(Lumo::Graphics& g) {
    InactiveScreenDrawer::on_draw(g);
    if (m_grey_image)
        draw_image_with_alpha(g, m_grey_image.get(), {0, 0}, static_cast<int>(m_alpha));
}

std::shared_ptr<Control> create_inactive_screen_drawer(BasicScreen* screen) {
    const std::string path = screen->skin_path() + "/InactiveScreenDrawer" + "/BlackAndWhite";
    Skin& common = skin_common();
    std::shared_ptr<Control> drawer;
    if (common.attribute_exist(path, "enabled") && common.bool_value(path, "enabled", false))
        drawer = std::make_shared<InactiveScreenDrawer_BlackAndWhite>(screen, path);
    if (drawer) {
        // Copied once, when the drawer is made.
        drawer->set_position(screen->control().position());
        drawer->set_dimensions(screen->control().dimensions());
    }
    return drawer;
}

void convert_to_grey(Lumo::MemoryImage* image) {
    ProfileScope scope("convert_to_grey");
    std::uint32_t* bits = image->GetBits();
    if (!bits)
        return;
    const std::size_t count = image->pixel_count();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = bits[i];
        // Channels 30, 60 and 90 sum to 180 and give 60, written to all three. The sum is at most
        // 765, so it can't overflow.
        const std::uint32_t grey = (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
        bits[i] = (p & 0xFF000000u) | grey << 16 | grey << 8 | grey;
    }
    image->bits_changed();
}

void draw_image_with_alpha(Lumo::Graphics& g, Lumo::Image* image, const math::Point2<int>& position,
                           int alpha) {
    const Lumo::Color saved_color = g.get_color();
    const bool saved_colorize = g.get_colorize_images();
    g.set_color(Lumo::Color(255, 255, 255, alpha));
    g.set_colorize_images(true);
    g.draw_image(image, position.x, position.y);
    g.set_color(saved_color);
    g.set_colorize_images(saved_colorize);
}

} // namespace zorva::lumo
