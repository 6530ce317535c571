// The whole quest model, run-time state included, in the object streams: every record starts
// with its version; the phrase and dialog readers also take the earlier versions that lack their
// last fields. Each writer returns the stream; each reader fills the object it is given and
// stops at the stream's first failure. Counts are checked against the data left before
// anything is made for them.
#pragma once

#include "lumo/quests/QuestDialog.h"

namespace zorva::io {
class IStream;
class OStream;
} // namespace zorva::io

namespace zorva::lumo::quests {

class Quest;
class Quests;
class QuestAction;
class SubQuest;

io::OStream& write_quests(io::OStream& stream, const Quests& quests);
// Logs each quest read on the general channel: its name and " done" or " in progress".
void read_quests(io::IStream& stream, Quests& quests);

io::OStream& write_quest(io::OStream& stream, const Quest& quest);
void read_quest_state(io::IStream& stream, Quest& quest);

io::OStream& write_sub_quest(io::OStream& stream, const SubQuest& sub_quest);
// The opened flag is not stored.
void read_sub_quest_state(io::IStream& stream, SubQuest& sub_quest);

io::OStream& write_dialog(io::OStream& stream, const QuestDialog& dialog);
// The questions read belong to the sub-quest.
void read_dialog_state(io::IStream& stream, QuestDialog& dialog, SubQuest* sub_quest);

io::OStream& write_entry(io::OStream& stream, const QuestDialog::Entry& entry);
void read_entry_state(io::IStream& stream, QuestDialog::Entry& entry, SubQuest* sub_quest);

io::OStream& write_phrase(io::OStream& stream, const QuestDialogPhrase& phrase);
void read_phrase_state(io::IStream& stream, QuestDialogPhrase& phrase);

io::OStream& write_question(io::OStream& stream, const QuestDialogQuestion& question);
void read_question_state(io::IStream& stream, QuestDialogQuestion& question);

io::OStream& write_answer(io::OStream& stream, const QuestDialogAnswer& answer);
void read_answer_state(io::IStream& stream, QuestDialogAnswer& answer);

io::OStream& write_action(io::OStream& stream, const QuestAction& action);
void read_action_state(io::IStream& stream, QuestAction& action);

} // namespace zorva::lumo::quests
