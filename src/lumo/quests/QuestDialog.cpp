/*
 * Gives access to a dialog's entries and answers by index, hands single entries to a visitor, and
 * runs or tests what an answer carries. An answer reaches the story through its question's
 * sub-quest: actions are offered to the sub-quest, conditions to that sub-quest's quest. Where
 * there is no such owner, both go straight to the QuestsEvents receiver.
 */
#include "lumo/quests/QuestDialog.h"

#include "lumo/quests/Quest.h"
#include "lumo/quests/QuestsEvents.h"
#include "lumo/quests/SubQuest.h"

#include <stdexcept>
#include <vector>

namespace zorva::lumo::quests {

QuestDialogPhrase* QuestDialog::phrase(std::size_t index) const {
    return m_entries.at(index).phrase.get();
}

QuestDialogQuestion* QuestDialog::question(std::size_t index) const {
    return m_entries.at(index).question.get();
}

void QuestDialog::add_phrase(const QuestDialogPhrase& phrase) {
    m_entries.push_back({std::make_shared<QuestDialogPhrase>(phrase), nullptr});
}

void QuestDialog::add_question(std::shared_ptr<QuestDialogQuestion> question) {
    m_entries.push_back({nullptr, std::move(question)});
}

void QuestDialog::visit(QuestDialogEvents& events, std::size_t index, std::string& path) const {
    if (index >= m_entries.size())
        return;
    const Entry& entry = m_entries[index];
    if (entry.phrase) {
        // The number has to agree with the one walk_dialog_texts_ builds in Quests.cpp, or the
        // visitor would look up a different text. With a question at index 1, the phrase at index
        // 2 is "/phrase_3" in both.
        path += "/phrase_" + std::to_string(index + 1) + "/@text";
        events.fill_phrase(*entry.phrase, path);
    } else if (entry.question) {
        path += "/question/@text";
        events.on_question(*entry.question);
    }
}

QuestDialogAnswer* QuestDialogQuestion::answer(std::size_t index) const {
    return m_answers.at(index).get();
}

void QuestDialogQuestion::add_answer(std::shared_ptr<QuestDialogAnswer> answer) {
    m_answers.push_back(std::move(answer));
}

int QuestDialogQuestion::index_of_answer(const QuestDialogAnswer* answer) const {
    // The test decrements before the body runs, so i goes from the last index down to 0, and an
    // empty list ends at once.
    for (std::size_t i = m_answers.size(); i-- > 0;)
        if (m_answers[i].get() == answer)
            return static_cast<int>(i);
    return -1;
}

void QuestDialogAnswer::run_actions(QuestsEvents& events) const {
    // A question made without a sub-quest has no quest to act on: every action is foreign then.
    SubQuest* sub_quest = m_question ? m_question->sub_quest() : nullptr;
    // A copy: the receiver may change the answer's actions.
    const std::vector<QuestAction> actions = m_actions;
    for (const QuestAction& action : actions)
        if (!sub_quest || !sub_quest->execute_action(events, action))
            events.on_custom_action(action);
}

bool QuestDialogAnswer::is_active(QuestsEvents& events) const {
    const SubQuest* sub_quest = m_question ? m_question->sub_quest() : nullptr;
    const Quest* quest = sub_quest ? sub_quest->quest() : nullptr;
    // The first condition that fails ends the test, so the events are not asked about later ones.
    // An answer without conditions is active.
    for (const QuestAction& condition : m_conditions)
        if (!(quest ? quest->is_met(events, condition) : events.on_custom_condition(condition)))
            return false;
    return true;
}

} // namespace zorva::lumo::quests
