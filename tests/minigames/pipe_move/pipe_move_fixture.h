// The pipe assembly's world for its tests: the images tests' sandbox and language skin with the
// game's sounds in place, masks and pictures drawn from rows of letters (a letter a pixel of its
// colour), and settings over them with a mouse the test moves and the two notifiers counted. The
// standard scene is a straight pipe of four 4 × 4 pieces: the begin piece R, loose A and B, the
// end piece K, with a two-pixel joint bar between each two.
#pragma once

#include "lib/images_fixture.h"
#include "zorva/log_count.h"

#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "minigames/pipe_move/PipeLeak.h"
#include "minigames/pipe_move/PipeMove.h"
#include "minigames/pipe_move/PipeMoveElement.h"
#include "minigames/pipe_move/PipeMovePrecomputeData.h"
#include "minigames/pipe_move/PipeMoveSettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pipe_move_test {

using zorva::pipe_move::PipeLeak;
using zorva::pipe_move::PipeMove;
using zorva::pipe_move::PipeMoveElement;
using zorva::pipe_move::PipeMovePrecomputeData;
using zorva::pipe_move::PipeMoveSettings;
using Point = zorva::math::Point2<int>;
using PointF = zorva::math::Point2<float>;

inline constexpr const char* k_dir = "data/pipe";

// The cutting mask's colours (any letter not white makes a piece), the marking mask's, and the
// picture's.
inline const std::map<char, std::uint32_t> k_cut_colours = {{'R', 0xFFFF0000u}, {'K', 0xFF000000u},
                                                            {'W', 0xFFFFFFFFu}, {'A', 0xFF00FF00u},
                                                            {'B', 0xFF0000FFu}, {'h', 0x80123456u}};
inline const std::map<char, std::uint32_t> k_mark_colours = {
    {'.', 0xFFFFFFFFu}, {'m', 0xFF00FFFFu}, {'n', 0xFFFF00FFu}};
inline const std::map<char, std::uint32_t> k_pipe_colours = {
    {'R', 0xFFC04040u}, {'K', 0xFF404040u}, {'W', 0x00000000u},
    {'A', 0xFF40C040u}, {'B', 0xFF4040C0u}, {'h', 0xFF808080u}};
inline constexpr std::uint32_t k_back_colour = 0xFF102030u;

inline const std::vector<std::string> k_row_cut(4, "RRRRAAAABBBBKKKK");
inline const std::vector<std::string> k_row_mark(4, "...mm..nn..mm...");

// The scene's pieces in the cutter's order, and their places.
inline constexpr std::size_t k_r = 0, k_a = 1, k_b = 2, k_k = 3;
inline const Point k_place_a{4, 0}, k_place_b{8, 0};

class PipeMoveTest : public lib_test::ImagesTest {
protected:
    void SetUp() override {
        ImagesTest::SetUp();
        for (const char* sound :
             {"element_catch", "element_start_attaching", "element_attached",
              "element_start_welding", "element_start_detaching", "element_detached"})
            put_sound(std::string("data/sound/game/PipeMove/") + sound + ".wav");
        put_png("data/pipe/weld.png");
        put_png("data/pipe/leak.png");
    }

    // The cutting mask, the pipe of the same letters, the marking mask and a plain background.
    void put_scene(const std::vector<std::string>& cut, const std::vector<std::string>& mark) {
        put_rows(std::string(k_dir) + "/cut", cut, k_cut_colours);
        put_rows(std::string(k_dir) + "/pipe", cut, k_pipe_colours);
        put_rows(std::string(k_dir) + "/mark", mark, k_mark_colours);
        std::vector<std::string> back(cut.size(), std::string(cut.front().size(), 'x'));
        put_rows(std::string(k_dir) + "/background", back, {{'x', k_back_colour}});
    }

    std::shared_ptr<PipeMoveSettings> settings() {
        auto s = std::make_shared<PipeMoveSettings>();
        s->graphics_dir = k_dir;
        s->pipe_relative_path = "pipe";
        s->cutting_mask_relative_path = "cut";
        s->marking_mask_relative_path = "mark";
        s->attach_radius = 6;
        s->attaching_time = 0.5f;
        s->attaching_animation_play_time = 0.2f;
        s->attaching_animation_image_path = "data/pipe/weld";
        s->down_shadow_shift = {1, 1};
        s->up_shadow_shift = {4, 5};
        s->visible_pixel_alpha = 128;
        s->element_shadow_alpha = 100;
        auto zone = std::make_shared<zorva::pipe_move::ZoneBox>();
        zone->set_box({0, 30, 60, 50});
        s->elements_creation_zones.add(zone);
        s->leak_spots_per_sec = 2.5f;
        s->leak_spot_play_time = 1.0f;
        s->leak_spot_speed_interval = {10, 20};
        s->leak_image_path = "data/pipe/leak";
        s->shift_mover_params = {400, 20, 400};
        s->detach_radius = 5;
        s->up_scale = 1.2f;
        s->color_change_time = 1.0f;
        s->not_attached_color = Lumo::Color(200, 200, 200, 255);
        s->connected_with_begin_color = Lumo::Color(255, 0, 0, 255);
        s->connected_with_end_color = Lumo::Color(0, 0, 255, 255);
        s->connected_with_begin_and_end_color = Lumo::Color(0, 255, 0, 255);
        s->set_callbacks([this] { return m_mouse; }, [this] { ++m_actions_20; },
                         [this] { ++m_actions_21; });
        return s;
    }
    std::unique_ptr<PipeMove> created(const std::shared_ptr<PipeMoveSettings>& s) {
        auto game = std::make_unique<PipeMove>();
        game->create(s, nullptr);
        return game;
    }
    static PipeMoveElement& piece(PipeMove& game, std::size_t n) { return *game.elements()[n]; }
    // Steps the game until the piece is welded (or a second has passed).
    static void settle(PipeMove& game) {
        for (int n = 0; n < 100; ++n)
            game.update(0.02f);
    }
    // Presses on the piece's pixel (1, 1) and moves the mouse to put that pixel at the point's
    // (1, 1), holding on.
    void drag(PipeMove& game, std::size_t n, const Point& to) {
        const Point at = piece(game, n).rounded_position();
        m_mouse = {at.x + 1, at.y + 1};
        game.update(0.02f);
        game.select_press();
        m_mouse = {to.x + 1, to.y + 1};
        // The first step moves the piece, the second finds its target.
        game.update(0.02f);
        game.update(0.02f);
    }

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

} // namespace pipe_move_test
