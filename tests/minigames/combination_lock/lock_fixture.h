// The combination lock's world for its tests: the images cache's sandbox and language skin with
// the shipped font, the drums' texts "ABC", "123" and "XYZ" and the answer "B2Z", the drum,
// shadow, reflex, background and animation pictures, the rolling sound, and the descriptions of
// tests/fixtures/minigames/combination_lock. A game made by make_game has the mouse, action 20
// and the test button's visibility wired to the fixture.
#pragma once

#include "framework/rasterizer/installed_rasterizer.h"
#include "lib/images_fixture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/images/MemoryImage.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "minigames/combination_lock/CombinationLock.h"
#include "minigames/combination_lock/CombinationLockRoller.h"
#include "minigames/combination_lock/CombinationLockSettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace lock_test {

namespace lock = zorva::combination_lock;

inline constexpr float k_step = 1.0f / 60.0f;
// The drum picture: 60 wide, four frames of 80; its shadow and reflex are clear.
inline constexpr int k_drum_width = 60, k_drum_frame = 80, k_drum_rows = 4;
inline constexpr std::uint32_t k_drum = 0xFF303030u, k_background = 0xFF203C78u;

class LockTest : public lib_test::ImagesTest {
protected:
    void SetUp() override {
        ImagesTest::SetUp();
        copy_font();
        zorva::lumo::Skin& skin = zorva::lumo::skin();
        skin.load_resources("Fonts");
        skin.set_text("menu/mini_games/lock_1", L"B2Z");
        skin.set_text("menu/mini_games/lock_1/rollers/roller0", L"ABC");
        skin.set_text("menu/mini_games/lock_1/rollers/roller1", L"123");
        skin.set_text("menu/mini_games/lock_1/rollers/roller2", L"XYZ");
        put_picture("data/lock/roller.png", k_drum_width, k_drum_frame * k_drum_rows, k_drum);
        put_picture("data/lock/roller_shadow.png", k_drum_width, k_drum_frame * k_drum_rows, 0);
        put_picture("data/lock/roller_reflex.png", k_drum_width, k_drum_frame * k_drum_rows, 0);
        put_picture("data/lock/background.png", 240, 120, k_background);
        put_picture("data/lock/ok.png", 10, 10, 0xFF00FF00u);
        put_picture("data/lock/bad.png", 10, 10, 0xFFFF0000u);
        put_sound("data/sound/game/MiniGames/CombinationLock/roller_start_rolling.wav");
    }

    // A picture of one colour below the current folder.
    void put_picture(const std::string& relative, int width, int height,
                     std::uint32_t pixel) const {
        const std::string path = native(relative);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        auto image = ImageLib::Image::create(width, height);
        for (std::int64_t i = 0; i < image->pixel_count(); ++i)
            image->m_bits[static_cast<std::size_t>(i)] = pixel;
        ASSERT_TRUE(ImageLib::write_png(path, *image)) << path;
    }

    static zorva::lumo::XmlAttributesReader descriptions() {
        zorva::lumo::XmlAttributesReader values;
        EXPECT_TRUE(values.load(std::string(LUMO_FIXTURES_DIR) +
                                "/minigames/combination_lock/mini_games.xml"));
        return values;
    }

    std::shared_ptr<lock::CombinationLockSettings> load_settings(const std::string& name) {
        auto settings = std::make_shared<lock::CombinationLockSettings>();
        settings->set_callbacks([this] { return m_mouse; }, [this] { ++m_actions_20; }, {});
        settings->set_test_button_visibility_callback(
            [this](bool visible) { m_visibility.push_back(visible); });
        settings->load(descriptions(), name);
        return settings;
    }
    std::unique_ptr<lock::CombinationLock> make_game(const std::string& name = "lock_1") {
        auto game = std::make_unique<lock::CombinationLock>();
        game->create(load_settings(name), nullptr);
        return game;
    }

    // A press with the mouse at the drum's middle.
    void press_roller(lock::CombinationLock& game, std::size_t n) {
        const zorva::math::Box2<int> rect = game.rollers().at(n)->roller_rect();
        m_mouse = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        game.select_press();
        game.select_release();
    }
    // Steps of the game's frame length for the seconds.
    static void run(lock::CombinationLock& game, float seconds) {
        for (float t = 0; t < seconds; t += k_step)
            game.update(k_step);
    }
    // Presses on the drum and steps the game's own clock until its roll has ended: the roll
    // runs on game time alone, so the bound is in game seconds, far above a roll's.
    void roll(lock::CombinationLock& game, std::size_t n) {
        press_roller(game, n);
        constexpr float k_roll_limit_seconds = 10.0f;
        for (float t = 0; t < k_roll_limit_seconds && game.rollers().at(n)->rolling(); t += k_step)
            game.update(k_step);
        ASSERT_FALSE(game.rollers().at(n)->rolling());
    }

    // From A1X to B2Z.
    void roll_to_the_answer(lock::CombinationLock& game) {
        for (const std::size_t n : {0, 1, 2, 2})
            roll(game, n);
    }

    static std::uint32_t pixel(Lumo::MemoryImage& frame, int x, int y) {
        return frame.GetBits()[y * frame.get_width() + x];
    }

    const raster_test::InstalledRasterizer m_rasterizer; // the drums' software path
    zorva::math::Point2<int> m_mouse;
    int m_actions_20 = 0;
    std::vector<bool> m_visibility; // every call of the test button's visibility
};

} // namespace lock_test
