// A dialog of the story: phrases and questions in the order of the description, the questions
// offering answers that may carry conditions, actions and a follow-up dialog of their own, and
// the diary page the dialog adds. Held by shared pointers; the back pointers to owners are plain
// ones, valid because the owner holds the child.
#pragma once

#include "lumo/quests/DiaryRecord.h"
#include "lumo/quests/QuestAction.h"

#include <memory>
#include <string>
#include <vector>

namespace zorva::io {
class IStream;
}

namespace zorva::lumo::quests {

class QuestDialogEvents;
class QuestDialogQuestion;
class QuestsEvents;
class SubQuest;

struct QuestDialogPhrase {
    std::string talker;          // the speaking character
    std::wstring text;           // what is said
    std::string background;      // a background picture named by the description
    std::string voice_file_path; // the recording to play
};

class QuestDialog {
public:
    // The reader sets one of the two; one holding both counts as a phrase.
    struct Entry {
        std::shared_ptr<QuestDialogPhrase> phrase;
        std::shared_ptr<QuestDialogQuestion> question;
    };

    std::size_t size() const { return m_entries.size(); }
    void clear() { m_entries.clear(); }
    // The entry's phrase or question, or null; an index past the end raises std::out_of_range.
    QuestDialogPhrase* phrase(std::size_t index) const;
    QuestDialogQuestion* question(std::size_t index) const;
    // Appends an entry holding a copy.
    void add_phrase(const QuestDialogPhrase& phrase);
    void add_question(std::shared_ptr<QuestDialogQuestion> question);
    void add_entry(Entry entry) { m_entries.push_back(std::move(entry)); }
    const std::vector<Entry>& entries() const { return m_entries; }
    const DiaryRecord& diary_record() const { return m_diary_record; }
    void set_diary_record(const DiaryRecord& record) { m_diary_record = record; }

    // Hands the entry to the visitor with its text path: "/phrase_" + (index + 1) + "/@text" for
    // a phrase, "/question/@text" for a question, appended to the path. Phrases are numbered by
    // entry, questions included. An index past the end does nothing.
    void visit(QuestDialogEvents& events, std::size_t index, std::string& path) const;

private:
    std::vector<Entry> m_entries; // in the order of the description
    DiaryRecord m_diary_record;   // an empty path for none
};

class QuestDialogAnswer;

class QuestDialogQuestion {
public:
    // The sub-quest whose dialog holds the question, also from inside a follow-up dialog.
    explicit QuestDialogQuestion(SubQuest* sub_quest) : m_sub_quest(sub_quest) {}
    QuestDialogQuestion(const QuestDialogQuestion&) = delete;
    QuestDialogQuestion& operator=(const QuestDialogQuestion&) = delete;

    SubQuest* sub_quest() const { return m_sub_quest; }
    const QuestDialogPhrase& phrase() const { return m_phrase; }
    QuestDialogPhrase& phrase() { return m_phrase; }
    void set_phrase(const QuestDialogPhrase& phrase) { m_phrase = phrase; }

    std::size_t answers_count() const { return m_answers.size(); }
    // An index past the end raises std::out_of_range.
    QuestDialogAnswer* answer(std::size_t index) const;
    void add_answer(std::shared_ptr<QuestDialogAnswer> answer);
    void clear_answers() { m_answers.clear(); }
    // Searched from the last answer back; -1 for one the question does not hold.
    int index_of_answer(const QuestDialogAnswer* answer) const;

private:
    SubQuest* m_sub_quest;
    QuestDialogPhrase m_phrase; // the question's own talker, text, background and voice
    std::vector<std::shared_ptr<QuestDialogAnswer>> m_answers;
};

class QuestDialogAnswer {
public:
    explicit QuestDialogAnswer(QuestDialogQuestion* question) : m_question(question) {}
    QuestDialogAnswer(const QuestDialogAnswer&) = delete;
    QuestDialogAnswer& operator=(const QuestDialogAnswer&) = delete;

    QuestDialogQuestion* question() const { return m_question; }
    const std::wstring& text() const { return m_text; }
    void set_text(const std::wstring& text) { m_text = text; }
    // Null when the answer has none.
    QuestDialog* dialog() const { return m_dialog.get(); }
    void set_dialog(std::shared_ptr<QuestDialog> dialog) { m_dialog = std::move(dialog); }
    const std::vector<QuestAction>& actions() const { return m_actions; }
    void add_action(const QuestAction& action) { m_actions.push_back(action); }
    const std::vector<QuestAction>& conditions() const { return m_conditions; }
    void add_condition(const QuestAction& condition) { m_conditions.push_back(condition); }

    // The actions run as those of the question's sub-quest; the unknown ones go to the events.
    void run_actions(QuestsEvents& events) const;
    // Whether every condition holds, on behalf of the quest of the question's sub-quest.
    bool is_active(QuestsEvents& events) const;

private:
    friend void read_answer_state(io::IStream& stream, QuestDialogAnswer& answer);

    QuestDialogQuestion* m_question; // the owner
    std::wstring m_text;
    std::shared_ptr<QuestDialog> m_dialog; // the follow-up; may be empty
    std::vector<QuestAction> m_actions;
    std::vector<QuestAction> m_conditions; // "active_if"
};

} // namespace zorva::lumo::quests
