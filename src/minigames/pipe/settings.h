// The pipe connection's settings (mini-game type 3), read from the mini-game descriptions: the
// board's place and size, its cells and their turns, the pairs of cells the player must join,
// and the element kinds with their openings, which every pipe board shares under
// "pipe/elements". Sides of a cell are numbered clockwise from the top: 0 up, 1 right, 2 down,
// 3 left; a cell is (column, row).
#pragma once

#include "minigames/base/MiniGameSettingsBase.h"
#include "zorva/math/Point2.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zorva::pipe {

// "U", "R", "D", "L" → 0 to 3; any other letter raises zorva::Exception.
int side_from_letter(char letter);

// One element kind; connections and ends are those of its unturned pictures.
struct PipeElementSettings {
    // prefix + "/@id", "/@rows_in_animations", "/@animation_time" and "/@connection<m>": one
    // letter is an end, two or more a channel between the first two. A kind without frame rows
    // is reported and read as one row.
    void load(const lumo::XmlAttributesReader& values, const std::string& prefix);

    std::string m_id;
    std::uint32_t m_rows_in_animations = 0; // frame rows of each rotation strip
    float m_animation_time = 0;             // seconds of one quarter turn
    std::vector<std::pair<int, int>> m_connections;
    std::vector<int> m_ends;
};

struct PipeCellSettings {
    std::int32_t m_element_index = 0;
    std::int32_t m_situation = -1; // quarter turns clockwise; -1: turned at random, turnable
};

class PipeSettings : public game::lib::MiniGameSettingsBase {
public:
    using Cell = math::Point2<int>;

    // The base's load, then the board under the name and the shared element kinds. Absent keys
    // take their defaults silently; a bad connection letter or number raises out of here.
    void load(const lumo::XmlAttributesReader& values, const std::string& name) override;

    std::string m_name; // the mini-game's, for its messages
    math::Point2<int> m_board_pos;
    math::Point2<int> m_rows_cols; // x rows, y columns
    std::string m_cells_images_dir;
    math::Point2<int> m_element_size;
    std::vector<std::pair<Cell, Cell>> m_need_connect; // (start, target)
    std::vector<PipeElementSettings> m_elements;
    std::vector<PipeCellSettings> m_cells; // row-major
    float m_time_up = 0;
    float m_time_down = 0;
    float m_time_activation = 0;
};

} // namespace zorva::pipe
