/*
 * Moves one animation's clock forward, plays the sounds whose times it passes, and draws the
 * shared animation at that time with this instance's own placement and colour. Each step becomes
 * time windows that first start and then stop sounds; what was started is kept in m_playing, which
 * stepping, jumping and stopping all edit. Drawing and the screen box share one matrix, while the
 * pixel query undoes scale and mirror by hand. The sound calls go through a replaceable object,
 * looked up anew for each operation.
 */
#include "lumo/a3d/render/AnimationRender.h"

#include "framework/graphics/images/MemoryImage.h"
#include "lumo/a3d/Animation.h"
#include "lumo/sound/sound_functions.h"
#include "platform/crt/stdlib.h"
#include "zorva/math/Vector4.h"
#include "zorva/profile/ProfileScope.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace zorva::lumo::a3d {

namespace {

constexpr double k_fade_speed = 0.008;

// Built on the first call, so it is ready even for a static object that asks during start-up.
PlaybackSounds& default_sounds_() {
    static PlaybackSounds sounds;
    return sounds;
}

// The pointer is not owned: whoever installs an object must keep it alive until another one, or
// null, takes its place.
PlaybackSounds*& installed_sounds_() {
    static PlaybackSounds* sounds = nullptr;
    return sounds;
}

PlaybackSounds& sounds_() {
    PlaybackSounds* installed = installed_sounds_();
    return installed ? *installed : default_sounds_();
}

// One of the loaded variants, by the C library generator as the game has it; false when there
// is none (the loader drops such entries, a hand-made list may not).
bool pick_variant_(const Animation::SoundInfo& sound, int& id) {
    if (sound.sound_ids.empty())
        return false;
    // The remainder keeps the index inside the list: with 3 ids, a random 41 gives index 2. An
    // empty list would mean a division by zero, hence the test above.
    id = sound.sound_ids[static_cast<std::size_t>(win::rand()) % sound.sound_ids.size()];
    return true;
}

// [from, to): the lower bound in, the upper out.
bool within_(float value, float from, float to) {
    // Consecutive steps share a bound, so a time exactly on it belongs to the later step alone and
    // does not fire twice.
    return value >= from && value < to;
}

} // namespace

int PlaybackSounds::play(int sound_id, bool looped) {
    return play_sound(sound_id, looped);
}

void PlaybackSounds::stop(int instance) {
    stop_sound(instance);
}

void PlaybackSounds::set_position(int instance, float seconds) {
    set_sound_position(instance, seconds);
}

void PlaybackSounds::fade_in(int instance, double speed) {
    fade_in_sound(instance, speed);
}

void PlaybackSounds::fade_out(int instance, double speed) {
    fade_out_sound(instance, true, speed);
}

double PlaybackSounds::length(int sound_id) {
    return sound_length(sound_id);
}

bool PlaybackSounds::is_playing(int instance) {
    return is_sound_playing(instance);
}

// Instances are stored as plain numbers with no note of who made them, so after a switch a live
// render sends its later stops and fades to the new object.
PlaybackSounds* set_playback_sounds(PlaybackSounds* sounds) {
    return std::exchange(installed_sounds_(), sounds);
}

// Defined ahead of the constructor and destructor, which need the complete type for the vector.
// The weak pointer keeps no sound description alive.
struct AnimationRender::PlayingSound {
    std::weak_ptr<Animation::SoundInfo> sound;
    int instance = 0;
};

AnimationRender::AnimationRender() = default;

AnimationRender::~AnimationRender() {
    stop_sounds(true);
}

void AnimationRender::update(float dt) {
    ProfileScope scope("AnimationRender::update()");
    const float t0 = m_time;
    // The clock runs even without an animation, so one set later begins at the time reached so
    // far.
    m_time += dt;
    const float t1 = m_time;
    if (!m_animation)
        return;
    // Finished instances are forgotten, or the list of a menu left running would grow for ever.
    PlaybackSounds& sounds = sounds_();
    std::erase_if(m_playing, [&](const PlayingSound& playing) {
        return !sounds.is_playing(playing.instance);
    });
    float from = t0, to = t1, second_from = t0, second_to = t1;
    const float duration = m_animation->duration();
    // The time itself keeps growing; only the sound windows wrap, and only with a length.
    if (m_animation->cyclic() && duration > 0 && duration < t1) {
        // With a length of 2, a step from 1.9 to 2.1 gives the windows [1.9, 2.1) and [-0.1, 0.1):
        // the first catches a sound at 1.95, the second one at 0.
        from = std::fmod(t0, duration);
        to = from + dt;
        second_to = std::fmod(t1, duration);
        second_from = second_to - dt;
    }
    // Starting comes first, so a sound whose start and stop both fall in this step is stopped
    // again instead of being left running.
    start_sounds_in_(from, to, second_from, second_to);
    stop_sounds_in_(from, to, second_from, second_to);
}

void AnimationRender::start_sounds_in_(float from, float to, float second_from, float second_to) {
    PlaybackSounds& sounds = sounds_();
    for (const std::shared_ptr<Animation::SoundInfo>& sound : m_animation->sounds()) {
        if (!within_(sound->start_time, from, to) &&
            !within_(sound->start_time, second_from, second_to))
            continue;
        const bool already_playing =
            std::any_of(m_playing.begin(), m_playing.end(), [&](const PlayingSound& playing) {
                // Compared by name and start time, not by pointer. Only a looped sound blocks a
                // second copy; one that plays once may overlap its own earlier instance.
                std::shared_ptr<Animation::SoundInfo> other = playing.sound.lock();
                return other && other->name == sound->name &&
                       other->start_time == sound->start_time && other->looped;
            });
        int id = 0;
        if (already_playing || !pick_variant_(*sound, id))
            continue;
        const int instance = sounds.play(id, sound->looped);
        if (sound->fade_in)
            sounds.fade_in(instance, k_fade_speed);
        m_playing.push_back({sound, instance});
    }
}

// A stopped entry goes, so that a looped sound starts again in the next cycle.
void AnimationRender::stop_sounds_in_(float from, float to, float second_from, float second_to) {
    PlaybackSounds& sounds = sounds_();
    std::erase_if(m_playing, [&](const PlayingSound& playing) {
        std::shared_ptr<Animation::SoundInfo> sound = playing.sound.lock();
        // A stop time of 0 means that the sound has none. An entry whose description is gone also
        // stays, until it finishes or stop_sounds takes it.
        if (!sound || sound->stop_time == 0 ||
            (!within_(sound->stop_time, from, to) &&
             !within_(sound->stop_time, second_from, second_to)))
            return false;
        sounds.stop(playing.instance);
        return true;
    });
}

void AnimationRender::set_time(float time) {
    m_time = time;
    stop_sounds(false);
    if (!m_animation)
        return;
    PlaybackSounds& sounds = sounds_();
    // A sound starting exactly at the new time is left to the next update, whose window includes
    // that bound; starting it here too would play it twice.
    for (const std::shared_ptr<Animation::SoundInfo>& sound : m_animation->sounds()) {
        // A sound stopped before the time would otherwise play for ever: no later window holds
        // its stop.
        if (!(sound->start_time < time) || (sound->stop_time != 0 && !(sound->stop_time > time)))
            continue;
        int id = 0;
        if (!pick_variant_(*sound, id))
            continue;
        // The variant is picked first because the length depends on it. A sound of length 3 that
        // starts at 1 is entered at 1.5 for time 2.5, and skipped at time 4 unless looped.
        if (!(time < sound->start_time + sounds.length(id)) && !sound->looped)
            continue;
        const int instance = sounds.play(id, sound->looped);
        sounds.set_position(instance, time - sound->start_time);
        sounds.fade_in(instance, k_fade_speed);
        m_playing.push_back({sound, instance});
    }
}

// A sound that has ended still counts until the next update drops it.
std::size_t AnimationRender::playing_count() const {
    return m_playing.size();
}

float AnimationRender::length() const {
    return m_animation ? m_animation->duration() : 0.0f;
}

// Exactly at the length it is not finished yet. A cyclic animation also counts as finished after
// its first pass, since the time is not wrapped.
bool AnimationRender::finished() const {
    return !m_animation || m_animation->duration() < m_time;
}

bool AnimationRender::is_animated() const {
    return m_animation && m_animation->is_animated();
}

void AnimationRender::stop_sounds(bool fade) {
    PlaybackSounds& sounds = sounds_();
    for (const PlayingSound& playing : m_playing) {
        if (fade)
            sounds.fade_out(playing.instance, k_fade_speed);
        else
            sounds.stop(playing.instance);
    }
    // Fading instances are dropped here as well, so nothing in this object can reach them
    // afterwards.
    m_playing.clear();
}

math::Matrix4 AnimationRender::get_transformation() const {
    ProfileScope scope("AnimationRender::get_transformation");
    math::Matrix4 placement;
    // Only x changes sign for the mirror. At scale 2, mirrored and placed at (100, 50), the point
    // (10, 5) becomes (-20, 10) and then (80, 60).
    placement.scale(m_mirror ? -m_scale : m_scale, m_scale, m_scale);
    placement.translate(m_position.x, m_position.y, 0);
    return placement;
}

void AnimationRender::draw(Lumo::Graphics& graphics) {
    if (m_animation)
        m_animation->render(graphics, get_transformation(), m_time, m_color.m_red, m_color.m_green,
                            m_color.m_blue, m_color.m_alpha,
                            m_blend_mode != -1 ? m_blend_mode : m_draw_mode, m_filter);
}

math::Box2<float> AnimationRender::out_box() const {
    ProfileScope scope("a3d::AnimationRender::out_box()");
    if (!m_animation)
        return {0, 0, 0, 0};
    const math::Box2<float> box = m_animation->dimensions(m_time);
    // Nothing shows (every chunk behind the camera): the untouched start values are no box.
    if (box.right < box.left || box.bottom < box.top)
        return {0, 0, 0, 0};
    const math::Matrix4 placement = get_transformation();
    // Inverted limits, so that the first corner replaces all four. lowest() is needed because
    // min() of a float is a small positive number.
    math::Box2<float> out(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::lowest(),
                          std::numeric_limits<float>::lowest());
    for (float x : {box.left, box.right})
        for (float y : {box.top, box.bottom}) {
            // Mirroring swaps the sides: x from 10 to 30, mirrored at scale 1 and position 100,
            // gives 90 and 70, which the minimum and maximum put back in order.
            math::Vector4 corner(x, y, 0, 1);
            corner.transform(placement);
            out.left = std::min(out.left, corner.x);
            out.top = std::min(out.top, corner.y);
            out.right = std::max(out.right, corner.x);
            out.bottom = std::max(out.bottom, corner.y);
        }
    return out;
}

std::uint32_t AnimationRender::pixel(math::Point2<std::int32_t> point) const {
    // Drawn scaled, so asked at the scaled point.
    if (!m_animation || !(m_scale > 0))
        return 0;
    // The inverse of the drawing scale and mirror: at scale 2, mirrored, the point (-20, 10) asks
    // the animation at (10, 5).
    const auto x = static_cast<float>(m_mirror ? -point.x : point.x);
    const auto y = static_cast<float>(point.y);
    return m_animation->get_pixel({x / m_scale, y / m_scale}, m_time);
}

// Hands out the holder itself, so that a caller can fill it.
std::shared_ptr<Lumo::MemoryImage>& pixel_test_target() {
    static std::shared_ptr<Lumo::MemoryImage> target;
    return target;
}

void release_pixel_test_target() {
    pixel_test_target().reset();
}

} // namespace zorva::lumo::a3d
