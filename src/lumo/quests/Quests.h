// The container of the quests by name, with the reading of a quests description (the top-level
// element "quests" holding one element per quest), the texts that replace the description's per
// language, and the model's behaviour over all quests. The dialogs description loader keeps the
// one the game uses.
#pragma once

#include "lumo/quests/Quest.h"
#include "lumo/quests/QuestDialog.h"

#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zorva::lumo::xml {
struct Node;
}

namespace zorva::lumo::quests {

class QuestsEvents;

class Quests {
public:
    using Map = std::map<std::string, std::shared_ptr<Quest>>;

    Quests() = default;
    // The quests point back at their container.
    Quests(const Quests&) = delete;
    Quests& operator=(const Quests&) = delete;

    // Null for a name that is not there.
    std::shared_ptr<Quest> find_quest(const std::string& name) const;
    // Stored under its name, replacing a quest of that name.
    void add(const std::shared_ptr<Quest>& quest);
    void remove(const std::string& name);
    void clear() { m_quests.clear(); }
    const Map& quests() const { return m_quests; }

    // Reads the description: each child of "quests" becomes a quest; one of a name already
    // there takes over the earlier one's state and replaces it. A file that is not whole XML
    // changes nothing (one error line says so); one without "quests" changes nothing.
    void load(const std::string& path);
    // Replaces headers and texts by those the texts document holds at their paths under the
    // base path ("menu/dialogs" in the game): base + "/quests/" + quest, "/sub_quests/" +
    // sub-quest, "/dialog", then "/phrase_" + n (entries numbered from 1, questions included) or
    // "/question", and "/answer_" + n below a question; an answer's follow-up dialog lies at the
    // answer's path. False when the texts document is not whole XML.
    bool apply_texts(const std::string& texts_path, const std::string& base_path);
    // Writes every header and text at those paths, the node at the base path emptied first;
    // the save's result. A document that did not load whole is kept as "<path>.broken" first.
    bool export_texts(const std::string& texts_path, const std::string& base_path) const;

    // try_enable on every quest, in name order.
    void try_enable_all(QuestsEvents& events);
    // No quest but "open_all_locations" in progress with sub-quests to enable.
    bool all_done() const;

    // The description text of every quest; nothing at all for an empty container. Without
    // texts no "header" and no "text" is written.
    void write_xml(std::ostream& out, bool with_texts) const;

private:
    Map m_quests; // by name, in byte order
};

// The element readers of the description.
std::shared_ptr<Quest> read_quest(const xml::Node& node, Quests& quests);
std::shared_ptr<SubQuest> read_sub_quest(const xml::Node& node, Quest& quest);
std::shared_ptr<QuestDialog> read_dialog(const xml::Node& node, SubQuest* sub_quest);
std::shared_ptr<QuestDialogQuestion> read_question(const xml::Node& node, SubQuest* sub_quest);
std::shared_ptr<QuestDialogAnswer> read_answer(const xml::Node& node,
                                               QuestDialogQuestion& question);
void read_phrase(const xml::Node& node, QuestDialogPhrase& phrase);
// The element's name and attributes; its children and text are ignored.
void read_action(const xml::Node& node, QuestAction& action);

// The names of an "enabled_sub_quests" value: cut at every ";", each piece trimmed of ASCII
// white space, empty ones kept; after the last ";" codes up to 32 are skipped and an empty rest
// adds nothing.
std::vector<std::string> split_names(const std::string& text);

} // namespace zorva::lumo::quests
