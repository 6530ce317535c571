/*
 * Holds a quest's sub-quests and conditions and announces the quest once all conditions are met.
 * try_enable asks is_met about each condition; quest_status is answered here through the owner's
 * other quests, and other kinds go to the events receiver. Sub-quests enabled beforehand wait in a
 * pending list until the quest itself has been announced.
 */
#include "lumo/quests/Quest.h"

#include "lumo/quests/Quests.h"
#include "lumo/quests/QuestsEvents.h"

#include <algorithm>

namespace zorva::lumo::quests {

void Quest::add_enable_condition(const QuestAction& condition) {
    m_enable_conditions.push_back(condition);
}

void Quest::add_sub_quest(const std::shared_ptr<SubQuest>& sub_quest) {
    m_sub_quests[sub_quest->name()] = sub_quest;
}

void Quest::remove_sub_quest(const std::string& name) {
    m_sub_quests.erase(name);
}

std::shared_ptr<SubQuest> Quest::find_sub_quest(const std::string& name) const {
    const auto found = m_sub_quests.find(name);
    return found == m_sub_quests.end() ? nullptr : found->second;
}

void Quest::add_enabled_sub_quest(const std::string& name) {
    // Removing first keeps each name in the lists once and moves a repeated one to the end.
    remove_enabled_sub_quest(name);
    m_enabled_sub_quests.push_back(name);
    m_pending_sub_quests.push_back(name);
}

void Quest::remove_enabled_sub_quest(const std::string& name) {
    std::erase(m_enabled_sub_quests, name);
    std::erase(m_pending_sub_quests, name);
}

// The result says whether this kind of condition is handled here, not whether it holds. When the
// owner, an attribute or the quest is missing, or the status is another word, met keeps the
// caller's value, which is false from is_met.
bool Quest::check_condition(const QuestAction& condition, bool& met) const {
    if (condition.name != "quest_status")
        return false;
    std::string name;
    std::string status;
    if (m_owner && condition.get("name", name) && condition.get("status", status))
        if (const std::shared_ptr<Quest> quest = m_owner->find_quest(name)) {
            if (status == "done")
                met = quest->status() == k_status_done;
            else if (status == "none")
                met = quest->status() == k_status_none;
        }
    return true;
}

bool Quest::is_met(QuestsEvents& events, const QuestAction& condition) const {
    bool met = false;
    if (!check_condition(condition, met))
        met = events.on_custom_condition(condition);
    return met;
}

void Quest::try_enable(QuestsEvents& events) {
    if (m_enabled)
        return;
    // One unmet condition ends the attempt with nothing changed, so it can be repeated later. A
    // quest without conditions passes at once.
    for (const QuestAction& condition : m_enable_conditions)
        if (!is_met(events, condition))
            return;
    events.on_quest_enabled(*this);
    // A copy: the receiver may change the quest's lists.
    const Names pending = m_pending_sub_quests;
    // Looked up by name each time, so a sub-quest removed by the receiver meanwhile is skipped.
    for (const std::string& name : pending)
        if (const std::shared_ptr<SubQuest> sub_quest = find_sub_quest(name))
            events.on_sub_quest_enabled(sub_quest.get());
    m_pending_sub_quests.clear();
    m_enabled = true;
}

void Quest::take_state_from(const Quest& old) {
    // The lists must match in order too. If the old quest had a and b with none pending, a new one
    // with a and b has none pending either, while one with a and c keeps its own pending names.
    if (old.m_enabled_sub_quests == m_enabled_sub_quests)
        m_pending_sub_quests = old.m_pending_sub_quests;
    m_status = old.m_status;
    m_enabled = old.m_enabled;
}

} // namespace zorva::lumo::quests
