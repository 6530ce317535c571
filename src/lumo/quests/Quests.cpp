/*
 * Builds the quest model from an XML description and moves its texts between the model and a texts
 * document. load hands each child of the root to read_quest, and the readers descend through
 * sub-quests, dialogs, questions and answers, giving each new object a plain pointer to its owner.
 * Applying and exporting texts share one walk, which computes a path for each header or text and
 * passes the string to a callback, so both directions use the same paths. The walk follows the
 * quests held at that moment, so texts are applied after load, and again after a reload.
 */
#include "lumo/quests/Quests.h"

#include "lumo/quests/QuestsEvents.h"
#include "lumo/xml/XmlNodeReader.h"
#include "lumo/xml/xml_text.h"
#include "zorva/log/LogChannel.h"
#include "zorva/text/text_helpers.h"

#include <boost/algorithm/string/trim.hpp>

#include <functional>
#include <locale>
#include <ostream>

namespace zorva::lumo::quests {

namespace {

const char k_open_all_locations[] = "open_all_locations";

// An absent attribute and an empty one both give an empty string; a caller that must tell them
// apart asks find_attribute first.
std::string narrow_attribute_(const xml::Node& node, const std::string& name) {
    const std::wstring* value = xml::find_attribute(node, name);
    return value ? to_narrow_string(*value) : std::string();
}

// Each child element of the list element as a QuestAction, handed on.
template <class Add>
void read_actions_(const xml::Node& list, Add add) {
    for (const xml::NodePtr& child : list.children) {
        QuestAction action;
        read_action(*child, action);
        add(action);
    }
}

// One text of the model at its path in a texts document: the walk below is the same for
// reading the texts in and writing them out.
using TextAt =
    std::function<void(const std::string& path, const std::string& attribute, std::wstring& text)>;

// Declared ahead because the two walks call each other: an answer's follow-up dialog leads back
// into a dialog, as deep as the description nests.
void walk_dialog_texts_(const QuestDialog& dialog, const std::string& dialog_path,
                        const TextAt& text_at);

void walk_question_texts_(QuestDialogQuestion& question, const std::string& question_path,
                          const TextAt& text_at) {
    text_at(question_path, "text", question.phrase().text);
    for (std::size_t k = 0; k < question.answers_count(); ++k) {
        QuestDialogAnswer& answer = *question.answer(k);
        const std::string answer_path = question_path + "/answer_" + std::to_string(k + 1);
        // The answer hands out its text only as a const reference, so the callback works on a copy
        // that is stored back. The export callback leaves the copy unchanged, so storing it then
        // alters nothing. The headers in walk_texts_ are handled the same way.
        std::wstring text = answer.text();
        text_at(answer_path, "text", text);
        answer.set_text(text);
        if (const QuestDialog* dialog = answer.dialog())
            walk_dialog_texts_(*dialog, answer_path, text_at);
    }
}

void walk_dialog_texts_(const QuestDialog& dialog, const std::string& dialog_path,
                        const TextAt& text_at) {
    for (std::size_t i = 0; i < dialog.size(); ++i)
        if (QuestDialogPhrase* phrase = dialog.phrase(i))
            text_at(dialog_path + "/phrase_" + std::to_string(i + 1), "text", phrase->text);
        else if (QuestDialogQuestion* question = dialog.question(i))
            walk_question_texts_(*question, dialog_path + "/question", text_at);
}

void walk_texts_(const Quests::Map& quests, const std::string& base_path, const TextAt& text_at) {
    // An empty base adds no slash: a quest "q" lies at "menu/dialogs/quests/q" under
    // "menu/dialogs", and at "quests/q" under an empty base.
    const std::string base = base_path.empty() ? std::string() : base_path + "/";
    for (const auto& [quest_name, quest] : quests) {
        const std::string quest_path = base + "quests/" + quest_name;
        std::wstring header = quest->header();
        text_at(quest_path, "header", header);
        quest->set_header(header);
        for (const auto& [sub_quest_name, sub_quest] : quest->sub_quests()) {
            const std::string sub_quest_path = quest_path + "/sub_quests/" + sub_quest_name;
            header = sub_quest->header();
            text_at(sub_quest_path, "header", header);
            sub_quest->set_header(header);
            if (const QuestDialog* dialog = sub_quest->dialog())
                walk_dialog_texts_(*dialog, sub_quest_path + "/dialog", text_at);
        }
    }
}

// A document that did not load whole is as good as none: what it lacks would read as absent.
bool load_whole_(xml::XmlNodeReader& document, const std::string& path) {
    return document.load(path) && document.complete() && !document.nodes().empty();
}

} // namespace

std::shared_ptr<Quest> Quests::find_quest(const std::string& name) const {
    const auto found = m_quests.find(name);
    return found == m_quests.end() ? nullptr : found->second;
}

void Quests::add(const std::shared_ptr<Quest>& quest) {
    m_quests[quest->name()] = quest;
}

void Quests::remove(const std::string& name) {
    m_quests.erase(name);
}

void Quests::load(const std::string& path) {
    xml::XmlNodeReader document;
    if (!document.load(path))
        return;
    if (!document.complete() || document.nodes().empty()) {
        // Every dialog would vanish from the game without a word otherwise.
        log_error.message("The quests description is not read: ")
            << path << (document.nodes().empty() ? ": no XML element" : ": broken XML")
            << std::endl;
        return;
    }
    const xml::NodePtr root = document.find_node("quests");
    if (!root)
        return;
    for (const xml::NodePtr& child : root->children) {
        const std::shared_ptr<Quest> quest = read_quest(*child, *this);
        // The state has to be taken before add, which overwrites the map entry of that name; the
        // local pointer keeps the old quest alive until then. Two children of one name in the same
        // description meet here too: the second takes the first's state and replaces it. Quests
        // the description does not mention stay in the container.
        if (const std::shared_ptr<Quest> old = find_quest(quest->name()))
            quest->take_state_from(*old);
        add(quest);
    }
}

bool Quests::apply_texts(const std::string& texts_path, const std::string& base_path) {
    xml::XmlNodeReader texts;
    if (!load_whole_(texts, texts_path))
        return false;
    walk_texts_(
        m_quests, base_path,
        [&texts](const std::string& path, const std::string& attribute, std::wstring& text) {
            // Read into a local, so the model's text changes only when the attribute is found. A
            // text the document lacks keeps what the model already holds, be it from the
            // description or from texts applied earlier.
            std::wstring found;
            if (xml::get_attribute(texts, path, attribute, found))
                text = found;
        });
    return true;
}

bool Quests::export_texts(const std::string& texts_path, const std::string& base_path) const {
    xml::XmlNodeReader texts;
    // The save at the end goes to the same path, so a document that loaded only in part is copied
    // first, and without that copy nothing is written. A load that returns false does not stop the
    // export.
    if (texts.load(texts_path) && !texts.complete() && !xml::keep_broken_copy(texts_path))
        return false;
    // Emptying the node drops the texts of quests and answers the model no longer has, while the
    // document outside the base node stays. With an empty base path nothing is emptied, so old
    // entries remain beside the new ones.
    if (const xml::NodePtr base = base_path.empty() ? nullptr : texts.find_node(base_path)) {
        base->attributes.clear();
        base->children.clear();
        base->text.clear();
    }
    walk_texts_(
        m_quests, base_path,
        [&texts](const std::string& path, const std::string& attribute, std::wstring& text) {
            xml::set_attribute(*texts.find_or_add_node(path), attribute, text);
        });
    return texts.save(texts_path);
}

void Quests::try_enable_all(QuestsEvents& events) {
    // The loop runs over the live map while the events are called, so a receiver must not remove
    // the quest being enabled or clear the container: either would invalidate the iterator.
    for (const auto& [name, quest] : m_quests)
        quest->try_enable(events);
}

// A quest in progress whose enabled list is empty does not hold the result back, and any status
// other than k_status_none counts as finished. An empty container gives true.
bool Quests::all_done() const {
    for (const auto& [name, quest] : m_quests)
        if (name != k_open_all_locations && quest->status() == Quest::k_status_none &&
            !quest->enabled_sub_quests().empty())
            return false;
    return true;
}

// The element's own name becomes the quest's key, and children of other names than the two below
// are skipped. The quest already points at the container but is not in it yet; load adds it.
std::shared_ptr<Quest> read_quest(const xml::Node& node, Quests& quests) {
    auto quest = std::make_shared<Quest>(&quests, node.name);
    if (const std::wstring* header = xml::find_attribute(node, "header"))
        quest->set_header(*header);
    for (const xml::NodePtr& child : node.children)
        if (child->name == "enable_condition")
            read_actions_(*child,
                          [&quest](const QuestAction& a) { quest->add_enable_condition(a); });
        else if (child->name == "sub_quests")
            for (const xml::NodePtr& sub_quest : child->children)
                quest->add_sub_quest(read_sub_quest(*sub_quest, *quest));
    if (xml::find_attribute(node, "enabled_sub_quests"))
        for (const std::string& name : split_names(narrow_attribute_(node, "enabled_sub_quests")))
            quest->add_enabled_sub_quest(name);
    return quest;
}

std::shared_ptr<SubQuest> read_sub_quest(const xml::Node& node, Quest& quest) {
    auto sub_quest = std::make_shared<SubQuest>(&quest, node.name);
    if (xml::find_attribute(node, "holder"))
        sub_quest->set_holder(narrow_attribute_(node, "holder"));
    if (const std::wstring* header = xml::find_attribute(node, "header"))
        sub_quest->set_header(*header);
    for (const xml::NodePtr& child : node.children)
        if (child->name == "dialog")
            sub_quest->set_dialog(read_dialog(*child, sub_quest.get()));
        else if (child->name == "actions")
            read_actions_(*child, [&sub_quest](const QuestAction& a) { sub_quest->add_action(a); });
    return sub_quest;
}

// The sub-quest is not used here, only handed on to the questions, which keep it as a plain
// pointer. It may be null: the answers then send their actions and conditions to the events.
std::shared_ptr<QuestDialog> read_dialog(const xml::Node& node, SubQuest* sub_quest) {
    auto dialog = std::make_shared<QuestDialog>();
    for (const xml::NodePtr& child : node.children)
        if (child->name == "phrase") {
            QuestDialogPhrase phrase;
            read_phrase(*child, phrase);
            dialog->add_phrase(phrase);
        } else if (child->name == "question") {
            dialog->add_question(read_question(*child, sub_quest));
        }
    // Only the first diary record counts; later ones are ignored, and a dialog without one keeps
    // the default record.
    for (const xml::NodePtr& child : node.children)
        if (child->name == "diary_record") {
            dialog->set_diary_record(DiaryRecord(*child));
            break;
        }
    return dialog;
}

std::shared_ptr<QuestDialogQuestion> read_question(const xml::Node& node, SubQuest* sub_quest) {
    auto question = std::make_shared<QuestDialogQuestion>(sub_quest);
    // A question element carries its talker, text, background and voice as its own attributes,
    // just as a phrase does, so the same reader fills them.
    read_phrase(node, question->phrase());
    for (const xml::NodePtr& child : node.children)
        if (child->name == "answer")
            question->add_answer(read_answer(*child, *question));
    return question;
}

std::shared_ptr<QuestDialogAnswer> read_answer(const xml::Node& node,
                                               QuestDialogQuestion& question) {
    auto answer = std::make_shared<QuestDialogAnswer>(&question);
    if (const std::wstring* text = xml::find_attribute(node, "text"))
        answer->set_text(*text);
    // Reading recurses through the dialog branch: the follow-up gets the sub-quest of the outer
    // question, so actions inside it act on the same quest. Of several dialog elements the last
    // one is kept, whereas conditions and actions add up.
    for (const xml::NodePtr& child : node.children)
        if (child->name == "active_if")
            read_actions_(*child, [&answer](const QuestAction& a) { answer->add_condition(a); });
        else if (child->name == "dialog")
            answer->set_dialog(read_dialog(*child, question.sub_quest()));
        else if (child->name == "actions")
            read_actions_(*child, [&answer](const QuestAction& a) { answer->add_action(a); });
    return answer;
}

void read_phrase(const xml::Node& node, QuestDialogPhrase& phrase) {
    // The text is assigned only when the attribute is present, so without this reset a reused
    // phrase would keep its earlier wording.
    phrase = QuestDialogPhrase();
    phrase.talker = narrow_attribute_(node, "talker");
    if (const std::wstring* text = xml::find_attribute(node, "text"))
        phrase.text = *text;
    phrase.background = narrow_attribute_(node, "background");
    phrase.voice_file_path = narrow_attribute_(node, "voice_file_path");
}

void read_action(const xml::Node& node, QuestAction& action) {
    // The loop below only adds or overwrites, so attributes left from an earlier use of the object
    // would otherwise survive.
    action.attributes.clear();
    action.name = node.name;
    for (const auto& [name, value] : node.attributes)
        action.attributes[name] = to_narrow_string(value);
}

// For " a ;b;; c" the loop cuts "a", "b" and an empty name at the three semicolons, and the rest
// gives "c". For "a;b;" the rest is empty, so the result is just "a" and "b".
std::vector<std::string> split_names(const std::string& text) {
    std::vector<std::string> names;
    // The classic locale keeps the trimming independent of the global one, which could count other
    // characters as space.
    const std::locale& classic = std::locale::classic();
    std::size_t begin = 0;
    for (std::size_t semicolon = text.find(';'); semicolon != std::string::npos;
         semicolon = text.find(';', begin)) {
        names.push_back(
            boost::algorithm::trim_copy(text.substr(begin, semicolon - begin), classic));
        begin = semicolon + 1;
    }
    // Without the cast, bytes above 127 would be negative where char is signed and pass as blanks,
    // and a name starting with such a byte would lose it.
    while (begin < text.size() && static_cast<unsigned char>(text[begin]) <= 32)
        ++begin;
    if (begin < text.size())
        names.push_back(boost::algorithm::trim_copy(text.substr(begin), classic));
    return names;
}

} // namespace zorva::lumo::quests
