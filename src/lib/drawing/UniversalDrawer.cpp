#include "lib/drawing/UniversalDrawer.h"

#include "framework/display/DDImage.h"
#include "framework/graphics/drawing/Graphics.h"
#include "lib/images/ImagesCache.h"
#include "lumo/a3d/loader.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

#include <cmath>

namespace zorva::game::lib {

namespace {

// "UniversalDrawer не смог загрузить ни m_a3d, ни m_image по пути = "
constexpr const char* k_nothing_loaded = "UniversalDrawer \xED\xE5 \xF1\xEC\xEE\xE3 "
                                         "\xE7\xE0\xE3\xF0\xF3\xE7\xE8\xF2\xFC \xED\xE8 m_a3d, "
                                         "\xED\xE8 m_image \xEF\xEE \xEF\xF3\xF2\xE8 = ";

// The a3d cache of the skin loads its files silently; so does the drawer.
constexpr std::int32_t k_silent = 2;

// Whether truncating to an integer keeps the coordinate; one out of the integers' range is
// drawn as a float.
bool whole_(float coordinate) {
    return std::trunc(coordinate) == coordinate && std::fabs(coordinate) < 2147483648.0f;
}

} // namespace

UniversalDrawer::UniversalDrawer() = default;
UniversalDrawer::~UniversalDrawer() = default;

bool UniversalDrawer::load(const std::string& path, ImagesCache* cache, bool report) {
    m_image = cache ? cache->load_image(path) : lumo::skin().shared_image(path, true);
    if (!m_image) {
        std::shared_ptr<lumo::a3d::Animation> animation;
        if (cache) {
            animation = cache->load_a3d(path);
        } else {
            animation = lumo::skin().shared_a3d_animation(path, true);
            if (!animation)
                animation = lumo::a3d::load_animation(path + ".a3d", k_silent);
        }
        // An animation held before stays beside a new image, and goes only for a new one.
        if (animation) {
            m_a3d = std::make_shared<lumo::a3d::AnimationRender>();
            m_a3d->set_animation(std::move(animation));
            m_a3d->set_position_point(m_position);
        }
    }
    ZORVA_EXPECT_MSG(!report || m_image || m_a3d, k_nothing_loaded + ("\"" + path + "\""));
    return static_cast<bool>(m_image) != static_cast<bool>(m_a3d);
}

void UniversalDrawer::update(float dt) {
    ProfileScope scope("UniversalDrawer::update()");
    if (m_playing && m_a3d)
        m_a3d->update(dt);
}

void UniversalDrawer::draw(Lumo::Graphics& graphics) {
    ProfileScope scope("UniversalDrawer::draw()");
    if (!m_playing)
        return;
    if (m_image)
        draw_image_(graphics);
    if (m_a3d)
        m_a3d->draw(graphics);
}

void UniversalDrawer::draw_image_(Lumo::Graphics& graphics) {
    const std::int32_t saved_mode = graphics.get_draw_mode();
    const Lumo::Color saved_color = graphics.get_color();
    const bool saved_colorize = graphics.get_colorize_images();
    if (m_force_draw_mode >= 0)
        graphics.set_draw_mode(m_force_draw_mode);
    const bool tinted = m_color != Lumo::Color::White;
    if (tinted) {
        graphics.set_color(m_color);
        graphics.set_colorize_images(true);
    }
    if (whole_(m_position.x) && whole_(m_position.y))
        graphics.draw_image(m_image.get(), static_cast<std::int32_t>(m_position.x),
                            static_cast<std::int32_t>(m_position.y));
    else
        graphics.draw_image_f(m_image.get(), m_position.x, m_position.y);
    if (m_force_draw_mode >= 0)
        graphics.set_draw_mode(saved_mode);
    if (tinted) {
        graphics.set_color(saved_color);
        graphics.set_colorize_images(saved_colorize);
    }
}

void UniversalDrawer::set_position_f(const math::Point2<float>& position) {
    m_position = position;
    if (m_a3d)
        m_a3d->set_position_point(position);
}

void UniversalDrawer::set_position(const math::Point2<int>& position) {
    set_position_f(
        math::Point2<float>(static_cast<float>(position.x), static_cast<float>(position.y)));
}

void UniversalDrawer::set_color(const Lumo::Color& color) {
    m_color = color;
    if (m_a3d)
        m_a3d->set_color(color.m_red, color.m_green, color.m_blue, color.m_alpha);
}

} // namespace zorva::game::lib
