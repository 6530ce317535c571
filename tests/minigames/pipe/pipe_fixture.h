// The pipe connection's world: the images tests' sandbox and language skin, the demo's pipe
// pictures and rotation sound copied where the demo boards name them, the boards read from the
// demo's descriptions with the mouse under the test's control, and the display's 3-D flag set
// by the test.
#pragma once

#include "lib/images_fixture.h"

#include "framework/app/LumoAppBase.h"
#include "framework/display/directdraw/DDInterface.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "minigames/pipe/game.h"
#include "minigames/pipe/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pipe_test {

using zorva::pipe::Cell;
using zorva::pipe::PipeConnection;
using zorva::pipe::PipeElement;
using zorva::pipe::PipeSettings;

inline std::string demo_descriptions() {
    return std::string(LUMO_DATA_DIR) + "/logic/levels/mini_games.xml";
}

class PipeTest : public lib_test::ImagesTest {
protected:
    void SetUp() override {
        ImagesTest::SetUp();
        std::filesystem::create_directories(native("data/Gui/MiniGames"));
        std::filesystem::copy(std::string(LUMO_DATA_DIR) + "/Gui/MiniGames/Pipe",
                              native("data/Gui/MiniGames/Pipe"),
                              std::filesystem::copy_options::recursive);
        put_sound("data/sound/game/pipe/rotation.wav");
        m_display = std::make_unique<Lumo::DDInterface>(m_app.get());
        m_app->m_display = m_display.get();
    }
    void TearDown() override {
        m_app->m_display = nullptr;
        m_display.reset();
        ImagesTest::TearDown();
    }

    void set_3d(bool on) const { m_display->m_is_3d = on; }

    // A demo board, the mouse at m_mouse.
    std::shared_ptr<PipeSettings> board(const std::string& name) {
        zorva::lumo::XmlAttributesReader values;
        EXPECT_TRUE(values.load(demo_descriptions()));
        auto settings = std::make_shared<PipeSettings>();
        settings->set_callbacks([this] { return m_mouse; }, {}, {});
        settings->load(values, name);
        return settings;
    }
    // The cell's situation, fixed (0 to 3 and above) or turnable (-1).
    static void set_situation(PipeSettings& settings, const Cell& cell, int situation) {
        settings.m_cells[static_cast<std::size_t>(cell.x + cell.y * settings.m_rows_cols.y)]
            .m_situation = situation;
    }
    // Where a cell's middle lies on the screen.
    static zorva::math::Point2<int> middle_of(const PipeSettings& settings, const Cell& cell) {
        return {settings.m_board_pos.x + cell.x * settings.m_element_size.x +
                    settings.m_element_size.x / 2,
                settings.m_board_pos.y + cell.y * settings.m_element_size.y +
                    settings.m_element_size.y / 2};
    }

    // Steps of dt until the element is idle again, at most the seconds; the states seen after
    // each step, and the time it took.
    struct Turn {
        std::vector<int> states;
        float seconds = 0;
    };
    static Turn until_idle(PipeConnection& game, const PipeElement& element, float dt = 0.01f,
                           float limit = 10.0f) {
        Turn turn;
        while (element.is_moving() && turn.seconds < limit) {
            game.update(dt);
            turn.seconds += dt;
            if (turn.states.empty() || turn.states.back() != element.state())
                turn.states.push_back(element.state());
        }
        return turn;
    }

    zorva::math::Point2<int> m_mouse{0, 0};
    std::unique_ptr<Lumo::DDInterface> m_display;
};

} // namespace pipe_test
