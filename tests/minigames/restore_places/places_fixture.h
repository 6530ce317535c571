// The restore-places game's world for its tests: the images cache's sandbox and language skin
// with the shipped font, the mark's sound, and the game's animations below "data/places" made
// from the a3d model types: an item of half a second, the three marks of 0.4 s, "complete.a3d"
// with the points a test gives and "complete_1.a3d", each a small square. Settings made by
// settings() have the mouse wired to the fixture; a game made by make_game is created from them
// without precompute data.
#pragma once

#include "lib/images_fixture.h"

#include "lumo/a3d/Animation.h"
#include "lumo/a3d/g/Controller.h"
#include "lumo/a3d/g/Interpolator.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "minigames/restore_places/RestorePlaces.h"
#include "minigames/restore_places/RestorePlacesObj.h"
#include "minigames/restore_places/RestorePlacesSettings.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace places_test {

namespace rp = zorva::restore_places;
using Point = zorva::math::Point2<float>;
using rp::RestorePlaces;

inline constexpr float k_step = 0.05f;
inline constexpr float k_item_length = 0.5f;
inline constexpr float k_mark_length = 0.4f;
inline constexpr float k_complete_length = 0.5f;
inline constexpr float k_showing_time = 1.0f;
inline const std::string k_dir = "data/places";
inline const std::string k_mark_sound = "data/sound/game/MiniGames/RestorePlaces/add_user_mark";

// The bytes of an a3d file: one small square shown from 0 to the length, played once or looped,
// with a standing node "point_<n>" at each point (screen coordinates, y down).
inline std::string animation_bytes(float length, const std::vector<Point>& points = {},
                                   bool looped = false) {
    namespace a3d = zorva::lumo::a3d;
    const std::int32_t mode = looped ? zorva::g::Controller::k_loop : zorva::g::Controller::k_clamp;
    a3d::Animation animation;
    a3d::Animation::Mesh& mesh = animation.meshes().emplace_back();
    mesh.geometry.vertices = {
        {{-5, 5, 0}, 0, 0, 0}, {{5, 5, 0}, 1, 0, 0}, {{5, -5, 0}, 1, 1, 0}, {{-5, -5, 0}, 0, 1, 0}};
    mesh.geometry.indices = {0, 1, 2, 0, 2, 3};
    mesh.material.set_diffuse_color({1, 1, 1, 1});
    mesh.material.diffuse_map().set_texture_name("quad.png");
    mesh.transformation.set_mode(zorva::g::Controller::k_clamp);
    auto* shown = new zorva::g::LinearFloatKeyInterpolator;
    shown->add_key({1, 0});
    shown->add_key({1, length});
    mesh.visibility =
        zorva::RefHandle<zorva::g::VisibilityController>(new zorva::g::VisibilityController);
    mesh.visibility->set_track(zorva::RefHandle<zorva::g::LinearFloatKeyInterpolator>(shown));
    mesh.visibility->set_mode(mode);
    for (std::size_t n = 0; n < points.size(); ++n) {
        auto* at = new zorva::g::LinearVectorInterpolator;
        at->add_key({{points[n].x, -points[n].y, 0}, 0});
        zorva::g::TransformationController& node = animation.nodes()["point_" + std::to_string(n)];
        node.set_tracks(zorva::RefHandle<zorva::g::LinearVectorInterpolator>(at), {}, {});
        node.fit_key_range();
        node.set_mode(zorva::g::Controller::k_clamp);
    }
    zorva::io::MemBuf buffer;
    zorva::io::OStream stream(&buffer);
    stream.write_header();
    animation.write(stream);
    return std::string(buffer.block(), buffer.data_size());
}

class PlacesTest : public lib_test::ImagesTest {
protected:
    void SetUp() override {
        ImagesTest::SetUp();
        copy_font();
        zorva::lumo::skin().load_resources("Fonts");
        put_sound(k_mark_sound + ".wav");
        put_animations(k_dir, {});
    }

    // The game's animations in the folder, "complete.a3d" with the points.
    void put_animations(const std::string& dir, const std::vector<Point>& points) const {
        put_png(dir + "/quad.png");
        put(dir + "/item.a3d", animation_bytes(k_item_length));
        for (const char* mark : {"user_mark", "user_mark_success", "user_mark_fail"})
            put(dir + "/" + mark + ".a3d", animation_bytes(k_mark_length));
        put(dir + "/complete.a3d", animation_bytes(k_complete_length, points));
        put(dir + "/complete_1.a3d", animation_bytes(k_complete_length, {}, true));
    }

    // Either mode, its items an iteration; the points of "complete.a3d" in points_from_a3d mode.
    std::shared_ptr<rp::RestorePlacesSettings> settings(rp::RestorePlacesSettings::ItemsSource mode,
                                                        int items_num) {
        auto s = std::make_shared<rp::RestorePlacesSettings>();
        s->m_name = "places_test";
        s->m_graphics_dir = k_dir;
        s->m_background_file_path = k_dir + "/quad";
        s->m_items_source = mode;
        s->m_lang_xml_path =
            mode == rp::RestorePlacesSettings::generate_random ? "generate_random" : "menu/places";
        s->m_items_num = items_num;
        s->m_permissible_error = 25;
        s->m_user_marks_showing_time = k_showing_time;
        s->m_tries_text_params.font_id = "FONT_Body";
        s->m_tries_text_params.dimensions = {300, 30};
        s->set_callbacks([this] { return m_mouse; }, {}, {});
        return s;
    }
    std::unique_ptr<RestorePlaces>
    make_game(const std::shared_ptr<rp::RestorePlacesSettings>& s) const {
        auto game = std::make_unique<RestorePlaces>();
        game->create(s, nullptr);
        return game;
    }

    // Steps until the condition holds; false after the steps.
    template <class Condition>
    static bool steps_until(RestorePlaces& game, Condition condition, int most = 200) {
        for (int step = 0; step < most; ++step) {
            if (condition())
                return true;
            game.update(k_step);
        }
        return condition();
    }
    // Through the showing of this iteration's items.
    static void wait_for_input(RestorePlaces& game) {
        ASSERT_TRUE(steps_until(game, [&] { return game.state() == RestorePlaces::user_input; }));
    }
    // Past the judged marks' time, into the next iteration or the final animations.
    static void wait_past_marks(RestorePlaces& game) {
        const float until = game.elapsed_time() + k_showing_time;
        ASSERT_TRUE(steps_until(game, [&] { return game.elapsed_time() > until + k_step; }));
    }
    void click(RestorePlaces& game, const Point& at) {
        m_mouse = {static_cast<int>(at.x), static_cast<int>(at.y)};
        game.select_press();
        game.select_release();
    }
    // A mark on every item, in the items' order, off by the offset.
    void click_items(RestorePlaces& game, const Point& offset = {0, 0}) {
        for (const auto& item : game.items())
            click(game, {item->position().x + offset.x, item->position().y + offset.y});
    }
    // Whether the mark shows the judged animation of that file.
    static bool shows(RestorePlaces& game, const rp::RestorePlacesUserMark& mark,
                      const char* file) {
        return mark.drawer().animation() == game.load_a3d(k_dir + "/" + file);
    }
    int mark_sounds() const {
        int count = 0;
        for (const auto& instance : m_sounds.m_instances)
            count +=
                m_sounds.m_paths[instance->m_sound_id].find("add_user_mark") != std::string::npos;
        return count;
    }

    zorva::math::Point2<int> m_mouse;
};

} // namespace places_test
