/*
 * Mixes the playing voices into 16-bit stereo and keeps the output device open while it has users.
 * acquire_output gives mix() to the device as its source; mix() takes the voice lock itself, adds
 * each playing voice into a 32-bit accumulator and clamps the sums at the end. add_voice and
 * remove_voice take no lock, so their callers must hold mixer_lock(). The list keeps bare
 * pointers, so a voice has to be removed before it is destroyed.
 */
#include "platform/audio/mixer.h"

#include "platform/audio/output.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace win::audio {

namespace {

struct MixerState {
    std::mutex lock;
    std::vector<Voice*> voices;
    std::atomic<DWORD> volume{65535};
    std::mutex output_lock; // orders acquire and release of the device
    int output_users = 0;
    bool output_opened = false;
    std::vector<std::int32_t> accumulator;
};

MixerState& state_() {
    // Never destroyed: the audio thread may still pull while static destructors run.
    static MixerState* state = new MixerState;
    return *state;
}

// Attenuation in hundredths of a dB as a linear factor; the floor is silence.
double gain_of_(LONG hundredths) {
    if (hundredths <= -10000)
        return 0.0;
    // -600 gives 10^-0.3, about 0.5, and -2000 gives 0.1.
    return std::pow(10.0, hundredths / 2000.0);
}

// One channel of one frame as a signed 16-bit value.
std::int32_t sample_at_(const Voice& voice, std::size_t frame, int channel) {
    const BYTE* bytes = voice.samples->bytes.data();
    std::size_t block = static_cast<std::size_t>(voice.channels) * voice.bits / 8;
    std::size_t offset = frame * block;
    if (voice.channels > 1)
        offset += static_cast<std::size_t>(channel) * voice.bits / 8;
    // 8-bit samples are unsigned around 128: 0 becomes -32768 and 255 becomes 32512.
    if (voice.bits == 8)
        return (static_cast<std::int32_t>(bytes[offset]) - 128) * 256;
    return static_cast<std::int16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

void mix_voice_(Voice& voice, std::int32_t* acc, std::size_t frames, double master) {
    std::size_t count = voice.frame_count();
    if (count == 0) {
        voice.playing = false;
        return;
    }
    double gain = gain_of_(voice.volume) * master;
    // Pan only weakens the side it turns away from: at 2000 the left gain falls to a tenth and the
    // right one stays.
    double left = gain * (voice.pan > 0 ? gain_of_(-voice.pan) : 1.0);
    double right = gain * (voice.pan < 0 ? gain_of_(voice.pan) : 1.0);
    // 16.16 gains keep the inner loop in integers.
    std::int64_t left_fixed = static_cast<std::int64_t>(left * 65536.0);
    std::int64_t right_fixed = static_cast<std::int64_t>(right * 65536.0);
    // Positions count source frames with 32 fractional bits. A voice at half the output rate steps
    // 0x80000000, half a source frame per output frame.
    std::uint64_t step = (static_cast<std::uint64_t>(voice.frequency) << 32) / k_output_rate;
    std::uint64_t end = static_cast<std::uint64_t>(count) << 32;
    for (std::size_t i = 0; i < frames; ++i) {
        if (voice.position >= end) {
            if (!voice.looping) {
                voice.playing = false;
                // Rewound as it stops; the rest of the block keeps what the other voices added.
                voice.position = 0;
                return;
            }
            // The remainder rather than zero, so that the fraction past the end carries over and
            // the loop stays in time.
            voice.position %= end;
        }
        std::size_t frame = static_cast<std::size_t>(voice.position >> 32);
        std::int64_t fraction = static_cast<std::int64_t>((voice.position >> 16) & 0xFFFF);
        // The last frame blends into the first one in a loop, and into itself otherwise.
        std::size_t next = frame + 1 < count ? frame + 1 : (voice.looping ? 0 : frame);
        for (int c = 0; c < 2; ++c) {
            std::int64_t a = sample_at_(voice, frame, c);
            std::int64_t b = sample_at_(voice, next, c);
            std::int64_t value = a + (((b - a) * fraction) >> 16);
            acc[i * 2 + c] +=
                static_cast<std::int32_t>((value * (c == 0 ? left_fixed : right_fixed)) >> 16);
        }
        voice.position += step;
    }
}

} // namespace

std::size_t Voice::frame_count() const {
    std::size_t block = static_cast<std::size_t>(channels) * bits / 8;
    if (!samples || block == 0)
        return 0;
    return samples->bytes.size() / block;
}

std::mutex& mixer_lock() {
    return state_().lock;
}

void add_voice(Voice* voice) {
    MixerState& s = state_();
    if (std::find(s.voices.begin(), s.voices.end(), voice) == s.voices.end())
        s.voices.push_back(voice);
}

void remove_voice(Voice* voice) {
    MixerState& s = state_();
    s.voices.erase(std::remove(s.voices.begin(), s.voices.end(), voice), s.voices.end());
}

void mix(std::int16_t* out, std::size_t frames) {
    MixerState& s = state_();
    std::lock_guard guard(s.lock);
    s.accumulator.assign(frames * 2, 0);
    double master = s.volume.load() / 65535.0;
    for (Voice* voice : s.voices) {
        if (voice->playing)
            mix_voice_(*voice, s.accumulator.data(), frames, master);
    }
    // Clamped only after all voices are in: 30000 + 10000 ends at 32767, but a third voice at
    // -10000 brings it back to 30000 unharmed.
    for (std::size_t i = 0; i < frames * 2; ++i)
        out[i] = static_cast<std::int16_t>(std::clamp(s.accumulator[i], -32768, 32767));
}

DWORD output_volume() {
    return state_().volume.load();
}

void set_output_volume(DWORD volume) {
    state_().volume.store(std::min<DWORD>(volume, 65535));
}

void acquire_output() {
    MixerState& s = state_();
    std::lock_guard guard(s.output_lock);
    // The first user opens the device; those who join while it is in use share the result of that
    // attempt.
    if (s.output_users++ == 0)
        s.output_opened = open_audio_output(&mix);
}

void release_output() {
    MixerState& s = state_();
    std::lock_guard guard(s.output_lock);
    // A release without a matching acquire does nothing, and the device closes with its last user.
    if (s.output_users == 0 || --s.output_users > 0)
        return;
    if (s.output_opened)
        close_audio_output();
    s.output_opened = false;
}

bool output_open() {
    MixerState& s = state_();
    std::lock_guard guard(s.output_lock);
    return s.output_opened;
}

} // namespace win::audio
