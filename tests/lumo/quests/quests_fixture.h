// What the quest model's tests share: the small story of tests/fixtures/lumo/quests, a text of
// everything a model holds (compared whole, so that a difference shows where it lies), and an
// events receiver that records what it is told.
#pragma once

#include "lumo/quests/Quests.h"
#include "lumo/quests/QuestsEvents.h"
#include "zorva/text/text_helpers.h"

#include <functional>
#include <string>
#include <vector>

namespace quests_test {

namespace quests = zorva::lumo::quests;

// LUMO_FIXTURES_DIR must be defined by the build as a string literal, since the path is joined to
// it by the compiler.
inline const std::string k_fixtures = LUMO_FIXTURES_DIR "/lumo/quests";

// Switching a group off leaves it out of the text, so two models meant to differ there can still
// compare equal. Names, talkers, holders, conditions, actions and the enabled list are written
// whatever the flags.
struct Describe {
    bool state = true; // status, enabled flag, detail, pending list, opened flags
    bool media = true; // backgrounds, voices and diary records
    bool texts = true; // headers and the texts of phrases, questions and answers
};

inline std::string narrow(const std::wstring& text) {
    return zorva::to_narrow_string(text);
}

// Gives play_sound{name=bell;volume=80;} or, without attributes, give_item{}. The event tests
// spell out this form in their expected lines, so changing it means changing them too.
inline std::string describe(const quests::QuestAction& action) {
    std::string text = action.name + "{";
    for (const auto& [name, value] : action.attributes)
        text += name + "=" + value + ";";
    return text + "}";
}

inline std::string describe(const std::vector<quests::QuestAction>& actions) {
    std::string text;
    for (const quests::QuestAction& action : actions)
        text += describe(action) + " ";
    return text;
}

inline std::string describe(const quests::QuestDialogPhrase& phrase, const Describe& what) {
    std::string text = "talker=" + phrase.talker;
    if (what.texts)
        text += " text=" + narrow(phrase.text);
    if (what.media)
        text += " background=" + phrase.background + " voice=" + phrase.voice_file_path;
    return text;
}

// Goes through the entries in order and calls itself for an answer's follow-up dialog, indented
// four spaces deeper, until an answer has none. An entry with both parts gives its phrase line
// first; an empty entry gives no line, so it cannot be seen in a comparison.
inline std::string describe(const quests::QuestDialog& dialog, const Describe& what,
                            const std::string& indent) {
    std::string text;
    for (std::size_t i = 0; i < dialog.size(); ++i) {
        if (const quests::QuestDialogPhrase* phrase = dialog.phrase(i))
            text += indent + "phrase " + describe(*phrase, what) + "\n";
        if (const quests::QuestDialogQuestion* question = dialog.question(i)) {
            text += indent + "question " + describe(question->phrase(), what) + "\n";
            for (std::size_t k = 0; k < question->answers_count(); ++k) {
                const quests::QuestDialogAnswer& answer = *question->answer(k);
                text += indent + "  answer" + (what.texts ? " text=" + narrow(answer.text()) : "") +
                        " if=" + describe(answer.conditions()) +
                        " do=" + describe(answer.actions()) + "\n";
                if (answer.dialog())
                    text += describe(*answer.dialog(), what, indent + "    ");
            }
        }
    }
    // Written once per dialog after its entries, at that dialog's own indent, so it can be told
    // from the diary line of a nested one.
    if (what.media)
        text += indent + "diary " + dialog.diary_record().lang_xml_path + " " +
                std::to_string(dialog.diary_record().diary_chapter) + "\n";
    return text;
}

// Quests and sub-quests come in the order their containers iterate. With the default flags, equal
// texts mean equality in what is written here; links such as a quest's owner are not part of it
// and need checks of their own.
inline std::string describe(const quests::Quests& all, const Describe& what = {}) {
    std::string text;
    for (const auto& [name, quest] : all.quests()) {
        text += "quest " + name + (what.texts ? " header=" + narrow(quest->header()) : "") +
                " if=" + describe(quest->enable_conditions()) + " enables=";
        for (const std::string& sub : quest->enabled_sub_quests())
            text += sub + ";";
        if (what.state) {
            text += " status=" + std::to_string(quest->status()) +
                    " enabled=" + zorva::to_string_bool(quest->enabled()) +
                    " detail=" + narrow(quest->detail()) + " pending=";
            // Pending names are state and the enabled list is not, so without the state flag an
            // enabled quest and an untouched one can give the same text.
            for (const std::string& sub : quest->pending_sub_quests())
                text += sub + ";";
        }
        text += "\n";
        for (const auto& [sub_name, sub_quest] : quest->sub_quests()) {
            text += "  sub " + sub_name + " holder=" + sub_quest->holder() +
                    (what.texts ? " header=" + narrow(sub_quest->header()) : "") +
                    " do=" + describe(sub_quest->actions()) +
                    (what.state ? " opened=" + zorva::to_string_bool(sub_quest->opened()) : "") +
                    "\n";
            if (sub_quest->dialog())
                text += describe(*sub_quest->dialog(), what, "    ");
        }
    }
    return text;
}

// Every report as one line, in order; conditions answered by the function when one is set.
class RecordingEvents : public quests::QuestsEvents {
public:
    std::vector<std::string> lines;
    // Optional: while it is empty, custom conditions are recorded and answered with false.
    std::function<bool(const quests::QuestAction&)> answer;

    void on_quest_enabled(quests::Quest& quest) override {
        lines.push_back("quest enabled " + quest.name());
    }
    void on_sub_quest_enabled(quests::SubQuest* sub_quest) override {
        // The flag is read at the moment of the event, so the suffix tells a sub-quest opened
        // before it was enabled from one opened afterwards.
        lines.push_back("enabled " + sub_quest->name() + (sub_quest->opened() ? " (opened)" : ""));
    }
    void on_sub_quest_disabled(quests::SubQuest* sub_quest) override {
        lines.push_back("disabled " + sub_quest->name());
    }
    void on_custom_action(const quests::QuestAction& action) override {
        lines.push_back("custom " + describe(action));
    }
    bool on_custom_condition(const quests::QuestAction& action) override {
        lines.push_back("condition " + describe(action));
        // The function is tested first because calling an empty std::function throws. The line
        // above is recorded either way, so a test sees the question even when the answer is no.
        return answer && answer(action);
    }
};

} // namespace quests_test
