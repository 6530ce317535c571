/*
 * Saves and loads the quest model as nested binary records, from the quests down to single action
 * attributes. Each writer has a reader that takes the same fields in the same order, so the two
 * must change together. Lists are a count followed by their records, and optional parts follow a
 * flag byte. Dialogs recurse through entry, question and answer back to a dialog, with a
 * per-thread depth counter as the limit. A failure stays in the stream's state, which the loops
 * test before each further record.
 */
#include "lumo/quests/quests_streams.h"

#include "lumo/quests/Quests.h"
#include "zorva/errors/ErrorInfo.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/string_vector.h"
#include "zorva/log/LogChannel.h"

#include <ostream>
#include <vector>

namespace zorva::lumo::quests {

namespace {

// The fewest bytes a record of each kind takes: a count beyond the data left cannot be right.
constexpr std::streamoff k_quest_bytes = 37;
// A version, three empty strings of four bytes each, the action count and the dialog flag: 4 + 3 *
// 4 + 4 + 1 = 21. These minimums must not exceed the smallest real record, or good data would be
// refused.
constexpr std::streamoff k_sub_quest_bytes = 21;
// The version and two flags, with neither phrase nor question: 4 + 1 + 1.
constexpr std::streamoff k_entry_bytes = 6;
// The version, an empty text, the dialog flag and two empty action lists: 4 + 4 + 1 + 4 + 4 = 17.
constexpr std::streamoff k_answer_bytes = 17;
constexpr std::streamoff k_action_bytes = 12;
constexpr std::streamoff k_attribute_bytes = 8;

// Follow-up dialogs nest inside answers; a damaged stream could nest them until the stack ends.
// A description's reader cannot nest them deeper than its element depth allows either.
constexpr int k_max_dialog_depth = 100;
// One counter per thread, so that loads running side by side do not add to each other's depth.
thread_local int t_dialog_depth = 0;

// Counts one dialog level for as long as it lives. The destructor takes the level back on every
// way out of the reader, early returns included.
struct DialogDepth {
    DialogDepth() { ++t_dialog_depth; }
    ~DialogDepth() { --t_dialog_depth; }
    DialogDepth(const DialogDepth&) = delete;
    DialogDepth& operator=(const DialogDepth&) = delete;
};

// The readers of k_version records skip the number, so a change to such a layout also needs a
// version test in its reader.
constexpr std::int32_t k_version = 0;
constexpr std::int32_t k_dialog_version = 1;
constexpr std::int32_t k_phrase_version = 2;

// A list's count, -2 followed by the real count accepted. A damaged count fails the stream
// before anything is sized for it.
bool read_count_(io::IStream& stream, std::int32_t& count, std::streamoff record_bytes) {
    if (!io::read_vector_count(stream, count))
        return false;
    // A negative answer turns the size check off. Otherwise the division rounds down and cannot
    // overflow as a product could: with 100 bytes left and 12 a record, 8 records pass and 9 fail.
    const std::streamoff left = stream.bytes_left();
    if (left < 0 || count <= left / record_bytes)
        return true;
    // Callers that look at the count after a refusal find nothing to loop over.
    count = 0;
    TextualErrorInfo detail("Element count beyond the data.");
    stream.setstate(io::Stream::k_failure, &detail);
    return false;
}

void write_flag_(io::OStream& stream, bool flag) {
    stream << std::uint8_t(flag ? 1 : 0);
}

bool read_flag_(io::IStream& stream) {
    std::uint8_t flag = 0;
    stream >> flag;
    // A failed read counts as false, so no optional object is made from a stream that has ended.
    // Any non-zero byte is true.
    return !stream.fail() && flag != 0;
}

// Reads the version only to move past it, for records that have a single layout.
void skip_version_(io::IStream& stream) {
    std::int32_t version = 0;
    stream >> version;
}

io::OStream& write_actions_(io::OStream& stream, const std::vector<QuestAction>& actions) {
    stream << static_cast<std::int32_t>(actions.size());
    for (const QuestAction& action : actions)
        write_action(stream, action);
    return stream;
}

void read_actions_(io::IStream& stream, std::vector<QuestAction>& actions) {
    actions.clear();
    std::int32_t count = 0;
    if (!read_count_(stream, count, k_action_bytes))
        return;
    // Each action is read in place at the end of the list, so one cut short by a failure stays
    // there partly filled.
    for (std::int32_t i = 0; i < count && !stream.fail(); ++i)
        read_action_state(stream, actions.emplace_back());
}

} // namespace

io::OStream& write_quests(io::OStream& stream, const Quests& quests) {
    stream << k_version << static_cast<std::int32_t>(quests.quests().size());
    // The map's key is not written, since the quest record holds the name itself.
    for (const auto& [name, quest] : quests.quests())
        write_quest(stream, *quest);
    return stream;
}

void read_quests(io::IStream& stream, Quests& quests) {
    // The old quests go before anything is read, so a failure leaves only those that were read
    // whole.
    quests.clear();
    skip_version_(stream);
    std::int32_t count = 0;
    if (!read_count_(stream, count, k_quest_bytes))
        return;
    for (std::int32_t i = 0; i < count && !stream.fail(); ++i) {
        // Made with an empty name, which read_quest_state fills in; add must therefore come after
        // the read.
        auto quest = std::make_shared<Quest>(&quests, std::string());
        read_quest_state(stream, *quest);
        if (stream.fail())
            return;
        quests.add(quest);
        // Every status other than done is logged as in progress, none included.
        log_info.message(quest->name())
            << (quest->status() == Quest::k_status_done ? " done" : " in progress") << std::endl;
    }
}

// The field order here is the format: read_quest_state takes the same fields one after another,
// with nothing between them to tell them apart.
io::OStream& write_quest(io::OStream& stream, const Quest& quest) {
    stream << k_version;
    stream.write_string(quest.name());
    stream.write_wstring(quest.header());
    stream.write_wstring(quest.detail());
    write_flag_(stream, quest.enabled());
    stream << std::int32_t(quest.status());
    write_actions_(stream, quest.enable_conditions());
    io::write_string_vector(stream, quest.enabled_sub_quests());
    io::write_string_vector(stream, quest.pending_sub_quests());
    stream << static_cast<std::int32_t>(quest.sub_quests().size());
    for (const auto& [name, sub_quest] : quest.sub_quests())
        write_sub_quest(stream, *sub_quest);
    return stream;
}

void read_quest_state(io::IStream& stream, Quest& quest) {
    skip_version_(stream);
    stream.read_string(quest.m_name);
    stream.read_wstring(quest.m_header);
    stream.read_wstring(quest.m_detail);
    quest.m_enabled = read_flag_(stream);
    std::int32_t status = 0;
    stream >> status;
    quest.m_status = status;
    read_actions_(stream, quest.m_enable_conditions);
    io::read_string_vector(stream, quest.m_enabled_sub_quests);
    io::read_string_vector(stream, quest.m_pending_sub_quests);
    // Cleared before the count is read, so that a refused count leaves no sub-quests from an
    // earlier state.
    quest.m_sub_quests.clear();
    std::int32_t count = 0;
    if (!read_count_(stream, count, k_sub_quest_bytes))
        return;
    for (std::int32_t i = 0; i < count && !stream.fail(); ++i) {
        auto sub_quest = std::make_shared<SubQuest>(&quest, std::string());
        read_sub_quest_state(stream, *sub_quest);
        // A sub-quest cut short is dropped, unlike actions and answers, which stay in their lists.
        if (!stream.fail())
            quest.add_sub_quest(sub_quest);
    }
}

io::OStream& write_sub_quest(io::OStream& stream, const SubQuest& sub_quest) {
    stream << k_version;
    stream.write_string(sub_quest.name());
    stream.write_wstring(sub_quest.header());
    stream.write_string(sub_quest.holder());
    write_actions_(stream, sub_quest.actions());
    // The flag tells the reader whether a dialog record follows; without a dialog the sub-quest
    // ends here.
    write_flag_(stream, sub_quest.dialog() != nullptr);
    if (const QuestDialog* dialog = sub_quest.dialog())
        write_dialog(stream, *dialog);
    return stream;
}

void read_sub_quest_state(io::IStream& stream, SubQuest& sub_quest) {
    skip_version_(stream);
    stream.read_string(sub_quest.m_name);
    stream.read_wstring(sub_quest.m_header);
    stream.read_string(sub_quest.m_holder);
    read_actions_(stream, sub_quest.m_actions);
    // An object read into again must not keep its former dialog when the flag is off.
    sub_quest.m_dialog.reset();
    if (read_flag_(stream)) {
        sub_quest.m_dialog = std::make_shared<QuestDialog>();
        // The sub-quest is passed down through the entries, so that questions in nested follow-up
        // dialogs get the same one.
        read_dialog_state(stream, *sub_quest.m_dialog, &sub_quest);
    }
}

io::OStream& write_dialog(io::OStream& stream, const QuestDialog& dialog) {
    stream << k_dialog_version << static_cast<std::int32_t>(dialog.size());
    for (const QuestDialog::Entry& entry : dialog.entries())
        write_entry(stream, entry);
    // The diary record comes last, so a version 0 dialog is the same record without its end.
    return write_diary_record(stream, dialog.diary_record());
}

void read_dialog_state(io::IStream& stream, QuestDialog& dialog, SubQuest* sub_quest) {
    std::int32_t version = 0;
    stream >> version;
    dialog.clear();
    // Emptied up front, because a version 0 record has no diary record to replace the old one.
    dialog.set_diary_record(DiaryRecord());
    const DialogDepth depth;
    // The guard has already counted this dialog: the outermost sees 1, the hundredth nested level
    // still passes and level 101 fails the stream.
    if (t_dialog_depth > k_max_dialog_depth) {
        TextualErrorInfo detail("Dialogs nested too deep.");
        stream.setstate(io::Stream::k_failure, &detail);
        return;
    }
    std::int32_t count = 0;
    if (!read_count_(stream, count, k_entry_bytes))
        return;
    for (std::int32_t i = 0; i < count && !stream.fail(); ++i) {
        QuestDialog::Entry entry;
        read_entry_state(stream, entry, sub_quest);
        // Added even when its read failed midway; the loop then stops at the failed stream.
        dialog.add_entry(std::move(entry));
    }
    if (version > 0 && !stream.fail()) {
        DiaryRecord record;
        read_diary_record(stream, record);
        dialog.set_diary_record(record);
    }
}

// Phrase and question each have their own flag, so an entry may hold either, both or neither.
io::OStream& write_entry(io::OStream& stream, const QuestDialog::Entry& entry) {
    stream << k_version;
    write_flag_(stream, entry.phrase != nullptr);
    if (entry.phrase)
        write_phrase(stream, *entry.phrase);
    write_flag_(stream, entry.question != nullptr);
    if (entry.question)
        write_question(stream, *entry.question);
    return stream;
}

void read_entry_state(io::IStream& stream, QuestDialog::Entry& entry, SubQuest* sub_quest) {
    skip_version_(stream);
    entry.phrase.reset();
    entry.question.reset();
    if (read_flag_(stream)) {
        entry.phrase = std::make_shared<QuestDialogPhrase>();
        read_phrase_state(stream, *entry.phrase);
    }
    if (read_flag_(stream)) {
        entry.question = std::make_shared<QuestDialogQuestion>(sub_quest);
        read_question_state(stream, *entry.question);
    }
}

io::OStream& write_phrase(io::OStream& stream, const QuestDialogPhrase& phrase) {
    stream << k_phrase_version;
    stream.write_string(phrase.talker);
    stream.write_wstring(phrase.text);
    stream.write_string(phrase.background);
    stream.write_string(phrase.voice_file_path);
    return stream;
}

void read_phrase_state(io::IStream& stream, QuestDialogPhrase& phrase) {
    std::int32_t version = 0;
    stream >> version;
    // Back to defaults first, so that fields an older record lacks do not keep values from before.
    phrase = QuestDialogPhrase();
    stream.read_string(phrase.talker);
    stream.read_wstring(phrase.text);
    // Version 0 ends after the text, version 1 adds the background and version 2 the voice path.
    // Reading a field the record lacks would take bytes of the next one.
    if (version > 0)
        stream.read_string(phrase.background);
    if (version > 1)
        stream.read_string(phrase.voice_file_path);
}

io::OStream& write_question(io::OStream& stream, const QuestDialogQuestion& question) {
    stream << k_version;
    // The phrase is a full record with a version of its own, apart from the question's.
    write_phrase(stream, question.phrase());
    stream << static_cast<std::int32_t>(question.answers_count());
    for (std::size_t i = 0; i < question.answers_count(); ++i)
        write_answer(stream, *question.answer(i));
    return stream;
}

void read_question_state(io::IStream& stream, QuestDialogQuestion& question) {
    skip_version_(stream);
    read_phrase_state(stream, question.phrase());
    question.clear_answers();
    std::int32_t count = 0;
    if (!read_count_(stream, count, k_answer_bytes))
        return;
    for (std::int32_t i = 0; i < count && !stream.fail(); ++i) {
        auto answer = std::make_shared<QuestDialogAnswer>(&question);
        // Added before it is read, so an answer cut short stays in the question with what arrived.
        question.add_answer(answer);
        read_answer_state(stream, *answer);
    }
}

io::OStream& write_answer(io::OStream& stream, const QuestDialogAnswer& answer) {
    stream << k_version;
    stream.write_wstring(answer.text());
    write_flag_(stream, answer.dialog() != nullptr);
    if (const QuestDialog* dialog = answer.dialog())
        write_dialog(stream, *dialog);
    // Actions come before conditions. Both lists have the same form, so a swap on one side only
    // would go unnoticed by the reader.
    write_actions_(stream, answer.actions());
    return write_actions_(stream, answer.conditions());
}

void read_answer_state(io::IStream& stream, QuestDialogAnswer& answer) {
    skip_version_(stream);
    stream.read_wstring(answer.m_text);
    answer.m_dialog.reset();
    if (read_flag_(stream)) {
        answer.m_dialog = std::make_shared<QuestDialog>();
        // The answer reaches the sub-quest through its question; without a question the follow-up
        // dialog's questions get null.
        read_dialog_state(stream, *answer.m_dialog,
                          answer.m_question ? answer.m_question->sub_quest() : nullptr);
    }
    read_actions_(stream, answer.m_actions);
    read_actions_(stream, answer.m_conditions);
}

io::OStream& write_action(io::OStream& stream, const QuestAction& action) {
    stream << k_version;
    stream.write_string(action.name);
    stream << static_cast<std::int32_t>(action.attributes.size());
    for (const auto& [name, value] : action.attributes) {
        stream.write_string(name);
        stream.write_string(value);
    }
    return stream;
}

void read_action_state(io::IStream& stream, QuestAction& action) {
    skip_version_(stream);
    stream.read_string(action.name);
    action.attributes.clear();
    std::int32_t count = 0;
    if (!read_count_(stream, count, k_attribute_bytes))
        return;
    for (std::int32_t i = 0; i < count && !stream.fail(); ++i) {
        std::string name;
        std::string value;
        stream.read_string(name);
        stream.read_string(value);
        // Stored only when both strings arrived. A name that comes twice keeps its last value.
        if (!stream.fail())
            action.attributes[name] = value;
    }
}

} // namespace zorva::lumo::quests
