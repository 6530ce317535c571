// The board recovery's settings from the descriptions fixture, and its board whose end boxes
// overlap: one press starts every line under it, a line whose ends overlap from its first end.
#include "board_fixture.h"

#include "lumo/xml/XmlAttributesReader.h"

#include <gtest/gtest.h>

#include <string>

// Named: the folder's tests share one unit.
namespace board_settings_test {
namespace {

using namespace board_test;

class BoardSettingsTest : public BoardTest {
protected:
    std::shared_ptr<BoardRecoverySettings> loaded(const std::string& name) {
        zorva::lumo::XmlAttributesReader values;
        EXPECT_TRUE(
            values.load(std::string(LUMO_FIXTURES_DIR) + "/minigames/board/mini_games.xml"));
        auto s = std::make_shared<BoardRecoverySettings>();
        s->load(values, name);
        return with_callbacks(s);
    }
};

TEST_F(BoardSettingsTest, TheKeysAreReadAndTheLinesEndAtTheFirstWithoutBothEnds) {
    const auto s = loaded("board_gap");
    EXPECT_EQ(s->graphics_dir, "data/gap");
    EXPECT_EQ(s->end_graphics_source, "data/gap/end");
    EXPECT_FLOAT_EQ(s->brush_size, 24.5f);
    ASSERT_EQ(s->lines.size(), 1u) << "line2 lies past a line without its second end";
    EXPECT_EQ(s->lines[0].end0_position, Point(12, -3)) << "truncated toward zero";
    EXPECT_EQ(s->lines[0].end1_position, Point(100, 200));
    EXPECT_EQ(s->lines[0].indicator_pos, Point(0, 0));

    const auto empty = loaded("board_empty");
    EXPECT_EQ(empty->graphics_dir, "data/empty");
    EXPECT_EQ(empty->end_graphics_source, "");
    EXPECT_EQ(empty->brush_size, 0.0f);
    EXPECT_TRUE(empty->lines.empty());
    EXPECT_TRUE(soft_checks().empty()) << m_log.messages();
}

TEST_F(BoardSettingsTest, OnePressStartsEveryLineUnderItAndOverlappingEndsCompleteAtOnce) {
    const auto s = loaded("board_overlap");
    ASSERT_EQ(s->lines.size(), 2u);
    for (const char* name : {"data/overlap/line0", "data/overlap/line1"})
        put_picture(name, k_width, k_height, [](int, int) { return k_line0; });
    const auto game = created(s);
    m_mouse = {12, 11}; // in both ends of line 0 and the first of line 1
    game->select_press();
    BoardRecoveryLine& l0 = line(*game, 0);
    BoardRecoveryLine& l1 = line(*game, 1);
    EXPECT_EQ(l0.state(), BoardRecoveryLine::state_tracing);
    EXPECT_EQ(l0.active_end(), 0);
    EXPECT_EQ(l1.state(), BoardRecoveryLine::state_tracing);
    game->update(0.02f);
    EXPECT_EQ(l0.state(), BoardRecoveryLine::state_complete) << "its other end is hovered";
    EXPECT_EQ(l1.state(), BoardRecoveryLine::state_tracing);
    EXPECT_EQ(m_actions_21, 1);
    EXPECT_EQ(m_actions_20, 2) << "one move for each line traced";
}

} // namespace
} // namespace board_settings_test
