/*
 * Completes its element purely in response to k_set_compound_part: on_game_set subscribes, and
 * on_compound_part_set examines the compound named in the action. Nothing about the compound is
 * kept between actions, so the saved form adds only a version byte to the base part.
 */
#include "logic/tasks/managers/TaskElementCompoundCompleteManager.h"

#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/objects/material/MaterialObj.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"

namespace zorva::game::logic {

namespace {

constexpr std::uint8_t k_compound_complete_version = 0;

} // namespace

void TaskElementCompoundCompleteManager::write(io::OStream& stream) const {
    TaskElementManagerBase::write(stream);
    stream << k_compound_complete_version;
}

void TaskElementCompoundCompleteManager::read(io::IStream& stream) {
    TaskElementManagerBase::read(stream);
    std::uint8_t version = 0;
    stream >> version;
}

void TaskElementCompoundCompleteManager::on_game_set() {
    TaskElementManagerBase::on_game_set();
    // Without a sender, the base call has left the client detached and there is nothing to
    // subscribe to.
    if (!m_client.sender())
        return;
    m_client.subscribe(k_set_compound_part,
                       [this](GameAction& action) { on_compound_part_set(action); });
}

void TaskElementCompoundCompleteManager::on_compound_part_set(GameAction& action) {
    std::shared_ptr<GameActionData_SetCompoundPart> data =
        action.data<GameActionData_SetCompoundPart>();
    if (!data) {
        ZORVA_EXPECT(data);
        return;
    }
    std::shared_ptr<MaterialObj> compound = data->obj_compound.lock();
    if (!compound) {
        ZORVA_EXPECT_MSG(false, "!data->obj_compound.expired()");
        return;
    }
    std::shared_ptr<TaskElementCompoundComplete> element = task_element_data();
    if (!element)
        return;
    // Both conditions are needed: a finished compound showing another presentation does not count,
    // nor does the right presentation with parts still to be set. The compound is matched by its
    // presentation name, not by an object id.
    if (is_compound_complete(*compound) &&
        compound->presentation_curr_name() == element->presentation_data_id)
        complete();
}

} // namespace zorva::game::logic
