// The walk game's world for its tests: the images tests' sandbox and language skin with the
// walk's pictures below "data/walk" (hero and enemy 32 × 32, a vision sector 120 wide and 200
// high, a finish flag, a loss animation), the detection sound, a mouse the test moves, a held-keys
// state, and settings written as a description and read as the screen reads them. The field has
// no walls unless a test adds some.
#pragma once

#include "lib/images_fixture.h"

#include "lumo/config/ConfigStore.h"
#include "lumo/input/Input.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "minigames/walk/editor.h"
#include "minigames/walk/game.h"
#include "minigames/walk/persons.h"
#include "minigames/walk/settings.h"
#include "minigames/walk/walls.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace walk_game_test {

using namespace zorva::walk;

inline constexpr float k_pi = 3.1415927f;
inline constexpr const char* k_loss_sound = "enemy_vision_detection_animation_start";

class WalkGameTest : public lib_test::ImagesTest {
protected:
    void SetUp() override {
        ImagesTest::SetUp();
        lib_test::write_png_file(native("data/walk/hero.png"), 32, 32);
        lib_test::write_png_file(native("data/walk/enemy.png"), 32, 32);
        lib_test::write_png_file(native("data/walk/vision_sector.png"), 120, 200);
        lib_test::write_png_file(native("data/walk/finish.png"), 16, 24);
        put_a3d("data/walk/loss.a3d");
        put_sound(std::string("data/sound/game/MiniGames/Walk/") + k_loss_sound + ".wav");
        zorva::walk::testing::forget_was_seen();
    }
    void TearDown() override {
        set_config("debug/@cheating", "false");
        m_game.reset();
        ImagesTest::TearDown();
    }

    static void set_config(const char* key, const char* value) {
        zorva::lumo::app_config().set<std::string>(key, value);
        zorva::lumo::app_config().sync_values();
    }

    // The description's attributes and children by name, over the defaults: the hero at
    // (100, 100) facing +x, 100 px/s and 10 rad/s; enemies 100 px/s and 2 rad/s; the finish far
    // off at (900, 700), radius 20; no turning to the hero; a fade of half a second and a pulse
    // of half a second.
    struct Description {
        std::string hero_speed = R"(speed_max_abs="100" rotation_speed_abs="10")";
        std::string enemy_speed = R"(speed_max_abs="100" rotation_speed_abs="2")";
        std::string enemy = R"(turn_to_hero_radius="0" turn_to_hero_speed="1")";
        std::string detection = R"(<key_0 time="0" value="0"/><key_1 time="0.5" value="1"/>)";
        std::string hero_start = R"(position="100;100" angle="0")";
        std::string hero_finish = R"(position="900;700" radius="20")";
        std::string scaling =
            R"(<key_0 time="0" value="1"/><key_1 time="0.25" value="2"/><key_2 time="0.5" value="1"/>)";
    };

    std::shared_ptr<WalkSettings> settings(const Description& d) {
        put("walk.xml", "<mini_games><walk_test graphics_dir=\"data/walk\"><hero_speed_params " +
                            d.hero_speed + "/><enemy_speed_params " + d.enemy_speed + "/><enemy " +
                            d.enemy + "><vision_detection_animation>" + d.detection +
                            "</vision_detection_animation></enemy><hero_start " + d.hero_start +
                            "/><hero_finish " + d.hero_finish +
                            "/><win_effect><hero_scaling_animation>" + d.scaling +
                            "</hero_scaling_animation></win_effect></walk_test></mini_games>");
        zorva::lumo::XmlAttributesReader values;
        EXPECT_TRUE(values.load(native("walk.xml")));
        auto s = std::make_shared<WalkSettings>();
        s->set_callbacks([this] { return m_mouse; }, [this] { ++m_actions_20; }, {});
        s->load(values, "walk_test");
        return s;
    }

    // Created on the description, with the enemy paths given (none by default).
    Walk& game() { return game(Description(), {}); }
    Walk& game(const Description& d) { return game(d, {}); }
    Walk& game(const Description& d, const std::vector<WalkEnemyPath>& paths) {
        m_game = std::make_unique<Walk>();
        m_settings = settings(d);
        m_game->set_keyboard_state(&m_keys);
        m_game->create(m_settings, nullptr);
        for (const WalkEnemyPath& path : paths)
            m_game->editor().paths().push_back(std::make_shared<WalkEnemyPath>(path));
        m_game->rebuild_persons();
        return *m_game;
    }

    static WalkEnemyPath path(const std::vector<Point>& points, bool circular = false) {
        WalkEnemyPath p;
        for (const Point& at : points)
            p.points.push_back({at, {}});
        p.circular = circular;
        return p;
    }

    WalkEnemy& enemy(std::size_t n = 0) const {
        return dynamic_cast<WalkEnemy&>(*m_game->persons().at(n + 1));
    }
    WalkHero& hero() const { return *m_game->hero(); }

    // Steps of dt until the condition holds, at most that many; the steps taken, or -1.
    int steps_until(const std::function<bool()>& condition, int most, float dt = 0.1f) const {
        for (int step = 0; step < most; ++step) {
            if (condition())
                return step;
            m_game->update(dt);
        }
        return condition() ? most : -1;
    }
    void steps(int count, float dt = 0.1f) const {
        for (int step = 0; step < count; ++step)
            m_game->update(dt);
    }

    // The plays of the loss sound.
    int loss_sound_plays() const {
        int count = 0;
        for (const auto& instance : m_sounds.m_instances)
            count += m_sounds.m_paths[instance->m_sound_id].find(k_loss_sound) != std::string::npos;
        return count;
    }

    zorva::math::Point2<int> m_mouse{0, 0};
    int m_actions_20 = 0;
    zorva::lumo::Input m_keys;
    std::shared_ptr<WalkSettings> m_settings;
    std::unique_ptr<Walk> m_game;
};

} // namespace walk_game_test
