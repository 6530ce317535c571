/*
 * Renders a 4-channel tracker module to stereo PCM in one pass and answers which order plays at
 * which frame. decode_tracker_module checks the header, builds the sample table, then walks the
 * song row by row: the four cells of a row update the tracks and the timing first, and only then
 * is the row's stretch of sound mixed. Entering an order records its first frame in
 * order_timeline, which order_start and order_at search afterwards. Samples point into the
 * caller's data, which must stay valid during the call but not after it.
 */
#include "platform/audio_libs/tracker_module.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace win::audio {

namespace {

// 20 bytes of title, 31 sample records of 30 bytes, the song length and one more byte, 128 orders
// and the 4-byte tag: 20 + 930 + 2 + 128 + 4 = 1084.
constexpr std::size_t k_header_size = 1084;
constexpr std::size_t k_pattern_size = 64 * 4 * 4;
constexpr int k_samples = 31;
constexpr int k_rate = 44100;
// The PAL clock halved: a period p plays its sample at this / p samples per second.
constexpr double k_period_clock = 3546894.6;
// A song that would play longer than this is cut there.
constexpr std::size_t k_max_frames = static_cast<std::size_t>(k_rate) * 600;

struct Sample {
    const BYTE* data = nullptr; // signed 8-bit
    std::size_t length = 0;     // bytes present
    std::size_t loop_start = 0;
    std::size_t loop_length = 0; // 0: plays once
    int volume = 64;
    double tune = 1.0; // finetune as a factor on the frequency
};

struct Track {
    const Sample* sample = nullptr;
    double position = 0; // in sample bytes
    int period = 0;
    int volume = 0;
    bool active = false;
};

std::size_t read16be_(const BYTE* p) {
    return static_cast<std::size_t>(p[0]) << 8 | p[1];
}

} // namespace

bool DecodedModule::order_start(int order, std::size_t& frame) const {
    for (const auto& [first, position] : order_timeline)
        if (position == order) {
            frame = first;
            return true;
        }
    return false;
}

int DecodedModule::order_at(std::size_t frame) const {
    int order = 0;
    // Entries are in rising frame order, so the last one not after the frame is the one playing.
    // At the starting speed and tempo a full pattern lasts 338688 frames, so frame 400000 falls in
    // the second entry.
    for (const auto& [first, position] : order_timeline) {
        if (first > frame)
            break;
        order = position;
    }
    return order;
}

bool decode_tracker_module(const BYTE* data, std::size_t size, DecodedModule& out) {
    if (!data || size < k_header_size)
        return false;
    const BYTE* tag = data + 1080;
    if (std::memcmp(tag, "M.K.", 4) != 0 && std::memcmp(tag, "M!K!", 4) != 0 &&
        std::memcmp(tag, "4CHN", 4) != 0 && std::memcmp(tag, "FLT4", 4) != 0)
        return false;
    int song_length = data[950];
    if (song_length < 1 || song_length > 128)
        return false;
    const BYTE* orders = data + 952;
    int patterns = 0;
    // All 128 entries count, even those past the song length, because the samples start after
    // every stored pattern. A highest number of 9 means 10 patterns, so samples begin at 1084 + 10
    // * 1024 = 11324.
    for (int i = 0; i < 128; ++i)
        patterns = std::max(patterns, orders[i] + 1);
    std::size_t samples_at = k_header_size + static_cast<std::size_t>(patterns) * k_pattern_size;
    if (samples_at > size)
        return false;

    std::array<Sample, k_samples> samples;
    std::size_t at = samples_at;
    for (int i = 0; i < k_samples; ++i) {
        const BYTE* record = data + 20 + i * 30;
        Sample& s = samples[i];
        std::size_t length = read16be_(record + 22) * 2;
        int finetune = record[24] & 0x0F;
        // The low four bits are signed: 15 means -1, and 2^(-1/96) lowers the pitch by an eighth
        // of a semitone, a factor of about 0.993.
        if (finetune > 7)
            finetune -= 16;
        s.tune = std::pow(2.0, finetune / 96.0);
        s.volume = std::min<int>(record[25], 64);
        // Sample data cut short by the end of the file keeps what is there.
        s.data = data + std::min(at, size);
        s.length = std::min(length, size - std::min(at, size));
        std::size_t loop_start = read16be_(record + 26) * 2;
        std::size_t loop_length = read16be_(record + 28) * 2;
        // A repeat of one word or less means no loop. Clipping the loop to the bytes present keeps
        // every looped index inside the data.
        if (loop_length > 2 && loop_start < s.length) {
            s.loop_start = loop_start;
            s.loop_length = std::min(loop_length, s.length - loop_start);
        }
        // Moves on by the announced length, not the cut one; samples beyond the end of the file
        // then get length 0.
        at += length;
    }

    out = DecodedModule{};
    out.order_count = song_length;
    std::vector<std::int16_t> pcm;
    std::array<Track, 4> tracks;
    std::array<bool, 128> visited{};
    int speed = 6;
    int tempo = 125;
    int order = 0;
    int row = 0;
    // An order reached a second time means the song has come round: it ends there.
    auto enter = [&](int position) {
        // The range test must come first: a jump can name positions up to 255, while visited holds
        // 128.
        if (position >= song_length || visited[position])
            return false;
        visited[position] = true;
        out.order_timeline.emplace_back(pcm.size() / 2, position);
        return true;
    };
    bool playing = enter(0);
    while (playing) {
        const BYTE* cells = data + k_header_size + orders[order] * k_pattern_size + row * 16;
        int next_order = -1;
        int next_row = 0;
        for (int c = 0; c < 4; ++c) {
            const BYTE* cell = cells + c * 4;
            int number = (cell[0] & 0xF0) | (cell[2] >> 4);
            int period = ((cell[0] & 0x0F) << 8) | cell[1];
            int effect = cell[2] & 0x0F;
            int parameter = cell[3];
            Track& t = tracks[c];
            // A number without a period changes sample and volume but lets the position run on; a
            // period without a number restarts the track's last sample at its current volume.
            if (number >= 1 && number <= k_samples) {
                t.sample = &samples[number - 1];
                t.volume = t.sample->volume;
            }
            if (period > 0 && t.sample) {
                t.period = period;
                t.position = 0;
                t.active = t.sample->length > 0;
            }
            switch (effect) {
            case 0xB:
                next_order = parameter;
                next_row = 0;
                break;
            case 0xC:
                t.volume = std::min(parameter, 64);
                break;
            case 0xD:
                // After a jump in an earlier channel, the jump's order stands and only the row is
                // set here. The parameter is two decimal digits: 0x32 is row 32.
                if (next_order < 0)
                    next_order = order + 1;
                next_row = std::min((parameter >> 4) * 10 + (parameter & 0x0F), 63);
                break;
            case 0xF:
                if (parameter >= 32)
                    tempo = parameter;
                else if (parameter > 0)
                    speed = parameter;
                break;
            default:
                break;
            }
        }
        // One tick is 110250 / tempo frames, so speed 6 at tempo 125 gives 6 * 882 = 5292 frames a
        // row. Tempo is never below 32, so the divisor is not 0.
        std::size_t frames = static_cast<std::size_t>(speed) * (k_rate * 5 / 2) / tempo;
        if (pcm.size() / 2 + frames > k_max_frames) {
            frames = k_max_frames - pcm.size() / 2;
            playing = false;
        }
        std::size_t start = pcm.size();
        pcm.resize(start + frames * 2, 0);
        for (int c = 0; c < 4; ++c) {
            Track& t = tracks[c];
            if (!t.active || t.period <= 0)
                continue;
            const Sample& s = *t.sample;
            // Sample bytes per output frame: period 428 without finetune reads 3546894.6 / 428 =
            // 8287 bytes a second, or about 0.188 a frame.
            double step = k_period_clock / t.period * s.tune / k_rate;
            // Amiga channels 0 and 3 sit left, 1 and 2 right; a little of each reaches the other
            // side so headphones are not hard-panned.
            bool left = c == 0 || c == 3;
            double gain = t.volume / 64.0 * 64.0; // 8-bit sample to a quarter of full scale
            for (std::size_t f = 0; f < frames; ++f) {
                std::size_t index = static_cast<std::size_t>(t.position);
                if (s.loop_length > 0) {
                    // A step can be longer than a short loop, hence while and not if; subtracting
                    // keeps the fraction of the position.
                    while (index >= s.loop_start + s.loop_length) {
                        t.position -= static_cast<double>(s.loop_length);
                        index = static_cast<std::size_t>(t.position);
                    }
                } else if (index >= s.length) {
                    t.active = false;
                    break;
                }
                double value = static_cast<signed char>(s.data[index]) * gain;
                std::int32_t near = static_cast<std::int32_t>(value * 0.75);
                std::int32_t far = static_cast<std::int32_t>(value * 0.25);
                std::int16_t& l = pcm[start + f * 2];
                std::int16_t& r = pcm[start + f * 2 + 1];
                l = static_cast<std::int16_t>(std::clamp(l + (left ? near : far), -32768, 32767));
                r = static_cast<std::int16_t>(std::clamp(r + (left ? far : near), -32768, 32767));
                t.position += step;
            }
        }
        if (next_order >= 0) {
            order = next_order;
            row = next_row;
            playing = playing && enter(order);
        } else if (++row == 64) {
            row = 0;
            playing = playing && enter(++order);
        }
    }
    if (pcm.empty())
        return false;
    out.bytes.resize(pcm.size() * 2);
    for (std::size_t i = 0; i < pcm.size(); ++i) {
        out.bytes[i * 2] = static_cast<BYTE>(pcm[i] & 0xFF);
        out.bytes[i * 2 + 1] = static_cast<BYTE>((pcm[i] >> 8) & 0xFF);
    }
    return true;
}

} // namespace win::audio
