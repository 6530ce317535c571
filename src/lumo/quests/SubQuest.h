// A step of a quest: its title, the holder the description names, the dialog it plays and the
// actions it runs when that is over. The quest owns it; the plain back pointer stays valid
// while the quest holds it.
#pragma once

#include "lumo/quests/QuestAction.h"

#include <memory>
#include <string>
#include <vector>

namespace zorva::io {
class IStream;
}

namespace zorva::lumo::quests {

class Quest;
class QuestDialog;
class QuestsEvents;

class SubQuest {
public:
    SubQuest(Quest* quest, std::string name) : m_quest(quest), m_name(std::move(name)) {}
    SubQuest(const SubQuest&) = delete;
    SubQuest& operator=(const SubQuest&) = delete;

    Quest* quest() const { return m_quest; }
    const std::string& name() const { return m_name; }
    const std::wstring& header() const { return m_header; }
    void set_header(const std::wstring& header) { m_header = header; }
    const std::string& holder() const { return m_holder; }
    void set_holder(const std::string& holder) { m_holder = holder; }
    bool opened() const { return m_opened; }
    void set_opened(bool opened) { m_opened = opened; }
    // Null when the sub-quest has none.
    QuestDialog* dialog() const { return m_dialog.get(); }
    void set_dialog(std::shared_ptr<QuestDialog> dialog) { m_dialog = std::move(dialog); }
    const std::vector<QuestAction>& actions() const { return m_actions; }
    void add_action(const QuestAction& action) { m_actions.push_back(action); }

    // True for the six actions the model carries out itself, whether or not anything changed.
    bool execute_action(QuestsEvents& events, const QuestAction& action);
    // In list order; the unknown ones go to on_custom_action.
    void run_actions(QuestsEvents& events);

private:
    friend void read_sub_quest_state(io::IStream& stream, SubQuest& sub_quest);

    // The sub-quest of this one's quest by name, or null.
    SubQuest* sibling_(const std::string& name) const;

    Quest* m_quest;     // the owner
    std::string m_name; // the key in the quest's map
    std::wstring m_header;
    std::string m_holder;                  // the description's free text, only kept
    bool m_opened = false;                 // set by "open_next_sub_quest" on the one it enables
    std::shared_ptr<QuestDialog> m_dialog; // may be empty
    std::vector<QuestAction> m_actions;
};

} // namespace zorva::lumo::quests
