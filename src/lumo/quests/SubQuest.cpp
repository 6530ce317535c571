/*
 * Carries out a sub-quest's actions by name, either changing the owning quest directly or calling
 * the events receiver. run_actions hands each action to execute_action, and a false answer sends
 * it on to the receiver as a custom one. Other sub-quests are looked up by name through the owning
 * quest, so without a quest the lookup gives null and nothing is enabled.
 */
#include "lumo/quests/SubQuest.h"

#include "lumo/quests/Quest.h"
#include "lumo/quests/QuestDialog.h"
#include "lumo/quests/QuestsEvents.h"
#include "zorva/text/text_helpers.h"

#include <vector>

namespace zorva::lumo::quests {

SubQuest* SubQuest::sibling_(const std::string& name) const {
    return m_quest ? m_quest->find_sub_quest(name).get() : nullptr;
}

bool SubQuest::execute_action(QuestsEvents& events, const QuestAction& action) {
    std::string value;
    if (action.name == "enable_sub_quest") {
        if (action.get("name", value))
            if (SubQuest* named = sibling_(value))
                events.on_sub_quest_enabled(named);
    } else if (action.name == "disable_sub_quest") {
        // An empty name stands for this sub-quest; a missing attribute does nothing at all.
        if (action.get("name", value))
            if (SubQuest* named = value.empty() ? this : sibling_(value))
                events.on_sub_quest_disabled(named);
    } else if (action.name == "next_sub_quest" || action.name == "open_next_sub_quest") {
        if (action.get("name", value)) {
            if (SubQuest* named = sibling_(value)) {
                events.on_sub_quest_enabled(named);
                if (action.name == "open_next_sub_quest")
                    named->set_opened(true);
            }
            // Outside the lookup on purpose of the flow: this sub-quest is disabled even when the
            // name finds no other, and after the next one is enabled.
            events.on_sub_quest_disabled(this);
        }
    } else if (action.name == "set_detail") {
        if (action.get("text", value) && m_quest)
            m_quest->set_detail(to_wstring(value));
    } else if (action.name == "set_quest_status") {
        if (action.get("status", value) && m_quest) {
            if (value == "done") {
                m_quest->set_status(Quest::k_status_done);
                events.on_sub_quest_disabled(this);
            } else if (value == "none") {
                m_quest->set_status(Quest::k_status_none);
            }
        }
    } else {
        // Tells run_actions to pass the action to on_custom_action.
        return false;
    }
    return true;
}

void SubQuest::run_actions(QuestsEvents& events) {
    // A copy: the receiver may change the sub-quest's actions.
    const std::vector<QuestAction> actions = m_actions;
    for (const QuestAction& action : actions)
        if (!execute_action(events, action))
            events.on_custom_action(action);
}

} // namespace zorva::lumo::quests
