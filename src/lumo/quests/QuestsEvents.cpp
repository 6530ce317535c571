/*
 * Gives each report an empty default, so a receiver overrides just what it handles; a custom
 * condition left to the default is false, which keeps an answer that carries it inactive.
 */
#include "lumo/quests/QuestsEvents.h"

namespace zorva::lumo::quests {

QuestsEvents::~QuestsEvents() = default;

void QuestsEvents::on_quest_enabled(Quest&) {}

void QuestsEvents::on_sub_quest_enabled(SubQuest*) {}

void QuestsEvents::on_sub_quest_disabled(SubQuest*) {}

void QuestsEvents::on_custom_action(const QuestAction&) {}

bool QuestsEvents::on_custom_condition(const QuestAction&) {
    return false;
}

QuestDialogEvents::~QuestDialogEvents() = default;

void QuestDialogEvents::fill_phrase(QuestDialogPhrase&, const std::string&) {}

void QuestDialogEvents::on_question(QuestDialogQuestion&) {}

} // namespace zorva::lumo::quests
