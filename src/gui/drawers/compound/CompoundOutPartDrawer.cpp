/*
 * Draws one part of a compound object at an offset from the object's origin, either as a still
 * picture or as an a3d animation. The constructor tries the picture first and the animation only
 * if that fails, so at most one of m_image and m_render is set, and the other methods branch on
 * which it is. A part is hidden, appearing or shown: restart_or_appear fades a picture in through
 * an effect, which update runs until it ends, while an animation is rewound and shown at once. The
 * origin is passed in with each call, so the part follows the object without storing its place.
 */
#include "gui/drawers/compound/CompoundOutPartDrawer.h"

#include "Core/objdata/object_images.h"
#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/game_functions.h"
#include "gui/app/image_functions.h"
#include "gui/app/position_transforms.h"
#include "gui/drawers/a3d/RenderAt.h"
#include "gui/effects/ElementDisappearance.h"
#include "gui/level/GameDesktop.h"
#include "gui/renderers/particles/contour_stars.h"
#include "lib/drawing/image_helpers.h"
#include "lib/drawing/pixel_visibility.h"
#include "lib/images/ImagesCache.h"
#include "logic/objdata/presentations/presentation_data.h"
#include "logic/objects/placement/Position.h"
#include "lumo/a3d/loader.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/log/LogChannel.h"

#include <cstdint>
#include <string>

namespace zorva::game::gui {

namespace {

LogChannel g_compound_part_log("Game.CompoundOutPartDrawer", 4, 0);

const char* const k_part_skin_path = "menu/obj_drawer/Presentation/CompoundOutPartDrawer";

} // namespace

CompoundOutPartDrawer::CompoundOutPartDrawer(const logic::presentation_data::CompoundOutPart& part,
                                             const logic::ShapeQuad& drawing_params,
                                             lib::ImagesCache* images_cache)
    : m_offset(part.shift.x, part.shift.y), m_params(drawing_params) {
    const std::string path = core::objects_image_path(part.file_name);
    std::shared_ptr<Lumo::Image> picture;
    // Without a cache the skin supplies the picture, but only if a skin exists; otherwise picture
    // stays empty and the path is tried as an animation.
    if (images_cache)
        picture = images_cache->load_image(path);
    else if (lumo::skin_exists())
        picture = lumo::skin().shared_image(path);
    // The cast also fails for an empty picture and for other image types, and both go on to the
    // animation below.
    if (auto* memory = dynamic_cast<Lumo::MemoryImage*>(picture.get())) {
        // mirror_image changes the pixels in place, so the part works on its own copy; mirroring
        // the shared picture would turn it for its other users as well.
        m_image = std::make_shared<Lumo::MemoryImage>(*memory);
        mirror_image(*m_image, m_params.m_reflected_hor, m_params.m_reflected_ver);
        return;
    }
    std::shared_ptr<lumo::a3d::Animation> animation =
        images_cache ? images_cache->load_a3d(path) : lumo::a3d::load_animation(path, 0);
    // With neither a picture nor an animation the part stays usable: it draws nothing, its box is
    // empty and its pixel alpha is 0.
    if (!animation)
        return;
    m_render = std::make_shared<lumo::a3d::AnimationRender>();
    m_render->set_animation(std::move(animation));
    m_render->set_mirror(m_params.m_reflected_hor);
}

CompoundOutPartDrawer::~CompoundOutPartDrawer() = default;
CompoundOutPartDrawer::CompoundOutPartDrawer(CompoundOutPartDrawer&&) noexcept = default;
CompoundOutPartDrawer& CompoundOutPartDrawer::operator=(CompoundOutPartDrawer&&) noexcept = default;

math::Point2<float>
CompoundOutPartDrawer::picture_position(const math::Point2<float>& origin) const {
    // The size matters only for a picture, whose position is its top left corner. With the origin
    // at x 100, an offset of 10 and a width of 40, the plain picture covers 110 to 150; mirrored
    // it starts at 100 - 40 - 10 = 50 and covers 50 to 90, the same span reflected about the
    // origin.
    const float w = m_image ? static_cast<float>(m_image->get_width()) : 0.0f;
    const float h = m_image ? static_cast<float>(m_image->get_height()) : 0.0f;
    return {origin.x + (m_params.m_reflected_hor ? -w - m_offset.x : m_offset.x),
            origin.y + (m_params.m_reflected_ver ? -h - m_offset.y : m_offset.y)};
}

math::Point2<float>
CompoundOutPartDrawer::render_position(const math::Point2<float>& origin) const {
    // Only the offset changes sign and no size is subtracted, unlike in picture_position: with the
    // origin at x 100 and an offset of 10 the render goes to 110, or to 90 when mirrored.
    return {origin.x + (m_params.m_reflected_hor ? -m_offset.x : m_offset.x),
            origin.y + (m_params.m_reflected_ver ? -m_offset.y : m_offset.y)};
}

void CompoundOutPartDrawer::update(float dt) {
    // The animation advances only while the part is shown, so a hidden part keeps its frame.
    if (m_state == shown) {
        if (m_render)
            m_render->update(dt);
    } else if (m_state == appearing && m_effect) {
        m_effect->update(dt);
        // Dropping the effect together with the change of state hands the drawing back to the
        // plain picture and makes appearance_alpha return 255 again.
        if (m_effect->finished()) {
            m_effect.reset();
            m_state = shown;
        }
    }
}

void CompoundOutPartDrawer::draw(Lumo::Graphics& g, const math::Point2<float>& origin,
                                 bool whole_pixels) {
    if (m_state == hidden)
        return;
    const math::Point2<float> at = picture_position(origin);
    // While the part appears the effect stands in for the picture; drawing both would show the
    // picture at full strength under its own fade.
    if (m_state == appearing) {
        if (!m_effect)
            return;
        if (whole_pixels)
            m_effect->draw(g, math::Point2<int>(static_cast<int>(at.x), static_cast<int>(at.y)));
        else
            m_effect->draw(g, at);
        return;
    }
    if (m_image) {
        // The casts cut towards zero, so 10.7 becomes 10. The choice affects the picture and its
        // effect; an animation is placed at the fractional position either way.
        if (whole_pixels)
            g.draw_image(m_image.get(), static_cast<std::int32_t>(at.x),
                         static_cast<std::int32_t>(at.y));
        else
            g.draw_image_f(m_image.get(), at.x, at.y);
    }
    if (m_render) {
        m_render->set_position_point(render_position(origin));
        m_render->draw(g);
    }
}

int CompoundOutPartDrawer::pixel_alpha(const math::Point2<float>& origin,
                                       const math::Point2<float>& point) const {
    if (m_image) {
        // The point is turned into pixel coordinates of the picture, which is already mirrored in
        // memory, so no reflection is needed when reading it.
        const math::Point2<float> at = picture_position(origin);
        const auto x = static_cast<std::int32_t>(point.x - at.x);
        const auto y = static_cast<std::int32_t>(point.y - at.y);
        if (x < 0 || y < 0 || x >= m_image->get_width() || y >= m_image->get_height() ||
            !m_image->GetBits())
            return 0;
        // The pixels lie row by row without padding and carry alpha in the top byte: 0x80FFFFFF
        // gives 128. The bounds test above has to come first, as it keeps the index inside the
        // buffer.
        return static_cast<int>(m_image->GetBits()[y * m_image->get_width() + x] >> 24);
    }
    if (m_render) {
        // The render is moved to the asked origin for this question only and goes back when the
        // scope ends, so a query does not disturb what is drawn.
        const RenderAt placed(*m_render, render_position(origin));
        return static_cast<int>(lib::pixel_visibility(*m_render, point));
    }
    return 0;
}

math::Box2<float> CompoundOutPartDrawer::box(const math::Point2<float>& origin) const {
    // The state is not consulted here, nor in pixel_alpha, so a hidden part still reports its
    // place; a caller interested only in visible parts has to check the state itself.
    if (m_image)
        return math::Box2<float>::from_corner_and_size(picture_position(origin),
                                                       static_cast<float>(m_image->get_width()),
                                                       static_cast<float>(m_image->get_height()));
    if (m_render) {
        const RenderAt placed(*m_render, render_position(origin));
        return m_render->out_box();
    }
    return {};
}

float CompoundOutPartDrawer::duration() const {
    return m_render ? m_render->length() : 0.0f;
}

float CompoundOutPartDrawer::time() const {
    return m_render ? m_render->time() : 0.0f;
}

float CompoundOutPartDrawer::appearance_alpha() const {
    // Without a running effect the part counts as fully opaque.
    return m_effect ? m_effect->alpha() : 255.0f;
}

// The stars along the part's outline are a renderer of their own, just above the object.
void CompoundOutPartDrawer::restart_or_appear(GameDesktop& desktop,
                                              const logic::Position& position) {
    // An animation has no fade: it starts again from time 0 and shows at once, and a leftover
    // effect is dropped.
    if (m_render) {
        m_render->set_time(0);
        m_effect.reset();
        m_state = shown;
        return;
    }
    if (!m_image) {
        // Nothing to fade: the picture's size is not known.
        m_effect.reset();
        m_state = shown;
        return;
    }
    // A new effect replaces one still running, so calling this again during a fade starts the fade
    // over.
    m_state = appearing;
    m_effect = std::make_shared<AppearanceByAlpha>(
        m_image, 0.0f,
        AppearanceByAlpha::load_params(std::string(k_part_skin_path) +
                                       "/appearance_by_alpha_params"));
    // The screen position is worked out once, at the moment of the call, and handed to the stars;
    // the fading picture instead gets its position anew with each draw.
    const math::Point2<float> at = picture_position(position_to_screen(desktop.game(), position));
    // Each call for a picture adds another star renderer to the desktop, on the same plane and one
    // level higher: a part on level 3 gets its stars on level 4. The outline is taken from
    // m_image, the copy mirrored in the constructor.
    desktop.add_renderer(create_contour_stars_renderer(
        desktop, position.m_plane, position.m_level + 1, m_image,
        lib::image_frame({m_image->get_width(), m_image->get_height()}), m_params, at,
        std::string(k_part_skin_path) + "/effect_contour_stars_params"));
}

} // namespace zorva::game::gui
