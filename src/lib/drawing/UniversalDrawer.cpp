/*
 * Loads a path as an image or, failing that, as an a3d animation, and passes movement, colour,
 * playback and drawing on to what is held. The image is drawn directly until set_animation_params
 * puts a spot over it; from then on the spot draws and answers for time and playing. The drawer
 * keeps position, colour, draw mode and playing flag itself, and its setters also hand the value
 * to the spot and render that exist at that moment. So load comes first, then
 * set_animation_params, then colour and draw mode.
 */
#include "lib/drawing/UniversalDrawer.h"

#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/drawing/Graphics.h"
#include "lib/drawing/image_helpers.h"
#include "lib/images/ImagesCache.h"
#include "lumo/a3d/Animation.h"
#include "lumo/a3d/loader.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/spots/AnimationSpot.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

#include <cmath>

namespace zorva::game::lib {

namespace {

// "UniversalDrawer не смог загрузить ни m_a3d, ни m_image по пути = "
constexpr const char* k_nothing_loaded = "UniversalDrawer \xED\xE5 \xF1\xEC\xEE\xE3 "
                                         "\xE7\xE0\xE3\xF0\xF3\xE7\xE8\xF2\xFC \xED\xE8 m_a3d, "
                                         "\xED\xE8 m_image \xEF\xEE \xEF\xF3\xF2\xE8 = ";
// "UniversalDrawer::set_animation_params: нет ни m_a3d, ни m_image"
constexpr const char* k_no_content = "UniversalDrawer::set_animation_params: \xED\xE5\xF2 "
                                     "\xED\xE8 m_a3d, \xED\xE8 m_image";

// The a3d cache of the skin loads its files silently; so does the drawer.
constexpr std::int32_t k_silent = 2;

// Whether truncating to an integer keeps the coordinate; one out of the integers' range is
// drawn as a float.
bool whole_(float coordinate) {
    // The limit is two to the 31st, the first float above the 32-bit integers. 12.0 passes and
    // 12.5 does not; infinity fails the limit and NaN fails the equality, so neither reaches the
    // integer cast.
    return std::trunc(coordinate) == coordinate && std::fabs(coordinate) < 2147483648.0f;
}

} // namespace

UniversalDrawer::UniversalDrawer() = default;
UniversalDrawer::~UniversalDrawer() = default;

bool UniversalDrawer::load(const std::string& path, ImagesCache* cache, bool report) {
    // Assigned whatever the outcome, so a load that finds no image also lets go of the one held
    // before, and the a3d branch below runs.
    m_image = cache ? cache->load_image(path) : lumo::skin().shared_image(path, true);
    if (!m_image) {
        std::shared_ptr<lumo::a3d::Animation> animation;
        if (cache) {
            animation = cache->load_a3d(path);
        } else {
            animation = lumo::skin().shared_a3d_animation(path, true);
            // Only the skin route falls back to reading the file directly, and only there is the
            // ".a3d" ending added; a cache gets the bare path and has the last word.
            if (!animation)
                animation = lumo::a3d::load_animation(path + ".a3d", k_silent);
        }
        // An animation held before stays beside a new image, and goes only for a new one.
        if (animation) {
            // The render is new, so it has to be told the position: a set_position made before
            // this load had only m_position to write to.
            m_a3d = std::make_shared<lumo::a3d::AnimationRender>();
            m_a3d->set_animation(std::move(animation));
            m_a3d->set_position_point(m_position);
        }
    }
    // With report false the condition holds at once and nothing is logged.
    ZORVA_EXPECT_MSG(!report || m_image || m_a3d, k_nothing_loaded + ("\"" + path + "\""));
    // Comparing the two as booleans is an exclusive or: one held gives true, none gives false, and
    // an older animation left beside a new image gives false as well, although both draw.
    return static_cast<bool>(m_image) != static_cast<bool>(m_a3d);
}

void UniversalDrawer::set_animation_params(const AnimationParams& params) {
    ZORVA_EXPECT_MSG(m_a3d || m_image, k_no_content);
    // The expectation above only reports, so the empty drawer still has to leave here before
    // m_image is used.
    if (!m_a3d && !m_image)
        return;
    // An animation takes precedence even when an image is held beside it: the method returns from
    // this branch and no spot is made.
    if (m_a3d) {
        ZORVA_EXPECT_MSG(params.cycle_time == 0,
                         "TODO: UniversalDrawer::set_animation_params: cycle_time for a3d");
        ZORVA_EXPECT_MSG(params.num_rows == 0,
                         "TODO: UniversalDrawer::set_animation_params: num_rows for a3d");
        // A render without an animation is reported too, since the null test comes first in the
        // same condition.
        ZORVA_EXPECT_MSG(m_a3d->animation() && m_a3d->animation()->is_animated() == params.looped,
                         "TODO: UniversalDrawer::set_animation_params: looped for a3d");
        return;
    }
    // The new grid first, so that the spot takes its frames and canvas from it.
    if (params.num_rows != 0)
        set_image_rows(m_image.get(), params.num_rows);
    // Each call makes a fresh spot instead of adjusting the old one, so time and settings of an
    // earlier spot do not carry over.
    m_spot = std::make_shared<lumo::AnimationSpot>();
    m_spot->set_animation(m_image.get());
    if (params.cycle_time > 0)
        m_spot->set_play_time(params.cycle_time);
    m_spot->set_loop(params.looped);
    m_spot->set_position_f(m_position);
    // A stopped drawer image keeps showing its frame.
    m_spot->set_hide_when_stopped(false);
    // A stopped drawer leaves the new spot unstarted; start() resets it later.
    if (m_playing)
        m_spot->reset();
}

void UniversalDrawer::update(float dt) {
    ProfileScope scope("UniversalDrawer::update()");
    if (!m_playing)
        return;
    // Two separate tests, not a choice: when an animation stayed beside an image with a spot, both
    // advance by the same dt.
    if (m_a3d)
        m_a3d->update(dt);
    if (m_spot)
        m_spot->update(dt);
}

void UniversalDrawer::draw(Lumo::Graphics& graphics) {
    ProfileScope scope("UniversalDrawer::draw()");
    if (!m_playing)
        return;
    // The image or its spot goes first, so an animation held beside it is drawn on top.
    if (m_image) {
        if (m_spot)
            m_spot->draw(graphics);
        else
            draw_image_(graphics);
    }
    if (m_a3d)
        m_a3d->draw(graphics);
}

// Draws the still image with the forced mode and tint. The context is shared with whoever draws
// next, so each setting changed here is put back under the same condition that changed it.
void UniversalDrawer::draw_image_(Lumo::Graphics& graphics) {
    const std::int32_t saved_mode = graphics.get_draw_mode();
    const Lumo::Color saved_color = graphics.get_color();
    const bool saved_colorize = graphics.get_colorize_images();
    if (m_force_draw_mode >= 0)
        graphics.set_draw_mode(m_force_draw_mode);
    // White would multiply every channel by one, so colorizing is left as the caller had it.
    const bool tinted = m_color != Lumo::Color::White;
    if (tinted) {
        graphics.set_color(m_color);
        graphics.set_colorize_images(true);
    }
    // Both coordinates must be whole for the integer draw: (10, 20) takes it, (10, 20.5) goes to
    // the float draw with both coordinates.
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
    if (m_spot)
        m_spot->set_position_f(position);
}

void UniversalDrawer::set_position(const math::Point2<int>& position) {
    m_position = {static_cast<float>(position.x), static_cast<float>(position.y)};
    if (m_a3d)
        m_a3d->set_position_point(m_position);
    // The spot gets the integer point through its own integer setter, while the render has only
    // the float form made above.
    if (m_spot)
        m_spot->set_position(position);
}

void UniversalDrawer::set_color(const Lumo::Color& color) {
    m_color = color;
    if (m_a3d)
        m_a3d->set_color(color.m_red, color.m_green, color.m_blue, color.m_alpha);
    if (m_spot)
        m_spot->set_color(color);
}

void UniversalDrawer::set_force_draw_mode(std::int32_t mode) {
    m_force_draw_mode = mode;
    if (m_spot) {
        // A spot can only be additive or not. Other modes are reported and then play as not
        // additive, as -1 does.
        ZORVA_EXPECT_MSG(mode < 0 || mode == Lumo::Graphics::k_normal ||
                             mode == Lumo::Graphics::k_additive,
                         "m_force_draw_mode < 0 || m_force_draw_mode == Graphics::DRAWMODE_NORMAL "
                         "|| m_force_draw_mode == Graphics::DRAWMODE_ADDITIVE");
        m_spot->set_additive(mode == Lumo::Graphics::k_additive);
    }
    if (m_a3d)
        m_a3d->set_draw_mode(mode);
}

void UniversalDrawer::start() {
    m_playing = true;
    if (m_spot)
        m_spot->reset();
}

// Clearing the flag makes update and draw return early, which hides even a spot told to stay
// visible when stopped. The render is rewound here because start() does not touch its time.
void UniversalDrawer::stop() {
    m_playing = false;
    if (m_spot)
        m_spot->stop();
    if (m_a3d)
        m_a3d->set_time(0);
}

// A spot answers alone, without m_playing, so a spot that has run out reports false while the
// drawer still draws it. An animation needs the flag and an unfinished render; a still image has
// the flag only.
bool UniversalDrawer::is_playing() const {
    if (m_spot)
        return m_spot->is_playing();
    if (m_a3d)
        return m_playing && !m_a3d->finished();
    return m_playing;
}

float UniversalDrawer::time() const {
    if (m_spot)
        return m_spot->time();
    if (m_a3d)
        return m_a3d->time();
    return 0;
}

// Moves both the spot and the render when both exist, whereas time() reads the spot first and the
// render only without one.
void UniversalDrawer::set_time(float time) {
    if (m_spot)
        m_spot->set_time(time);
    if (m_a3d)
        m_a3d->set_time(time);
}

float UniversalDrawer::cycle_time() const {
    if (m_spot)
        return m_spot->play_time();
    if (m_a3d && m_a3d->animation())
        return m_a3d->animation()->duration();
    return 0;
}

void UniversalDrawer::set_animation_cycle_time(float time) {
    if (m_spot)
        m_spot->set_play_time(time);
    // For a3d content a positive time is reported and not applied; zero or less passes silently,
    // as it asks for the animation's own length.
    ZORVA_EXPECT_MSG(!m_a3d || !(time > 0),
                     "UniversalDrawer::set_animation_cycle_time for a3d not implemented!!!!!");
}

bool UniversalDrawer::is_looped() const {
    // A still image never ends.
    bool looped = !m_spot || m_spot->loop();
    if (m_a3d && m_a3d->animation())
        looped = looped || m_a3d->animation()->is_animated();
    return looped;
}

math::Box2<float> UniversalDrawer::box() const {
    // The render's box counts only when there is no image; with both held, the image or its spot
    // decides.
    if (!m_image)
        return m_a3d ? m_a3d->out_box() : math::Box2<float>(0, 0, 0, 0);
    if (m_spot)
        return m_spot->frame_rect();
    // Without a spot the whole picture is drawn, so its full size counts, even if it holds a grid
    // of frames.
    return {m_position, math::Dimensions2<float>(static_cast<float>(m_image->get_width()),
                                                 static_cast<float>(m_image->get_height()))};
}

// Asks for both kinds regardless of the first result, where load() stops at a found image.
void preload_universal_drawer_content(ImagesCache& cache, const std::string& path) {
    cache.load_image(path);
    cache.load_a3d(path);
}

} // namespace zorva::game::lib
