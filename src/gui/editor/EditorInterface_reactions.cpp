// The reaction kinds the dialog picks for an object state: each choice puts fresh default data of
// the kind's class into the reaction, so the designer starts from the defaults every time.
#include "gui/editor/EditorInterface.h"

#include "logic/objdata/objects/ObjData.h"
#include "logic/objects/records/ObjActionData.h"
#include "logic/objects/records/ObjEventData.h"
#include "logic/objects/records/ObjReaction.h"

namespace zorva::game::gui {

std::shared_ptr<logic::ObjEventData> default_event_data(logic::ObjEventId kind) {
    switch (kind) {
    case logic::ObjEventId::lighting_changed:
        return std::make_shared<logic::ObjEventLightingChanged>();
    case logic::ObjEventId::task_element_complete:
        return std::make_shared<logic::ObjEventTaskElementComplete>();
    case logic::ObjEventId::mini_game_complete:
        return std::make_shared<logic::ObjEventMiniGameComplete>();
    default:
        return nullptr;
    }
}

std::shared_ptr<logic::ObjActionData> default_action_data(logic::ObjActionId kind) {
    switch (kind) {
    case logic::ObjActionId::set_state:
        return std::make_shared<logic::ObjActionSetState>();
    case logic::ObjActionId::set_cursor_type:
        return std::make_shared<logic::ObjActionData_CursorType>();
    case logic::ObjActionId::tooltip:
        return std::make_shared<logic::ObjActionTooltip>();
    case logic::ObjActionId::compound_set_part:
        return std::make_shared<logic::ObjActionDataCompoundSetPart>();
    case logic::ObjActionId::play_sound:
        return std::make_shared<logic::ObjActionData_PlaySound>();
    case logic::ObjActionId::run_mini_game:
        return std::make_shared<logic::ObjActionData_RunMiniGame>();
    default:
        return nullptr;
    }
}

void set_reaction_event(logic::ObjReaction& reaction, logic::ObjEventId kind) {
    // A kind outside the table is kept as the designer chose it; it only gets no data.
    reaction.event = logic::ObjEvent(kind, default_event_data(kind));
}

void set_reaction_action(logic::ObjReaction& reaction, logic::ObjActionId kind) {
    reaction.action = logic::ObjAction(kind, default_action_data(kind));
}

void drop_last_reaction(logic::ObjState& state) {
    if (!state.reactions.empty())
        state.reactions.pop_back();
}

} // namespace zorva::game::gui
