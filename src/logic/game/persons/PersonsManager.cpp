/*
 * Paces the level's persons by the progress of the main task. The count of items left at the start
 * is fixed once in on_init or comes back from a save, and on_update measures progress against it.
 * m_persons_appeared_num ties the steps together: it is the index of the next person and it sets
 * that person's goal. When the level's objects are ready, the packet handler disables the persons'
 * dynamic objects, and on_update enables each one again as its person joins.
 */
#include "logic/game/persons/PersonsManager.h"

#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/attach_game_client.h"
#include "logic/game/game/Game.h"
#include "logic/game/persons/Person.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/objects/material/DynamicObj.h"
#include "logic/tasks/lists/TaskList.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/ref_streams.h"
#include "zorva/log/LogChannel.h"

namespace zorva::game::logic {

void PersonsManager::write(io::OStream& stream) const {
    Obj::write(stream);
    stream << k_version << m_persons_appeared_num << m_person << m_task_elements_original
           << m_task_elements_original_inited;
}

void PersonsManager::read(io::IStream& stream) {
    Obj::read(stream);
    std::uint8_t version = 0;
    stream >> version >> m_persons_appeared_num >> m_person;
    // A version 0 record ends before these two fields, so reading them would eat into the data
    // that follows. They keep their present values; in a new manager the flag is false, which lets
    // on_init take the count.
    if (version != 0)
        stream >> m_task_elements_original >> m_task_elements_original_inited;
    // Flags from before the read would make persons_dialogs_loaded answer true and hold back the
    // request for dialogs.
    m_persons_dialogs_loaded.clear();
}

void PersonsManager::on_game_set() {
    if (!attach_game_client(m_game, m_client))
        return;
    m_client.subscribe(k_level_objs_ready,
                       [this](GameAction& action) { on_level_objs_created(action); });
}

void PersonsManager::on_init() {
    // A restored count must stand: part of the items may already be found, and counting again
    // would give a smaller C and shift every later goal.
    if (m_task_elements_original_inited)
        return;
    const std::shared_ptr<TaskList> task_list = m_game ? m_game->task_list() : nullptr;
    if (!task_list) {
        ZORVA_EXPECT_MSG(false, "game()->task_list()");
        return;
    }
    m_task_elements_original = task_list_items_left(*task_list);
    m_task_elements_original_inited = true;
}

void PersonsManager::on_level_objs_created(GameAction&) {
    ZORVA_EXPECT(m_persons_appeared_num == 0);
    for (const PersonParams& params : persons_())
        if (!params.disable_dyn_obj_id.empty())
            enable_dyn_obj_(params, false);
}

void PersonsManager::on_update(float) {
    // The manager holds the person only weakly, so this pointer expires once the last owner lets
    // go, and that is the signal that the next person may come.
    if (!m_person.expired() || !m_game)
        return;
    const std::vector<PersonParams>& persons = persons_();
    const std::uint32_t k = m_persons_appeared_num;
    const auto n = static_cast<std::uint32_t>(persons.size());
    // Everyone has come, or the level has no persons. This also keeps persons[k] below in range.
    if (k >= n)
        return;
    ZORVA_EXPECT(m_task_elements_original_inited);
    const std::uint32_t c = m_task_elements_original_inited ? m_task_elements_original : 0;
    const std::shared_ptr<TaskList> task_list = m_game->task_list();
    // Without a task list nothing counts as left, so all C items count as found.
    const std::uint32_t left = task_list ? task_list_items_left(*task_list) : 0;
    // More left than at the start (a swapped list, a save of another count) is nothing found:
    // a wrapped count would bring the next person at once.
    const std::uint32_t found = left > c ? 0 : c - left;
    // The cast cuts the fraction off. With C = 10 and n = 2 a share is 3.33, so person 0 has goal
    // 3 and person 1 has goal 6; person 0's dialogs are asked for at 2 items found.
    const auto goal = static_cast<std::uint32_t>(static_cast<float>(c) / static_cast<float>(n + 1) *
                                                 static_cast<float>(k + 1));
    // The count can stay one short of the goal for many frames; the loaded flag keeps the request
    // from being repeated in each.
    if (found + 1 == goal && !persons_dialogs_loaded(k))
        load_person_dialogs(k);
    if (found < goal)
        return;
    auto person = std::make_shared<Person>(persons[k]);
    m_game->add_obj(person);
    if (!persons[k].disable_dyn_obj_id.empty())
        enable_dyn_obj_(persons[k], true);
    // The local shared pointer ends with this call, so from here the person lives only as long as
    // another owner, such as the game, keeps it.
    m_person = person;
    m_persons_appeared_num = k + 1;
}

bool PersonsManager::persons_dialogs_loaded(std::uint32_t person_index) const {
    return person_index < m_persons_dialogs_loaded.size() && m_persons_dialogs_loaded[person_index];
}

void PersonsManager::load_person_dialogs(std::uint32_t person_index) {
    if (persons_dialogs_loaded(person_index)) {
        ZORVA_EXPECT_MSG(false, "!persons_dialogs_loaded(person_index)");
        return;
    }
    const std::vector<PersonParams>& persons = persons_();
    if (!m_game || person_index >= persons.size()) {
        ZORVA_EXPECT_MSG(false, "person_index < persons.size()");
        return;
    }
    const PersonParams& params = persons[person_index];
    for (const std::string* dialog_id :
         {&params.dialog_before_task_id, &params.dialog_after_task_success_id})
        if (!dialog_id->empty())
            m_game->do_action(std::make_shared<GameAction>(
                k_load_dialog, std::make_shared<GameActionData_LoadDialog>(*dialog_id, true)));
    // The list grows only as far as needed: index 2 on an empty list gives three entries, with 0
    // and 1 still false.
    if (m_persons_dialogs_loaded.size() <= person_index)
        m_persons_dialogs_loaded.resize(person_index + 1, false);
    // Set even when both dialog ids are empty, so a person without dialogs is also dealt with
    // once.
    m_persons_dialogs_loaded[person_index] = true;
}

const std::vector<PersonParams>& PersonsManager::persons_() const {
    // Gives the returned reference something lasting to point to when there is no game; callers
    // then see an empty list.
    static const std::vector<PersonParams> k_no_persons;
    return m_game ? m_game->level_marking_data().persons() : k_no_persons;
}

// Uses m_game unchecked. on_update has tested it before, and on_level_objs_created gets no persons
// to loop over without a game.
void PersonsManager::enable_dyn_obj_(const PersonParams& params, bool enable) const {
    const std::shared_ptr<DynamicObj> dyn_obj = m_game->dyn_obj(params.disable_dyn_obj_id);
    if (!dyn_obj) {
        ZORVA_EXPECT_MSG(false, "!dyn_obj.expired()");
        return;
    }
    dyn_obj->enable(enable);
}

} // namespace zorva::game::logic
