/*
 * Fades a picture in or out by stepping an alpha each update and drawing with its whole part. Both
 * effects keep their state in an AlphaChange and read their target and rate through the same skin
 * reader, with different default targets. They part in drawing: the fade in goes through the
 * shared image helper, the fade out through blit_into_destination, which writes to the destination
 * image directly. The base class's tool drawing does nothing, so an effect without a brush or pen
 * need not override it.
 */
#include "gui/effects/ElementDisappearance.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "lib/drawing/image_helpers.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

#include <algorithm>

namespace zorva::game::gui {

namespace {

// Each value falls back by itself: a block with only a speed still gets the default target.
AlphaChangeParams read_alpha_params(const std::string& block_path, float dst_default,
                                    float speed_default) {
    lumo::Skin& skin = lumo::skin_common();
    return {skin.float_value_or_default(block_path, "alpha_dst", dst_default),
            skin.float_value_or_default(block_path, "alpha_speed", speed_default)};
}

Lumo::Color white_of(int alpha) {
    return {255, 255, 255, alpha};
}

} // namespace

ElementDisappearance::~ElementDisappearance() = default;

void ElementDisappearance::draw_instrument(Lumo::Graphics&, const math::Point2<float>&, bool) {}

bool alpha_params_exist(const std::string& block_path) {
    lumo::Skin& skin = lumo::skin_common();
    return skin.attribute_exist(block_path, "alpha_dst") &&
           skin.attribute_exist(block_path, "alpha_speed");
}

// An instant fade (infinite speed) stands still over a step of no time rather than turning the
// alpha into NaN, which would never reach its target.
void AlphaChange::increase(float dt) {
    // From 200, half a second at 255 per second gives 327.5, held at 255. The target is not looked
    // at, so the alpha can pass it.
    if (dt != 0.0f)
        alpha = std::min(alpha + alpha_speed * dt, 255.0f);
}

void AlphaChange::decrease(float dt) {
    if (dt != 0.0f)
        alpha = std::max(alpha - alpha_speed * dt, 0.0f);
}

void blit_into_destination(Lumo::Graphics& g, Lumo::Image* picture, const math::Point2<int>& point,
                           int alpha) {
    Lumo::Image* destination = g.m_destination;
    if (!picture || !destination)
        return;
    // The part of the picture that lands inside the destination.
    const int left = std::max(point.x, 0);
    const int top = std::max(point.y, 0);
    const int right = std::min(point.x + picture->get_width(), destination->get_width());
    const int bottom = std::min(point.y + picture->get_height(), destination->get_height());
    // Stops before an empty or negative rectangle is formed when the picture lies wholly outside.
    if (left >= right || top >= bottom)
        return;
    // A 50 by 20 picture at (-10, 5) in a 640 by 480 destination gives the source (10, 0, 40, 20),
    // written at (0, 5).
    const Lumo::Rect source(left - point.x, top - point.y, right - left, bottom - top);
    destination->blit(picture, left, top, source, white_of(alpha), Lumo::GraphicsState::k_normal);
}

void blit_into_destination(Lumo::Graphics& g, Lumo::Image* picture,
                           const math::Point2<float>& point, int alpha) {
    Lumo::Image* destination = g.m_destination;
    if (!picture || !destination)
        return;
    // A fractional position cannot be cut to whole source pixels beforehand, so the whole picture
    // goes in and blit_f gets the destination's bounds as the clip.
    const Lumo::Rect source(0, 0, picture->get_width(), picture->get_height());
    const Lumo::Rect clip(0, 0, destination->get_width(), destination->get_height());
    destination->blit_f(picture, point.x, point.y, source, clip, white_of(alpha),
                        Lumo::GraphicsState::k_normal);
}

AlphaChangeParams AppearanceByAlpha::load_params(const std::string& block_path) {
    return read_alpha_params(block_path, 255.0f, 255.0f);
}

AppearanceByAlpha::AppearanceByAlpha(std::shared_ptr<Lumo::Image> picture, float alpha,
                                     const AlphaChangeParams& params)
    : m_picture(std::move(picture)), m_change(alpha, params) {}

void AppearanceByAlpha::update(float dt) {
    m_change.increase(dt);
}

void AppearanceByAlpha::draw(Lumo::Graphics& g, const math::Point2<int>& point) {
    if (m_picture)
        lib::draw_image_with_alpha(g, m_picture.get(), point, static_cast<int>(m_change.alpha));
}

void AppearanceByAlpha::draw(Lumo::Graphics& g, const math::Point2<float>& point) {
    if (m_picture)
        lib::draw_image_with_alpha(g, m_picture.get(), point, static_cast<int>(m_change.alpha));
}

// A starting alpha at or above the target counts as finished before any update.
bool AppearanceByAlpha::finished() {
    return m_change.reached_from_below();
}

AlphaChangeParams DisappearanceByAlpha::load_params(const std::string& block_path) {
    return read_alpha_params(block_path, 0.0f, 255.0f);
}

bool DisappearanceByAlpha::load_params_if_exist(const std::string& block_path,
                                                AlphaChangeParams& params) {
    if (!alpha_params_exist(block_path))
        return false;
    // load_params hides a missing value behind a default, so the check has to come first.
    params = load_params(block_path);
    return true;
}

DisappearanceByAlpha::DisappearanceByAlpha(std::shared_ptr<Lumo::Image> picture, float alpha,
                                           const AlphaChangeParams& params)
    : m_picture(std::move(picture)), m_change(alpha, params) {}

void DisappearanceByAlpha::update(float dt) {
    m_change.decrease(dt);
}

// No test for an empty picture is needed here, as blit_into_destination returns on null.
void DisappearanceByAlpha::draw(Lumo::Graphics& g, const math::Point2<int>& point) {
    blit_into_destination(g, m_picture.get(), point, static_cast<int>(m_change.alpha));
}

void DisappearanceByAlpha::draw(Lumo::Graphics& g, const math::Point2<float>& point) {
    blit_into_destination(g, m_picture.get(), point, static_cast<int>(m_change.alpha));
}

bool DisappearanceByAlpha::finished() {
    return m_change.reached_from_above();
}

} // namespace zorva::game::gui
