// The best results over the demo at its main menu: the rows of game scores laid down their
// columns, ten at most, other kinds of result left out, the "/clear" button off for an empty
// table and never on again, and clearing through the confirmation back to the defaults.
#include "gui/menus/menus_fixture.h"

#include "Core/results/PlayResults.h"
#include "Core/results/ResultEntry.h"
#include "Core/results/ResultsManager.h"
#include "Core/session/Session.h"
#include "gui/menus/BestResultsScreen.h"
#include "gui/menus/ConfirmRemoveResultsScreen.h"
#include "gui/menus/LevelRecordsScreen.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/spots/StringSpot.h"
#include "platform/ddraw/desktop.h"
#include "zorva/text/BasicStrDup.h"
#include "zorva/text/text_helpers.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace core = zorva::game::core;

// Fixture that starts the demo with an empty result table. Tests add results through the session,
// open the screen, then compare its cells with places worked out from the skin's column entries,
// so no pixel coordinates are written into the tests.
class BestResultsScreenTest : public gui_test::MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        // The table's layout and default rows are the demo's.
        add_to_properties(gui_test::k_confirm_remove_results_places);
        add_to_skin(gui_test::k_confirm_remove_results_looks);
        start();
        // Takes the default rows out too, so a test sees only the results it adds itself. The
        // confirmation screen's clearing differs: it ends with the defaults in the table.
        session().clear_results();
    }
    // The entry's kind comes from the result object it holds, and GameScoreResult is the kind this
    // table shows.
    void add_score(const std::string& name, int score) const {
        session().add_result(
            core::ResultEntry(name, std::make_shared<core::GameScoreResult>(score)));
    }
    // Each cell's text and place.
    struct Cell {
        std::wstring text;
        zorva::math::Point2<int> at;
        // Compares the text and both coordinates, so one EXPECT_EQ over two vectors checks
        // content, order and layout together.
        bool operator==(const Cell&) const = default;
    };
    // Where the column of the skin path puts the row.
    static zorva::math::Point2<int> at(const std::string& column, int row) {
        // The skin's position is row 0 and its offset is the step from one row to the next. With a
        // position of (10, 20) and an offset of (0, 30), row 2 is at (10, 80).
        const zorva::math::Point2<int> first = zorva::lumo::skin().position(column);
        const zorva::math::Point2<int> step = zorva::lumo::skin().offset(column);
        return {first.x + row * step.x, first.y + row * step.y};
    }
    static zorva::math::Point2<int> name_at(int row) { return at("menu/best-results/name", row); }
    static zorva::math::Point2<int> score_at(int row) { return at("menu/best-results/score", row); }
    static std::vector<Cell> cells_of(const gui::BestResultsScreen& results) {
        std::vector<Cell> cells;
        // The cells come row by row, name before score: row r has its name at index 2r and its
        // score at 2r + 1. The index arithmetic in the tests rests on this.
        for (const auto& spot : results.cells())
            cells.push_back({spot->text(), spot->position()});
        return cells;
    }
};

TEST_F(BestResultsScreenTest, ScoreRowsGoDownTheirColumnsAndOtherResultsTakeNoLine) {
    add_score("Ada", 300);
    // A level's result, not a game score.
    session().add_result(core::ResultEntry(
        "Boris", std::make_shared<core::ScoreLevelResult>(zorva::BasicStrDup("Boris"),
                                                          zorva::BasicStrDup("0;0"), 900)));
    // Boris's 900 beats both game scores, so if it were counted it would take row 0. Chiara
    // landing on row 1 also shows that the left-out result leaves no gap.
    add_score("Chiara", 100);
    const auto results = opened<gui::BestResultsScreen>();
    const std::vector<Cell> expected = {{L"Ada", name_at(0)},
                                        {L"300", score_at(0)},
                                        {L"Chiara", name_at(1)},
                                        {L"100", score_at(1)}};
    EXPECT_EQ(cells_of(*results), expected);
    EXPECT_TRUE(results->clear_button().enabled());
    // Each cell is as large as its text.
    for (const auto& spot : results->cells())
        EXPECT_EQ(spot->dimensions(), spot->text_size());

    // Drawn: the names in their white, the scores in their yellow, in the cells' boxes.
    m_app->draw_dirty();
    const win::PresentedFrame frame = win::presented_frame();
    EXPECT_TRUE(gui_test::write_look_picture("best_results.png", frame.pixels.data(), frame.width,
                                             frame.height));
    // Counts the bright pixels in a cell's box. Red and green must both exceed 200, and the blue
    // channel then parts white from yellow: 0xFFFFFF counts when blue is true, 0xFFFF00 when it is
    // false, and 0x808080 in neither case.
    const auto count = [&frame](const zorva::lumo::StringSpot& cell, bool blue) {
        int found = 0;
        const zorva::math::Point2<int> at = cell.position();
        const zorva::math::Dimensions2<int> size = cell.dimensions();
        // The box must lie wholly inside the frame, since the pixel index is not checked.
        for (int y = at.y; y < at.y + size.height; ++y)
            for (int x = at.x; x < at.x + size.width; ++x) {
                const std::uint32_t p = frame.pixels[static_cast<std::size_t>(y * frame.width + x)];
                found += ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 &&
                         ((p & 0xFF) > 200) == blue;
            }
        return found;
    };
    EXPECT_GT(count(*results->cells()[0], true), 20) << "Ada";
    EXPECT_GT(count(*results->cells()[1], false), 20) << "300";
    // Zero is exact here, so the background within the box must not be near white either.
    EXPECT_EQ(count(*results->cells()[1], true), 0) << "no white in the score";
}

TEST_F(BestResultsScreenTest, TenRowsAtMost) {
    // The scores run from 1000 down to 989. The ten best end at 991, so P10 and P11 must drop out.
    for (int i = 0; i < 12; ++i)
        add_score("P" + std::to_string(i), 1000 - i);
    const auto results = opened<gui::BestResultsScreen>();
    const std::vector<Cell> cells = cells_of(*results);
    ASSERT_EQ(cells.size(), 20u);
    EXPECT_EQ(cells[0], (Cell{L"P0", name_at(0)}));
    // Index 19 is 2 * 9 + 1, the score of row 9: 1000 - 9 = 991.
    EXPECT_EQ(cells[19], (Cell{L"991", score_at(9)}));
}

TEST_F(BestResultsScreenTest, AnEmptyTableDisablesClearAndNoRefillEnablesIt) {
    const auto results = opened<gui::BestResultsScreen>();
    EXPECT_TRUE(results->cells().empty());
    EXPECT_FALSE(results->clear_button().enabled());
    add_score("Ada", 300);
    // Reads the new score into cells, while the button keeps the state it got when the screen
    // opened on an empty table.
    results->refill();
    EXPECT_EQ(results->cells().size(), 2u);
    EXPECT_FALSE(results->clear_button().enabled());
}

TEST_F(BestResultsScreenTest, ClearingThroughTheConfirmationBringsTheDefaultsBack) {
    session().add_default_results();
    std::vector<std::wstring> defaults;
    // The names are taken before Tester is added, in table order, to be compared after the
    // clearing.
    for (const core::ResultEntry& row : session().best_results(10))
        defaults.push_back(zorva::to_wstring(row.name()));
    ASSERT_FALSE(defaults.empty());
    add_score("Tester", 99999);
    const auto results = opened<gui::BestResultsScreen>();
    ASSERT_EQ(results->cells().front()->text(), L"Tester");

    click_on(results->clear_button());
    settle();
    auto* confirm = dynamic_cast<gui::ConfirmRemoveResultsScreen*>(screens().top_screen());
    ASSERT_TRUE(confirm);
    click_on(confirm->ok_button());
    settle();
    // Back on top, the table read again.
    ASSERT_EQ(screens().top_screen(), results.get());
    std::vector<std::wstring> names;
    // Steps by two to take the names and pass over the scores.
    for (std::size_t i = 0; i < results->cells().size(); i += 2)
        names.push_back(results->cells()[i]->text());
    EXPECT_EQ(names, defaults);

    click_on(results->cancel_button());
    settle();
    // The test still holds the closed screen, so its address cannot have been reused by the screen
    // now on top.
    EXPECT_NE(screens().top_screen(), results.get());
}

// A level's records over the same columns: best first, ten at most.
TEST_F(BestResultsScreenTest, ALevelsRecordsShowItsTenBestScoresHighestFirst) {
    const zorva::BasicStrDup level("0;0");
    // Added from the lowest score, 100, to the highest, 210, so showing them in order of arrival
    // would fail.
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(
            session().results_manager().add_level_result(std::make_shared<core::ScoreLevelResult>(
                zorva::BasicStrDup("P" + std::to_string(i)), level, 100 + 10 * i)));
    ASSERT_TRUE(
        session().results_manager().add_level_result(std::make_shared<core::ScoreLevelResult>(
            zorva::BasicStrDup("Other"), zorva::BasicStrDup("0;1"), 5000)));
    auto records = std::make_shared<gui::LevelRecordsScreen>(screens(), level);
    zorva::game::gui::push_modal_screen(records);
    settle();
    std::vector<Cell> cells;
    for (const auto& spot : records->cells())
        cells.push_back({spot->text(), spot->position()});
    ASSERT_EQ(cells.size(), 20u) << "ten rows of name and score";
    const zorva::math::Point2<int> name =
        zorva::lumo::skin().position("menu/LevelRecordsScreen/name");
    const zorva::math::Point2<int> step =
        zorva::lumo::skin().offset("menu/LevelRecordsScreen/name");
    EXPECT_EQ(cells[0], (Cell{L"P11", name}));
    EXPECT_EQ(cells[1].text, L"210");
    // Row 9 holds P2 with 100 + 10 * 2 = 120. P1 and P0 fall off the end, and the 5000 of level
    // "0;1" must not appear at all.
    EXPECT_EQ(cells[18], (Cell{L"P2", {name.x + 9 * step.x, name.y + 9 * step.y}}));
    EXPECT_EQ(cells[19].text, L"120");
    // Its push transition plays for a while; Escape closes it as its button does.
    records->on_back();
    settle();
    EXPECT_TRUE(records->is_popped());

    // This screen is never pushed: its cells are read straight after construction.
    auto none = std::make_shared<gui::LevelRecordsScreen>(screens(), zorva::BasicStrDup("1;0"));
    EXPECT_TRUE(none->cells().empty()) << "a level without records";
}

} // namespace
