// The penalties' and the persons' part of the effects' demo data: the big ghost of the ghost
// penalty and its life bar, the two ink blots of the blot penalty, a person's picture, the short
// sounds of the penalties and the bonus task, the common-skin nodes of the score and the blot
// penalties, the person's tooltip, the bonus task's fail text and the editor's outline, and two
// places with the demo's pictures for the editor's view.
#include "make_fx_demo/fx_demo.h"

#include "framework/graphics/imagefiles/Image.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace fx_demo {

namespace {

constexpr int k_ghost_width = 160;
constexpr int k_ghost_height = 200;
constexpr int k_life_width = 200;
constexpr int k_life_height = 16;
constexpr int k_person_width = 120;
constexpr int k_person_height = 240;
// Pixels over which a blot's edge fades out.
constexpr double k_blot_edge = 7.0;

// An ink splash: a wobbly blob of the radius at the centre and round droplets flung about it.
struct Splash {
    int width, height;
    double cx, cy, radius;
    double wobble[3]; // phases of the rim's three ripples
    struct Drop {
        double angle, distance, radius; // distance and radius in parts of the blob's radius
    };
    std::vector<Drop> drops;
};

// Opaque dark ink whose rim and droplets fade out softly, so that the eraser's count of visible
// pixels has edges to rub as well as a body.
std::unique_ptr<ImageLib::Image> blot_picture_(const Splash& splash) {
    auto image = blank_picture(splash.width, splash.height);
    for (int y = 0; y < splash.height; ++y)
        for (int x = 0; x < splash.width; ++x) {
            const double dx = x + 0.5 - splash.cx;
            const double dy = y + 0.5 - splash.cy;
            const double angle = std::atan2(dy, dx);
            const double rim =
                splash.radius * (1.0 + 0.16 * std::sin(3 * angle + splash.wobble[0]) +
                                 0.09 * std::sin(5 * angle + splash.wobble[1]) +
                                 0.05 * std::sin(11 * angle + splash.wobble[2]));
            double cover = (rim - std::hypot(dx, dy)) / k_blot_edge;
            for (const Splash::Drop& drop : splash.drops) {
                const double px = splash.cx + std::cos(drop.angle) * drop.distance * splash.radius;
                const double py = splash.cy + std::sin(drop.angle) * drop.distance * splash.radius;
                const double r = drop.radius * splash.radius;
                cover = std::max(cover, (r - std::hypot(x + 0.5 - px, y + 0.5 - py)) / (r * 0.5));
            }
            if (cover <= 0.0)
                continue;
            const int alpha = static_cast<int>(std::lround(255.0 * std::min(1.0, cover)));
            put_pixel(*image, x, y, argb(alpha, 22, 18, 48));
        }
    return image;
}

const std::vector<Splash>& blot_splashes_() {
    static const std::vector<Splash> splashes = {
        {320,
         320,
         160,
         160,
         100,
         {0.4, 1.9, 0.7},
         {{0.3, 1.32, 0.14},
          {1.4, 1.25, 0.10},
          {2.6, 1.38, 0.12},
          {3.9, 1.22, 0.08},
          {4.7, 1.40, 0.11},
          {5.6, 1.28, 0.07}}},
        {288,
         256,
         150,
         124,
         80,
         {2.2, 0.3, 1.1},
         {{0.8, 1.35, 0.16}, {2.1, 1.45, 0.09}, {3.3, 1.30, 0.13}, {5.0, 1.42, 0.10}}},
    };
    return splashes;
}

// A pale translucent sheet with a rounded head, a wavy hem and a face of two eyes and a mouth;
// the middle is the most opaque, so a click there always hits.
std::unique_ptr<ImageLib::Image> ghost_picture_() {
    auto image = blank_picture(k_ghost_width, k_ghost_height);
    const double cx = k_ghost_width / 2.0;
    const double head_y = 70.0;
    const double radius = 66.0;
    for (int y = 0; y < k_ghost_height; ++y)
        for (int x = 0; x < k_ghost_width; ++x) {
            const double dx = x + 0.5 - cx;
            const double dy = y + 0.5 - head_y;
            const bool head =
                y < head_y ? dx * dx + dy * dy <= radius * radius : std::abs(dx) <= radius;
            const double hem = k_ghost_height - 14.0 + 10.0 * std::sin(x * 0.16);
            if (!head || y > hem)
                continue;
            const double edge = std::min(1.0, (radius - std::abs(dx)) / 24.0);
            const int alpha = static_cast<int>(110 + 100 * std::max(0.0, edge));
            put_pixel(*image, x, y, argb(alpha, 236, 240, 255));
        }
    const auto dot = [&](double px, double py, double r, std::uint32_t colour) {
        for (int y = 0; y < k_ghost_height; ++y)
            for (int x = 0; x < k_ghost_width; ++x)
                if ((x + 0.5 - px) * (x + 0.5 - px) + (y + 0.5 - py) * (y + 0.5 - py) <= r * r)
                    put_pixel(*image, x, y, colour);
    };
    dot(cx - 24, 62, 11, argb(255, 30, 30, 60));
    dot(cx + 24, 62, 11, argb(255, 30, 30, 60));
    dot(cx, 104, 14, argb(255, 60, 20, 40));
    return image;
}

std::unique_ptr<ImageLib::Image> fouls_life_bar_(bool fill) {
    auto image = blank_picture(k_life_width, k_life_height);
    for (int y = 0; y < k_life_height; ++y)
        for (int x = 0; x < k_life_width; ++x) {
            const bool border = x < 2 || y < 2 || x >= k_life_width - 2 || y >= k_life_height - 2;
            if (fill)
                put_pixel(*image, x, y, border ? 0u : argb(255, 200 + y * 3, 40 + x / 8, 50));
            else
                put_pixel(*image, x, y, border ? argb(255, 230, 230, 240) : argb(200, 30, 20, 40));
        }
    return image;
}

// A figure in a long coat: a head, a body and a lighter face.
std::unique_ptr<ImageLib::Image> person_picture_() {
    auto image = blank_picture(k_person_width, k_person_height);
    for (int y = 0; y < k_person_height; ++y)
        for (int x = 0; x < k_person_width; ++x) {
            const double dx = x + 0.5 - k_person_width / 2.0;
            const double dy = y + 0.5 - 40.0;
            if (dx * dx + dy * dy <= 30.0 * 30.0)
                put_pixel(*image, x, y, argb(255, 240, 200, 170));
            else if (y >= 72 && std::abs(dx) <= 20.0 + (y - 72) * 0.22)
                put_pixel(*image, x, y, argb(255, 60, 90, 150));
        }
    return image;
}

// The blots' settings as the desktop reads them at "menu/game/fouls/FoulBlot": the eraser's
// size, the part of the ink to rub out before clicks come back, and the growth of the blots'
// number and scale with the level's penalties.
std::string foul_blot_nodes_() {
    return xml_element(
        "FoulBlot", {{"visible_pixel_alpha", "100"}, {"erased_part_need", "0.95"}},
        xml_element("BrushParams", {{"size", "56"}, {"smooth_len", "14"}}) +
            xml_element("blots_num", {{"start_value", "1"},
                                      {"inc_start_time", "1"},
                                      {"inc_finish_time", "3"},
                                      {"inc_value", "1"}}) +
            xml_element("blot_scale",
                        {{"start_value", "0.25"}, {"inc_start_time", "3"}, {"inc_value", "0.25"}}));
}

} // namespace

void write_fouls_data(FxDemo& demo) {
    demo.write_picture("Gui/images/ghost_big.png", *ghost_picture_());
    demo.write_picture("Gui/images/ghost_life.png", *fouls_life_bar_(true));
    demo.write_picture("Gui/images/ghost_life_background.png", *fouls_life_bar_(false));
    // Named as the blot penalty looks them up: its picture path and a number from 0.
    for (std::size_t n = 0; n < blot_splashes_().size(); ++n)
        demo.write_picture("Gui/Game/Fouls/FoulBlot/blot_" + std::to_string(n) + ".png",
                           *blot_picture_(blot_splashes_()[n]));
    demo.write_picture("Gui/persons/fx_person.png", *person_picture_());
    demo.write_sound("sound/game/ghost_damage.wav", gliding_tone(520, 380, 0.15));
    demo.write_sound("sound/game/ghost_kill.wav", gliding_tone(700, 200, 0.4));
    demo.write_sound("sound/game/ghost_miss.wav", gliding_tone(300, 280, 0.08));
    demo.write_sound("sound/game/BonusTask/success.wav", gliding_tone(440, 880, 0.3));
    demo.write_sound("sound/game/BonusTask/fail.wav", gliding_tone(330, 160, 0.35));
    demo.add_skin_nodes(
        "    " + xml_element("fouls", {{"value", "10"}}, foul_blot_nodes_()) + "\n" + "    " +
        xml_element(
            "persons", {},
            xml_element(
                "tooltip", {},
                xml_element("padding",
                            {{"left", "14"}, {"top", "12"}, {"right", "14"}, {"bottom", "12"}}))) +
        "\n" + "    " +
        xml_element("text_colors", {}, xml_element("bonus_task_fail", {{"color", "230; 70; 60"}})) +
        "\n" + "    " +
        xml_element(
            "ObjDrawer", {},
            xml_element(
                "contour_params",
                {{"color", "255; 240; 160"}, {"width", "2"}, {"alpha0", "255"}, {"alpha1", "0"}})) +
        "\n");
    // Two places for the editor's view, with the demo's own pictures.
    for (const auto& [name, picture, x] : {std::tuple{"fx_place_cup", "cup.png", 380.0f},
                                           std::tuple{"fx_place_key", "key.png", 640.0f}})
        demo.add_object(
            {name,
             "    " +
                 xml_element("presentation",
                             {{"id", name}, {"file_name", picture}, {"junction_point", "32; 32"}}) +
                 "\n",
             x, 420.0f, true});
}

} // namespace fx_demo
