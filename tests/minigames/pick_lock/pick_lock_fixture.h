// The lock picking's world for its tests: the images tests' sandbox and language skin with a key
// picture 10 wide and 100 long, the shipped font, the two sounds, a door handle strip of 16 frames
// with its frame file, and settings over them with a mouse the test moves and every callback
// counted. The keyhole is at (200, 200), the key starts pointing straight down (π/2) 20 pixels
// deep, so its grip end is at (200, 280); caught 60 pixels out, a mouse at distance r leaves the
// key 80 − r deep.
#pragma once

#include "lib/images_fixture.h"
#include "zorva/log_count.h"

#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "lumo/resources/AnimationData.h"
#include "minigames/pick_lock/PickLock.h"
#include "minigames/pick_lock/PickLockDoorHandle.h"
#include "minigames/pick_lock/PickLockKey.h"
#include "minigames/pick_lock/PickLockSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace pick_lock_test {

using zorva::pick_lock::PickLock;
using zorva::pick_lock::PickLockDoorHandle;
using zorva::pick_lock::PickLockKey;
using zorva::pick_lock::PickLockSettings;
using Point = zorva::math::Point2<int>;

inline constexpr float k_pi = std::numbers::pi_v<float>;
inline constexpr int k_handle_frames = 16, k_handle_size = 8;
inline constexpr float k_grab_distance = 60;

class PickLockTest : public lib_test::ImagesTest {
protected:
    void SetUp() override {
        ImagesTest::SetUp();
        copy_font();
        zorva::lumo::skin().load_resources("Fonts");
        for (const char* sound : {"success_lock_click", "lock_click_warning"})
            put_sound(std::string("data/sound/game/PickLock/") + sound + ".wav");
        put_picture("data/lock/key", 10, 100, 0xFFC0C0C0u);
        put_picture("data/lock/background", 400, 400, 0xFF203040u);
        put_picture("data/lock/door_handle", k_handle_size, k_handle_size * k_handle_frames,
                    0xFF806020u);
        zorva::lumo::AnimationOptimizedData frames;
        for (int n = 0; n < k_handle_frames; ++n)
            frames.add_frame(
                {{0, 0}, Lumo::Rect(0, n * k_handle_size, k_handle_size, k_handle_size)});
        frames.set_frame_size({k_handle_size, k_handle_size});
        ASSERT_TRUE(frames.write(native("data/lock/door_handle_anim.dat")));
        for (const char* hint : {"action_rotation_hint", "action_pushing_hint"})
            put_picture(std::string("data/lock/") + hint, 4, 4, 0xFFFFFFFFu);
    }

    void put_picture(const std::string& path, int width, int height, std::uint32_t colour) const {
        auto image = ImageLib::Image::create(width, height);
        for (int n = 0; n < width * height; ++n)
            image->m_bits[static_cast<std::size_t>(n)] = colour;
        const std::string file = native(path + ".png");
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        ASSERT_TRUE(ImageLib::write_png(file, *image));
    }

    // Three iterations: turn to 1.2 and push 10, turn to 2.0 and push 10, turn to π/2 and pull 5.
    std::shared_ptr<PickLockSettings> settings() {
        auto s = std::make_shared<PickLockSettings>();
        s->graphics_dir = "data/lock";
        s->keyhole_pos = {200, 200};
        s->key_angle_initial = k_pi / 2;
        s->key_depth_initial = 20;
        s->key_angle_interval = {0.5f, 2.6f};
        s->key_catch_dist = 8;
        s->action_hint_text.font_id = "FONT_Body";
        s->action_hint_text.dimensions = {120, 20};
        s->foul_angle_return_params = {40, 4, 40};
        s->foul_depth_return_params = {400, 40, 400};
        auto& door = s->door_handle_params;
        door.success_click_frames = 2;
        door.warning_click_frames = 1;
        door.warning_click_movement[0] = door.warning_click_movement[1] =
            door.success_click_movement = door.foul_movement_params = {2000, 100, 2000};
        s->pick_lock_plane.set_origin(s->keyhole_pos);
        s->angle_valid_threshold = 0.05f;
        s->angle_warning_threshold = 0.15f;
        s->angle_foul_threshold = 0.3f;
        s->depth_valid_threshold = 2;
        s->depth_warning_threshold = 6;
        s->depth_foul_threshold = 12;
        s->pick_iterations = {{1.2f, 10}, {2.0f, 10}, {k_pi / 2, -5}};
        return with_callbacks(s);
    }
    std::shared_ptr<PickLockSettings> with_callbacks(const std::shared_ptr<PickLockSettings>& s) {
        s->set_callbacks([this] { return m_mouse; }, [this] { ++m_actions_20; }, [] {});
        s->set_pick_lock_callbacks(
            [this](PickLockKey::Action a) { m_trace.push_back(a == 0 ? 58 : 59); },
            [this](PickLockKey::Action a) { m_trace.push_back(a == 0 ? 61 : 60); },
            [this] { m_trace.push_back(62); }, [this] { m_trace.push_back(63); });
        return s;
    }
    std::unique_ptr<PickLock> created(const std::shared_ptr<PickLockSettings>& s) {
        auto game = std::make_unique<PickLock>();
        game->create(s, nullptr);
        return game;
    }

    // The mouse at the distance from the keyhole in the direction.
    static Point at(float angle, float distance) {
        return {static_cast<int>(std::lround(200 + std::cos(angle) * distance)),
                static_cast<int>(std::lround(200 + std::sin(angle) * distance))};
    }
    // Catches the key 60 pixels out along its direction.
    void grab(PickLock& game) {
        m_mouse = at(static_cast<float>(key(game).angle()), k_grab_distance);
        game.select_press();
    }
    // Holding the key: the mouse to the angle and the depth, one update.
    void hold_at(PickLock& game, float angle, float depth) {
        m_mouse = at(angle, k_grab_distance + 20 - depth);
        game.update(0.02f);
    }
    // Updates until the door handle rests, at most a second.
    void settle(PickLock& game) {
        for (int n = 0; n < 50 && game.door_handle()->is_busy(); ++n)
            game.update(0.02f);
        game.update(0.02f);
    }
    static const PickLockKey& key(PickLock& game) { return *game.key(); }
    std::size_t count(int action) const {
        return static_cast<std::size_t>(std::count(m_trace.begin(), m_trace.end(), action));
    }
    std::vector<std::string> soft_checks() const { return zorva::testing::soft_checks(m_log); }

    Point m_mouse{0, 0};
    int m_actions_20 = 0;
    std::vector<int> m_trace; // the host's actions 58 to 63 as the callbacks send them
};

} // namespace pick_lock_test
