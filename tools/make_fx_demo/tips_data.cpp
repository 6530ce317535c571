// The hint's part of the effects' demo data: the loupe's glass (the a3d fixture writer's, so the
// tests and the demo show the same animation), the short chimes the loupe and a star burst start
// with, and the common-skin nodes of both: the loupe hiding the cursor while it lives, three
// bursts a second apart, a first hint of stars and a second one of the loupe.
#include "make_fx_demo/fx_demo.h"

#include "make_a3d_fixtures/a3d_fixture_writer.h"

#include <cmath>

namespace fx_demo {

namespace {

// A bell-like strike: the partials of the base fading at their own rates.
std::vector<std::int16_t> tips_chime_(double base_hz, double seconds) {
    const int count = static_cast<int>(seconds * k_sound_rate);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
    const double partials[][3] = {{1.0, 1.0, 6.0}, {2.76, 0.5, 9.0}, {5.4, 0.25, 14.0}};
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / k_sound_rate;
        double value = 0.0;
        for (const auto& partial : partials)
            value += partial[1] * std::exp(-partial[2] * t) *
                     std::sin(2.0 * k_pi * base_hz * partial[0] * t);
        samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(value * 6000.0);
    }
    return samples;
}

} // namespace

void write_tips_data(FxDemo& demo) {
    demo.write_file("Gui/Game/Tip/Loupe/animation.a3d", a3d_fixtures::loupe_animation_bytes());
    demo.write_sound("sound/game/Tip/loupe/start.wav", tips_chime_(660.0, 0.5));
    demo.write_sound("sound/game/Tip/stars_by_contour/start.wav", tips_chime_(1320.0, 0.3));
    demo.add_skin_nodes(
        "    " +
        xml_element("tip", {},
                    xml_element("tip_data_0", {{"type", "stars_by_contour"}}) +
                        xml_element("tip_data_1", {{"type", "loupe"}}) +
                        xml_element("loupe", {{"hide_cursor", "true"},
                                              {"hiding_time", "0.5"},
                                              {"cancel_by_click_time_min", "0.25"},
                                              {"increasing_fragment_size", "128;128"}}) +
                        xml_element("stars_by_contour", {{"times", "3"}, {"dtime", "1"}}) +
                        // The hint-not-ready tooltip's look: the skin reads only the first of
                        // two "tip" nodes, so it is written here, with the tips' own.
                        xml_element("tooltip", {{"life_time", "2"}}, fading_tooltip_nodes())) +
        "\n");
}

} // namespace fx_demo
