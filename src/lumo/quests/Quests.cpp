#include "lumo/quests/Quests.h"

#include "lumo/xml/XmlNodeReader.h"

namespace zorva::lumo::quests {

namespace {

void read_phrase_(const xml::Node& node, QuestDialogPhrase& phrase) {
    phrase = QuestDialogPhrase();
    phrase.talker = xml::attribute_string_or(node, "talker", "");
    if (const std::wstring* text = xml::find_attribute(node, "text"))
        phrase.text = *text;
    phrase.background = xml::attribute_string_or(node, "background", "");
    phrase.voice_file_path = xml::attribute_string_or(node, "voice_file_path", "");
}

std::shared_ptr<QuestDialog> read_dialog_(const xml::Node& node) {
    auto dialog = std::make_shared<QuestDialog>();
    for (const xml::NodePtr& child : node.children)
        if (child->name == "phrase") {
            QuestDialogPhrase phrase;
            read_phrase_(*child, phrase);
            dialog->add_phrase(phrase);
        } else if (child->name == "question") {
            // Keeps its place: the phrases after it are numbered on.
            dialog->add_entry({});
        }
    return dialog;
}

std::shared_ptr<SubQuest> read_sub_quest_(const xml::Node& node, Quest& quest) {
    auto sub_quest = std::make_shared<SubQuest>(&quest, node.name);
    if (const std::wstring* header = xml::find_attribute(node, "header"))
        sub_quest->set_header(*header);
    for (const xml::NodePtr& child : node.children)
        if (child->name == "dialog")
            sub_quest->set_dialog(read_dialog_(*child));
    return sub_quest;
}

std::shared_ptr<Quest> read_quest_(const xml::Node& node, Quests& quests) {
    auto quest = std::make_shared<Quest>(&quests, node.name);
    if (const std::wstring* header = xml::find_attribute(node, "header"))
        quest->set_header(*header);
    for (const xml::NodePtr& child : node.children)
        if (child->name == "sub_quests")
            for (const xml::NodePtr& sub_quest : child->children)
                quest->add_sub_quest(read_sub_quest_(*sub_quest, *quest));
    return quest;
}

// The attribute at the path replaces the text when the document has it.
void apply_text_(const xml::XmlNodeReader& texts, const std::string& path,
                 const std::string& attribute, std::wstring& text) {
    std::wstring found;
    if (xml::get_attribute(texts, path, attribute, found))
        text = found;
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
    const xml::NodePtr root = document.find_node("quests");
    if (!root)
        return;
    for (const xml::NodePtr& child : root->children)
        add(read_quest_(*child, *this));
}

bool Quests::apply_texts(const std::string& texts_path, const std::string& base_path) {
    xml::XmlNodeReader texts;
    if (!texts.load(texts_path))
        return false;
    const std::string base = base_path.empty() ? std::string() : base_path + "/";
    for (const auto& [quest_name, quest] : m_quests) {
        const std::string quest_path = base + "quests/" + quest_name;
        std::wstring header = quest->header();
        apply_text_(texts, quest_path, "header", header);
        quest->set_header(header);
        for (const auto& [sub_quest_name, sub_quest] : quest->sub_quests()) {
            const std::string sub_quest_path = quest_path + "/sub_quests/" + sub_quest_name;
            header = sub_quest->header();
            apply_text_(texts, sub_quest_path, "header", header);
            sub_quest->set_header(header);
            QuestDialog* dialog = sub_quest->dialog();
            if (!dialog)
                continue;
            for (std::size_t i = 0; i < dialog->size(); ++i)
                if (QuestDialogPhrase* phrase = dialog->phrase(i))
                    apply_text_(texts, sub_quest_path + "/dialog/phrase_" + std::to_string(i + 1),
                                "text", phrase->text);
        }
    }
    return true;
}

} // namespace zorva::lumo::quests
