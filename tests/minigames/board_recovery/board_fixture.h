// The board recovery's world for its tests: the images tests' sandbox and language skin with a
// 40 × 20 board drawn in it, settings over it with a mouse the test moves and the two notifiers
// counted. Line 0 is a band across rows 8 to 12 with its ends at the left and right, line 1 a
// band down columns 18 to 22 with its ends at the top and bottom; the end markers are 4 × 4.
#pragma once

#include "lib/images_fixture.h"
#include "zorva/log_count.h"

#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "minigames/board_recovery/BoardRecovery.h"
#include "minigames/board_recovery/BoardRecoveryLine.h"
#include "minigames/board_recovery/BoardRecoverySettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace board_test {

using zorva::board_recovery::BoardRecovery;
using zorva::board_recovery::BoardRecoveryLine;
using zorva::board_recovery::BoardRecoverySettings;
using Point = zorva::math::Point2<int>;

inline constexpr int k_width = 40, k_height = 20;
inline constexpr std::uint32_t k_background = 0xFF202020u;
inline constexpr std::uint32_t k_line0 = 0xFF0000FFu, k_line1 = 0xFFFF00FFu;
inline constexpr std::uint32_t k_end_normal = 0xFF808080u, k_end_selected = 0xFFFFFF00u,
                               k_end_active = 0xFF00FFFFu, k_end_complete = 0xFF00FF00u;
inline constexpr std::uint32_t k_indicator_off = 0xFF400000u, k_indicator_on = 0xFFFF0000u;

class BoardTest : public lib_test::ImagesTest {
protected:
    void SetUp() override {
        ImagesTest::SetUp();
        put_picture("data/board/background", k_width, k_height,
                    [](int, int) { return k_background; });
        put_picture("data/board/line0", k_width, k_height, [](int x, int y) {
            return y >= 8 && y <= 12 && x >= 1 && x <= 38 ? k_line0 : 0u;
        });
        put_picture("data/board/line1", k_width, k_height,
                    [](int x, int) { return x >= 18 && x <= 22 ? k_line1 : 0u; });
        const struct {
            const char* name;
            std::uint32_t colour;
        } pictures[] = {{"end-normal", k_end_normal},         {"end-selected", k_end_selected},
                        {"end-active", k_end_active},         {"end-complete", k_end_complete},
                        {"indicator_0_off", k_indicator_off}, {"indicator_0_on", k_indicator_on},
                        {"indicator_1_off", k_indicator_off}, {"indicator_1_on", k_indicator_on}};
        for (const auto& p : pictures) {
            const int size = std::string(p.name).rfind("end", 0) == 0 ? 4 : 2;
            put_picture(std::string("data/board/") + p.name, size, size,
                        [&p](int, int) { return p.colour; });
        }
    }

    // A PNG at the path whose pixel at (x, y) is the function's.
    void put_picture(const std::string& path, int width, int height,
                     const std::function<std::uint32_t(int, int)>& pixel) const {
        auto image = ImageLib::Image::create(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image->m_bits[static_cast<std::size_t>(y * width + x)] = pixel(x, y);
        const std::string file = native(path + ".png");
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        ASSERT_TRUE(ImageLib::write_png(file, *image));
    }

    // The board's settings, brush 4; the lines' ends and indicators as the header says.
    std::shared_ptr<BoardRecoverySettings> settings() {
        auto s = std::make_shared<BoardRecoverySettings>();
        s->graphics_dir = "data/board";
        s->end_graphics_source = "data/board/end";
        s->brush_size = 4;
        s->lines = {{{2, 8}, {34, 8}, {0, 16}}, {{18, 1}, {18, 15}, {4, 16}}};
        return with_callbacks(s);
    }
    std::shared_ptr<BoardRecoverySettings>
    with_callbacks(const std::shared_ptr<BoardRecoverySettings>& s) {
        s->set_callbacks([this] { return m_mouse; }, [this] { ++m_actions_20; },
                         [this] { ++m_actions_21; });
        return s;
    }
    std::unique_ptr<BoardRecovery> created(const std::shared_ptr<BoardRecoverySettings>& s) {
        auto game = std::make_unique<BoardRecovery>();
        game->create(s, nullptr);
        return game;
    }

    // Presses at the first point, then moves through the others an update of dt each.
    void drag(BoardRecovery& game, const std::vector<Point>& path, float dt = 0.02f) {
        m_mouse = path.front();
        game.select_press();
        for (const Point& point : path) {
            m_mouse = point;
            game.update(dt);
        }
    }
    // The centre lines from end to end, two pixels a step.
    static std::vector<Point> along(Point from, Point to) {
        std::vector<Point> path;
        const int steps = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y)) / 2;
        for (int n = 0; n <= steps; ++n)
            path.push_back(
                {from.x + (to.x - from.x) * n / steps, from.y + (to.y - from.y) * n / steps});
        return path;
    }
    static std::vector<Point> line0_path() { return along({3, 10}, {35, 10}); }
    static std::vector<Point> line1_path() { return along({20, 2}, {20, 17}); }

    BoardRecoveryLine& line(BoardRecovery& game, int n) const {
        return *game.lines()[static_cast<std::size_t>(n)];
    }
    std::vector<std::string> soft_checks() const { return zorva::testing::soft_checks(m_log); }

    Point m_mouse{0, 0};
    int m_actions_20 = 0;
    int m_actions_21 = 0;
};

} // namespace board_test
