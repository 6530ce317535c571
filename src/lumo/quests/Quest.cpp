#include "lumo/quests/Quest.h"

#include <stdexcept>

namespace zorva::lumo::quests {

QuestDialogPhrase* QuestDialog::phrase(std::size_t index) const {
    return m_entries.at(index).phrase.get();
}

void QuestDialog::add_phrase(const QuestDialogPhrase& phrase) {
    m_entries.push_back({std::make_shared<QuestDialogPhrase>(phrase)});
}

void Quest::add_sub_quest(const std::shared_ptr<SubQuest>& sub_quest) {
    m_sub_quests[sub_quest->name()] = sub_quest;
}

std::shared_ptr<SubQuest> Quest::find_sub_quest(const std::string& name) const {
    const auto found = m_sub_quests.find(name);
    return found == m_sub_quests.end() ? nullptr : found->second;
}

} // namespace zorva::lumo::quests
