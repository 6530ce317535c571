/*
 * Lays stars along the visible outline of a picture for the tip, take, open and trophy effects and
 * for outlines set up in the skin. The makers that place stars share walk_outlines, which settles
 * the spacing and calls back at each step; the callback turns that step into a star with its own
 * motion, life and start time. Outline points are in picture coordinates, so each maker adds the
 * picture's place on screen. The finished list goes to a renderer, or back to the caller for tips.
 * The brush effect places no stars here and only checks its skin data first.
 */
#include "gui/renderers/particles/contour_stars.h"

#include "Core/campaign/TrophyItemInfo.h"
#include "framework/graphics/images/Image.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/services/archive/pak.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/drawing/skin_faults.h"
#include "gui/renderers/objects/ObjRenderer.h"
#include "gui/renderers/particles/OpenObjRenderer.h"
#include "gui/renderers/particles/SpotRenderer.h"
#include "gui/renderers/particles/TrophyAppearRenderer.h"
#include "gui/renderers/take_effects/ObjDisappearanceByBrushWithContourRenderer.h"
#include "gui/renderers/take_effects/ObjDisappearanceByContourAndAlphaRenderer.h"
#include "lib/drawing/image_helpers.h"
#include "lib/images/ImageOutlines.h"
#include "lib/random/random_float.h"
#include "logic/objects/placement/Position.h"
#include "logic/objects/placement/ShapeQuad.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/log/LogChannel.h"
#include "zorva/text/BasicStrDup.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

namespace zorva::game::gui {

namespace {

using lumo::ConfigValueReadOnly;

// These settings are read when an effect is made, not once at startup. Intervals are distances
// along the outline in picture pixels, and life times are in seconds.
ConfigValueReadOnly<float> g_tip_stars_interval("effect_tip/@stars_interval", 1.0f);
ConfigValueReadOnly<float> g_tip_star_life_time("effect_tip/@star_life_time", 1.0f);
ConfigValueReadOnly<float> g_tip_star_speed("effect_tip/@star_speed", 50.0f);
ConfigValueReadOnly<float> g_tip_speed_dispersion("effect_tip/@speed_dispersion", 0.4f);
ConfigValueReadOnly<unsigned int> g_tip_stars_num_max("effect_tip/@stars_num_max", 200u);
ConfigValueReadOnly<float> g_take_stars_interval("effect_take_obj/@stars_interval", 1.0f);
ConfigValueReadOnly<float> g_take_star_life_time("effect_take_obj/@star_life_time", 1.0f);
ConfigValueReadOnly<unsigned int> g_take_stars_num_max("effect_take_obj/@stars_num_max", 200u);
ConfigValueReadOnly<float> g_take_alpha_speed("effect_take_obj/@alpha_speed", 255.0f);
ConfigValueReadOnly<float> g_open_stars_interval("effect_open_obj/@stars_interval", 1.0f);
ConfigValueReadOnly<float> g_open_star_life_time("effect_open_obj/@star_life_time", 1.0f);
// A dispersion is a fraction either way: 0.1 lets the factor run from 0.9 to 1.1.
ConfigValueReadOnly<float>
    g_open_star_life_time_dispersion("effect_open_obj/@star_life_time_dispersion", 0.1f);
ConfigValueReadOnly<float> g_open_star_scale_dispersion("effect_open_obj/@star_scale_dispersion",
                                                        0.1f);
ConfigValueReadOnly<unsigned int> g_open_stars_num_max("effect_open_obj/@stars_num_max", 200u);
ConfigValueReadOnly<float> g_open_star_speed("effect_open_obj/@star_speed", 50.0f);
ConfigValueReadOnly<float> g_open_speed_dispersion("effect_open_obj/@speed_dispersion", 0.4f);
ConfigValueReadOnly<float> g_open_friction("effect_open_obj/@friction", 0.0f);
ConfigValueReadOnly<float> g_open_gravitation("effect_open_obj/@gravitation", 0.0f);
ConfigValueReadOnly<float> g_open_stars_inside_rate("effect_open_obj/@stars_inside_rate", 0.01f);
// The creation times are the seconds over which the stars' starts are spread; at 0 the stars of
// that kind start together.
ConfigValueReadOnly<float>
    g_open_stars_inside_time_creation("effect_open_obj/@stars_inside_time_creation", 0.0f);
ConfigValueReadOnly<float> g_open_star_inside_life_time("effect_open_obj/@star_inside_life_time",
                                                        1.0f);
ConfigValueReadOnly<float>
    g_open_star_inside_life_time_dispersion("effect_open_obj/@star_inside_life_time_dispersion",
                                            0.1f);
ConfigValueReadOnly<float>
    g_open_star_inside_scale_dispersion("effect_open_obj/@star_inside_scale_dispersion", 0.1f);
ConfigValueReadOnly<float>
    g_open_stars_contour_time_creation("effect_open_obj/@stars_contour_time_creation", 0.0f);

constexpr float k_stars_two_pi = 2.0f * std::numbers::pi_v<float>;
constexpr std::int32_t k_star_layer = 505000000;
constexpr std::int32_t k_open_obj_order = 530000000;

// The language skin's star picture; the skin keeps its resources longer than any level effect
// lives, so the pointer is not owned. A missing one raises the skin's error.
std::shared_ptr<Lumo::Image> skin_star_image(const std::string& id) {
    // The aliasing constructor with an empty owner gives a pointer that tests as set, yet counts
    // no references and deletes nothing.
    return std::shared_ptr<Lumo::Image>(std::shared_ptr<Lumo::Image>(), lumo::skin().image(id));
}

// One star of a walk: a turning, additive sprite that is drawn in every display mode.
std::shared_ptr<SpotRenderer> star_sprite(const std::shared_ptr<Lumo::Image>& image,
                                          const math::Point2<float>& at, float rotation,
                                          const math::Vector2<float>& velocity,
                                          const math::Vector2<float>& acceleration, float life) {
    // Life and play time are the same number, so the animation is spread over the star's whole
    // life, and it does not loop.
    return std::make_shared<SpotRenderer>(image, at, rotation, velocity, acceleration, 0.0f, life,
                                          life, true, k_star_layer, 0, false, true);
}

// The visible outline of the whole picture.
lib::ImageOutlines picture_outlines(Lumo::Image& image, float alpha_factor,
                                    const lib::ImageFrame& frame) {
    // The outlines are built from a MemoryImage in both branches; a picture of another kind is
    // first copied into one, and the copy is dropped on return.
    if (auto* memory = dynamic_cast<Lumo::MemoryImage*>(&image))
        return lib::ImageOutlines(*memory, alpha_factor, frame);
    const std::shared_ptr<Lumo::MemoryImage> copy = lib::copy_to_memory_image(&image);
    return lib::ImageOutlines(*copy, alpha_factor, frame);
}

lib::ImageFrame whole_frame_of(const Lumo::Image& image) {
    return lib::image_frame({image.get_width(), image.get_height()});
}

// The common walk: every outline at the spacing, the first star of each at its first point.
// make(point, distance, outline length) is called for every step, points in image
// coordinates.
template <class Make>
void walk_outlines(const lib::ImageOutlines& outlines, float stars_num_max, float stars_interval,
                   Make make) {
    // All outlines share one budget of stars, so their lengths are summed before the spacing is
    // chosen.
    float total = 0.0f;
    for (std::size_t i = 0; i < outlines.size(); ++i)
        total += outlines.length(i);
    // The negated test turns away a NaN as well as zero, which a plain total <= 0 would let
    // through.
    if (!(total > 0.0f))
        return;
    // The wanted interval gives way when it would need too many stars: a total of 1000 with a
    // maximum of 200 and an interval of 1 is walked at 5, a total of 100 at 1. Each outline rounds
    // its own count up, so the sum can pass the maximum by less than one star per outline. A
    // maximum of 0 makes the spacing infinite, which leaves one star on each outline.
    const float spacing = std::max(total / stars_num_max, stars_interval);
    // With a spacing of zero or less d would never reach the length and the walk would not end.
    if (!(spacing > 0.0f))
        return;
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        const float length = outlines.length(i);
        // An outline without length gets no star, and a callback may therefore divide by the
        // length it is given.
        if (!(length > 0.0f))
            continue;
        float d = 0.0f;
        // The first star is set before the length is tested, and the end point itself is left out:
        // a length of 10 at spacing 4 gives stars at 0, 4 and 8.
        do {
            make(outlines.point_at(i, d), d, length);
            d += spacing;
        } while (d < length);
    }
}

// The stars of the take and trophy effects: still, for their life.
EffectParticleList take_stars(const std::shared_ptr<Lumo::Image>& image, float alpha_factor,
                              const math::Point2<float>& base) {
    // The image is dereferenced without a test, so callers check it first.
    EffectParticleList list;
    const std::shared_ptr<Lumo::Image> star = skin_star_image("effect_take_obj");
    // One life for all, and all start at 0, so the whole outline appears and goes out together.
    const float life = g_take_star_life_time.value();
    walk_outlines(picture_outlines(*image, alpha_factor, whole_frame_of(*image)),
                  static_cast<float>(g_take_stars_num_max.value()), g_take_stars_interval.value(),
                  [&](const math::Point2<float>& p, float, float) {
                      const float rotation = random_float(0.0f, k_stars_two_pi);
                      list.push_back({0.0f, star_sprite(star, {base.x + p.x, base.y + p.y},
                                                        rotation, {}, {}, life)});
                  });
    return list;
}

} // namespace

EffectParticleList make_tip_stars(const std::shared_ptr<Lumo::Image>& image, float alpha_factor,
                                  const math::Point2<float>& base) {
    EffectParticleList list;
    // Without a picture the caller gets an empty list, not an error.
    if (!image)
        return list;
    const std::shared_ptr<Lumo::Image> star = skin_star_image("effect_tip_star");
    const float life = g_tip_star_life_time.value();
    // The full picture's middle, not one cel's.
    const math::Point2<float> centre{static_cast<float>(image->get_width()) * 0.5f,
                                     static_cast<float>(image->get_height()) * 0.5f};
    walk_outlines(
        picture_outlines(*image, alpha_factor, whole_frame_of(*image)),
        static_cast<float>(g_tip_stars_num_max.value()), g_tip_stars_interval.value(),
        [&](const math::Point2<float>& p, float, float) {
            const float rotation = random_float(0.0f, k_stars_two_pi);
            math::Vector2<float> velocity;
            // Over its life a star covers three quarters of its distance from the centre, outward:
            // 40 pixels to the right with a life of 2 seconds gives 15 pixels per second and 30
            // pixels in all. Stars further out fly faster in proportion, so the outline keeps its
            // shape as it grows to 1.75 times its size. A life of zero is kept out of the
            // division.
            if (life > 0.0f)
                velocity = {0.75f * (p.x - centre.x) / life, 0.75f * (p.y - centre.y) / life};
            list.push_back({0.0f, star_sprite(star, {base.x + p.x, base.y + p.y}, rotation,
                                              velocity, {}, life)});
        });
    return list;
}

// The renderer is only returned, and the caller has to add it, unlike the brush version below,
// which adds its own.
std::shared_ptr<BasicGameRenderer> create_take_obj_stars_renderer(
    ObjRenderer& obj_renderer, GameDesktop& desktop, const std::shared_ptr<Lumo::Image>& image,
    const math::Point2<float>& drawer_position, const logic::Position& obj_position) {
    // Without a picture the renderer is still made, with no stars, so the caller gets one in
    // either case.
    EffectParticleList stars;
    if (image)
        stars = take_stars(image, obj_position.m_drawing_params.m_image_alpha_k, drawer_position);
    return std::make_shared<ObjDisappearanceByContourAndAlphaRenderer>(
        desktop, obj_renderer.layer, obj_renderer.presentation_view(), stars, obj_position,
        ObjDisappearanceByContourAndAlphaRenderer::k_order);
}

void add_take_obj_brush_renderer(GameDesktop& desktop, ObjRenderer& obj_renderer,
                                 const std::string& skin_path,
                                 const std::shared_ptr<Lumo::Image>& image,
                                 const math::Point2<float>& drawer_position) {
    // What the brush needs is looked for now, while the take is handled, rather than a second
    // later inside the desktop's update, where a slip would end the level.
    lumo::Skin& skin = lumo::skin_common();
    // A fault in the skin data does not cancel the effect. The renderer is added either way and
    // this flag only tells it whether to include the brush phase.
    bool brush_phase = true;
    // The stroke file is looked for only when the playing time exists, so one call reports at most
    // one of the two faults.
    if (!skin.attribute_exist(skin_path, "playing_time")) {
        log_skin_fault_once(desktop, "TakeObjEffectBrush: " + skin_path + " has no playing_time");
        brush_phase = false;
    } else {
        // data_path names a folder without a closing slash: "fx/soft" leads to
        // "fx/soft/brush_data.dat".
        const std::string strokes =
            skin.string_value(skin_path, "data_path", "") + "/brush_data.dat";
        if (!pak_file_exists(strokes.c_str())) {
            log_skin_fault_once(desktop, "TakeObjEffectBrush: " + skin_path +
                                             " lacks the stroke file " + strokes);
            brush_phase = false;
        }
    }
    desktop.add_renderer(std::make_shared<ObjDisappearanceByBrushWithContourRenderer>(
        desktop, obj_renderer.layer, obj_renderer.order, obj_renderer.presentation_view(),
        skin_path, image, drawer_position, brush_phase));
}

std::shared_ptr<BasicGameRenderer>
create_open_obj_renderer(GameDesktop& desktop, const std::shared_ptr<Lumo::Image>& image,
                         const math::Point2<float>& drawer_position,
                         const logic::Position& obj_position, std::function<void()> on_complete) {
    EffectParticleList list;
    if (image) {
        const math::Point2<float>& base = drawer_position;
        const std::shared_ptr<Lumo::Image> moving = skin_star_image("effect_open_obj__star_moving");
        // The settings are read once before the walk, so all the outline stars of one effect share
        // the same values.
        const float speed = g_open_star_speed.value();
        const float speed_dispersion = g_open_speed_dispersion.value();
        const float scale_dispersion = g_open_star_scale_dispersion.value();
        const float life = g_open_star_life_time.value();
        const float life_dispersion = g_open_star_life_time_dispersion.value();
        const float friction = g_open_friction.value();
        const float gravitation = g_open_gravitation.value();
        const float creation = g_open_stars_contour_time_creation.value();
        walk_outlines(
            picture_outlines(*image, obj_position.m_drawing_params.m_image_alpha_k,
                             whole_frame_of(*image)),
            static_cast<float>(g_open_stars_num_max.value()), g_open_stars_interval.value(),
            [&](const math::Point2<float>& p, float d, float length) {
                const float rotation = random_float(0.0f, k_stars_two_pi);
                // Screen y grows downward, so angles from -pi to 0 throw the stars into the upper
                // half: -pi/2 is straight up, 0 is to the right.
                const float angle = random_float(-std::numbers::pi_v<float>, 0.0f);
                // With a speed of 50 and a dispersion of 0.4 the stars leave at 30 to 70 pixels
                // per second.
                const float star_speed = random_float(speed * (1.0f - speed_dispersion),
                                                      speed * (1.0f + speed_dispersion));
                const float scale = random_float(1.0f - scale_dispersion, 1.0f + scale_dispersion);
                const float star_life =
                    life * random_float(1.0f - life_dispersion, 1.0f + life_dispersion);
                // Stars come first at both ends of the outline and last at its middle.
                const float half = length / 2.0f;
                // The distance to the nearer end of the outline, from 0 at either end to half in
                // the middle.
                const float m = d < half ? d : length - d;
                // On an outline of 100 with a creation time of 2, the star at 25 starts at 1.01
                // seconds, the one at 50 at 2.01 and the one at 75 at 1.01 again. half is not
                // zero, because the walk passes over outlines without length.
                const float start = 0.01f + creation * m / half;
                const math::Vector2<float> direction{std::cos(angle), std::sin(angle)};
                // Friction is a constant pull against the launch direction and does not follow the
                // current velocity: at speed 50 and friction 25, without gravitation, a star
                // stands still after 2 seconds and then drifts back if it lives longer.
                // Gravitation acts on y alone, and a positive value pulls down.
                const math::Vector2<float> acceleration{-friction * direction.x,
                                                        gravitation - friction * direction.y};
                auto star = star_sprite(moving, {base.x + p.x, base.y + p.y}, rotation,
                                        direction * star_speed, acceleration, star_life);
                star->set_scale(scale);
                list.push_back({start, std::move(star)});
            });

        // The inner stars are scattered over the box of one cel, whatever the picture shows there,
        // while the outline walk above takes the full picture.
        const float cel_width = static_cast<float>(image->get_cel_width());
        const float cel_height = static_cast<float>(image->get_cel_height());
        // The rate is in stars per pixel of area, and the fraction is dropped: 0.01 over a cel of
        // 50 by 45 gives 22 stars.
        const float count = std::trunc(g_open_stars_inside_rate.value() * cel_width * cel_height);
        if (count > 0.0f) {
            // Fetched only when there are stars to make, so with a rate of zero a skin without
            // this picture raises no error.
            const std::shared_ptr<Lumo::Image> inside =
                skin_star_image("effect_open_obj__star_inside");
            const float inside_life = g_open_star_inside_life_time.value();
            const float inside_life_dispersion = g_open_star_inside_life_time_dispersion.value();
            const float inside_scale_dispersion = g_open_star_inside_scale_dispersion.value();
            const float inside_creation = g_open_stars_inside_time_creation.value();
            // A float holds whole numbers exactly up to 16777216; the count has to stay below that
            // for the step of 1 to keep advancing i.
            for (float i = 0.0f; i < count; i += 1.0f) {
                const float x = random_float(0.0f, cel_width);
                const float y = random_float(0.0f, cel_height);
                const float rotation = random_float(0.0f, k_stars_two_pi);
                const float star_life = inside_life * random_float(1.0f - inside_life_dispersion,
                                                                   1.0f + inside_life_dispersion);
                const float scale =
                    random_float(1.0f - inside_scale_dispersion, 1.0f + inside_scale_dispersion);
                // The inner stars start in random order within the creation time, not by their
                // place as on the outline.
                const float start = random_float(0.0f, inside_creation);
                // No velocity and no acceleration: an inner star moves only when the renderer
                // shifts it along with the scene.
                auto star =
                    star_sprite(inside, {base.x + x, base.y + y}, rotation, {}, {}, star_life);
                star->set_scale(scale);
                list.push_back({start, std::move(star)});
            }
        }
    }
    // Made even when the list is empty, since the renderer carries on_complete and runs it on its
    // way out; an opening without a picture is still reported as done.
    return std::make_shared<OpenObjRenderer>(desktop, list, drawer_position, obj_position,
                                             std::move(on_complete), k_open_obj_order);
}

std::shared_ptr<TrophyAppearRenderer>
create_trophy_appear_renderer(core::Session& session, const core::TrophyItemInfo& trophy,
                              const std::shared_ptr<Lumo::Image>& image,
                              const math::Point2<int>& position, std::int32_t order) {
    EffectParticleList stars;
    // The stars are based on the same top left corner at which the picture is drawn, so they lie
    // on its outline.
    if (image)
        stars = take_stars(image, 0.0f,
                           {static_cast<float>(position.x), static_cast<float>(position.y)});
    // The alpha starts at 0, and the renderer's own update brings the picture in. Without an image
    // the renderer counts as finished at once.
    return std::make_shared<TrophyAppearRenderer>(session, trophy, stars, image, position, order,
                                                  0.0f);
}

std::shared_ptr<EffectRendererSimple>
create_contour_stars_renderer(GameDesktop& desktop, std::int32_t layer, std::int32_t order,
                              const std::shared_ptr<Lumo::Image>& image,
                              const lib::ImageFrame& frame, const logic::ShapeQuad& params,
                              const math::Point2<float>& position, const std::string& skin_path) {
    EffectParticleList list;
    lumo::Skin& skin = lumo::skin_common();
    const std::string star_path = skin.string_value(skin_path, "star_image_path", "");
    // These settings have fallbacks, so a skin entry may leave them out; without a star picture
    // path, however, no stars are made.
    const int rows = skin.int_value_or_default(skin_path, "star_image_rows_num", 1);
    const float interval = skin.float_value_or_default(skin_path, "stars_interval_desired", 1.0f);
    const float num_max = skin.float_value_or_default(skin_path, "stars_num_max", 100.0f);
    const float life = skin.float_value_or_default(skin_path, "star_life_time", 1.0f);
    // Values that cannot be walked give an effect without stars: an interval of zero or less, a
    // maximum below 1 or a negative life. A NaN fails these tests as well.
    if (image && !star_path.empty() && interval > 0.0f && num_max >= 1.0f && life >= 0.0f) {
        // The settings come from the common skin but the picture from the language skin. It is
        // looked up with a test, so a path that leads nowhere leaves the list empty.
        if (Lumo::Image* found = lumo::skin().find_image(star_path)) {
            // The rows are set on the skin's own image, not on a copy, so they hold for whatever
            // else draws that picture.
            lib::set_image_rows(found, rows);
            const std::shared_ptr<Lumo::Image> star(std::shared_ptr<Lumo::Image>(), found);
            // The frame used for the outlining also moves the stars by its offset: a position of
            // 100 with an offset of 5 puts the base at 105.
            const math::Point2<float> base{position.x + static_cast<float>(frame.offset.x),
                                           position.y + static_cast<float>(frame.offset.y)};
            walk_outlines(picture_outlines(*image, params.m_image_alpha_k, frame), num_max,
                          interval, [&](const math::Point2<float>& p, float, float) {
                              const float rotation = random_float(0.0f, k_stars_two_pi);
                              list.push_back({0.0f, star_sprite(star, {base.x + p.x, base.y + p.y},
                                                                rotation, {}, {}, life)});
                          });
        }
    }
    // Returned even without stars, so the caller need not test for null.
    return std::make_shared<EffectRendererSimple>(desktop, list, layer, order);
}

} // namespace zorva::game::gui
