// The stealth walk's part of the mini-games' demo data (below "Gui/MiniGames/Walk1"): a walled
// courtyard whose stone walls and hedge are drawn where the walls file puts them, the hero and
// the guard seen from above facing +x, the guards' soft yellow sight cone, the finish flag, and
// the loss animation, a red flash written with the animation's own writer over its glow picture.
// The walls ("obstacles.dat") and the guards' paths ("enemies.dat") are written through the
// game's own writers: eight walls (the border, two dividers, a pillar and a hedge that does not
// block sight), one guard walking a loop round the pillar, one turning on the spot by the finish.
// Then the detection sound, the description "walk_1", the faces of the developer panel's check
// button and the skin nodes of the panel and of the loss dialog.
#include "make_mini_game_demo/mini_game_demo.h"

#include "framework/graphics/imagefiles/Image.h"
#include "lumo/a3d/Animation.h"
#include "lumo/a3d/g/Controller.h"
#include "lumo/a3d/g/Interpolator.h"
#include "lumo/a3d/g/VisibilityController.h"
#include "minigames/walk/enemy_paths.h"
#include "minigames/walk/walls.h"
#include "zorva/io/files/FStream.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mini_game_demo {

// Apart from the other recipes' names, which share the folder's unity batch.
namespace walk_recipe {
namespace {

using lumo_tools::argb;
using lumo_tools::number;
using lumo_tools::put_pixel;
using lumo_tools::xml_element;
using zorva::walk::CollisionSegment;
using zorva::walk::Point;

constexpr const char* k_walk_folder = "Gui/MiniGames/Walk1/";
constexpr int k_walk_width = 1024, k_walk_height = 768;
constexpr float k_walk_pi = 3.1415927f;

// The walls, as the game keeps them and the background draws them.
const std::vector<CollisionSegment>& walls_() {
    static const std::vector<CollisionSegment> walls = {
        {{{40, 40}, {984, 40}}, true},    {{{984, 40}, {984, 672}}, true},
        {{{984, 672}, {40, 672}}, true},  {{{40, 672}, {40, 40}}, true},
        {{{300, 230}, {300, 672}}, true}, {{{620, 40}, {620, 470}}, true},
        {{{450, 300}, {450, 420}}, true}, {{{720, 250}, {860, 250}}, false},
    };
    return walls;
}

zorva::walk::WalkEnemyPaths paths_() {
    auto loop = std::make_shared<zorva::walk::WalkEnemyPath>();
    loop->points = {{{370, 80}, {}}, {{530, 80}, {}}, {{530, 560}, {}}, {{370, 560}, {}}};
    loop->circular = true;
    // Two points a pixel apart: the guard steps there and back and does its turns at each.
    auto turning = std::make_shared<zorva::walk::WalkEnemyPath>();
    turning->points = {{{870, 520}, {{-k_walk_pi / 2, 1.0f}, {0, 1.5f}}},
                       {{870, 521}, {{k_walk_pi, 2.0f}, {0, 1.5f}}}};
    return {loop, turning};
}

float distance_to_segment_(float x, float y, const zorva::walk::Segment& s) {
    const float dx = s.p1.x - s.p0.x, dy = s.p1.y - s.p0.y;
    const float length2 = dx * dx + dy * dy;
    const float t = length2 > 0
                        ? std::clamp(((x - s.p0.x) * dx + (y - s.p0.y) * dy) / length2, 0.0f, 1.0f)
                        : 0.0f;
    return std::hypot(x - (s.p0.x + t * dx), y - (s.p0.y + t * dy));
}

// Sand flagstones, the stone walls on their lines and the hedge in green.
std::unique_ptr<ImageLib::Image> courtyard_() {
    auto image = lumo_tools::blank_picture(k_walk_width, k_walk_height);
    for (int y = 0; y < k_walk_height; ++y)
        for (int x = 0; x < k_walk_width; ++x) {
            const bool joint = x % 48 < 2 || (y + (x / 48 % 2) * 24) % 48 < 2;
            const int grain = (x * 13 + y * 7) % 17;
            std::uint32_t pixel =
                joint ? argb(255, 150, 128, 92) : argb(255, 196 + grain, 176 + grain, 132);
            for (const CollisionSegment& wall : walls_()) {
                const float d = distance_to_segment_(static_cast<float>(x) + 0.5f,
                                                     static_cast<float>(y) + 0.5f, wall.segment);
                if (d > 6)
                    continue;
                pixel = wall.blocks_vision ? (d > 4.5f ? argb(255, 70, 64, 60)
                                                       : argb(255, 120 + grain, 112 + grain, 104))
                                           : (d > 4.5f ? argb(255, 30, 80, 30)
                                                       : argb(255, 60 + grain * 2, 130, 50));
            }
            put_pixel(*image, x, y, pixel);
        }
    return image;
}

// A person from above, 32 × 32, facing +x: the shoulders, the head ahead of them and a mark on
// the side it faces.
std::unique_ptr<ImageLib::Image> person_(std::uint32_t body, std::uint32_t head,
                                         std::uint32_t mark) {
    auto image = lumo_tools::blank_picture(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float px = static_cast<float>(x) + 0.5f - 16,
                        py = static_cast<float>(y) + 0.5f - 16;
            const float shoulders = (px / 8) * (px / 8) + (py / 13) * (py / 13);
            const float head_d = std::hypot(px - 3, py);
            if (head_d <= 6)
                put_pixel(*image, x, y, px > 6.5f ? mark : head);
            else if (shoulders <= 1)
                put_pixel(*image, x, y, shoulders > 0.75f ? argb(255, 30, 30, 30) : body);
        }
    return image;
}

// The sight cone, 120 wide and 200 high: its apex at the middle of the bottom edge, fading with
// the distance and towards its sides.
std::unique_ptr<ImageLib::Image> vision_sector_() {
    constexpr int width = 120, height = 200;
    auto image = lumo_tools::blank_picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float ahead = static_cast<float>(height - y) - 0.5f;
            const float across = std::abs(static_cast<float>(x) + 0.5f - width / 2.0f);
            const float side = across / (ahead * (width / 2.0f) / height);
            if (side > 1)
                continue;
            const float fade = (1 - ahead / height) * std::min(1.0f, (1 - side) * 4);
            put_pixel(*image, x, y, argb(static_cast<int>(150 * std::sqrt(fade)), 255, 230, 90));
        }
    return image;
}

// A pole with a pennant, 32 × 48.
std::unique_ptr<ImageLib::Image> finish_() {
    auto image = lumo_tools::blank_picture(32, 48);
    for (int y = 2; y < 46; ++y)
        for (int x = 6; x < 9; ++x)
            put_pixel(*image, x, y, argb(255, 90, 60, 30));
    for (int y = 4; y < 22; ++y)
        for (int x = 9; x < 9 + (18 - std::abs(y - 13)) * 22 / 18; ++x)
            put_pixel(*image, x, y,
                      (x / 4 + y / 4) % 2 ? argb(255, 220, 40, 40) : argb(255, 250, 220, 60));
    for (int y = 44; y < 48; ++y)
        for (int x = 2; x < 14; ++x)
            put_pixel(*image, x, y, argb(255, 60, 50, 40));
    return image;
}

// A red glow fading out from its middle, 64 × 64.
std::unique_ptr<ImageLib::Image> flash_() {
    constexpr int side = 64;
    auto image = lumo_tools::blank_picture(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double r = std::hypot(x + 0.5 - side / 2.0, y + 0.5 - side / 2.0) / (side / 2.0);
            if (r < 1)
                put_pixel(*image, x, y, argb(static_cast<int>(230 * (1 - r * r)), 255, 30, 20));
        }
    return image;
}

// The flash: a square carrying the glow, growing from half to three times its size while it
// fades, over 0.6 s, not looped.
void write_loss_(MiniGameDemo& demo, const std::string& path) {
    namespace a3d = zorva::lumo::a3d;
    using Vector3 = zorva::math::Vector3<float>;
    constexpr float length = 0.6f, half = 64;
    a3d::Animation animation;
    a3d::Animation::Mesh& mesh = animation.meshes().emplace_back();
    mesh.geometry.vertices = {{{-half, half, 0}, 0, 0, 0},
                              {{half, half, 0}, 1, 0, 0},
                              {{half, -half, 0}, 1, 1, 0},
                              {{-half, -half, 0}, 0, 1, 0}};
    mesh.geometry.indices = {0, 1, 2, 0, 2, 3};
    mesh.material.set_diffuse_color({1, 1, 1, 1});
    mesh.material.diffuse_map().set_texture_name("loss_flash.png");
    const auto vectors = [&](const Vector3& from, const Vector3& to) {
        auto* keys = new zorva::g::LinearVectorInterpolator;
        keys->add_key({from, 0});
        keys->add_key({to, length});
        return zorva::RefHandle<zorva::g::LinearVectorInterpolator>(keys);
    };
    mesh.transformation.set_tracks(vectors({0, 0, 0}, {0, 0, 0}), {},
                                   vectors({0.5f, 0.5f, 1}, {3, 3, 1}));
    mesh.transformation.fit_key_range();
    mesh.transformation.set_mode(zorva::g::Controller::k_clamp);
    auto* fade = new zorva::g::LinearFloatKeyInterpolator;
    fade->add_key({1, 0});
    fade->add_key({0, length});
    mesh.visibility =
        zorva::RefHandle<zorva::g::VisibilityController>(new zorva::g::VisibilityController);
    mesh.visibility->set_track(zorva::RefHandle<zorva::g::LinearFloatKeyInterpolator>(fade));
    mesh.visibility->set_start(0);
    mesh.visibility->set_end(length);
    mesh.visibility->set_mode(zorva::g::Controller::k_clamp);
    zorva::io::OFStream out;
    bool ok = out.open(demo.full_path(path).string().c_str(), 0x12, 13);
    if (ok) {
        animation.write(out);
        ok = out.close();
    }
    demo.written(path, ok);
}

// The developer panel's check button, 24 × 24: a light frame round a dark box, lighter under
// the mouse, darker while pressed, grey when disabled; a tick when checked.
std::unique_ptr<ImageLib::Image> check_face_(int lift, bool greyed, bool checked) {
    constexpr int side = 24;
    auto image = lumo_tools::blank_picture(side, side);
    const auto channel = [lift](int value) { return std::clamp(value + lift, 0, 255); };
    const std::uint32_t frame =
        greyed ? argb(255, 150, 150, 150) : argb(255, channel(220), channel(210), channel(180));
    const std::uint32_t box =
        greyed ? argb(255, 110, 110, 110) : argb(255, channel(50), channel(45), channel(40));
    const std::uint32_t tick = greyed ? argb(255, 80, 80, 80) : argb(255, 120, 230, 110);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const bool edge = x < 2 || y < 2 || x >= side - 2 || y >= side - 2;
            put_pixel(*image, x, y, edge ? frame : box);
        }
    const auto line = [&](int x0, int y0, int x1, int y1) {
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int t = 0; t <= steps; ++t)
            for (int d = -1; d <= 1; ++d)
                put_pixel(*image, x0 + (x1 - x0) * t / steps, y0 + (y1 - y0) * t / steps + d, tick);
    };
    if (checked) {
        line(6, 12, 10, 16);
        line(10, 16, 18, 7);
    }
    return image;
}

// The walk's developer panel in the host screen's button panel: the path point's turns and the
// check of the path's circling (or of the walls' blocking of sight); and the loss dialog, its
// title over the dimmed walk and its "ok" below.
void write_walk_screen_nodes(MiniGameDemo& demo) {
    const std::string folder = k_walk_folder;
    const std::string panel = "menu/MiniGameScreen/WalkEditor/path_circular";
    const struct {
        const char* name;
        int lift;
        bool greyed;
    } states[] = {{"normal", 0, false},
                  {"active", 30, false},
                  {"selected", -30, false},
                  {"disabled", 0, true}};
    for (const bool checked : {false, true})
        for (const auto& state : states) {
            const std::string name = std::string(checked ? "checked-" : "") + state.name;
            const std::string file = folder + "editor_circular_" + name + ".png";
            demo.write_picture(file, *check_face_(state.lift, state.greyed, checked));
            demo.add_resources(
                "    " +
                xml_element("Image", {{"path", "data/" + file}, {"id", panel + "/" + name}}) +
                "\n");
        }
    const std::string n = "\n    ";
    const auto colour = [](const char* name, const char* value) {
        return xml_element(name, {{"color", value}});
    };
    demo.add_skin_nodes(
        "  " +
        xml_element(
            "MiniGameScreen", {},
            n +
                xml_element("WalkEditor", {},
                            xml_element("path_point_rotations",
                                        {{"position", "160; 719"}, {"dimensions", "360; 26"}},
                                        colour("background", "30; 24; 16") +
                                            colour("border", "200; 160; 90") +
                                            colour("text", "250; 250; 255") +
                                            colour("hilite", "250; 250; 255") +
                                            colour("hilite_text", "30; 24; 16"))) +
                "\n  ") +
        "\n");
    demo.add_skin_nodes(
        "  " +
        xml_element(
            "dialogs", {},
            n +
                xml_element("walk_loss", {},
                            xml_element("title", {{"color", "250; 90; 70"}, {"position", "0; 300"}},
                                        xml_element("font", {{"id", "menu/main/title/font"}})) +
                                xml_element("text", {{"color", "250; 250; 255"}},
                                            xml_element("font", {{"id", "LockFont"}}))) +
                "\n  ") +
        "\n");
    demo.add_skin_nodes(
        "  " +
        xml_element("WalkLossScreen", {{"type", "walk_loss"}},
                    xml_element("ok", {{"type", "default"}, {"text_path", "restart"}})) +
        "\n");
    demo.add_property_nodes(
        "  " +
        xml_element("MiniGameScreen", {},
                    xml_element("WalkEditor", {},
                                xml_element("path_circular", {{"position", "530; 720"},
                                                              {"dimensions", "24; 24"}}))) +
        "\n");
    demo.add_property_nodes(
        "  " +
        xml_element("WalkLossScreen", {},
                    xml_element("text", {{"position", "262; 350"}, {"dimensions", "500; 60"}}) +
                        xml_element("ok", {{"position", "452; 430"}})) +
        "\n");
    // The dialog's screen takes its size from its template's node.
    demo.add_property_nodes(
        "  " +
        xml_element("dialogs", {},
                    xml_element("walk_loss", {{"dimensions", "1024; 768"}, {"position", "0; 0"}})) +
        "\n");
}

std::string keys_(const std::vector<std::pair<double, double>>& keys) {
    std::string text;
    for (std::size_t k = 0; k < keys.size(); ++k)
        text += xml_element("key_" + std::to_string(k),
                            {{"time", number(keys[k].first)}, {"value", number(keys[k].second)}});
    return text;
}

} // namespace
} // namespace walk_recipe

void write_walk_data(MiniGameDemo& demo) {
    using namespace walk_recipe;
    const std::string folder = k_walk_folder;
    demo.write_picture(folder + "background.png", *courtyard_());
    demo.write_picture(
        folder + "hero.png",
        *person_(argb(255, 50, 90, 200), argb(255, 240, 200, 160), argb(255, 250, 250, 250)));
    demo.write_picture(
        folder + "enemy.png",
        *person_(argb(255, 150, 30, 30), argb(255, 90, 90, 100), argb(255, 250, 210, 60)));
    demo.write_picture(folder + "vision_sector.png", *vision_sector_());
    demo.write_picture(folder + "finish.png", *finish_());
    demo.write_picture(folder + "loss_flash.png", *flash_());
    write_loss_(demo, folder + "loss.a3d");

    const std::string obstacles = folder + "obstacles.dat";
    zorva::walk::WalkCollisions walls;
    for (const CollisionSegment& wall : walls_())
        walls.add_segment(wall);
    demo.written(obstacles, walls.save(demo.full_path(obstacles).string()));
    const std::string enemies = folder + "enemies.dat";
    demo.written(enemies,
                 zorva::walk::save_enemy_paths(demo.full_path(enemies).string(), paths_()));

    demo.write_sound("sound/game/MiniGames/Walk/enemy_vision_detection_animation_start.wav",
                     lumo_tools::gliding_tone(880, 440, 0.3));

    const std::string n = "\n    ";
    const std::string children =
        n +
        xml_element("hero_speed_params", {{"speed_max_abs", "480"},
                                          {"acceleration_abs", "400"},
                                          {"back_acceleration_abs", "400"},
                                          {"rotation_speed_abs", "16"}}) +
        n +
        xml_element("enemy_speed_params", {{"speed_max_abs", "250"},
                                           {"acceleration_abs", "200"},
                                           {"back_acceleration_abs", "200"},
                                           {"rotation_speed_abs", "6"}}) +
        n +
        xml_element("enemy", {{"turn_to_hero_radius", "90"}, {"turn_to_hero_speed", "6"}},
                    xml_element("vision_detection_animation", {},
                                keys_({{0, 0}, {0.2, 1}, {0.4, 0.3}, {0.6, 1}}))) +
        n + xml_element("hero_start", {{"position", "150;140"}, {"angle", "0"}}) + n +
        xml_element("hero_finish",
                    {{"position", "930;100"}, {"radius", "24"}, {"animation_play_time", "1"}}) +
        n +
        xml_element(
            "win_effect", {},
            xml_element("hero_scaling_animation", {}, keys_({{0, 1}, {0.3, 1.4}, {0.6, 1}}))) +
        "\n  ";
    demo.add_descriptions(
        "  " + xml_element("walk_1", {{"graphics_dir", "data/Gui/MiniGames/Walk1"}}, children) +
        "\n");
    write_walk_screen_nodes(demo);
}

} // namespace mini_game_demo
