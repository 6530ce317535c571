// The story content as plain data: quests made of sub-quests, a sub-quest carrying the dialog
// that a dialog screen plays, a dialog made of phrases. Held by shared pointers; every back
// pointer to an owner is a plain one, valid because the owner holds the child. The dialogs
// description loader builds the model once per process; afterwards it is only read.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zorva::lumo::quests {

class Quest;
class Quests;

struct QuestDialogPhrase {
    std::string talker;          // the speaking character
    std::wstring text;           // what is said
    std::string background;      // a background picture named by the description
    std::string voice_file_path; // the recording to play
};

class QuestDialog {
public:
    struct Entry {
        std::shared_ptr<QuestDialogPhrase> phrase; // null for an entry of another kind
    };

    std::size_t size() const { return m_entries.size(); }
    void clear() { m_entries.clear(); }
    // The entry's phrase, or null; an index past the end raises std::out_of_range.
    QuestDialogPhrase* phrase(std::size_t index) const;
    // Appends an entry holding a copy.
    void add_phrase(const QuestDialogPhrase& phrase);
    void add_entry(Entry entry) { m_entries.push_back(std::move(entry)); }

private:
    std::vector<Entry> m_entries; // in the order of the description
};

class SubQuest {
public:
    SubQuest(Quest* quest, std::string name) : m_quest(quest), m_name(std::move(name)) {}

    Quest* quest() const { return m_quest; }
    const std::string& name() const { return m_name; }
    const std::wstring& header() const { return m_header; }
    void set_header(const std::wstring& header) { m_header = header; }
    // Null when the sub-quest has none.
    QuestDialog* dialog() const { return m_dialog.get(); }
    void set_dialog(std::shared_ptr<QuestDialog> dialog) { m_dialog = std::move(dialog); }

private:
    Quest* m_quest;     // the owner
    std::string m_name; // the key in the quest's map
    std::wstring m_header;
    std::shared_ptr<QuestDialog> m_dialog; // may be empty
};

class Quest {
public:
    using SubQuests = std::map<std::string, std::shared_ptr<SubQuest>>;

    Quest(Quests* owner, std::string name) : m_owner(owner), m_name(std::move(name)) {}
    Quest(const Quest&) = delete;
    Quest& operator=(const Quest&) = delete;

    Quests* owner() const { return m_owner; }
    const std::string& name() const { return m_name; }
    const std::wstring& header() const { return m_header; }
    void set_header(const std::wstring& header) { m_header = header; }

    // Stored under its name, replacing one of that name.
    void add_sub_quest(const std::shared_ptr<SubQuest>& sub_quest);
    // Null for a name the quest lacks.
    std::shared_ptr<SubQuest> find_sub_quest(const std::string& name) const;
    const SubQuests& sub_quests() const { return m_sub_quests; }

private:
    Quests* m_owner;    // the container that holds the quest
    std::string m_name; // the key in the container
    std::wstring m_header;
    SubQuests m_sub_quests; // by name
};

} // namespace zorva::lumo::quests
