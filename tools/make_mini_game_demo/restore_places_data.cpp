// The restore-places game's part of the mini-games' demo data (below "Gui/MiniGames/Places1"):
// the coin an iteration shows (fading in and out over a second), the player's mark and its
// success and failure looks (one length, so the judged mark goes on seamlessly), the final
// picture "complete.a3d" whose nodes "point_0" … "point_4" are the places to restore and whose
// coins appear at them, the glow "complete_1.a3d" that pulses after it, a background and the
// positions mask of bright discs. The animations are built from the a3d model types and written
// with the animation's own writer. Then the mark's sound, the tries text's font and two
// descriptions: "places_1" (random places on the mask, two coins an iteration, won after two good
// iterations) and "places_2" (two of the five points an iteration until all are restored).
#include "make_mini_game_demo/mini_game_demo.h"

#include "framework/graphics/imagefiles/Image.h"
#include "lumo/a3d/Animation.h"
#include "lumo/a3d/g/Controller.h"
#include "lumo/a3d/g/Interpolator.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace mini_game_demo {

// Apart from the other recipes' names, which share the folder's unity batch.
namespace places_recipe {
namespace {

namespace a3d = zorva::lumo::a3d;
using lumo_tools::argb;
using lumo_tools::number;
using lumo_tools::put_pixel;
using lumo_tools::xml_element;
using Vector3 = zorva::math::Vector3<float>;

constexpr const char* k_folder = "Gui/MiniGames/Places1/";
constexpr int k_screen_width = 1024, k_screen_height = 768;

// The places of the final picture, on the screen.
struct Place {
    float x, y;
};
constexpr Place k_places[] = {{300, 260}, {720, 240}, {512, 420}, {290, 560}, {735, 575}};
// The positions mask's discs for the random places, and their radius.
constexpr Place k_mask_discs[] = {{240, 230}, {512, 200}, {790, 220}, {380, 400},
                                  {650, 390}, {260, 560}, {512, 590}, {770, 560}};
constexpr float k_mask_disc_radius = 14;

constexpr float k_coin_half = 22;  // half the coin's square
constexpr float k_mark_half = 20;  // half the mark's square
constexpr float k_glow_half = 40;  // half the final glow's square
constexpr float k_item_length = 1; // the coin fades in and out
constexpr float k_mark_length = 0.3f;
constexpr float k_complete_length = 0.8f;
constexpr float k_glow_length = 1; // one pulse of the looping glow

zorva::RefHandle<zorva::g::LinearFloatKeyInterpolator>
float_track(const std::vector<zorva::g::LinearFloatKey>& keys) {
    auto* track = new zorva::g::LinearFloatKeyInterpolator;
    for (const zorva::g::LinearFloatKey& key : keys)
        track->add_key(key);
    return zorva::RefHandle<zorva::g::LinearFloatKeyInterpolator>(track);
}

zorva::RefHandle<zorva::g::LinearVectorInterpolator>
vector_track(const std::vector<zorva::g::LinearKey<Vector3>>& keys) {
    auto* track = new zorva::g::LinearVectorInterpolator;
    for (const auto& key : keys)
        track->add_key(key);
    return zorva::RefHandle<zorva::g::LinearVectorInterpolator>(track);
}

// A textured square of the half side around a screen point (the model's y points up); its own
// transformation stands still and plays once.
a3d::Animation::Mesh& add_square(a3d::Animation& animation, const std::string& texture, float half,
                                 Place at = {0, 0}) {
    a3d::Animation::Mesh& mesh = animation.meshes().emplace_back();
    const float x = at.x, y = -at.y;
    mesh.geometry.vertices = {{{x - half, y + half, 0}, 0, 0, 0},
                              {{x + half, y + half, 0}, 1, 0, 0},
                              {{x + half, y - half, 0}, 1, 1, 0},
                              {{x - half, y - half, 0}, 0, 1, 0}};
    mesh.geometry.indices = {0, 1, 2, 0, 2, 3};
    mesh.material.set_diffuse_color({1, 1, 1, 1});
    mesh.material.diffuse_map().set_texture_name(texture);
    mesh.transformation.set_mode(zorva::g::Controller::k_clamp);
    return mesh;
}

// How strongly the mesh shows over time; mode as the controllers say (clamped: played once).
void set_visibility(a3d::Animation::Mesh& mesh, const std::vector<zorva::g::LinearFloatKey>& keys,
                    std::int32_t mode = zorva::g::Controller::k_clamp) {
    mesh.visibility =
        zorva::RefHandle<zorva::g::VisibilityController>(new zorva::g::VisibilityController);
    mesh.visibility->set_track(float_track(keys));
    mesh.visibility->set_mode(mode);
    mesh.visibility->set_start(keys.front().time);
    mesh.visibility->set_end(keys.back().time);
}

std::string bytes_of(const a3d::Animation& animation) {
    zorva::io::MemBuf buffer;
    zorva::io::OStream stream(&buffer);
    stream.write_header();
    animation.write(stream);
    return std::string(buffer.block(), buffer.data_size());
}

// The coin: shown for a moment, then gone.
std::string item_() {
    a3d::Animation animation;
    a3d::Animation::Mesh& coin = add_square(animation, "coin.png", k_coin_half);
    set_visibility(coin, {{0, 0}, {1, 0.25f}, {1, 0.7f}, {0, k_item_length}});
    return bytes_of(animation);
}

// The mark grows into place and stays: the plain one, the success and the failure alike.
std::string mark_(const std::string& texture) {
    a3d::Animation animation;
    a3d::Animation::Mesh& mark = add_square(animation, texture, k_mark_half);
    mark.transformation.set_tracks(
        vector_track({{{0, 0, 0}, 0}, {{0, 0, 0}, k_mark_length}}), {},
        vector_track({{{0.6f, 0.6f, 1}, 0}, {{1, 1, 1}, k_mark_length}}));
    mark.transformation.fit_key_range();
    return bytes_of(animation);
}

// The places as nodes, each standing still at its place; the coins come back at them.
std::string complete_() {
    a3d::Animation animation;
    for (std::size_t n = 0; n < std::size(k_places); ++n) {
        const Place& place = k_places[n];
        zorva::g::TransformationController& point = animation.nodes()["point_" + std::to_string(n)];
        point.set_tracks(vector_track({{{place.x, -place.y, 0}, 0}}), {}, {});
        point.fit_key_range();
        point.set_mode(zorva::g::Controller::k_clamp);
        a3d::Animation::Mesh& coin = add_square(animation, "coin.png", k_coin_half, place);
        // One after another, all whole for the last quarter of a second.
        const float from = 0.08f * static_cast<float>(n);
        set_visibility(coin, {{0, 0}, {0, from}, {1, from + 0.25f}, {1, k_complete_length}});
    }
    return bytes_of(animation);
}

// A soft light about every restored place, pulsing for as long as it is drawn.
std::string complete_1_() {
    a3d::Animation animation;
    for (const Place& place : k_places) {
        a3d::Animation::Mesh& glow = add_square(animation, "glow.png", k_glow_half, place);
        set_visibility(glow, {{0.3f, 0}, {1, k_glow_length / 2}, {0.3f, k_glow_length}},
                       zorva::g::Controller::k_loop);
    }
    return bytes_of(animation);
}

float distance_(float x, float y, float cx, float cy) {
    return std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
}

int channel_(double value) {
    return std::clamp(static_cast<int>(std::lround(value)), 0, 255);
}

// A gold coin: a rim, a face lit from the upper left, a star stamped in it.
std::unique_ptr<ImageLib::Image> coin_() {
    constexpr int side = 2 * static_cast<int>(k_coin_half);
    constexpr float radius = k_coin_half - 1;
    auto image = lumo_tools::blank_picture(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            const float r = distance_(px, py, k_coin_half, k_coin_half);
            if (r > radius)
                continue;
            const double light = 0.75 + 0.25 * (k_coin_half - (px + py) / 2) / k_coin_half;
            const double angle = std::atan2(py - k_coin_half, px - k_coin_half);
            const double star = 7 + 3 * std::cos(5 * angle);
            const double shade = r > radius - 3 ? 0.7 : (r < star ? 1.15 : 1.0);
            put_pixel(*image, x, y,
                      argb(255, channel_(235 * light * shade), channel_(185 * light * shade),
                           channel_(50 * light * shade)));
        }
    return image;
}

// A ring in the colour, clear in its middle, with a soft dark edge to stand out on any ground.
std::unique_ptr<ImageLib::Image> ring_(std::uint32_t colour) {
    constexpr int side = 2 * static_cast<int>(k_mark_half);
    auto image = lumo_tools::blank_picture(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float r = distance_(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f,
                                      k_mark_half, k_mark_half);
            if (r >= 11 && r <= 17)
                put_pixel(*image, x, y, colour);
            else if ((r >= 9.5f && r < 11) || (r > 17 && r <= 18.5f))
                put_pixel(*image, x, y, argb(160, 0, 0, 0));
        }
    return image;
}

// Warm light fading out from the middle.
std::unique_ptr<ImageLib::Image> glow_() {
    constexpr int side = 2 * static_cast<int>(k_glow_half);
    auto image = lumo_tools::blank_picture(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float r = distance_(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f,
                                      k_glow_half, k_glow_half) /
                            k_glow_half;
            if (r < 1)
                put_pixel(*image, x, y, argb(channel_(150 * (1 - r) * (1 - r)), 255, 230, 140));
        }
    return image;
}

// A dark green baize with a faint lozenge pattern and a lighter border.
std::unique_ptr<ImageLib::Image> baize_() {
    auto image = lumo_tools::blank_picture(k_screen_width, k_screen_height);
    for (int y = 0; y < k_screen_height; ++y)
        for (int x = 0; x < k_screen_width; ++x) {
            const bool line = (x + y) % 48 == 0 || (x - y + 4800) % 48 == 0;
            const double edge = std::min({x, y, k_screen_width - 1 - x, k_screen_height - 1 - y});
            const double lift = edge < 60 ? (60 - edge) / 60 * 25 : 0;
            put_pixel(*image, x, y,
                      argb(255, channel_(30 + lift), channel_((line ? 70 : 62) + lift),
                           channel_(48 + lift)));
        }
    return image;
}

// Black but for white discs: the random places' allowed pixels.
std::unique_ptr<ImageLib::Image> mask_() {
    auto image = lumo_tools::blank_picture(k_screen_width, k_screen_height);
    for (int y = 0; y < k_screen_height; ++y)
        for (int x = 0; x < k_screen_width; ++x) {
            bool bright = false;
            for (const Place& disc : k_mask_discs)
                bright =
                    bright || distance_(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f,
                                        disc.x, disc.y) <= k_mask_disc_radius;
            put_pixel(*image, x, y, bright ? argb(255, 255, 255, 255) : argb(255, 0, 0, 0));
        }
    return image;
}

std::string data_path_(const std::string& name) {
    return std::string("data/") + k_folder + name;
}

// One description: the shared folder, background, font and times, the mode's own attributes and
// children.
std::string description_(const std::string& name, const lumo_tools::XmlAttributes& own,
                         const std::string& own_children = "") {
    lumo_tools::XmlAttributes attributes = {
        {"graphics_dir", data_path_("").substr(0, data_path_("").size() - 1)},
        {"background_file_path", data_path_("background")},
    };
    attributes.insert(attributes.end(), own.begin(), own.end());
    attributes.insert(attributes.end(),
                      {{"permissible_error", "25"}, {"user_marks_showing_time", "0.4"}});
    const std::string children = own_children + "\n    " +
                                 xml_element("tries_text_params", {{"font_id", "PlacesFont"},
                                                                   {"color", "255;230;160"},
                                                                   {"position", "312;70"},
                                                                   {"dimensions", "400;30"}}) +
                                 "\n  ";
    return "  " + xml_element(name, attributes, children) + "\n";
}

} // namespace
} // namespace places_recipe

void write_restore_places_data(MiniGameDemo& demo) {
    using namespace places_recipe;
    const std::string folder = k_folder;
    demo.write_file(folder + "item.a3d", item_());
    demo.write_file(folder + "user_mark.a3d", mark_("mark.png"));
    demo.write_file(folder + "user_mark_success.a3d", mark_("mark_success.png"));
    demo.write_file(folder + "user_mark_fail.a3d", mark_("mark_fail.png"));
    demo.write_file(folder + "complete.a3d", complete_());
    demo.write_file(folder + "complete_1.a3d", complete_1_());
    demo.write_picture(folder + "coin.png", *coin_());
    demo.write_picture(folder + "mark.png", *ring_(argb(255, 235, 235, 235)));
    demo.write_picture(folder + "mark_success.png", *ring_(argb(255, 70, 220, 90)));
    demo.write_picture(folder + "mark_fail.png", *ring_(argb(255, 235, 60, 50)));
    demo.write_picture(folder + "glow.png", *glow_());
    demo.write_picture(folder + "background.png", *baize_());
    demo.write_picture(folder + "mask.png", *mask_());
    demo.write_sound("sound/game/MiniGames/RestorePlaces/add_user_mark.wav",
                     lumo_tools::gliding_tone(700, 950, 0.08));
    demo.add_resources(
        "    " +
        xml_element("Font", {{"path", "data/fonts/dejavu_sans_16.txt"}, {"id", "PlacesFont"}}) +
        "\n");
    // The random mode is chosen by the language path's value "generate_random".
    demo.add_descriptions(
        description_("places_1",
                     {{"lang_xml_path", "generate_random"},
                      {"iterations_success_need", "2"},
                      {"items_num", "2"},
                      {"items_positions_mask", data_path_("mask")},
                      {"items_dist_min", "60"}},
                     // Where the places fall should the mask not load.
                     "\n    " + xml_element("items_box",
                                            {{"position", "200;180"}, {"dimensions", "620;420"}})) +
        description_("places_2",
                     {{"lang_xml_path", "menu/mini_games/places_2"}, {"items_num", "2"}}));
}

} // namespace mini_game_demo
