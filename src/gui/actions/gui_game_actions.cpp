/*
 * Responders fill an asker's payload through these methods, which decide whether an earlier answer
 * stands and keep item_index paired with the renderer.
 */
#include "gui/actions/gui_game_actions.h"

namespace zorva::game::gui {

bool GameAction_GetTaskElementGroupRendererItem::answer(
    const std::weak_ptr<TaskElementGroupElementsRenderer>& responder, std::int32_t item) {
    // The sign is tested first, so item -1 leaves the renderer free for a later responder.
    if (item < 0 || !answer_if_empty(renderer, responder))
        return false;
    item_index = item;
    return true;
}

void GameAction_GetCompoundObjItemsRenderer::answer(
    const std::weak_ptr<CompoundObjItemsRenderer>& responder, std::int32_t item) {
    answer_always(renderer, responder);
    item_index = item;
}

bool GameAction_GetTaskPlaceObjRenderer::names_match(const BasicStrDup& element_place,
                                                     const BasicStrDup& element_obj) const {
    // An empty place_name matches every place, but an empty obj_name matches nothing here.
    return !by_point() && obj_name == element_obj &&
           (place_name.empty() || place_name == element_place);
}

bool GameAction_GetTaskPlaceObjRenderer::answer(
    const std::weak_ptr<TaskPlaceObjectRenderer>& responder) {
    if (by_point())
        return answer_if_empty(renderer, responder);
    // Replaces even a live answer, hence always true.
    answer_always(renderer, responder);
    return true;
}

} // namespace zorva::game::gui
