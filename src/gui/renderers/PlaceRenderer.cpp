/*
 * Takes part in the drawing order for one place of the level while the game is in editing mode,
 * and draws nothing itself.
 */
#include "gui/renderers/PlaceRenderer.h"

#include "gui/level/GameDesktop.h"
#include "logic/game/Game.h"
#include "logic/objects/Place.h"

namespace zorva::game::gui {

namespace {

// The game's marking mode while the level editor edits it.
constexpr std::int32_t k_editing_mode = 1;

} // namespace

PlaceRenderer::PlaceRenderer(GameDesktop& desktop, logic::Place& place)
    : BasicGameRenderer(desktop, 0, 0), m_place(&place) {
    take_keys_();
}

PlaceRenderer::~PlaceRenderer() = default;

// Leaving the editing mode is enough to finish it, even though the place still exists.
bool PlaceRenderer::is_finished() {
    return !m_place || desktop->game().marking_mode() != k_editing_mode;
}

void PlaceRenderer::draw(Lumo::Graphics&) {}

void PlaceRenderer::draw_under(Lumo::Graphics&) {}

void PlaceRenderer::update(float) {
    take_keys_();
}

bool PlaceRenderer::visible_when_locked() const {
    return true;
}

// Run at construction and at each update, so the keys follow a place that is moved.
void PlaceRenderer::take_keys_() {
    if (!m_place)
        return;
    const logic::Position& position = m_place->position_in_use_checked(desktop->game());
    layer = position.m_plane;
    order = position.level();
}

} // namespace zorva::game::gui
