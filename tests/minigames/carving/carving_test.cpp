// The carving on small pictures: the original marks it reads, the marks a press makes and what
// they do to the layers, completion as a table of marks against originals, the cursor over the
// layers, the picture drawn into a memory frame (where the multiplied shadow draws nothing) and
// the instruments' buttons.
#include "minigames/carving/carving_fixture.h"

#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/images/Image.h"
#include "lumo/controls/Control.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/gui/Skin.h"
#include "lumo/picture.h"
#include "zorva/log_count.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace carving_test {
namespace {

using Marks = std::vector<Point>;

// Lists an index's marks in the order they were made. The query box reaches far past the 16 × 12
// layers on each side, so a mark wrongly placed outside them would be found as well.
Marks marks_of(const zorva::carving::MarkIndex& index) {
    std::vector<zorva::carving::MarkIndex::Entry> found;
    index.query({-1000, -1000, 1000, 1000}, found);
    Marks marks(found.size());
    // The result is filled by each entry's number, so the order in which the query finds them does
    // not matter. The numbers have to run from 0 without gaps: with two marks found, a number 2
    // makes at() throw and the test fail.
    for (const auto& entry : found)
        marks.at(static_cast<std::size_t>(entry.number)) = {entry.box.left, entry.box.top};
    return marks;
}

// The pictures are written before the game is made, because the marks are already there when
// make_game returns.
TEST_F(CarvingTest, TheOriginalMarksArePixelsAboveAlpha100ReadColumnByColumn) {
    // The limit is strict: alpha 101 counts and 100 does not. The points are given out of order to
    // show the reading order: column by column gives (1, 0), (1, 5), (3, 1), where row by row
    // would put (3, 1) second.
    put_marks(0, {{{3, 1}, 101}, {{2, 4}, 100}, {{1, 5}, 255}, {{1, 0}, 255}});
    // Of another size than the original: reported, and read as it is.
    put_marks(1, {{{6, 0}, 200}}, k_original_width - 1);
    Carving& game = make_game();
    ASSERT_EQ(game.original_marks().size(), 2u);
    EXPECT_EQ(game.original_marks()[0], (Marks{{1, 0}, {1, 5}, {3, 1}}));
    EXPECT_EQ(game.original_marks()[1], (Marks{{6, 0}}));
    // The whole list is compared, so this also shows that the first picture, of the right size,
    // raised no check. The second is 7 wide against the original's 8.
    EXPECT_EQ(zorva::testing::soft_checks(m_log),
              std::vector<std::string>{"EXPECT: image_size(*image) == image_size(*m->original)"})
        << m_log.messages();
    // The layers drawn at twice the original's size: its marks lie at twice their place.
    EXPECT_EQ(game.original_mark_on_layer(0, 2), Point(6, 2));
    EXPECT_EQ(game.instrument(), 0);
    ASSERT_TRUE(game.layer_shadow());
    EXPECT_EQ(game.layer_shadow()->get_width(), k_layer_width);
    EXPECT_EQ(game.layer_shadow()->get_height(), k_layer_height);
    EXPECT_EQ(pixel(*game.layer_shadow(), 7, 9), k_white);
    // The position plus the layers' size: 100 + 16 and 50 + 12. The right and bottom edges are
    // exclusive, so the last layer pixel is (15, 11).
    EXPECT_EQ(game.layers_box(), zorva::math::Box2<int>(100, 50, 116, 62));
    EXPECT_EQ(game.user_marks().size(), 2u);
    EXPECT_EQ(game.user_marks()[0].row_height(), 1);
}

TEST_F(CarvingTest, APressMakesOneMarkPerLayerPixelAndInstrumentInsideTheLayersOnly) {
    Carving& game = make_game();
    // Each of these three presses is one pixel outside: left of column 0, right of column 15,
    // below row 11.
    press_layer(game, -1, 3);
    press_layer(game, 16, 3);
    press_layer(game, 3, 12);
    EXPECT_EQ(game.user_marks()[0].size(), 0u) << "outside the layers";
    press_layer(game, 15, 11);
    // The second press on the same pixel must add neither a mark nor an action, which the list and
    // the action count below both rely on.
    press_layer(game, 4, 5);
    press_layer(game, 4, 5);
    EXPECT_EQ(marks_of(game.user_marks()[0]), (Marks{{15, 11}, {4, 5}})) << "numbered as made";
    // Another instrument's mark is its own; over pixels already cut and shaded as it would cut
    // and shade them, the layers are not told of a change.
    const int upper_changes = game.layer_upper()->m_change_count;
    // Both counts are taken after the first instrument's marks, so any later difference can come
    // only from the second instrument's press.
    const int shadow_changes = game.layer_shadow()->m_change_count;
    // SetUp gives both instruments the same mask and shadow. At (4, 5) the upper layer is
    // therefore already clear and the shadow already at the grey, and the press alters no pixel
    // although it makes a mark.
    game.set_instrument(1);
    press_layer(game, 4, 5);
    EXPECT_EQ(marks_of(game.user_marks()[1]), (Marks{{4, 5}}));
    EXPECT_EQ(game.layer_upper()->m_change_count, upper_changes);
    EXPECT_EQ(game.layer_shadow()->m_change_count, shadow_changes);
    // The marks are (15, 11) and (4, 5) of instrument 0 and (4, 5) of instrument 1. The presses
    // outside and the repeated one ran no action.
    EXPECT_EQ(m_actions_20, 3) << "one per mark made";
    // Only 0 and 1 exist. Pixel (6, 6) is still free for both, so if instrument 1 had stayed in
    // use the total below would be 4 instead of 3.
    game.set_instrument(2);
    press_layer(game, 6, 6);
    EXPECT_EQ(game.user_marks()[0].size() + game.user_marks()[1].size(), 3u);
    EXPECT_EQ(m_actions_20, 3);

    // make_game replaces m_game and so destroys the previous game; the reference `game` must not
    // be used from here on.
    Carving& no_tools = make_game(settings(0));
    press_layer(no_tools, 4, 5);
    EXPECT_TRUE(no_tools.user_marks().empty());
    // Pressing outside the layers, choosing an instrument that does not exist and having none at
    // all are ordinary cases, not reported ones.
    EXPECT_EQ(zorva::testing::soft_checks(m_log), std::vector<std::string>{}) << m_log.messages();
}

TEST_F(CarvingTest, TheMaskErasesTheUpperLayerAndTheMarkShadowLeavesItsDarkerChannels) {
    // Columns of the mask: alpha 0, 255, 128; the mark shadow darker in red and green.
    put_instrument_pictures(
        0, 3, 3,
        [](int x, int) {
            return (x == 0 ? 0u : x == 1 ? 255u : 128u) << 24 | 0xFFFFFFu;
        },
        3, 3, [](int, int) { return 0xFF40C0FFu; });
    put_instrument_pictures(
        1, 3, 3, [](int, int) { return 0xFFFFFFFFu; }, 3, 3, [](int, int) { return 0xFF80FF20u; });
    Carving& game = make_game();
    Lumo::MemoryImage& upper = *game.layer_upper();
    Lumo::MemoryImage& shadow = *game.layer_shadow();
    const int upper_changes = upper.m_change_count, shadow_changes = shadow.m_change_count;
    // A 3 × 3 mark is centred on the press, so mask column 0 falls on layer column 4, column 1 on
    // 5 and column 2 on 6.
    press_layer(game, 5, 5); // the mark covers 4 … 6
    EXPECT_EQ(pixel(upper, 4, 5), k_bark) << "alpha 0 leaves the layer";
    EXPECT_EQ(pixel(upper, 5, 4), k_bark & 0x00FFFFFFu) << "alpha 255 clears it, colour kept";
    // Mask alpha 128 over the opaque bark leaves 255 − 128 = 127, which is 0x7F.
    EXPECT_EQ(pixel(upper, 6, 6), 0x7F000000u | (k_bark & 0x00FFFFFFu));
    EXPECT_EQ(pixel(upper, 7, 5), k_bark);
    EXPECT_EQ(pixel(shadow, 4, 5), 0xFF40C0FFu) << "the shadow also where the mask is clear";
    EXPECT_EQ(pixel(shadow, 7, 5), k_white);
    // One change per press for each layer, however many pixels the mark altered.
    EXPECT_EQ(upper.m_change_count, upper_changes + 1);
    EXPECT_EQ(shadow.m_change_count, shadow_changes + 1);

    game.set_instrument(1);
    press_layer(game, 6, 5); // 5 … 7
    // Red is the smaller of 0x40 and 0x80, green of 0xC0 and 0xFF, blue of 0xFF and 0x20. Each
    // mark supplies some channel, so keeping either shadow colour whole would fail here.
    EXPECT_EQ(pixel(shadow, 5, 5), 0xFF40C020u) << "each channel the darker";
    EXPECT_EQ(pixel(shadow, 7, 5), 0xFF80FF20u);
    EXPECT_EQ(pixel(upper, 5, 4), k_bark & 0x00FFFFFFu) << "never more opaque again";
    // The first mark left 0x7F here; the second mask's alpha 255 takes the rest.
    EXPECT_EQ(pixel(upper, 6, 6), k_bark & 0x00FFFFFFu);
    EXPECT_EQ(zorva::testing::soft_checks(m_log), std::vector<std::string>{}) << m_log.messages();
}

TEST_F(CarvingTest, AMarkWithoutItsPicturesIsRecordedAndChangesNothing) {
    // Only the shadow is removed. The mask is still there, yet the upper layer stays uncut below:
    // a mark needs both pictures before it touches either layer.
    std::filesystem::remove(native(path("Instrument_0/mark_shadow.png")));
    Carving& game = make_game();
    press_layer(game, 5, 5);
    EXPECT_EQ(game.user_marks()[0].size(), 1u);
    EXPECT_EQ(pixel(*game.layer_upper(), 5, 5), k_bark);
    EXPECT_EQ(pixel(*game.layer_shadow(), 5, 5), k_white);
    // The mark is recorded, but the action belongs to a mark that was also applied to the layers.
    EXPECT_EQ(m_actions_20, 0);
    EXPECT_EQ(zorva::testing::soft_checks(m_log),
              std::vector<std::string>{"EXPECT: mark_mask && mark_shadow"})
        << m_log.messages();
}

TEST_F(CarvingTest, AMaskAndMarkShadowOfTwoSizesChangeOnlyWhatBothCover) {
    // 5 × 5 at the mouse − 2; the shadow's 3 × 3 covers the first three columns and rows.
    put_instrument_pictures(
        0, 5, 5, [](int, int) { return 0xFFFFFFFFu; }, 3, 3, [](int, int) { return k_mark_shade; });
    Carving& game = make_game();
    press_layer(game, 8, 8);   // 6 … 10; the common part 6 … 8
    // Rows run 9 … 13 and the shared part is 9 … 11, so the shared part just fits into the corner
    // while the mask itself runs over both edges.
    press_layer(game, 15, 11); // 13 … 17 at the layers' corner: 13 … 15
    const Lumo::MemoryImage& upper = *game.layer_upper();
    const Lumo::MemoryImage& shadow = *game.layer_shadow();
    // Points (9, 8) and (8, 9) lie under the mask but beyond the shadow, and stay uncut. They also
    // show that the smaller picture is laid at the mask's top left corner: centred on the press it
    // would cover 7 … 9.
    for (const auto& [at, cut] : std::vector<std::pair<Point, bool>>{{{6, 6}, true},
                                                                     {{8, 8}, true},
                                                                     {{9, 8}, false},
                                                                     {{8, 9}, false},
                                                                     {{5, 6}, false},
                                                                     {{13, 9}, true},
                                                                     {{15, 11}, true},
                                                                     {{12, 11}, false}}) {
        SCOPED_TRACE(testing::Message() << at.x << ", " << at.y);
        EXPECT_EQ(pixel(upper, at.x, at.y) >> 24, cut ? 0u : 255u);
        EXPECT_EQ(pixel(shadow, at.x, at.y), cut ? k_mark_shade : k_white);
    }
    // Unlike a missing picture, a difference in size does not hold back the action.
    EXPECT_EQ(m_actions_20, 2);
    // Reported at each press that uses the pair, hence 2 for two presses.
    EXPECT_EQ(m_log.count("EXPECT: image_size(*mark_mask) == image_size(*mark_shadow)"), 2u)
        << m_log.messages();
}

TEST_F(CarvingTest, CompletionPairsEveryInstrumentsMarksWithTheOriginalsWithinTheDistance) {
    // The layers at twice the original: originals at (2, 1) and (3, 1) lie at (4, 2) and (6, 2);
    // error_dist_max 2 takes the layer pixels 2 … 5 and 4 … 7 across them, 0 … 3 down.
    put_marks(0, {{{2, 1}, 255}, {{3, 1}, 255}});
    put_marks(1, {{{0, 0}, 255}});
    // The accepted range is half-open: an original at 4 takes 2 … 5 but not 6. "Within the
    // distance" uses corners of the ranges, (2, 0), (7, 3) and (1, 1). In "one mark for both
    // originals" the number of marks is right and (5, 2) is near both, but a mark can serve only
    // one original and (9, 9) is near neither.
    const struct Case {
        const char* what;
        Marks first, second;
        bool complete;
    } cases[] = {
        {"exact places", {{4, 2}, {6, 2}}, {{0, 0}}, true},
        {"in the other order", {{6, 2}, {4, 2}}, {{0, 0}}, true},
        {"within the distance", {{2, 0}, {7, 3}}, {{1, 1}}, true},
        {"just beyond it", {{1, 2}, {6, 2}}, {{0, 0}}, false},
        {"one mark for both originals", {{5, 2}, {9, 9}}, {{0, 0}}, false},
        {"one too many", {{4, 2}, {6, 2}, {5, 2}}, {{0, 0}}, false},
        {"one too few", {{4, 2}}, {{0, 0}}, false},
        {"the other instrument's marks", {{0, 0}}, {{4, 2}, {6, 2}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new game for each case, since marks cannot be taken back and would carry over into the
        // next.
        Carving& game = make_game();
        EXPECT_FALSE(game.complete());
        for (int i = 0; i < 2; ++i) {
            // A press marks for the instrument in use, so it is chosen before its presses.
            game.set_instrument(i);
            for (const Point& p : i == 0 ? c.first : c.second)
                press_layer(game, p.x, p.y);
        }
        EXPECT_EQ(game.complete(), c.complete);
    }
    EXPECT_TRUE(make_game(settings(0)).complete()) << "no instruments";
}

TEST_F(CarvingTest, AnInstrumentWithoutItsMarksPictureIsCompleteOnlyWithoutMarks) {
    // SetUp wrote an empty marks picture for this instrument. Here the file itself is missing,
    // which is reported but leaves the instrument in the game with an empty list.
    std::filesystem::remove(native(path("instrument_1_marks_orig.png")));
    put_marks(0, {{{2, 1}, 255}});
    Carving& game = make_game();
    EXPECT_EQ(m_log.count("EXPECT: Could not load: data/carving/instrument_1_marks_orig"), 1u)
        << m_log.messages();
    EXPECT_TRUE(game.original_marks()[1].empty());
    // The original (2, 1) lies at layer pixel (4, 2), so instrument 0 is done, and instrument 1
    // has no marks to match and none made.
    press_layer(game, 4, 2);
    EXPECT_TRUE(game.complete());
    game.set_instrument(1);
    press_layer(game, 9, 9);
    EXPECT_FALSE(game.complete()) << "for good: marks stay";
}

TEST_F(CarvingTest, WithoutAnOriginalTheMarksHaveNoPlaceAndNothingDividesByItsSize) {
    std::filesystem::remove(native(path("original.png")));
    put_marks(0, {{{2, 1}, 255}});
    // The developers' marks are drawn only while cheating is on. Placing them on the layers takes
    // the original's size, so without this the draw below would not reach the case. TearDown turns
    // it off again.
    set_cheating(true);
    Carving& game = make_game();
    EXPECT_EQ(m_log.count("EXPECT: m->original"), 1u) << m_log.messages();
    // With the original present this press would complete the game, as in the test before.
    press_layer(game, 4, 2);
    EXPECT_FALSE(game.complete());
    Lumo::MemoryImage frame;
    frame.Create(200, 100);
    Lumo::Graphics g(&frame);
    game.draw(g); // the developers' marks left out
    // The layers are still drawn. Pixel (8, 8) is clear of the mark, which covers columns 3 … 5
    // and rows 1 … 3, and of the mask drawn around the mouse.
    EXPECT_PRED2(drawn_as, pixel(frame, k_layers_pos.x + 8, k_layers_pos.y + 8), k_bark);
}

TEST_F(CarvingTest, OverTheLayersTheSystemCursorHidesOnceAndTheInstrumentsIsDrawn) {
    write_image(path("Instrument_1/cursor.png"), 2, 2, [](int, int) { return 0xFF00FF00u; });
    Carving& game = make_game();
    game.set_instrument(1); // its hot spot (3, 4)
    Lumo::MemoryImage frame;
    frame.Create(200, 100);
    // The cursor is hidden and shown from within draw, so a move of the mouse counts only once the
    // next frame is drawn.
    const auto draw_with_mouse_at = [&](int x, int y) {
        m_mouse = {x, y};
        Lumo::Graphics g(&frame);
        game.draw(g);
    };
    // Left of the layers, which begin at 100. The system cursor is already shown, so no call is
    // made.
    draw_with_mouse_at(90, 55);
    EXPECT_EQ(m_cursor_calls, std::vector<bool>{});
    draw_with_mouse_at(110, 58);
    // A second frame over the layers must not hide the cursor again; calls are made only when its
    // state changes.
    draw_with_mouse_at(111, 58);
    EXPECT_EQ(m_cursor_calls, std::vector<bool>{false});
    // The instrument at the mouse − its hot spot, the mask centred on the mouse.
    EXPECT_PRED2(drawn_as, pixel(frame, 108, 55), 0xFF00FF00u);
    // The 3 × 3 mask covers 110 … 112 by 57 … 59. The 2 × 2 cursor picture starts at (111 − 3, 58
    // − 4) = (108, 54), so the two do not overlap and each can be checked alone.
    EXPECT_PRED2(drawn_as, pixel(frame, 111, 58), 0xFFFFFFFFu);
    // Column 116 is the box's exclusive right edge, the first one outside.
    draw_with_mouse_at(116, 58);
    EXPECT_EQ(m_cursor_calls, (std::vector<bool>{false, true})) << "shown again outside";

    // Covered by another screen, the host is not active: the cursor shows over the layers too.
    draw_with_mouse_at(110, 58);
    zorva::lumo::BasicScreen cover(*m_screens, "");
    m_screens->push_screen(&cover);
    step();
    // The mouse is where it was for the previous frame, so the new call can come only from the
    // host no longer being active.
    draw_with_mouse_at(110, 58);
    EXPECT_EQ(m_cursor_calls, (std::vector<bool>{false, true, false, true}));
    // The covering screen is a local object and must be off the screen system before the test
    // ends. With it gone the host is active again and the next draw hides the cursor, the fifth
    // call.
    m_screens->pop_screen();
    step();

    draw_with_mouse_at(110, 58);
    m_game.reset();
    EXPECT_EQ(m_cursor_calls, (std::vector<bool>{false, true, false, true, false, true}))
        << "the game gone, the cursor is given back";
    // This game is never drawn and so never hid the cursor; destroying it must add no call to the
    // six.
    make_game();
    m_game.reset();
    EXPECT_EQ(m_cursor_calls.size(), 6u) << "a shown cursor is left alone";
    EXPECT_EQ(zorva::testing::soft_checks(m_log), std::vector<std::string>{}) << m_log.messages();
}

TEST_F(CarvingTest, InAMemoryFrameTheLayersShowAndTheMultipliedShadowDrawsNothing) {
    put_marks(0, {{{2, 1}, 255}});
    write_image(path("background.png"), 200, 100, [](int, int) { return 0xFF102030u; });
    Carving& game = make_game();
    press_layer(game, 8, 8);
    // Away from the layers, so that neither the instrument's cursor nor its mask is drawn over the
    // pixels checked.
    m_mouse = {0, 0};
    Lumo::MemoryImage frame;
    frame.Create(200, 100);
    {
        Lumo::Graphics g(&frame);
        game.draw(g);
        EXPECT_EQ(g.get_draw_mode(), 0) << "the draw mode given back";
    }
    EXPECT_TRUE(lumo_test::write_picture("carving_memory_frame.png", frame)) << "for a look";
    EXPECT_PRED2(drawn_as, pixel(frame, 0, 0), 0xFF102030u) << "the background";
    EXPECT_PRED2(drawn_as, pixel(frame, k_original_pos.x + 1, k_original_pos.y + 1), 0xFF202020u);
    EXPECT_PRED2(drawn_as, pixel(frame, k_layers_pos.x + 2, k_layers_pos.y + 2), k_bark);
    // The press cleared the upper layer at 7 … 9, so the lower one shows through. Multiplied by
    // the 0x80 grey, the wood's red 0xE0 would fall to about 0x70, far outside the tolerance of
    // one step.
    EXPECT_PRED2(drawn_as, pixel(frame, k_layers_pos.x + 8, k_layers_pos.y + 8), k_wood)
        << "the carved pixel shows the wood, not darkened by the grey shadow";

    // Turned on only after the first frame was checked, since that one must show the pictures
    // without the marks.
    set_cheating(true);
    {
        Lumo::Graphics g(&frame);
        game.draw(g);
    }
    // The original mark in red on the original and, scaled, on the layers.
    const auto red = [](std::uint32_t p) {
        return ((p >> 16) & 0xFF) > 0xF0 && ((p >> 8) & 0xFF) < 0x10 && (p & 0xFF) < 0x10;
    };
    EXPECT_PRED1(red, pixel(frame, k_original_pos.x + 2, k_original_pos.y + 1));
    EXPECT_PRED1(red, pixel(frame, k_layers_pos.x + 4, k_layers_pos.y + 2));
    // The place is scaled by two, but the mark stays a single pixel and does not become a 2 × 2
    // block.
    EXPECT_PRED2(drawn_as, pixel(frame, k_layers_pos.x + 5, k_layers_pos.y + 2), k_bark);
}

TEST_F(CarvingTest, EachInstrumentGetsAButtonShowingItsPictures) {
    for (int i = 0; i < 2; ++i)
        for (const char* state : {"normal", "active", "selected"})
            write_image(path("Instrument_" + std::to_string(i) + "/button-" + state + ".png"), 4, 4,
                        [](int, int) { return 0xFF808080u; });
    Carving& game = make_game();
    zorva::lumo::Control parent;
    game.create_instrument_buttons(&parent, "menu/Carving");
    ASSERT_EQ(game.buttons().size(), 2u);
    zorva::lumo::Skin& skin = zorva::lumo::skin();
    // The states 0, 1 and 2 stand for the pictures normal, active and selected.
    for (int i = 0; i < 2; ++i)
        for (int state = 0; state < 3; ++state) {
            SCOPED_TRACE(testing::Message() << i << ", " << state);
            const auto picture = skin.shared_image(game.settings()->button_path(i, state));
            // Without this stop a picture that failed to load could compare equal to a button that
            // has none, null against null.
            ASSERT_TRUE(picture);
            // Pointers are compared, not pixels: the button has to use the very image the skin
            // shares for that path.
            EXPECT_EQ(game.buttons()[static_cast<std::size_t>(i)]->state_image(state),
                      picture.get());
        }
    EXPECT_EQ(game.buttons()[0]->skin_path(), "menu/Carving/instrument_0");
    game.create_instrument_buttons(&parent, "menu/Carving");
    EXPECT_EQ(game.buttons().size(), 2u) << "made anew, not added";
}

} // namespace
} // namespace carving_test
