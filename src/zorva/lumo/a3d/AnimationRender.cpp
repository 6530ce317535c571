/*
 * Keeps the play time of one animation instance and ties its sounds to that time. update moves the
 * time on by a step and works out which stretch of the animation the step covered; sounds whose
 * start or stop time lies in it are started or stopped. set_time jumps instead, and rebuilds the
 * set of playing sounds from nothing. Length, drawing and pixel lookup go through the function set
 * in playback_, which all instances share.
 */
#include "zorva/lumo/a3d/AnimationRender.h"

#include "framework/display/RTImage.h"
#include "platform/crt/stdlib.h"
#include "zorva/lumo/a3d/Animation.h"
#include "zorva/lumo/sound_functions.h"
#include "zorva/profile/ProfileScope.h"

#include <cmath>
#include <utility>

namespace zorva::lumo::a3d {

namespace {

constexpr double k_fade_speed = 0.008;

AnimationPlayback& playback_() {
    static AnimationPlayback playback;
    return playback;
}

// One of the loaded variants, by the C library generator as the game has it; the incorrect id when
// there is none.
int pick_variant_(const Animation::SoundInfo& sound) {
    // Must be caught here, as the modulo below would otherwise divide by zero.
    if (sound.sound_ids.empty())
        return incorrect_sound_id();
    return sound.sound_ids[static_cast<std::size_t>(win::rand()) % sound.sound_ids.size()];
}

// [from, to): the lower bound in, the upper out.
bool within_(float value, float from, float to) {
    return value >= from && value < to;
}

} // namespace

// The weak pointer does not keep the sound's description alive; the instance number alone is
// enough to stop the sound after it is gone.
struct AnimationRender::PlayingSound {
    std::weak_ptr<Animation::SoundInfo> sound;
    int instance = 0;
};

// Defined here, like the destructor, because the vector member needs PlayingSound to be complete.
AnimationRender::AnimationRender() = default;

AnimationRender::~AnimationRender() {
    stop_sounds(true);
}

void AnimationRender::update(float dt) {
    ProfileScope scope("AnimationRender::update()");
    float t0 = m_time;
    m_time += dt;
    float t1 = m_time;
    if (!m_animation)
        return;
    float from = t0, to = t1, second_from = t0, second_to = t1;
    float duration = length();
    // The time itself keeps growing; only the sound windows wrap.
    if (m_animation->cyclic() && duration > 0 && duration < t1) {
        // A step over the end needs two windows. With length 2, a step from 1.9 to 2.1 gives [1.9,
        // 2.1) for sounds near the end and [-0.1, 0.1) for those near the start. Away from the end
        // the two coincide.
        from = std::fmod(t0, duration);
        to = from + dt;
        second_to = std::fmod(t1, duration);
        second_from = second_to - dt;
    }
    start_sounds_in_(from, to, second_from, second_to);
    // Runs after the starts, so a sound whose start and stop both fall in this step is stopped
    // again at once.
    for (const PlayingSound& playing : m_playing) {
        std::shared_ptr<Animation::SoundInfo> sound = playing.sound.lock();
        if (!sound || sound->stop_time == 0)
            continue;
        if (within_(sound->stop_time, from, to) ||
            within_(sound->stop_time, second_from, second_to))
            stop_sound(playing.instance);
    }
}

void AnimationRender::start_sounds_in_(float from, float to, float second_from, float second_to) {
    for (const std::shared_ptr<Animation::SoundInfo>& sound : m_animation->sounds()) {
        if (!within_(sound->start_time, from, to) &&
            !within_(sound->start_time, second_from, second_to))
            continue;
        // A looped sound goes on by itself, so a further pass of a cyclic animation must not start
        // it a second time. The match is by name and start time, not by pointer.
        bool already_looping = false;
        for (const PlayingSound& playing : m_playing) {
            std::shared_ptr<Animation::SoundInfo> other = playing.sound.lock();
            if (other && other->name == sound->name && other->start_time == sound->start_time &&
                other->looped)
                already_looping = true;
        }
        if (already_looping)
            continue;
        int id = pick_variant_(*sound);
        if (id == incorrect_sound_id())
            continue;
        int instance = play_sound(id, sound->looped);
        if (sound->fade_in)
            fade_in_sound(instance, k_fade_speed);
        m_playing.push_back({sound, instance});
    }
}

void AnimationRender::set_time(float time) {
    m_time = time;
    // Has to precede the loop below, or it would cut off the sounds just started.
    stop_sounds(false);
    if (!m_animation)
        return;
    for (const std::shared_ptr<Animation::SoundInfo>& sound : m_animation->sounds()) {
        // A sound starting exactly at this time is left to the next update, whose window includes
        // its lower bound; starting it here too would play it twice.
        if (!(sound->start_time < time))
            continue;
        int id = pick_variant_(*sound);
        if (id == incorrect_sound_id())
            continue;
        // The variant is picked first because its length decides. With start 1 and length 2, time
        // 2.5 plays from 1.5, while at time 3 the sound is over and skipped unless looped.
        if (!(time < sound->start_time + sound_length(id)) && !sound->looped)
            continue;
        int instance = play_sound(id, sound->looped);
        set_sound_position(instance, time - sound->start_time);
        fade_in_sound(instance, k_fade_speed);
        m_playing.push_back({sound, instance});
    }
}

float AnimationRender::length() const {
    const AnimationPlayback& playback = playback_();
    return m_animation && playback.length ? playback.length(*m_animation) : 0.0f;
}

bool AnimationRender::finished() const {
    // At exactly the length it is not finished yet. The time is not wrapped, so a cyclic animation
    // also counts as finished after its first pass.
    return !m_animation || length() < m_time;
}

void AnimationRender::stop_sounds(bool fade) {
    for (const PlayingSound& playing : m_playing) {
        if (fade)
            fade_out_sound(playing.instance, true, k_fade_speed);
        else
            stop_sound(playing.instance);
    }
    m_playing.clear();
}

math::Matrix4 AnimationRender::get_transformation() const {
    math::Matrix4 placement;
    placement.translate(m_position.x, m_position.y, 0);
    return placement;
}

void AnimationRender::draw(Lumo::Graphics& graphics) {
    const AnimationPlayback& playback = playback_();
    if (m_animation && playback.draw)
        playback.draw(*m_animation, graphics, get_transformation(), m_time, m_color);
}

std::uint32_t AnimationRender::pixel(math::Point2<std::int32_t> point) const {
    const AnimationPlayback& playback = playback_();
    if (!m_animation || !playback.pixel)
        return 0;
    return playback.pixel(*m_animation, {static_cast<float>(point.x), static_cast<float>(point.y)},
                          m_time);
}

// Passing the returned set back in restores the earlier state.
AnimationPlayback set_animation_playback(AnimationPlayback playback) {
    return std::exchange(playback_(), std::move(playback));
}

std::shared_ptr<Lumo::RTImage>& pixel_test_target() {
    static std::shared_ptr<Lumo::RTImage> target;
    return target;
}

// The holder is a static, so without this call the image could live on until static destruction.
void release_pixel_test_target() {
    pixel_test_target().reset();
}

} // namespace zorva::lumo::a3d
