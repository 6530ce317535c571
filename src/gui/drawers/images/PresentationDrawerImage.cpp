/*
 * Shows one prepared picture, still or animated, and answers box, hit and point questions about
 * it. The picture arrives through set_image_cache, either from precomputed data or from update,
 * which has it built when there is none or the parameters changed. A picture with more than one
 * frame is handed to the animation spot, and most methods then branch on whether the spot has an
 * animation. Outlines and the still picture's frame record are derived from the current picture on
 * demand, so set_image_cache drops both.
 */
#include "gui/drawers/images/PresentationDrawerImage.h"

#include "Core/objdata/contours.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/game_functions.h"
#include "gui/drawers/PrecomputeData.h"
#include "gui/level/drawing/GameInterface.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "gui/screen_data/GameScreenData.h"
#include "lib/converters/vector_strings.h"
#include "lib/drawing/pixel_visibility.h"
#include "lib/random/random_float.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

#include <cmath>
#include <cstdint>

namespace zorva::game::gui {

namespace {

constexpr const char* k_contour_params_path = "menu/game/ObjDrawer/contour_params";

// Additive drawing adds colour to what lies beneath, so brightness counts instead of alpha:
// 0x80FF0000 gives 255 / 3 = 85 when additive and 0x80 = 128 otherwise.
std::uint32_t visibility_of_(std::uint32_t pixel, bool additive) {
    if (additive)
        return (((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF)) / 3;
    return pixel >> 24;
}

} // namespace

PresentationDrawerImage::PresentationDrawerImage() = default;

PresentationDrawerImage::~PresentationDrawerImage() = default;

void PresentationDrawerImage::set_precomputed(const presentation_drawer::PrecomputeData& data) {
    PresentationDrawer::set_precomputed(data);
    // Precomputed data of another kind is passed over, and update then builds the picture itself.
    // set_image_cache reads presentation, so that has to be set by this point.
    if (const auto* image = dynamic_cast<const presentation_drawer::ImagePrecomputeData*>(&data))
        set_image_cache(image->image_cache);
}

void PresentationDrawerImage::start() {
    if (m_spot.has_animation())
        m_spot.reset();
}

// Shared by draw, box and the animated hit test so that they agree on the corner. Without
// acceleration 10.7 becomes 10 and -3.4 becomes -3, towards zero.
math::Point2<float> PresentationDrawerImage::placed_(const math::Point2<float>& top_left) {
    if (is_3d_accelerated())
        return top_left;
    return {std::trunc(top_left.x), std::trunc(top_left.y)};
}

void PresentationDrawerImage::set_image_cache(std::shared_ptr<ImageCache> cache) {
    m_contours.clear();
    m_image_cache = std::move(cache);
    m_single_frame.reset();
    if (!m_image_cache || !m_image_cache->image || !m_image_cache->frames || !presentation) {
        m_spot.set_animation(nullptr);
        return;
    }
    if (m_image_cache->frames->frame_count() > 1) {
        const math::Vector2<float>& cycles = presentation->animation_cycles_interval;
        m_spot.set_animation(m_image_cache->image.get());
        m_spot.set_play_time(presentation->play_time);
        // The spot loops by itself only when there is no pause between cycles. With an interval
        // such as (2, 5) it plays once and stops, and update starts it again.
        m_spot.set_loop(presentation->animation_looped && cycles.x == 0 && cycles.y == 0);
        m_spot.set_hide_when_stopped(false);
        m_spot.set_additive(presentation->additive);
        m_spot.set_mirror(m_image_cache->params.m_reflected_hor);
        m_spot.set_scale(m_image_cache->params.m_scale);
        m_spot.set_rotation(m_image_cache->params.m_angle);
        m_spot.reset();
    } else {
        m_spot.set_animation(nullptr);
    }
}

float PresentationDrawerImage::play_time() const {
    return m_spot.has_animation() ? m_spot.play_time() : 0.0f;
}

float PresentationDrawerImage::time() const {
    return m_spot.has_animation() ? m_spot.time() : 0.0f;
}

void PresentationDrawerImage::update(const GameInterface& game, float dt,
                                     lib::ImagesCache* images_cache) {
    if (!m_image_cache || !drawing_params_equal(params, previous_params)) {
        m_image_cache.reset();
        m_contours.clear();
        if (presentation)
            set_image_cache(PerspectiveDrawer::build(*presentation, params, images_cache));
    }
    if (m_spot.has_animation()) {
        if (!m_spot.is_playing() && presentation && presentation->animation_looped) {
            // Infinity means that no restart is planned. The first update after the animation
            // stops draws a moment: stopping at game time 10 with an interval of (2, 5) gives one
            // between 12 and 15. A later update that reaches it rewinds the spot and clears the
            // plan, so the next stop draws a new pause.
            if (std::isinf(m_next_restart)) {
                const math::Vector2<float>& cycles = presentation->animation_cycles_interval;
                m_next_restart = game.game_time() + random_float(cycles.x, cycles.y);
            } else if (game.game_time() >= m_next_restart) {
                m_spot.reset();
                m_next_restart = std::numeric_limits<float>::infinity();
            }
        }
        m_spot.update(dt);
    }
    if (!presentation || presentation->synchronize_animation_frames_with_obj.empty())
        return;
    ObjDrawer* other = game.obj_drawer(presentation->synchronize_animation_frames_with_obj);
    // The shared pointer keeps the other object's drawer alive while its state is read. An object
    // that is absent, has no animated image drawer or is drawn by this very drawer leads nobody.
    const std::shared_ptr<PresentationDrawer> current = other ? other->current_drawer() : nullptr;
    const auto* leader = dynamic_cast<const PresentationDrawerImage*>(current.get());
    if (!leader || leader == this || !leader->has_animation())
        return;
    // This comes after the spot's own update, so the leader's state overrides it. The time is set
    // last because reset rewinds the animation.
    if (leader->m_spot.is_playing())
        m_spot.reset();
    else
        m_spot.stop();
    m_spot.set_time(leader->m_spot.time());
}

void PresentationDrawerImage::draw(Lumo::Graphics& graphics, const math::Point2<float>& position) {
    if (!presentation || !m_image_cache || !m_image_cache->image)
        return;
    // The mode belongs to the caller's context and is put back at the end; a presentation that is
    // not additive is drawn in whatever mode was set.
    const std::int32_t mode = graphics.get_draw_mode();
    if (presentation->additive)
        graphics.set_draw_mode(Lumo::GraphicsState::k_additive);
    const math::Point2<float> top_left = placed_(position - m_image_cache->offset);
    if (m_spot.has_animation()) {
        m_spot.set_position_f(top_left);
        m_spot.draw(graphics);
    } else if (is_3d_accelerated()) {
        graphics.draw_image_f(m_image_cache->image.get(), top_left.x, top_left.y);
    } else {
        graphics.draw_image(m_image_cache->image.get(), static_cast<std::int32_t>(top_left.x),
                            static_cast<std::int32_t>(top_left.y));
    }
    graphics.set_draw_mode(mode);
}

math::Box2<float> PresentationDrawerImage::box(const math::Point2<float>& position) const {
    if (!presentation || !m_image_cache || !m_image_cache->image)
        return {};
    const math::Point2<float> top_left = placed_(position - m_image_cache->offset);
    if (m_spot.has_animation()) {
        // frame_rect depends on where the spot stands, so the spot is moved for the question and
        // then put back, which leaves a const call without visible effect.
        const math::Point2<float> kept = m_spot.position_f();
        m_spot.set_position_f(top_left);
        const math::Box2<float> frame = m_spot.frame_rect();
        m_spot.set_position_f(kept);
        return frame;
    }
    return {top_left.x, top_left.y,
            top_left.x + static_cast<float>(m_image_cache->image->get_width()),
            top_left.y + static_cast<float>(m_image_cache->image->get_height())};
}

unsigned PresentationDrawerImage::pixel_alpha(const math::Point2<float>& point) const {
    if (!presentation || !m_image_cache || !m_image_cache->image)
        return 0;
    if (m_spot.has_animation()) {
        const math::Point2<float> kept = m_spot.position_f();
        // The point is relative to the drawing position, so the picture is placed as draw would
        // place it for (0, 0).
        m_spot.set_position_f(placed_({-m_image_cache->offset.x, -m_image_cache->offset.y}));
        const unsigned visibility = lib::pixel_visibility(m_spot, point);
        m_spot.set_position_f(kept);
        return visibility;
    }
    auto* picture = dynamic_cast<Lumo::MemoryImage*>(m_image_cache->image.get());
    if (!picture || !picture->GetBits())
        return 0;
    // From the drawing position to picture pixels: with an offset of (12, 30) the point (-12, -30)
    // is pixel (0, 0), while x -12.5 floors to -1 and misses.
    const math::Point2<float> at = point + m_image_cache->offset;
    // Floored: a point just left of or above the picture lies outside it, as draw leaves it.
    const auto x = static_cast<std::int64_t>(std::floor(at.x));
    const auto y = static_cast<std::int64_t>(std::floor(at.y));
    if (!std::isfinite(at.x) || !std::isfinite(at.y) || x < 0 || y < 0 ||
        x >= picture->get_width() || y >= picture->get_height())
        return 0;
    return visibility_of_(picture->GetBits()[y * picture->get_width() + x], presentation->additive);
}

math::Point2<float>
PresentationDrawerImage::presentation_point(const math::Point2<float>& point) const {
    if (!m_image_cache || !m_image_cache->frames)
        return {0.0f, 0.0f};
    const math::Dimensions2<int>& cel = m_image_cache->frames->frame_size();
    const auto w = static_cast<float>(cel.width);
    const auto h = static_cast<float>(cel.height);
    if (w == 0 || h == 0)
        return {0.0f, 0.0f};
    // The point becomes a fraction of one cel, is flipped on the mirrored axes and then goes
    // through the quad. In a cel 200 by 100, point (50, 25) is (0.25, 0.25), or (0.75, 0.25) when
    // mirrored horizontally.
    float u = point.x / w;
    float v = point.y / h;
    if (params.m_reflected_hor)
        u = 1 - u;
    if (params.m_reflected_ver)
        v = 1 - v;
    return m_image_cache->params.transform_point({u, v}, {w, h});
}

const lumo::AnimationFrame& PresentationDrawerImage::frame_(unsigned i) const {
    if (m_spot.has_animation())
        return m_spot.data()->frame(i);
    // The record is stored because a reference is returned; it stays valid until set_image_cache
    // resets it. This path reads the picture unguarded, so callers check m_image_cache and its
    // image first.
    if (!m_single_frame) {
        const Lumo::Image& image = *m_image_cache->image;
        m_single_frame =
            lumo::AnimationFrame{{0, 0}, {0, 0, image.get_width(), image.get_height()}};
    }
    return *m_single_frame;
}

void PresentationDrawerImage::build_contours_() {
    // Outlines are traced from pixels in memory. For another kind of image the list stays empty,
    // and draw_contour draws nothing.
    auto* picture = dynamic_cast<Lumo::MemoryImage*>(m_image_cache->image.get());
    if (!picture)
        return;
    lumo::Skin& skin = lumo::skin_common();
    const lib::Rgb rgb =
        lib::rgb_from_string(skin.string_value(k_contour_params_path, "color", ""));
    const Lumo::Color color(rgb.red, rgb.green, rgb.blue, 255);
    const auto width = static_cast<std::int32_t>(skin.float_value(k_contour_params_path, "width"));
    const auto alpha_0 =
        static_cast<std::int32_t>(skin.float_value(k_contour_params_path, "alpha0"));
    const auto alpha_1 =
        static_cast<std::int32_t>(skin.float_value(k_contour_params_path, "alpha1"));
    const unsigned frames =
        m_spot.has_animation() ? static_cast<unsigned>(m_spot.frame_count()) : 1;
    for (unsigned i = 0; i < frames; ++i) {
        const Lumo::Rect& source = frame_(i).source;
        // The rectangle is passed as left, top, right, bottom: a source at (64, 0) sized 32 by 48
        // becomes 64, 0, 96, 48. Each result is stored, even an empty one, so that an outline's
        // index equals its frame number.
        m_contours.push_back(core::create_contour(
            picture,
            {source.m_x, source.m_y, source.m_x + source.m_width, source.m_y + source.m_height},
            params.m_image_alpha_k, color, width, alpha_0, alpha_1, true));
    }
}

void PresentationDrawerImage::draw_contour(Lumo::Graphics& graphics,
                                           const math::Point2<float>& position) {
    if (!presentation || !m_image_cache || !m_image_cache->image)
        return;
    if (m_contours.empty())
        build_contours_();
    const auto index =
        static_cast<std::size_t>(m_spot.has_animation() ? m_spot.current_frame() : 0);
    // Covers both a list that could not be built and a frame whose outline came back empty.
    if (index >= m_contours.size() || !m_contours[index])
        return;
    const math::Point2<int>& offset = frame_(static_cast<unsigned>(index)).offset;
    // The outline's band reaches its width beyond the frame on every side.
    const float band = static_cast<float>(m_contours[index]->get_width() -
                                          frame_(static_cast<unsigned>(index)).source.m_width) /
                       2;
    // With position.x 100, picture offset 12, frame offset 5, and an outline 40 wide round a frame
    // 32 wide, the band is 4 and the outline starts at 100 - 12 + 5 - 4 = 89. The band is worked
    // out from the widths and used for y as well, so the margin has to be equal on all sides.
    const math::Point2<float> at = position - m_image_cache->offset;
    const std::int32_t mode = graphics.get_draw_mode();
    graphics.set_draw_mode(Lumo::GraphicsState::k_additive);
    graphics.draw_image_f(m_contours[index].get(), at.x + static_cast<float>(offset.x) - band,
                          at.y + static_cast<float>(offset.y) - band);
    graphics.set_draw_mode(mode);
}

} // namespace zorva::game::gui
