/*
 * Builds a grid of turnable tiles from the settings, finds the one under the mouse by arithmetic
 * and passes it the clicks. create() has to come first: it stores the settings that the tiles read
 * back through settings(), then fills the tile list row by row, the order tile_under() counts on.
 * Progress is not recorded apart: complete() works it out from the tiles' states at each call.
 */
#include "minigames/puzzle_rotation/PuzzleRotation.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "lib/images/ImagesCache.h"
#include "minigames/puzzle_rotation/PuzzleRotationElement.h"
#include "minigames/puzzle_rotation/PuzzleRotationSettings.h"
#include "platform/crt/stdlib.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

#include <algorithm>

namespace zorva::puzzle_rotation {

namespace {

constexpr int k_tiles_reshuffles = 10;

} // namespace

struct PuzzleRotation::Impl {
    // Kept past release: the tiles read them while they live.
    std::shared_ptr<PuzzleRotationSettings> settings;
    std::shared_ptr<PuzzleRotationSettings> held; // null after release
    std::vector<std::shared_ptr<PuzzleRotationElement>> tiles;
};

PuzzleRotation::PuzzleRotation() : m(std::make_unique<Impl>()) {}

PuzzleRotation::~PuzzleRotation() = default;

void PuzzleRotation::create(
    const std::shared_ptr<game::lib::MiniGameSettingsBase>& settings,
    const std::shared_ptr<game::lib::MiniGamePrecomputeDataBase>& precompute_data) {
    merge_precompute_cache(settings, precompute_data);
    release();
    // The old tiles go before the settings change, as they read their places and times through
    // settings() at each call.
    m->tiles.clear();
    m->settings = std::dynamic_pointer_cast<PuzzleRotationSettings>(settings);
    m->held = m->settings;
    ZORVA_EXPECT_MSG(m->settings, "dynamic_pointer_cast<PuzzleRotationSettings>(settings)");
    if (!m->settings)
        return;
    create_tiles();
}

void PuzzleRotation::create_tiles() {
    const PuzzleRotationSettings& s = *m->settings;
    for (int row = 0; row < s.board_rows_cols.x; ++row)
        for (int column = 0; column < s.board_rows_cols.y; ++column)
            m->tiles.push_back(std::make_shared<PuzzleRotationElement>(
                *this, math::Point2<int>{column, row}, win::rand() % 4, true));
    // complete() is true for an empty list too: a board of no tiles runs these rounds without
    // effect, and the search below finds nothing to turn.
    for (int n = 0; n < k_tiles_reshuffles && complete(); ++n)
        for (const auto& tile : m->tiles)
            if (tile->rotatable())
                tile->set_quarter_turns(win::rand() % 4);
    // A puzzle solved before the first click is none.
    if (complete()) {
        const auto first = std::find_if(m->tiles.begin(), m->tiles.end(),
                                        [](const auto& tile) { return tile->rotatable(); });
        // One tile off 0 is enough to make complete() false, so the others keep their 0.
        if (first != m->tiles.end())
            (*first)->set_quarter_turns(1);
    }
}

void PuzzleRotation::release() {
    m->held.reset();
}

const PuzzleRotationSettings& PuzzleRotation::settings() const {
    return *m->settings;
}

math::Point2<int> PuzzleRotation::mouse_position() const {
    return m->settings ? m->settings->mouse_position() : math::Point2<int>();
}

std::shared_ptr<Lumo::Image> PuzzleRotation::load_image(const std::string& path) {
    return images_cache().load_image(path);
}

PuzzleRotationElement* PuzzleRotation::tile_under(const math::Point2<int>& point) const {
    if (!m->settings)
        return nullptr;
    const PuzzleRotationSettings& s = *m->settings;
    // Negative offsets are refused before the division, which rounds towards zero: 10 pixels left
    // of a 50-pixel column would give -10 / 50 = 0 and hit column 0.
    const int dx = point.x - s.board_pos.x, dy = point.y - s.board_pos.y;
    if (dx < 0 || dy < 0 || s.cell_size.x <= 0 || s.cell_size.y <= 0)
        return nullptr;
    const int column = dx / s.cell_size.x, row = dy / s.cell_size.y;
    if (row >= s.board_rows_cols.x || column >= s.board_rows_cols.y)
        return nullptr;
    // With 3 rows of 4 columns, cells of 50 by 50 and an offset of (160, 70), the column is 3, the
    // row 1 and the index 3 + 1 * 4 = 7.
    const auto index = static_cast<std::size_t>(column + row * s.board_rows_cols.y);
    return index < m->tiles.size() ? m->tiles[index].get() : nullptr;
}

const std::vector<std::shared_ptr<PuzzleRotationElement>>& PuzzleRotation::tiles() const {
    return m->tiles;
}

void PuzzleRotation::on_update(float dt) {
    ProfileScope scope("PuzzleRotation::on_update()");
    for (const auto& tile : m->tiles)
        tile->update(dt);
}

void PuzzleRotation::on_select_press() {
    if (PuzzleRotationElement* tile = tile_under(mouse_position()))
        tile->on_left_click();
}

void PuzzleRotation::on_context_press() {
    if (PuzzleRotationElement* tile = tile_under(mouse_position()))
        tile->on_right_click();
}

// The idle test matters: a tile keeps its old quarter turns until it has settled, so a tile
// leaving 0 would still count as solved in mid-turn.
bool PuzzleRotation::complete() {
    return std::all_of(m->tiles.begin(), m->tiles.end(), [](const auto& tile) {
        return tile->turn_state() == PuzzleRotationElement::turn_idle && tile->quarter_turns() == 0;
    });
}

void PuzzleRotation::draw(Lumo::Graphics& graphics) {
    if (!m->settings)
        return;
    const std::shared_ptr<Lumo::Image> background =
        load_image(m->settings->graphics_dir + "/background");
    ZORVA_EXPECT_MSG(background, "background");
    if (background)
        graphics.draw_image(background.get(), 0, 0);
    // Two passes, since a lifted picture can reach beyond its cell and neighbours later in the
    // list would cover it.
    for (const bool idle : {true, false})
        for (const auto& tile : m->tiles)
            if ((tile->turn_state() == PuzzleRotationElement::turn_idle) == idle)
                tile->draw(graphics);
}

} // namespace zorva::puzzle_rotation
