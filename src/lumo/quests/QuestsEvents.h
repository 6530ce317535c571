// What the quest model reports: a quest or sub-quest enabled or disabled, and the actions and
// conditions it does not know itself (QuestsEvents); and the entries of a dialog handed out one
// at a time (QuestDialogEvents). The plain receivers ignore every report and hold no condition
// true, for a caller that has nothing to react.
#pragma once

#include <string>

namespace zorva::lumo::quests {

class Quest;
class QuestAction;
class QuestDialogQuestion;
class SubQuest;
struct QuestDialogPhrase;

class QuestsEvents {
public:
    virtual ~QuestsEvents();

    // Before the quest's sub-quests are enabled.
    virtual void on_quest_enabled(Quest& quest);
    virtual void on_sub_quest_enabled(SubQuest* sub_quest);
    virtual void on_sub_quest_disabled(SubQuest* sub_quest);
    virtual void on_custom_action(const QuestAction& action);
    virtual bool on_custom_condition(const QuestAction& action);
};

class QuestDialogEvents {
public:
    virtual ~QuestDialogEvents();

    // The text path names where a texts document keeps the phrase's text.
    virtual void fill_phrase(QuestDialogPhrase& phrase, const std::string& text_path);
    virtual void on_question(QuestDialogQuestion& question);
};

} // namespace zorva::lumo::quests
