#include "make_demo_level/demo_sounds.h"

#include "common/wav_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace demo_level {

namespace {

constexpr int k_rate = 22050;
constexpr double k_two_pi = 6.28318530717958647692;

// One struck tone: from its start, a sine and its octave dying away.
struct Note {
    double start; // seconds
    double frequency;
    double decay; // per second
};

// The notes mixed over the length, with a short fade at both ends so that nothing clicks.
std::string chime_(const std::vector<Note>& notes, double seconds, double volume) {
    const int count = static_cast<int>(seconds * k_rate);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / k_rate;
        double value = 0;
        for (const Note& note : notes) {
            if (t < note.start)
                continue;
            const double u = t - note.start;
            const double envelope = std::exp(-note.decay * u) * std::min(1.0, u / 0.004);
            value += envelope * (std::sin(k_two_pi * note.frequency * u) +
                                 0.3 * std::sin(k_two_pi * 2 * note.frequency * u));
        }
        const double fade = std::min(1.0, (count - 1 - i) / (0.02 * k_rate));
        samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(
            std::lround(std::clamp(value * volume * fade, -1.0, 1.0) * 32767));
    }
    return lumo_tools::wav_bytes(samples, k_rate);
}

} // namespace

std::vector<DemoSound> demo_sounds() {
    // C5 E5 G5 C6, G4 B4 D5 G5, and a falling minor pair for the failure; then the level's
    // play: takes, misses, the foul and the objects' own changes.
    return {
        {"start_level", chime_({{0, 523.25, 9}, {0.11, 783.99, 8}}, 0.4, 0.3)},
        {"game_level_complete",
         chime_({{0, 523.25, 7}, {0.1, 659.25, 7}, {0.2, 783.99, 7}, {0.3, 1046.5, 5}}, 0.6, 0.25)},
        {"game_level_complete_0",
         chime_({{0, 392.0, 7}, {0.1, 493.88, 7}, {0.2, 587.33, 7}, {0.3, 783.99, 5}}, 0.6, 0.25)},
        {"game_level_failed", chime_({{0, 392.0, 6}, {0.18, 311.13, 5}}, 0.55, 0.3)},
        {"fairy_appear",
         chime_({{0, 1567.98, 14}, {0.05, 2093.0, 14}, {0.1, 2637.02, 14}, {0.15, 3135.96, 12}},
                0.4, 0.18)},
        // A take rises; its variants start a step apart.
        {"take_obj", chime_({{0, 880.0, 18}, {0.06, 1318.51, 16}}, 0.3, 0.25)},
        {"take_obj_0", chime_({{0, 987.77, 18}, {0.06, 1479.98, 16}}, 0.3, 0.25)},
        {"take_obj_1", chime_({{0, 783.99, 18}, {0.06, 1174.66, 16}}, 0.3, 0.25)},
        {"take_obj_to_inventory", chime_({{0, 659.25, 14}, {0.08, 987.77, 12}}, 0.35, 0.25)},
        // A miss is one dull low note.
        {"bad_click_0", chime_({{0, 196.0, 18}}, 0.25, 0.3)},
        {"bad_click_1", chime_({{0, 185.0, 18}}, 0.25, 0.3)},
        {"foul", chime_({{0, 233.08, 10}, {0.12, 174.61, 9}}, 0.45, 0.3)},
        {"tip", chime_({{0, 1046.5, 10}, {0.07, 1318.51, 10}, {0.14, 1567.98, 9}}, 0.4, 0.2)},
        {"dyn_obj_unlock", chime_({{0, 587.33, 16}, {0.05, 880.0, 14}}, 0.3, 0.25)},
        {"compound_obj_changed", chime_({{0, 698.46, 16}, {0.05, 1046.5, 14}}, 0.3, 0.25)},
        {"light_source_changed", chime_({{0, 1174.66, 20}}, 0.25, 0.2)},
        // The options' sound volume, played at the new volume when the slider is let go.
        {"options_measuring", chime_({{0, 880.0, 12}, {0.08, 1108.73, 12}}, 0.3, 0.3)},
        // The gallery's picture leaving its box rises, going back falls; each arrival is a
        // single soft note.
        {"GalleryScreen/picture_state__from_box_to_screen",
         chime_({{0, 659.25, 12}, {0.07, 987.77, 10}}, 0.3, 0.2)},
        {"GalleryScreen/picture_state__from_screen_to_box",
         chime_({{0, 987.77, 12}, {0.07, 659.25, 10}}, 0.3, 0.2)},
        {"GalleryScreen/picture_state__by_screen", chime_({{0, 1318.51, 16}}, 0.25, 0.15)},
        {"GalleryScreen/picture_state__by_box", chime_({{0, 523.25, 16}}, 0.25, 0.15)},
        // The trophy room: the shop panel sliding in (rising) and out (falling), a trophy under
        // the mouse, and a bought trophy appearing in its place.
        {"TrophyScreen/BuyInterface_start_appear",
         chime_({{0, 659.25, 14}, {0.07, 880.0, 12}}, 0.3, 0.22)},
        {"TrophyScreen/BuyInterface_start_disappear",
         chime_({{0, 880.0, 14}, {0.07, 659.25, 12}}, 0.3, 0.22)},
        {"TrophyScreen/trophy_by_cursor", chime_({{0, 1396.91, 22}}, 0.25, 0.15)},
        {"TrophyScreen/trophy_appear_effect",
         chime_({{0, 1046.5, 8}, {0.08, 1567.98, 8}, {0.16, 2093.0, 7}}, 0.6, 0.2)},
    };
}

} // namespace demo_level

namespace demo_level {

std::vector<DemoSound> demo_ambient_sounds() {
    // The hum's partials repeat whole cycles over its second, so that its loop does not click
    // beyond the fade; the bell rings once now and then.
    return {
        {"demo01_hum", chime_({{0, 110.0, 0.5}, {0, 165.0, 0.8}}, 1.0, 0.12)},
        {"demo01_bell", chime_({{0, 1318.51, 6}, {0.02, 1975.53, 7}}, 0.8, 0.2)},
    };
}

} // namespace demo_level
