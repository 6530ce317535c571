// A quest of the story: its title, the conditions that must hold before it is enabled, its
// sub-quests by name, the sub-quests it enables together with itself, and the run-time state
// the actions change (detail, status, enabled flag, the sub-quests still to enable). The
// container owns it; the plain back pointer stays valid while the container holds it.
#pragma once

#include "lumo/quests/QuestAction.h"
#include "lumo/quests/SubQuest.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zorva::io {
class IStream;
}

namespace zorva::lumo::quests {

class Quests;
class QuestsEvents;

class Quest {
public:
    using SubQuests = std::map<std::string, std::shared_ptr<SubQuest>>;
    using Names = std::vector<std::string>;

    static constexpr int k_status_none = 0; // in progress
    static constexpr int k_status_done = 1;

    Quest(Quests* owner, std::string name) : m_owner(owner), m_name(std::move(name)) {}
    Quest(const Quest&) = delete;
    Quest& operator=(const Quest&) = delete;

    Quests* owner() const { return m_owner; }
    const std::string& name() const { return m_name; }
    const std::wstring& header() const { return m_header; }
    void set_header(const std::wstring& header) { m_header = header; }
    const std::wstring& detail() const { return m_detail; }
    void set_detail(const std::wstring& detail) { m_detail = detail; }
    int status() const { return m_status; }
    void set_status(int status) { m_status = status; }
    bool enabled() const { return m_enabled; }

    const std::vector<QuestAction>& enable_conditions() const { return m_enable_conditions; }
    void add_enable_condition(const QuestAction& condition);
    void clear_enable_conditions() { m_enable_conditions.clear(); }

    // Stored under its name, replacing one of that name.
    void add_sub_quest(const std::shared_ptr<SubQuest>& sub_quest);
    void remove_sub_quest(const std::string& name);
    // Null for a name the quest lacks.
    std::shared_ptr<SubQuest> find_sub_quest(const std::string& name) const;
    const SubQuests& sub_quests() const { return m_sub_quests; }

    const Names& enabled_sub_quests() const { return m_enabled_sub_quests; }
    const Names& pending_sub_quests() const { return m_pending_sub_quests; }
    // Moves the name to the end of both lists, once.
    void add_enabled_sub_quest(const std::string& name);
    // Every copy, from both lists.
    void remove_enabled_sub_quest(const std::string& name);

    // True for a condition the model evaluates ("quest_status"), with met set (or left when the
    // status word is neither "done" nor "none"); false for any other, met untouched.
    bool check_condition(const QuestAction& condition, bool& met) const;
    // A condition the model does not know is asked of the events.
    bool is_met(QuestsEvents& events, const QuestAction& condition) const;
    // Once all enable conditions hold: the quest's event, then each pending sub-quest's that the
    // quest has; afterwards the quest stays enabled and the calls send nothing.
    void try_enable(QuestsEvents& events);

    // From the quest this one replaces on a second reading: status and enabled flag, and the
    // pending list when the enabled lists are the same. The sub-quests keep the new reading.
    void take_state_from(const Quest& old);

private:
    friend void read_quest_state(io::IStream& stream, Quest& quest);

    Quests* m_owner;    // the container that holds the quest
    std::string m_name; // the key in the container
    std::wstring m_header;
    std::wstring m_detail; // set by "set_detail"
    bool m_enabled = false;
    int m_status = k_status_none;
    std::vector<QuestAction> m_enable_conditions;
    SubQuests m_sub_quests; // by name
    Names m_enabled_sub_quests;
    Names m_pending_sub_quests; // those of the enabled list not enabled yet
};

} // namespace zorva::lumo::quests
