/*
 * Turns the flat attribute values of the mini-game descriptions into the pipe board's settings.
 * PipeSettings::load reads the base part, the board, the pairs to join and the element kinds, and
 * the cells last, because a cell names its kind by id and the ids are known only once the kinds
 * are in. Numbered entries are read from 0 up to the first missing number, so a gap hides
 * everything after it. Each load empties or reassigns the lists it fills, so loading an object
 * again does not mix old and new entries.
 */
#include "minigames/pipe/settings.h"

#include "lib/converters/key_values.h"
#include "lumo/config/config_readers.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "zorva/errors/raise.h"
#include "zorva/log/LogChannel.h"
#include "zorva/math/small_helpers.h"

#include <map>

namespace zorva::pipe {

namespace {

const char* const k_elements = "pipe/elements";

math::Point2<int> point_of_(const lumo::XmlAttributesReader& values, const std::string& key) {
    return math::to_point2i(math::point2f_from_string(lumo::config_string(values, key)));
}

} // namespace

int side_from_letter(char letter) {
    switch (letter) {
    case 'U':
        return 0;
    case 'R':
        return 1;
    case 'D':
        return 2;
    case 'L':
        return 3;
    default:
        raise_exception("UNREACHABLE POINT REACHED");
    }
}

void PipeElementSettings::load(const lumo::XmlAttributesReader& values, const std::string& prefix) {
    m_id = lumo::config_string(values, prefix + "/@id");
    m_rows_in_animations = lumo::config_unsigned(values, prefix + "/@rows_in_animations", 0, false);
    // The cel height divides by it.
    if (m_rows_in_animations == 0) {
        log_error.message("EXPECT: rows_in_animations > 0 (pipe element ")
            << m_id << ")" << std::endl;
        m_rows_in_animations = 1;
    }
    m_animation_time = game::lib::float_by_key(values, prefix + "/@animation_time", 0);
    m_connections.clear();
    m_ends.clear();
    for (int m = 0;; ++m) {
        const std::string key = prefix + "/@connection" + std::to_string(m);
        if (!values.exist(key))
            break;
        const std::string letters = lumo::config_string(values, key);
        if (letters.size() == 1) {
            m_ends.push_back(side_from_letter(letters[0]));
            continue;
        }
        // An empty value is passed on as '\0', which raises, so letters[1] is reached only with
        // two letters or more. "UR" gives the channel (0, 1); letters after the second are not
        // read.
        const int first = side_from_letter(letters.empty() ? '\0' : letters[0]);
        m_connections.emplace_back(first, side_from_letter(letters[1]));
    }
}

void PipeSettings::load(const lumo::XmlAttributesReader& values, const std::string& name) {
    MiniGameSettingsBase::load(values, name);
    m_name = name;
    const std::string board = name + "/board";
    const std::string elements = k_elements;
    m_board_pos = point_of_(values, board + "/@pos");
    m_rows_cols = point_of_(values, board + "/@rows_cols");
    m_cells_images_dir = lumo::config_string(values, board + "/@cells_images_dir");
    m_element_size = point_of_(values, elements + "/@size");
    m_time_up = game::lib::float_by_key(values, elements + "/@time_up", 0);
    m_time_down = game::lib::float_by_key(values, elements + "/@time_down", 0);
    m_time_activation = game::lib::float_by_key(values, elements + "/@time_activation", 0);

    // The file writes a cell row first.
    m_need_connect.clear();
    for (int n = 0;; ++n) {
        const std::string prefix = board + "/need_connect" + std::to_string(n);
        // A pair needs both cells; one with a single cell ends the list like a missing one.
        if (!values.exist(prefix + "/@cell0") || !values.exist(prefix + "/@cell1"))
            break;
        const math::Point2<int> first = point_of_(values, prefix + "/@cell0");
        const math::Point2<int> second = point_of_(values, prefix + "/@cell1");
        // Row 2, column 5 arrives as x 2, y 5 and is stored as Cell{5, 2}.
        m_need_connect.emplace_back(Cell{first.y, first.x}, Cell{second.y, second.x});
    }

    std::map<std::string, int> index_of_id;
    m_elements.clear();
    for (int n = 0;; ++n) {
        const std::string prefix = elements + "/element" + std::to_string(n);
        if (!values.exist(prefix + "/@id"))
            break;
        // When two kinds share an id, the later index replaces the earlier one for the cells.
        index_of_id[lumo::config_string(values, prefix + "/@id")] = n;
        m_elements.emplace_back();
        m_elements.back().load(values, prefix);
    }

    const int rows = m_rows_cols.x, columns = m_rows_cols.y;
    // Without rows or columns there are no cells, and the loops below have nothing to store.
    m_cells.assign(rows > 0 && columns > 0 ? static_cast<std::size_t>(rows) * columns : 0, {});
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < columns; ++col) {
            const std::string prefix =
                board + "/cell_" + std::to_string(row) + "_" + std::to_string(col);
            // An unknown id selects the first description.
            const int index =
                index_of_id.try_emplace(lumo::config_string(values, prefix + "/@element_id"), 0)
                    .first->second;
            const std::string situation = prefix + "/@situation";
            // With 3 rows of 4 columns, cell_1_2 lands at 2 + 1 * 4 = 6. The index may still be 0
            // when no kinds were read, so it must be checked against m_elements before use.
            m_cells[static_cast<std::size_t>(col + row * columns)] = {
                index,
                values.exist(situation) ? lumo::config_int(values, situation, -1, false) : -1};
        }
}

} // namespace zorva::pipe
