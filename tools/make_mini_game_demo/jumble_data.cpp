// The match-three lines' part of the mini-games' demo data (below "Gui/MiniGames/Jumble"): four
// element kinds, a red disc, a green square, a blue triangle and a yellow star, each in 48 × 48
// cels: the idle picture, a short wobble strip for the second idle, the lit picture of a piece
// that would join a run, a shrinking strip for its disappearance and the piece with a glowing
// outline for the hint; the board's ground with its frame, the game's sounds, and the
// description "jumble_1": six by six, runs of three, nine consumed elements win. Its screen is
// the host's over that ground, with the progress strip's approach and place.
#include "make_mini_game_demo/mini_game_demo.h"

#include "framework/graphics/imagefiles/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace mini_game_demo {

// Apart from the other recipes' names, which share the folder's unity batch.
namespace jumble_recipe {
namespace {

using lumo_tools::argb;
using lumo_tools::k_pi;
using lumo_tools::put_pixel;
using lumo_tools::xml_element;

const char k_folder_name[] = "Gui/MiniGames/Jumble";
constexpr int k_cel = 48;
constexpr int k_rows = 6, k_cols = 6;
constexpr int k_board_x = (1024 - k_cols * k_cel) / 2, k_board_y = 212;
constexpr int k_wobble_frames = 6, k_disappear_frames = 8;
constexpr int k_subsamples = 4;

enum class Shape { disc, square, triangle, star };

struct Kind {
    const char* id;
    Shape shape;
    int r, g, b;
};

const Kind k_kinds[] = {
    {"red", Shape::disc, 215, 50, 45},
    {"green", Shape::square, 60, 175, 70},
    {"blue", Shape::triangle, 55, 105, 220},
    {"yellow", Shape::star, 235, 195, 40},
};

// Whether a point (pixels from the cel's middle, y down) lies on the unscaled piece.
bool on_piece_(Shape shape, double x, double y) {
    switch (shape) {
    case Shape::disc:
        return x * x + y * y <= 18.0 * 18.0;
    case Shape::square:
        return std::abs(x) <= 15.5 && std::abs(y) <= 15.5 &&
               !(std::abs(x) > 11.5 && std::abs(y) > 11.5 &&
                 (std::abs(x) - 11.5) * (std::abs(x) - 11.5) +
                         (std::abs(y) - 11.5) * (std::abs(y) - 11.5) >
                     16.0);
    case Shape::triangle: {
        // Apex up at -19, base at 14; the sides through the apex and the base's ends.
        if (y < -19 || y > 14)
            return false;
        const double half = (y + 19) * 19.0 / 33.0;
        return std::abs(x) <= half;
    }
    case Shape::star: {
        const double r = std::sqrt(x * x + y * y);
        const double angle = std::atan2(x, -y); // 0 straight up
        const double sector = 2 * k_pi / 5;
        const double t =
            std::abs(std::fmod(angle + 2 * k_pi + sector / 2, sector) - sector / 2) / (sector / 2);
        return r <= 20.0 - 11.0 * t;
    }
    }
    return false;
}

// The share of the pixel's subsamples that lie on the piece scaled and turned about the middle.
double coverage_(Shape shape, int px, int py, double scale, double turn) {
    if (scale <= 0)
        return 0;
    const double c = std::cos(turn), s = std::sin(turn);
    int inside = 0;
    for (int sy = 0; sy < k_subsamples; ++sy)
        for (int sx = 0; sx < k_subsamples; ++sx) {
            const double x = px + (sx + 0.5) / k_subsamples - k_cel / 2.0;
            const double y = py + (sy + 0.5) / k_subsamples - k_cel / 2.0;
            inside += on_piece_(shape, (c * x + s * y) / scale, (-s * x + c * y) / scale);
        }
    return static_cast<double>(inside) / (k_subsamples * k_subsamples);
}

int channel_(double value) {
    return std::clamp(static_cast<int>(std::lround(value)), 0, 255);
}

struct Look {
    double scale = 1, turn = 0;
    double lift = 0;  // added to every channel
    double alpha = 1; // the piece's opacity
    bool glow = false;
};

// One cel at row `row` of the picture: the piece shaded lighter to the top left, its rim darker;
// a glow round it for the hint.
void draw_cel_(ImageLib::Image& image, int row, const Kind& kind, const Look& look) {
    for (int py = 0; py < k_cel; ++py)
        for (int px = 0; px < k_cel; ++px) {
            const double cover = coverage_(kind.shape, px, py, look.scale, look.turn);
            const double inner = coverage_(kind.shape, px, py, look.scale * 0.84, look.turn);
            const int y = row * k_cel + py;
            if (cover <= 0) {
                if (!look.glow)
                    continue;
                const double halo = coverage_(kind.shape, px, py, look.scale * 1.28, look.turn);
                if (halo > 0)
                    put_pixel(image, px, y, argb(channel_(halo * 200), 255, 245, 170));
                continue;
            }
            const double dx = px + 0.5 - k_cel / 2.0, dy = py + 0.5 - k_cel / 2.0;
            const double light = 1.15 - 0.012 * (dx + dy) / std::max(look.scale, 0.2);
            const double rim = inner > 0 ? 1.0 : 0.65;
            const auto tone = [&](int base) { return channel_(base * light * rim + look.lift); };
            int alpha = channel_(cover * 255 * look.alpha);
            int r = tone(kind.r), g = tone(kind.g), b = tone(kind.b);
            if (look.glow && inner <= 0) {
                // The hint's bright edge.
                r = 255;
                g = 245;
                b = 170;
                alpha = channel_(255 * cover);
            }
            put_pixel(image, px, y, argb(alpha, r, g, b));
        }
}

std::unique_ptr<ImageLib::Image> strip_(const Kind& kind, int frames,
                                        Look (*look_of)(int frame, int frames)) {
    auto image = lumo_tools::blank_picture(k_cel, k_cel * frames);
    for (int frame = 0; frame < frames; ++frame)
        draw_cel_(*image, frame, kind, look_of(frame, frames));
    return image;
}

Look idle_(int, int) {
    return {};
}
Look wobble_(int frame, int frames) {
    const double phase = std::sin(2 * k_pi * frame / frames);
    return {1.0 + 0.06 * phase, 0.22 * phase, 0, 1, false};
}
Look lit_(int, int) {
    return {1.06, 0, 55, 1, false};
}
Look shrinking_(int frame, int frames) {
    const double left = 1.0 - static_cast<double>(frame) / frames;
    return {left, 0.6 * (1 - left), 80 * (1 - left), left, false};
}
Look hinted_(int, int) {
    return {1, 0, 20, 1, true};
}

// The board's ground: dark cells in two tones under the board, a gilt frame round it, slate
// elsewhere.
std::unique_ptr<ImageLib::Image> background_() {
    constexpr int width = 1024, height = 768, band = 12;
    const int right = k_board_x + k_cols * k_cel, bottom = k_board_y + k_rows * k_cel;
    auto image = lumo_tools::blank_picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel = argb(255, 38 + (x + 2 * y) % 7, 44 + (x + 2 * y) % 7, 58);
            const bool board = x >= k_board_x && x < right && y >= k_board_y && y < bottom;
            const bool frame = !board && x >= k_board_x - band && x < right + band &&
                               y >= k_board_y - band && y < bottom + band;
            if (board) {
                const bool dark = ((x - k_board_x) / k_cel + (y - k_board_y) / k_cel) % 2 != 0;
                pixel = dark ? argb(255, 28, 32, 44) : argb(255, 36, 41, 56);
            } else if (frame) {
                const int edge = std::min({x - (k_board_x - band), right + band - 1 - x,
                                           y - (k_board_y - band), bottom + band - 1 - y});
                const int shine = edge < 2 || edge >= band - 2 ? 60 : 0;
                pixel = argb(255, 150 + shine, 115 + shine, 50 + shine / 2);
            }
            put_pixel(*image, x, y, pixel);
        }
    return image;
}

std::string state_(const char* name, int rows, double seconds) {
    lumo_tools::XmlAttributes attributes = {{"pos_out_shift", "-24;-24"}};
    if (rows > 0) {
        attributes.emplace_back("rows_in_animation", std::to_string(rows));
        attributes.emplace_back("animation_time", lumo_tools::number(seconds));
    }
    return xml_element(name, attributes);
}

} // namespace
} // namespace jumble_recipe

void write_jumble_data(MiniGameDemo& demo) {
    using namespace jumble_recipe;
    const std::string folder = std::string(k_folder_name) + "/";
    std::string kinds;
    int n = 0;
    for (const Kind& kind : k_kinds) {
        const std::string base = folder + kind.id;
        demo.write_picture(base + "_normal0.png", *strip_(kind, 1, idle_));
        demo.write_picture(base + "_normal1.png", *strip_(kind, k_wobble_frames, wobble_));
        demo.write_picture(base + "_active.png", *strip_(kind, 1, lit_));
        demo.write_picture(base + "_disappear.png", *strip_(kind, k_disappear_frames, shrinking_));
        demo.write_picture(base + "_hint.png", *strip_(kind, 1, hinted_));
        // The idle picture plays as a two-second cycle, so that the second idle can follow one.
        const std::string states = "\n        " + state_("normal0", 1, 2.0) + "\n        " +
                                   state_("normal1", k_wobble_frames, 0.6) + "\n        " +
                                   state_("active", 0, 0) + "\n        " +
                                   state_("disappear", k_disappear_frames, 0.4) + "\n        " +
                                   state_("hint", 0, 0) + "\n      ";
        kinds += "\n    " + xml_element("element" + std::to_string(n++), {{"id", kind.id}},
                                        "\n      " + xml_element("states", {}, states) + "\n    ");
    }
    demo.write_picture(folder + "background.png", *background_());

    const struct {
        const char* name;
        double from_hz, to_hz, seconds;
    } sounds[] = {
        {"user_catch_line", 500, 650, 0.08},
        {"user_release_line", 650, 500, 0.08},
        {"line_attaching", 300, 260, 0.1},
        {"line_falled", 240, 180, 0.12},
        {"elements_disappearing", 700, 1400, 0.3},
        {"normal1", 900, 950, 0.05},
        {"active", 1100, 1150, 0.05},
    };
    for (const auto& sound : sounds)
        demo.write_sound(std::string("sound/game/jumble/") + sound.name + ".wav",
                         lumo_tools::gliding_tone(sound.from_hz, sound.to_hz, sound.seconds));

    // The host's buttons over the board's ground; the strip fills at most a screen's share a
    // second, and lies in the track the host's patch frames.
    add_host_screen_nodes(demo, "Jumble", "data/" + folder + "background");
    demo.add_skin_nodes(
        "  " +
        xml_element("Jumble", {},
                    xml_element("progress",
                                {{"speed_max", "1"}, {"accel", "4"}, {"back_accel_path", "0.1"}})) +
        "\n");
    demo.add_common_skin_nodes(
        "  " + xml_element("Jumble", {}, xml_element("progress", {{"position", "312; 24"}})) +
        "\n");

    const std::string children =
        "\n    " +
        xml_element("board", {{"pos", lumo_tools::pair_text(k_board_x, k_board_y)},
                              {"rows_cols", lumo_tools::pair_text(k_rows, k_cols)}}) +
        "\n    " +
        xml_element("consume", {{"num", "3"}, {"dist_start", "8"}, {"dist_finish", "16"}}) +
        "\n    " +
        xml_element("line", {{"initial_speed", "100"},
                             {"acceleration", "3000"},
                             {"speed_max", "1200"},
                             {"back_accel_path", "60"}}) +
        "\n    " +
        xml_element(
            "elements", {{"element_size", "48;48"}},
            xml_element("states", {}, xml_element("normal1", {{"time_interval", "4;12"}}))) +
        kinds + "\n  ";
    demo.add_descriptions("  " +
                          xml_element("jumble_1",
                                      {{"screen_skin_name", "Jumble"},
                                       {"cells_images_dir", "data/" + std::string(k_folder_name)},
                                       {"num_consume_for_complete", "9"}},
                                      children) +
                          "\n");
}

} // namespace mini_game_demo
