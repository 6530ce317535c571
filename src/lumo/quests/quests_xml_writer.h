// The quests back as description text, in the description's own vocabulary, laid out for
// designers: fixed indents, a banner before each quest and sub-quest, one attribute per line for
// phrases and questions. Without texts only the skeleton is written, the texts then living in a
// texts document (Quests::export_texts). Run-time state, backgrounds, voices and diary records
// are not written. Values are escaped, so that the reader gets back the same text.
#pragma once

#include <iosfwd>

namespace zorva::lumo::quests {

class Quest;
class QuestAction;
class QuestDialog;
class SubQuest;

void write_quest_xml(std::ostream& out, const Quest& quest, int indent, bool with_texts);
void write_sub_quest_xml(std::ostream& out, const SubQuest& sub_quest, int indent, bool with_texts);
// Ends without a line break: the caller writes the next.
void write_dialog_xml(std::ostream& out, const QuestDialog& dialog, int indent, bool with_texts);
// One element, attributes in name order, no line break.
void write_action_xml(std::ostream& out, const QuestAction& action);

} // namespace zorva::lumo::quests
