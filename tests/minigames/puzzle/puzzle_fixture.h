// The jigsaw's world for its tests: the images tests' sandbox and language skin with the game's
// sounds in place, small pictures drawn from rows of letters (a letter a pixel of its colour),
// and settings over them with a mouse the test moves and the two notifiers counted. The standard
// scene is 8 × 6: a black frame round three pieces, A on the left, B above C on the right.
#pragma once

#include "lib/images_fixture.h"
#include "zorva/log_count.h"

#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "minigames/puzzle/Piece.h"
#include "minigames/puzzle/Puzzle.h"
#include "minigames/puzzle/PuzzlePrecomputeData.h"
#include "minigames/puzzle/PuzzleSettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace puzzle_test {

using zorva::puzzle::Piece;
using zorva::puzzle::Puzzle;
using zorva::puzzle::PuzzlePrecomputeData;
using zorva::puzzle::PuzzleSettings;
using Point = zorva::math::Point2<int>;

inline constexpr const char* k_picture = "data/jigsaw/picture";
inline constexpr const char* k_mask = "data/jigsaw/mask";
inline constexpr const char* k_back = "data/jigsaw/back";

// The mask's colours, and the picture's.
inline const std::map<char, std::uint32_t> k_mask_colours = {
    {'K', 0xFF000000u}, {'A', 0xFFFF0000u}, {'B', 0xFF00FF00u}, {'C', 0xFF0000FFu},
    {'D', 0xFFFFFF00u}, {'k', 0x00000000u}, {'.', 0x00000000u}};
inline const std::map<char, std::uint32_t> k_picture_colours = {
    {'K', 0xFF604020u}, {'A', 0xFFE04040u}, {'B', 0xFF40C040u},
    {'C', 0xFF4040E0u}, {'D', 0xFFE0E040u}, {'k', 0xFF808080u},
    {'9', 0x09FFFFFFu}, {'h', 0x80FFFFFFu}, {'.', 0x00000000u}};
inline constexpr std::uint32_t k_back_colour = 0xFF202020u;

inline const std::vector<std::string> k_scene_mask = {
    "KKKKKKKK", "KAAABBBK", "KAAABBBK", "KAAACCCK", "KAAACCCK", "KKKKKKKK",
};

class PuzzleTest : public lib_test::ImagesTest {
protected:
    void SetUp() override {
        ImagesTest::SetUp();
        for (const char* sound :
             {"element_catch", "element_release_correct", "element_release_wrong"})
            put_sound(std::string("data/sound/game/puzzle/") + sound + ".wav");
    }

    // A width × height picture of one colour.
    void put_plain(const std::string& path, int width, int height, std::uint32_t colour) const {
        put_rows(path,
                 std::vector<std::string>(static_cast<std::size_t>(height),
                                          std::string(static_cast<std::size_t>(width), 'x')),
                 {{'x', colour}});
    }
    // The mask, the picture of the same letters and the plain background of their size.
    void put_scene(const std::vector<std::string>& mask,
                   const std::vector<std::string>& picture = {}) const {
        put_rows(k_mask, mask, k_mask_colours);
        put_rows(k_picture, picture.empty() ? mask : picture, k_picture_colours);
        put_plain(k_back, static_cast<int>(mask.front().size()), static_cast<int>(mask.size()),
                  k_back_colour);
    }

    // The scene's settings: the picture at (40, 30) of a 100 × 80 area.
    std::shared_ptr<PuzzleSettings> settings() {
        auto s = std::make_shared<PuzzleSettings>();
        s->image_fname = k_picture;
        s->mask_fname = k_mask;
        s->back_fname = k_back;
        s->screen_size = {100, 80};
        s->image_pos = {40, 30};
        s->shadow_shift = {2, 1};
        s->shadow_alpha = 128;
        s->attach_distance = 5;
        s->attach_initial_speed = 1;
        s->attach_acceleration = 0;
        s->set_callbacks([this] { return m_mouse; }, [this] { ++m_actions_20; },
                         [this] { ++m_actions_21; });
        return s;
    }
    std::unique_ptr<Puzzle> created(const std::shared_ptr<PuzzleSettings>& s) {
        auto game = std::make_unique<Puzzle>();
        game->create(s, nullptr);
        return game;
    }

    // The loose pieces after the frame laid where the test wants them, in the pieces' order.
    static void lay(Puzzle& game, const std::vector<Point>& positions) {
        for (std::size_t n = 0; n < positions.size(); ++n)
            game.pieces()[n + 1]->set_position(positions[n]);
    }
    // Presses at the point, moves the mouse by the offset with a step, and releases there.
    void drag(Puzzle& game, const Point& at, const Point& by) {
        m_mouse = at;
        game.update(0.01f);
        game.select_press();
        m_mouse = {at.x + by.x, at.y + by.y};
        game.update(0.01f);
        game.select_release();
    }

    // The plays of one of the game's sounds ("element_catch" and the like).
    int plays(const std::string& sound) const {
        int count = 0;
        for (const auto& instance : m_sounds.m_instances) {
            const std::string& path = m_sounds.m_paths[instance->m_sound_id];
            const std::size_t name = path.find_last_of("/\\");
            count += path.substr(name == std::string::npos ? 0 : name + 1) == sound;
        }
        return count;
    }
    std::vector<std::string> soft_checks() const { return zorva::testing::soft_checks(m_log); }

    Point m_mouse{0, 0};
    int m_actions_20 = 0;
    int m_actions_21 = 0;
};

} // namespace puzzle_test
