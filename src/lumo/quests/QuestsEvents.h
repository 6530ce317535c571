// What the quest model reports while it runs a sub-quest's actions: a quest or sub-quest enabled
// or disabled, and the actions and conditions it does not know itself. The plain receiver ignores
// every report and holds no condition true, for a caller that has nothing to react.
#pragma once

namespace zorva::lumo::quests {

class Quest;
class QuestAction;
class SubQuest;

class QuestsEvents {
public:
    virtual ~QuestsEvents();

    virtual void on_quest_enabled(Quest& quest);
    virtual void on_sub_quest_enabled(SubQuest* sub_quest);
    virtual void on_sub_quest_disabled(SubQuest* sub_quest);
    virtual void on_custom_action(const QuestAction& action);
    virtual bool on_custom_condition(const QuestAction& action);
};

} // namespace zorva::lumo::quests
