/*
 * Turns elapsed time into a frame index and draws that frame's part of one image. BasicSpot's
 * update reaches on_update, which moves the time, handles the end of a pass and lets refresh_frame
 * cache the new frame's rectangle; draw reaches on_draw, which reads that rectangle and picks one
 * of three drawing paths. The frame time comes from the play time and the frame count, so
 * set_animation goes before set_play_time, and reset then starts the run. Backward play from the
 * last frame also needs set_time(play_time()) after reset, which puts the time at 0.
 */
#include "lumo/spots/AnimationSpot.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/geometry/DrawTransform.h"
#include "framework/graphics/images/Image.h"
#include "lumo/graphics/image_transform.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/resources/AnimationData.h"
#include "zorva/errors/raise.h"
#include "zorva/profile/ProfileScope.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace zorva::lumo {

namespace {

const Lumo::Color k_white(255, 255, 255, 255);

// Adds 0.5 and truncates toward zero; values beyond int's range stop at its ends.
int rounded_(double value) {
    // The clamp comes before the cast because converting a double outside int's range is
    // undefined. 16.6 gives 17, while -0.7 gives 0.
    return static_cast<int>(std::clamp(std::trunc(value + 0.5), double(INT_MIN), double(INT_MAX)));
}

int milliseconds_(float seconds) {
    return rounded_(static_cast<double>(seconds) * 1000);
}

int added_(int time, long long step) {
    // The sum is made in long long, so a time near either end of int saturates instead of
    // overflowing.
    return static_cast<int>(
        std::clamp<long long>(static_cast<long long>(time) + step, INT_MIN, INT_MAX));
}

} // namespace

struct AnimationSpot::Impl_ {
    Lumo::Image* animation = nullptr; // not owned
    std::shared_ptr<AnimationData> data;
    int time = 0;       // milliseconds
    int length = 0;     // of one pass
    // Derived by set_play_time from the frame count of that moment; 0 until then, which
    // current_frame reads as frame 0.
    int frame_time = 0; // each frame is shown
    Lumo::Rect source;  // of the current frame in the animation image
    // The index that source belongs to; -1 means no frame of the present data has been read, so
    // the next refresh_frame reads one.
    int cached_frame = -1;
    bool playing = false;
    // Set by stop and cleared by reset. A spot that has done neither is not drawn, even with
    // hide_when_stopped false.
    bool finished = false;
    bool paused = false;
    bool loop = false;
    bool mirror = false;
    bool additive = false;
    bool hide_when_stopped = true;
    int direction = 0;
    Lumo::Color color = k_white;
    float rotation = 0.0f;
    float scale = 1.0f;
    // What set_position_f leaves after the whole pixels; it carries the sign of the coordinate.
    math::Point2<float> fraction;
    math::Matrix4 matrix;
    bool matrix_is_identity = true;
    AnimationSpot* owner;

    explicit Impl_(AnimationSpot* owner_) : owner(owner_) {}

    int frame_count() const { return data ? static_cast<int>(data->frame_count()) : 0; }

    int current_frame() const {
        if (frame_time == 0)
            return 0;
        // The upper limit takes up rounding: 1000 ms over 3 frames gives 333 ms each, so time 999
        // would yield index 3 and is held at 2. The lower limit covers a negative time and a
        // missing animation, where the count minus one is -1.
        return std::max(0, std::min(time / frame_time, frame_count() - 1));
    }

    // Returns true just when the index differs from the cached one, which on_update passes on as
    // "the picture changed".
    bool refresh_frame() {
        const int frame = current_frame();
        if (!data || frame == cached_frame)
            return false;
        cached_frame = frame;
        source = data->frame(static_cast<unsigned>(frame)).source;
        return true;
    }

    math::Point2<int> frame_offset() const {
        if (!data || cached_frame < 0)
            return {};
        const math::Point2<int> offset = data->frame(static_cast<unsigned>(cached_frame)).offset;
        if (!mirror)
            return offset;
        // Reflects the frame's place within the canvas: on a canvas 100 wide, a frame 30 wide at x
        // 10 moves to 100 - 10 - 30 = 60.
        return {data->frame_size().width - offset.x - source.m_width, offset.y};
    }

    // The canvas turned and scaled about its centre, its top-left corner at the float position.
    math::Matrix4 frame_matrix() const {
        math::Matrix4 m;
        if (!data)
            return m;
        const math::Point2<int> offset =
            cached_frame < 0 ? math::Point2<int>()
                             : data->frame(static_cast<unsigned>(cached_frame)).offset;
        const float half_width = static_cast<float>(data->frame_size().width) / 2;
        const float half_height = static_cast<float>(data->frame_size().height) / 2;
        const math::Point2<float> at = owner->position_f();
        // The canvas centre goes to the origin first, so that scaling and turning pivot on it, and
        // the last translation puts it back at the spot. Mirroring is a negative x scale: on a
        // canvas 100 wide, a frame spanning 10 to 40 becomes -40 to -10, then 10 to 40, then 60 to
        // 90, the same place frame_offset gives.
        m.translate(static_cast<float>(offset.x) - half_width,
                    static_cast<float>(offset.y) - half_height, 0);
        m.scale(mirror ? -scale : scale, scale, scale);
        m.rotate(math::Vector3<float>(0, 0, -1), rotation);
        m.translate(at.x + half_width, at.y + half_height, 0);
        return m;
    }

    math::Matrix4 full_matrix() const { return frame_matrix() * matrix; }
};

AnimationSpot::AnimationSpot() : m_impl(std::make_unique<Impl_>(this)) {}

AnimationSpot::~AnimationSpot() = default;

void AnimationSpot::set_animation(Lumo::Image* image) {
    Impl_& s = *m_impl;
    s.animation = image;
    s.data = image ? skin().animation_data(image, false) : nullptr;
    // Forgetting the index makes refresh_frame read the new data even if the frame number is
    // unchanged. Until set_time or on_update does so, source stays empty.
    s.cached_frame = -1;
    s.source = Lumo::Rect();
    // A null image, or one without data, leaves the spot's dimensions as they were.
    if (s.data)
        set_dimensions(s.data->frame_size());
}

Lumo::Image* AnimationSpot::animation() const {
    return m_impl->animation;
}

bool AnimationSpot::has_animation() const {
    return m_impl->animation != nullptr;
}

const std::shared_ptr<AnimationData>& AnimationSpot::data() const {
    return m_impl->data;
}

void AnimationSpot::set_play_time(float seconds) {
    Impl_& s = *m_impl;
    s.length = milliseconds_(seconds);
    // No frames yet: the same fallback as a frame time that rounds to nothing.
    const int count = s.frame_count();
    // 1000 ms over 8 frames gives 125 ms each. A very short time, such as 3 ms over 8 frames,
    // rounds to 0 and takes the 100 ms fallback, since current_frame would stay at frame 0 with a
    // zero frame time.
    s.frame_time = count == 0 ? 0 : rounded_(static_cast<double>(s.length) / count);
    if (s.frame_time == 0)
        s.frame_time = 100;
}

float AnimationSpot::play_time() const {
    return static_cast<float>(m_impl->length) / 1000;
}

void AnimationSpot::set_time(float seconds) {
    m_impl->time = milliseconds_(seconds);
    // Done before update because on_update returns early on a stopped or paused spot. The change
    // reported here is dropped, so a later update does not announce it.
    m_impl->refresh_frame();
    // A zero step runs the end-of-pass checks on the new time without advancing it.
    update(0);
}

float AnimationSpot::time() const {
    return static_cast<float>(m_impl->time) / 1000;
}

void AnimationSpot::reset() {
    if (!m_impl->animation)
        return;
    set_time(0);
    m_impl->playing = true;
    m_impl->finished = false;
    m_impl->paused = false;
}

void AnimationSpot::stop() {
    // Cleared before set_time so that its nested update returns at once instead of wrapping or
    // ending the pass again. The paused flag is left as it is.
    m_impl->playing = false;
    m_impl->finished = true;
    set_time(0);
}

void AnimationSpot::pause() {
    m_impl->paused = true;
}

void AnimationSpot::resume() {
    m_impl->paused = false;
}

bool AnimationSpot::is_playing() const {
    return m_impl->playing && !m_impl->paused;
}

void AnimationSpot::set_loop(bool loop) {
    m_impl->loop = loop;
}

bool AnimationSpot::loop() const {
    return m_impl->loop;
}

void AnimationSpot::set_direction(int direction) {
    m_impl->direction = direction;
}

int AnimationSpot::direction() const {
    return m_impl->direction;
}

void AnimationSpot::set_mirror(bool mirror) {
    m_impl->mirror = mirror;
}

bool AnimationSpot::mirror() const {
    return m_impl->mirror;
}

void AnimationSpot::set_additive(bool additive) {
    m_impl->additive = additive;
}

bool AnimationSpot::additive() const {
    return m_impl->additive;
}

void AnimationSpot::set_hide_when_stopped(bool hide) {
    m_impl->hide_when_stopped = hide;
}

void AnimationSpot::set_color(const Lumo::Color& color) {
    m_impl->color = color;
}

const Lumo::Color& AnimationSpot::color() const {
    return m_impl->color;
}

void AnimationSpot::set_alpha(float alpha) {
    // 0.5 becomes 128, which alpha() returns as about 0.502. White with a lower alpha no longer
    // equals k_white, so on_draw takes the tinted route.
    m_impl->color.m_alpha = std::clamp(rounded_(static_cast<double>(alpha) * 255), 0, 255);
}

float AnimationSpot::alpha() const {
    const int alpha = m_impl->color.m_alpha;
    return alpha == 255 ? 1.0f : static_cast<float>(alpha) / 255;
}

void AnimationSpot::set_position_f(const math::Point2<float>& position) {
    const math::Point2<int> whole(static_cast<int>(std::trunc(position.x)),
                                  static_cast<int>(std::trunc(position.y)));
    // Must come before the fraction is stored: set_position calls on_position_changed, which
    // zeroes it, even when the whole position is the same. For example, -1.25 splits into -1 and
    // -0.25.
    set_position(whole);
    m_impl->fraction = {position.x - static_cast<float>(whole.x),
                        position.y - static_cast<float>(whole.y)};
}

math::Point2<float> AnimationSpot::position_f() const {
    const math::Point2<int> whole = position();
    return {static_cast<float>(whole.x) + m_impl->fraction.x,
            static_cast<float>(whole.y) + m_impl->fraction.y};
}

void AnimationSpot::set_rotation(float rotation) {
    m_impl->rotation = rotation;
}

float AnimationSpot::rotation() const {
    return m_impl->rotation;
}

void AnimationSpot::set_scale(float scale) {
    m_impl->scale = scale;
}

float AnimationSpot::scale() const {
    return m_impl->scale;
}

void AnimationSpot::set_matrix(const math::Matrix4& matrix) {
    m_impl->matrix = matrix;
    // Compared once here so that on_draw can choose its path from a flag.
    m_impl->matrix_is_identity = matrix == math::Matrix4();
}

const math::Matrix4& AnimationSpot::matrix() const {
    return m_impl->matrix;
}

int AnimationSpot::frame_count() const {
    return m_impl->frame_count();
}

int AnimationSpot::current_frame() const {
    return m_impl->current_frame();
}

const Lumo::Rect& AnimationSpot::source_rect() const {
    return m_impl->source;
}

math::Box2<float> AnimationSpot::frame_rect() const {
    const Impl_& s = *m_impl;
    // With no frames current_frame is still 0, so this test also catches data whose count is 0.
    if (!s.data || s.current_frame() >= s.frame_count())
        return {};
    const math::Matrix4 full = s.full_matrix();
    const float w = static_cast<float>(s.source.m_width);
    const float h = static_cast<float>(s.source.m_height);
    math::Box2<float> box;
    // The first corner seeds the box, which keeps its default zeros out of the result.
    bool first = true;
    // All four corners are needed because rotation or mirroring can make any of them the extreme
    // one: a 10 by 20 frame turned a quarter covers 20 by 10.
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, {0.0f, h}, {w, 0.0f}, {w, h}}) {
        const math::Vector3<float> p = math::transform_point({x, y, 0}, full);
        box.left = first ? p.x : std::min(box.left, p.x);
        box.top = first ? p.y : std::min(box.top, p.y);
        box.right = first ? p.x : std::max(box.right, p.x);
        box.bottom = first ? p.y : std::max(box.bottom, p.y);
        first = false;
    }
    return box;
}

void AnimationSpot::load_from_skin(const std::string& path) {
    Skin& language = skin();
    set_position(language.position(path));
    set_animation(language.image(path));
    // Follows set_animation because the frame time is divided from the loaded frame count.
    set_play_time(language.float_value(path, "play_time"));
    set_loop(language.bool_value(path, "loop", false));
    // The flag is switched on but not off here, so a spot that is already additive stays so; loop,
    // in contrast, is overwritten.
    if (language.bool_value(path, "additive", false))
        set_additive(true);
}

void AnimationSpot::copy_from(const AnimationSpot& other) {
    const Impl_& o = *other.m_impl;
    set_animation(o.animation);
    set_play_time(other.play_time());
    set_loop(o.loop);
    set_direction(o.direction);
    set_mirror(o.mirror);
    set_additive(o.additive);
    set_hide_when_stopped(o.hide_when_stopped);
    set_color(o.color);
    // Comes after set_animation, which has just set the dimensions to the canvas size. The 4x4
    // matrix is not copied, unlike in clone.
    set_dimensions(other.dimensions());
    set_position_f(other.position_f());
    set_rotation(o.rotation);
    set_scale(o.scale);
}

std::unique_ptr<AnimationSpot> AnimationSpot::clone() const {
    const Impl_& s = *m_impl;
    // The new spot is neither playing nor finished, so it draws nothing until reset or stop is
    // called on it.
    auto copy = std::make_unique<AnimationSpot>();
    if (s.animation) {
        copy->set_animation(s.animation);
        copy->set_play_time(play_time());
    }
    copy->set_loop(s.loop);
    if (s.additive)
        copy->set_additive(true);
    copy->set_alpha(alpha());
    copy->set_hide_when_stopped(s.hide_when_stopped);
    copy->set_direction(s.direction);
    copy->set_dimensions(dimensions());
    copy->set_position_f(position_f());
    copy->set_rotation(s.rotation);
    copy->set_scale(s.scale);
    copy->set_matrix(s.matrix);
    return copy;
}

void AnimationSpot::on_draw(Lumo::Graphics& g) {
    ProfileScope scope("AnimationSpot::on_draw()");
    Impl_& s = *m_impl;
    // A paused spot still has playing set, so it keeps showing its current frame.
    if (!s.animation || !(s.playing || (s.finished && !s.hide_when_stopped)))
        return;
    const std::int32_t saved_mode = g.get_draw_mode();
    if (s.additive)
        g.set_draw_mode(1);
    const bool tinted = s.color != k_white;
    const Lumo::Color saved_color = g.get_color();
    const bool saved_colorize = g.get_colorize_images();
    if (tinted) {
        g.set_color(s.color);
        g.set_colorize_images(true);
    }
    if (!s.matrix_is_identity) {
        // Any non-identity matrix takes this path, with scale, rotation, mirror and fraction
        // already folded into full_matrix.
        DrawImageTransform3F(g, s.animation, s.source, s.full_matrix());
    } else if (s.rotation != 0.0f || s.scale != 1.0f || s.fraction.x != 0.0f ||
               s.fraction.y != 0.0f) {
        Lumo::DrawTransform transform;
        transform.scale(s.mirror ? -s.scale : s.scale, s.scale);
        transform.rotate(s.rotation);
        // The frame's own centre is sent through frame_matrix, so a frame that sits off the canvas
        // centre circles that centre as the spot turns, while the transform turns the frame
        // itself.
        const math::Vector3<float> centre =
            math::transform_point({static_cast<float>(s.source.m_width) / 2,
                                   static_cast<float>(s.source.m_height) / 2, 0},
                                  s.frame_matrix());
        transform.translate(centre.x, centre.y);
        g.draw_image_transform(s.animation, transform, s.source, 0, 0);
    } else {
        // frame_offset has already reflected the place within the canvas; the mirror flag passed
        // below flips the pixels.
        const math::Point2<int> at = position() + s.frame_offset();
        g.draw_image_mirror(s.animation, at.x, at.y, s.source, s.mirror);
    }
    if (s.additive)
        g.set_draw_mode(saved_mode);
    if (tinted) {
        g.set_color(saved_color);
        g.set_colorize_images(saved_colorize);
    }
}

bool AnimationSpot::on_update(float dt) {
    Impl_& s = *m_impl;
    if (!s.animation || !s.playing || s.paused)
        return false;
    if (s.direction != 0 && s.direction != 1)
        raise_exception("NOT IMPLEMENTED");
    // Each step is rounded by itself: 16.67 ms counts as 17, and a step under half a millisecond
    // does not move the time.
    const int step = milliseconds_(dt);
    if (s.direction == 0) {
        s.time = added_(s.time, step);
        // A time equal to the length still belongs to the pass.
        if (s.time > s.length) {
            if (!s.loop) {
                set_time(play_time());
                stop();
                // set_time and stop have already refreshed the frame, so refresh_frame would
                // report no change; true is returned outright.
                return true;
            }
            // The overshoot is dropped: with a length of 1000, time 990 plus 33 restarts at 0, not
            // 23.
            s.time = 0;
        }
    } else {
        // Widened before negating, because the lowest int has no positive counterpart.
        s.time = added_(s.time, -static_cast<long long>(step));
        if (s.time < 0) {
            if (!s.loop) {
                set_time(0);
                stop();
                return true;
            }
            s.time = s.length;
        }
    }
    return s.refresh_frame();
}

void AnimationSpot::on_position_changed() {
    // Makes a plain set_position land on whole pixels; set_position_f restores its fraction
    // afterwards.
    m_impl->fraction = {0.0f, 0.0f};
}

} // namespace zorva::lumo
