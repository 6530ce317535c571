// The carving's world for its tests: the screens' sandbox, both skins and a screen system with
// one pushed screen that a game takes as its owner; small pictures written below the current
// folder under "data/carving" (an 8 × 6 original, 16 × 12 layers, a 3 × 3 opaque mask and a grey
// mark shadow, one marks picture per instrument); settings made in place with the mouse, action
// 20 and the cursor's shown state under the test's control.
#pragma once

#include "lumo/gui/screen_fixture.h"
#include "lumo/picture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "lumo/config/ConfigStore.h"
#include "lumo/gui/BasicScreen.h"
#include "minigames/carving/Carving.h"
#include "minigames/carving/CarvingSettings.h"
#include "zorva/log_capture.h"
#include "zorva/math/Point2.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace carving_test {

using zorva::carving::Carving;
using zorva::carving::CarvingSettings;
using Point = zorva::math::Point2<int>;

inline constexpr const char* k_dir = "data/carving";
inline constexpr int k_original_width = 8, k_original_height = 6;
inline constexpr int k_layer_width = 16, k_layer_height = 12;
inline const Point k_layers_pos{100, 50};
inline const Point k_original_pos{10, 20};
inline constexpr std::uint32_t k_bark = 0xFF804020u, k_wood = 0xFFE0C080u,
                               k_mark_shade = 0xFF808080u, k_white = 0xFFFFFFFFu;

class CarvingTest : public lumo_test::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        skins("<menu/>");
        write_image(path("original.png"), k_original_width, k_original_height,
                    [](int, int) { return 0xFF202020u; });
        write_image(path("upper.png"), k_layer_width, k_layer_height,
                    [](int, int) { return k_bark; });
        write_image(path("lower.png"), k_layer_width, k_layer_height,
                    [](int, int) { return k_wood; });
        for (int i = 0; i < 2; ++i) {
            put_instrument_pictures(
                i, 3, 3, [](int, int) { return 0xFFFFFFFFu; }, 3, 3,
                [](int, int) { return k_mark_shade; });
            put_marks(i, {});
        }
        m_owner = std::make_unique<zorva::lumo::BasicScreen>(*m_screens, "");
        m_screens->push_screen(m_owner.get());
        step();
    }
    void TearDown() override {
        set_cheating(false);
        m_game.reset();
        m_owner.reset();
        step();
        m_widgets->remove_all_widgets(false, true);
        ScreenTest::TearDown();
    }

    static std::string path(const std::string& name) { return std::string(k_dir) + "/" + name; }
    // The instrument's mask and mark shadow, each of its size and pixels.
    using Pixels = std::function<std::uint32_t(int, int)>;
    void put_instrument_pictures(int i, int mask_width, int mask_height, const Pixels& mask,
                                 int shadow_width, int shadow_height, const Pixels& shadow) const {
        const std::string folder = "Instrument_" + std::to_string(i) + "/";
        write_image(path(folder + "mark_mask.png"), mask_width, mask_height, mask);
        write_image(path(folder + "mark_shadow.png"), shadow_width, shadow_height, shadow);
    }
    // The instrument's original marks: the original's size, the points at the alpha, the rest
    // clear.
    void put_marks(int i, const std::vector<std::pair<Point, std::uint32_t>>& marks,
                   int width = k_original_width, int height = k_original_height) const {
        write_image(path("instrument_" + std::to_string(i) + "_marks_orig.png"), width, height,
                    [&marks](int x, int y) {
                        for (const auto& [at, alpha] : marks)
                            if (at.x == x && at.y == y)
                                return alpha << 24 | 0xFFFFFFu;
                        return 0u;
                    });
    }

    // Two instruments whose cursors' hot spots are (1, 2) and (3, 4); the game's screen functions
    // are the test's.
    std::shared_ptr<CarvingSettings> settings(int instruments = 2) {
        auto s = std::make_shared<CarvingSettings>();
        s->set_callbacks([this] { return m_mouse; }, [this] { ++m_actions_20; }, {});
        s->owner_screen = m_owner.get();
        s->cursor_shown = [this] { return m_cursor_shown; };
        s->show_cursor = [this](bool show) {
            m_cursor_shown = show;
            m_cursor_calls.push_back(show);
        };
        s->graphics_dir = k_dir;
        s->layer_upper_relative_path = "upper";
        s->layer_lower_relative_path = "lower";
        s->layers_pos = k_layers_pos;
        s->original_pos = k_original_pos;
        s->error_dist_max = 2;
        for (int i = 0; i < instruments; ++i)
            s->instruments.emplace_back(1 + 2 * i, 2 + 2 * i);
        return s;
    }
    Carving& make_game(std::shared_ptr<CarvingSettings> s) {
        m_game = std::make_unique<Carving>();
        m_game->create(std::move(s), nullptr);
        return *m_game;
    }
    Carving& make_game() { return make_game(settings()); }

    // A press and release with the mouse at the layer pixel.
    void press_layer(Carving& game, int x, int y) {
        m_mouse = {k_layers_pos.x + x, k_layers_pos.y + y};
        game.select_press();
        game.select_release();
    }
    static std::uint32_t pixel(const Lumo::MemoryImage& image, int x, int y) {
        return const_cast<Lumo::MemoryImage&>(image)
            .GetBits()[static_cast<std::size_t>(y * image.get_width() + x)];
    }
    // A frame's pixel as a blit leaves it: each channel within a step of the picture's.
    static bool drawn_as(std::uint32_t drawn, std::uint32_t picture) {
        return lumo_test::near_pixel(drawn, picture, 1);
    }
    static void set_cheating(bool on) {
        zorva::lumo::app_config().set("debug/@cheating", on);
        zorva::lumo::app_config().sync_values();
    }

    std::unique_ptr<zorva::lumo::BasicScreen> m_owner; // pushed: the game's active host
    std::unique_ptr<Carving> m_game;
    Point m_mouse;
    int m_actions_20 = 0;
    bool m_cursor_shown = true;
    std::vector<bool> m_cursor_calls; // every show (true) and hide (false), in order
    zorva::testing::LogCapture m_log;
};

} // namespace carving_test
