// The hint's part of the effects' demo data: the outline and the fades of a place waiting for
// its object ("menu/game/task/TaskElementPlaceObjects") and the sound of that fade's start.
#include "make_fx_demo/fx_demo.h"

#include <cmath>

namespace fx_demo {

namespace {

// Two soft notes, the second higher, fading out.
std::vector<std::int16_t> hint_chime_(double first_hz, double second_hz, double seconds) {
    const int count = static_cast<int>(seconds * k_sound_rate);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / count;
        const double hz = t < 0.5 ? first_hz : second_hz;
        const double s = static_cast<double>(i) / k_sound_rate;
        samples[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(std::sin(2.0 * k_pi * hz * s) * 8000.0 * (1.0 - t));
    }
    return samples;
}

} // namespace

void write_hint_data(FxDemo& demo) {
    demo.write_sound("sound/game/TaskElementPlaceObjects/disappearance_start.wav",
                     hint_chime_(660, 990, 0.3));
    // The not-ready tooltip's look lives in the one "tip" node the tips' writer makes.
    demo.add_skin_nodes(
        "    " +
        xml_element("task", {},
                    xml_element("TaskElementPlaceObjects", {},
                                xml_element("contour_params", {{"color", "255; 236; 140"},
                                                               {"width", "4"},
                                                               {"alpha_0", "255"},
                                                               {"alpha_1", "60"},
                                                               {"smooth", "true"}}) +
                                    xml_element("obj_moving_and_contour_disappearance", {},
                                                xml_element("params", {{"alpha_speed", "170"},
                                                                       {"alpha_dst", "0"}})))) +
        "\n");
}

} // namespace fx_demo
