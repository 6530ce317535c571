// The pipe's pieces and joints over hand-made masks, one table: the straight pipe's four pieces
// with their facings (a white region makes none, a region of any other colour and alpha does), a
// bar three pixels thick, bars running past a piece's edge either way, a lone marking pixel
// inside a piece, a piece without joints; the designers' messages compared byte for byte. Then
// the pictures that do not load.
#include "pipe_move_fixture.h"

#include "framework/graphics/images/MemoryImage.h"
#include "minigames/base/MiniGameSettingsBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Named: the folder's tests share one unit.
namespace pipe_move_precompute_test {
namespace {

using namespace pipe_move_test;
using zorva::pipe_move::JointData;

// An expected joint in the piece's own pixels, counted from its top left corner, with both ends
// included. The direction points out of the piece, towards its neighbour. In the straight pipe the
// bar over columns 3 and 4 gives R the line x = 3 facing right, and gives A, which begins at
// column 4, the line x = 0 facing left.
struct Joint {
    Point first, second, direction;
};

// The colour is the cutting mask's full ARGB value, alpha included, not the colour of the pipe's
// picture. The position is the region's top left corner in the mask.
struct PieceRow {
    std::uint32_t colour;
    Point position;
    std::vector<Joint> joints;
};

// Pieces and joints are compared by index, so their order in a row is part of what is expected.
struct Case {
    const char* name;
    std::vector<std::string> cut, mark;
    std::vector<PieceRow> pieces;
    std::string log; // UTF-8, every line
};

// The y axis runs down the picture, so up is the negative direction.
const Point k_left{-1, 0}, k_right{1, 0}, k_up{0, -1}, k_down{0, 1};

using PipeMovePrecomputeTest = PipeMoveTest;

TEST_F(PipeMovePrecomputeTest, PiecesAndJointsFromTheMasks) {
    // The faulty rows show that a complaint does not cost the piece its joint. A bar over columns
    // 3 to 5 leaves R only column 3, which is still the joint. A bar of four rows beside a piece
    // of two is cut to rows 0 and 1. In the horizontal case the message names the mask's pixel (2,
    // 1), while the joint holds (0, 1), because the piece begins at x = 2. The lone pixel has no
    // side to face and comes out facing down.
    const Case cases[] = {
        {"straight pipe with a white gap and a half-transparent region",
         {"RRRRAAAABBBBKKKKWWhh", "RRRRAAAABBBBKKKKWWhh"},
         {"...mm..nn..mm.......", "...mm..nn..mm......."},
         {{0xFFFF0000u, {0, 0}, {{{3, 0}, {3, 1}, k_right}}},
          {0xFF00FF00u, {4, 0}, {{{0, 0}, {0, 1}, k_left}, {{3, 0}, {3, 1}, k_right}}},
          {0xFF0000FFu, {8, 0}, {{{0, 0}, {0, 1}, k_left}, {{3, 0}, {3, 1}, k_right}}},
          {0xFF000000u, {12, 0}, {{{0, 0}, {0, 1}, k_left}}},
          {0x80123456u, {18, 0}, {}}},
         "EXPECT: Для детали (позиция: (18; 0), размер: (2; 2)) не найдены стыки\n"},
        {"horizontal joint, the piece above",
         {"RRR", "RRR", "AAA", "AAA"},
         {"...", "nnn", "nnn", "..."},
         {{0xFFFF0000u, {0, 0}, {{{0, 1}, {2, 1}, k_down}}},
          {0xFF00FF00u, {0, 2}, {{{0, 0}, {2, 0}, k_up}}}},
         ""},
        {"a bar three pixels thick",
         {"RRRRWWWW", "RRRRWWWW", "RRRRWWWW"},
         {"...mmm..", "...mmm..", "...mmm.."},
         {{0xFFFF0000u, {0, 0}, {{{3, 0}, {3, 2}, k_right}}}},
         "EXPECT: connection_box_total.lx() == 1\n"},
        {"a vertical bar past the piece's edge",
         {"RRRRWW", "RRRRWW", "WWWWWW", "WWWWWW"},
         {"...mm.", "...mm.", "...mm.", "...mm."},
         {{0xFFFF0000u, {0, 0}, {{{3, 0}, {3, 1}, k_right}}}},
         "EXPECT: Не по всей длине точки вертикального стыка находятся на детали. Стык с "
         "точкой: 3; 0\n"},
        {"a horizontal bar past the piece's edge",
         {"WWRRR", "WWRRR", "WWWWW"},
         {".....", "nnnnn", "nnnnn"},
         {{0xFFFF0000u, {2, 0}, {{{0, 1}, {2, 1}, k_down}}}},
         "EXPECT: Не по всей длине точки горизонтального стыка находятся на детали. Стык с "
         "точкой: 2; 1\n"},
        {"a lone marking pixel inside a piece",
         {"RRRRR", "RRRRR", "RRRRR", "RRRRR", "RRRRR"},
         {".....", ".....", "..m..", ".....", "....."},
         {{0xFFFF0000u, {0, 0}, {{{2, 2}, {2, 2}, k_down}}}},
         "EXPECT: Неправильная разметка стыка или стыкующихся краев деталей. Стык с точкой: "
         "2; 2\n"
         "EXPECT: connection_box_total.ly() == 1\n"
         "EXPECT: У стыка с координатой (2; 2) у обоих линий есть точки относящиеся к детали: "
         "позиция (0; 0) размер (5; 5)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put_scene(c.cut, c.mark);
        const auto s = settings();
        // Captured anew for each case, after the scene is written, so the comparison sees only
        // what this case's precompute reports.
        zorva::testing::LogCapture log;
        PipeMovePrecomputeData data;
        data.precompute(s.get());
        std::string checks;
        // Each message gets its own line end, so a missing, extra or reordered message changes the
        // text. A case without complaints expects an empty string.
        for (const std::string& line : zorva::testing::soft_checks(log))
            checks += line + "\n";
        EXPECT_EQ(checks, c.log);
        // Holds for the faulty markings too: their messages do not count as a failure to load.
        EXPECT_TRUE(data.pictures_loaded);
        ASSERT_TRUE(data.background);
        // The sizes are asserted because the loops below index both lists together. A failed
        // assertion leaves the whole test, so the cases after it do not run.
        ASSERT_EQ(data.pieces.size(), c.pieces.size());
        for (std::size_t n = 0; n < c.pieces.size(); ++n) {
            SCOPED_TRACE(n);
            const auto& piece = data.pieces[n];
            EXPECT_EQ(piece.color.to_argb(), c.pieces[n].colour);
            EXPECT_EQ(piece.position, c.pieces[n].position);
            ASSERT_TRUE(piece.shadow);
            ASSERT_EQ(piece.joints.size(), c.pieces[n].joints.size());
            for (std::size_t j = 0; j < piece.joints.size(); ++j) {
                const JointData& got = piece.joints[j];
                EXPECT_EQ(got.first, c.pieces[n].joints[j].first) << j;
                EXPECT_EQ(got.second, c.pieces[n].joints[j].second) << j;
                EXPECT_EQ(got.direction, c.pieces[n].joints[j].direction) << j;
            }
        }
    }
}

TEST_F(PipeMovePrecomputeTest, AMissingPictureLeavesNoPiecesAndTheGameCompleteAtOnce) {
    put_scene(k_row_cut, k_row_mark);
    // The background is not among them, since the check reported below names just these three
    // pictures.
    for (const char* missing : {"pipe", "cut", "mark"}) {
        SCOPED_TRACE(missing);
        // Fresh settings for each round, so one path at a time is wrong and the other two pictures
        // still load.
        auto s = settings();
        (std::string(missing) == "pipe"  ? s->pipe_relative_path
         : std::string(missing) == "cut" ? s->cutting_mask_relative_path
                                         : s->marking_mask_relative_path) = "none";
        zorva::testing::LogCapture log;
        PipeMovePrecomputeData data;
        data.precompute(s.get());
        EXPECT_FALSE(data.pictures_loaded);
        EXPECT_TRUE(data.pieces.empty());
        // One check covers all three pictures, so the message is the same whichever of them is
        // missing.
        EXPECT_EQ(zorva::testing::soft_checks(log),
                  std::vector<std::string>{"EXPECT: pipe && cutting_mask && marking_mask"});
        // The same broken settings through the game itself: with no pieces there is nothing left
        // to join, and it counts as complete before any update.
        PipeMove game;
        game.create(s, nullptr);
        EXPECT_TRUE(game.complete());
        EXPECT_TRUE(game.elements().empty());
    }
    // Settings of another game give nothing.
    zorva::testing::LogCapture log;
    PipeMovePrecomputeData data;
    // A plain base object is not the pipe's own settings type, so precompute stops at its check of
    // the settings.
    zorva::game::lib::MiniGameSettingsBase other;
    data.precompute(&other);
    EXPECT_EQ(zorva::testing::soft_checks(log), std::vector<std::string>{"EXPECT: settings"});
}

} // namespace
} // namespace pipe_move_precompute_test
