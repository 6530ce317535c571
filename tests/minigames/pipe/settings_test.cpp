// The pipe connection's settings: the side letters, the board keys with their swapped cells, the
// shared element descriptions and how their lists end, and the cells in row-major order.
#include "pipe_fixture.h"

#include "zorva/errors/Exception.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using pipe_test::Cell;
using zorva::pipe::PipeElementSettings;
using zorva::pipe::PipeSettings;
using zorva::pipe::side_from_letter;

using Channels = std::vector<std::pair<int, int>>;

// Reads descriptions from two sources: a fixture file with a whole board, and small files written
// by a test for a single rule of the element list.
class PipeSettingsTest : public lib_test::ImagesTest {
protected:
    static zorva::lumo::XmlAttributesReader fixture() {
        zorva::lumo::XmlAttributesReader values;
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and these
        // helpers return the reader.
        EXPECT_TRUE(values.load(std::string(LUMO_FIXTURES_DIR) + "/minigames/pipe/mini_games.xml"));
        return values;
    }
    // The descriptions of a file holding only the given elements under "pipe/elements".
    zorva::lumo::XmlAttributesReader elements(const std::string& children) const {
        // The children are placed under the path the settings read the shared elements from. No
        // board is written, so tests using this look at the elements alone.
        put("pipe.xml",
            "<mini_games><pipe><elements>" + children + "</elements></pipe></mini_games>");
        zorva::lumo::XmlAttributesReader values;
        EXPECT_TRUE(values.load(native("pipe.xml")));
        return values;
    }
};

TEST(PipeSidesTest, TheLettersNameTheSidesClockwiseFromTheTopAndNothingElse) {
    EXPECT_EQ(side_from_letter('U'), 0);
    EXPECT_EQ(side_from_letter('R'), 1);
    EXPECT_EQ(side_from_letter('D'), 2);
    EXPECT_EQ(side_from_letter('L'), 3);
    // The letters are case-sensitive, and the terminator of a string is refused like an unknown
    // letter. That is what makes an empty connection value raise.
    for (const char letter : {'u', 'X', '\0'}) {
        try {
            side_from_letter(letter);
            // Without this line a letter that is wrongly accepted would pass unnoticed, as the
            // check below runs only in the handler. The cast prints the terminator as 0.
            ADD_FAILURE() << "took " << static_cast<int>(letter);
        } catch (const zorva::Exception& error) {
            EXPECT_STREQ(error.what(), "UNREACHABLE POINT REACHED");
        }
    }
    // Opposite sides are two steps apart around the four: 0 leads to 2, and 3 wraps around to 1.
    EXPECT_EQ(zorva::pipe::opposite_side(0), 2);
    EXPECT_EQ(zorva::pipe::opposite_side(3), 1);
    // Rows count downwards, so the top side leads to y - 1 and the bottom side to y + 1.
    EXPECT_EQ(zorva::pipe::side_offset(0), (Cell{0, -1}));
    EXPECT_EQ(zorva::pipe::side_offset(1), (Cell{1, 0}));
    EXPECT_EQ(zorva::pipe::side_offset(2), (Cell{0, 1}));
    EXPECT_EQ(zorva::pipe::side_offset(3), (Cell{-1, 0}));
}

TEST_F(PipeSettingsTest, TheBoardKeysAndThePairsWithTheirCellsSwapped) {
    PipeSettings settings;
    settings.load(fixture(), "board_a");
    EXPECT_EQ(settings.m_board_pos, (zorva::math::Point2<int>{300, 200}));
    // This point holds rows in x and columns in y, the reverse of a Cell, whose x is the column.
    // An index is therefore x + y * m_rows_cols.y.
    EXPECT_EQ(settings.m_rows_cols, (zorva::math::Point2<int>{3, 4})) << "rows, then columns";
    EXPECT_EQ(settings.m_cells_images_dir, "data/pipes");
    EXPECT_EQ(settings.m_element_size, (zorva::math::Point2<int>{64, 48}));
    EXPECT_FLOAT_EQ(settings.m_time_up, 0.2f);
    EXPECT_FLOAT_EQ(settings.m_time_down, 0.3f);
    EXPECT_FLOAT_EQ(settings.m_time_activation, 0.5f);
    // "2;5" is row 2, column 5; the second pair has no cell1, so the third is never read.
    ASSERT_EQ(settings.m_need_connect.size(), 1u);
    // Column 5 does not exist on a board of four columns, and loading keeps it all the same. Pairs
    // are checked against the board when the game is created.
    EXPECT_EQ(settings.m_need_connect[0].first, (Cell{5, 2}));
    EXPECT_EQ(settings.m_need_connect[0].second, (Cell{1, 0}));
}

TEST_F(PipeSettingsTest, TheCellsAreReadRowMajorAndALaterIdWins) {
    PipeSettings settings;
    settings.load(fixture(), "board_a");
    ASSERT_EQ(settings.m_elements.size(), 4u);
    // Three rows of four columns. The count is asserted because the table below indexes up to 11.
    ASSERT_EQ(settings.m_cells.size(), 12u);
    // The index is row * 4 + column, so 4 is the first cell of row 1 and 11 is 2 * 4 + 3.
    // Situation 7 is stored as written; the game reduces it modulo 4, to 3, when it uses it.
    const struct {
        std::size_t index;
        int element, situation;
        const char* why;
    } cells[] = {
        {0, 2, -1, "no situation: turnable"},
        {1, 0, 0, "situation 0: fixed, unturned"},
        {2, 0, 3, "an unknown id takes the first description"},
        {3, 0, -1, "an absent cell: the first description, turnable"},
        {4, 0, 7, "a situation above 3 is kept"},
        {11, 3, 2, "cell_2_3 of three rows of four; the later of the two bends"},
    };
    for (const auto& cell : cells) {
        SCOPED_TRACE(cell.why);
        // The cell holds the position of its description in m_elements, not the id, so two
        // descriptions with one id still differ here.
        EXPECT_EQ(settings.m_cells[cell.index].m_element_index, cell.element);
        EXPECT_EQ(settings.m_cells[cell.index].m_situation, cell.situation);
    }
}

TEST_F(PipeSettingsTest, AnElementsConnectionsEndAtTheFirstMissingOne) {
    PipeSettings settings;
    settings.load(fixture(), "board_a");
    const PipeElementSettings& tap = settings.m_elements[2];
    EXPECT_EQ(tap.m_id, "tap");
    EXPECT_EQ(tap.m_rows_in_animations, 3u);
    EXPECT_FLOAT_EQ(tap.m_animation_time, 0.5f);
    // A value of one letter is an end and goes to this list; one of two letters is a channel and
    // goes to the other. Here the end is on the right and the channel joins bottom and left.
    EXPECT_EQ(tap.m_ends, std::vector<int>{1});
    EXPECT_EQ(tap.m_connections, (Channels{{2, 3}})) << "connection3 after a gap is not read";
}

TEST_F(PipeSettingsTest, ConnectionValuesAreEndsOrChannels) {
    // The first letter decides whether the value can be read at all, a second one makes it a
    // channel, and a third is ignored: "RDX" is read as "RD". An unknown second letter raises too
    // and does not fall back to an end.
    const struct {
        const char* value;
        std::vector<int> ends;
        Channels channels;
        bool raises;
    } rows[] = {
        {"U", {0}, {}, false}, {"DL", {}, {{2, 3}}, false}, {"RDX", {}, {{1, 2}}, false},
        {"Q", {}, {}, true},   {"", {}, {}, true},          {"UQ", {}, {}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        const auto values = elements(std::string("<element0 id=\"a\" rows_in_animations=\"1\" "
                                                 "connection0=\"") +
                                     row.value + "\"/>");
        PipeElementSettings element;
        try {
            element.load(values, "pipe/elements/element0");
            // Reached when the load returned normally, while the handler expects the opposite
            // flag, so a row fails whichever way the outcome is wrong.
            EXPECT_FALSE(row.raises);
            EXPECT_EQ(element.m_ends, row.ends);
            EXPECT_EQ(element.m_connections, row.channels);
        } catch (const zorva::Exception& error) {
            EXPECT_TRUE(row.raises);
            EXPECT_STREQ(error.what(), "UNREACHABLE POINT REACHED");
        }
    }
}

TEST_F(PipeSettingsTest, TheElementListEndsAtAGapInItsNumbering) {
    PipeSettings settings;
    // The numbers are tried in order from 0, and the missing element1 ends the list, so element2
    // is not reached.
    settings.load(elements("<element0 id=\"a\" rows_in_animations=\"1\"/>"
                           "<element2 id=\"b\" rows_in_animations=\"1\"/>"),
                  "board_a");
    ASSERT_EQ(settings.m_elements.size(), 1u);
    EXPECT_EQ(settings.m_elements[0].m_id, "a");
    // Asking for a board that the file lacks is no error: the elements are still loaded and the
    // cell list stays empty.
    EXPECT_TRUE(settings.m_cells.empty()) << "no board in this file";
}

// The cel height of a rotation strip divides by the rows.
TEST_F(PipeSettingsTest, AnElementWithoutFrameRowsIsReportedAndReadAsOneRow) {
    // Must be in place before the load, which is where the missing value is reported.
    zorva::testing::LogCapture log;
    PipeSettings settings;
    settings.load(elements("<element0 id=\"flat\" connection0=\"UD\"/>"
                           "<element1 id=\"fine\" rows_in_animations=\"2\"/>"),
                  "none");
    ASSERT_EQ(settings.m_elements.size(), 2u);
    // The value is replaced by 1 and the element kept, so its place in the list, and the indexes
    // of those after it, do not change.
    EXPECT_EQ(settings.m_elements[0].m_rows_in_animations, 1u);
    EXPECT_EQ(settings.m_elements[1].m_rows_in_animations, 2u);
    EXPECT_EQ(log.count("EXPECT: rows_in_animations > 0"), 1u) << log.messages();
    // The report names the element by its id, and the well-formed second element adds no message.
    EXPECT_EQ(log.count("flat"), 1u) << log.messages();
}

} // namespace
