/*
 * Writes quests as indented XML, going from the quests through sub-quests and dialogs to answers
 * and actions. QuestDialog::visit hands entries to a DialogFlusher, which calls write_dialog_xml
 * again for an answer's follow-up dialog, at a deeper indent. Line breaks are shared out by rule:
 * action blocks, dialogs and dialog entries leave the last one to their caller, while quests,
 * sub-quests and answers write their own. The with_texts choice is passed down unchanged to each
 * level that has texts.
 */
#include "lumo/quests/quests_xml_writer.h"

#include "lumo/quests/Quests.h"
#include "lumo/quests/QuestsEvents.h"
#include "lumo/xml/xml_text.h"
#include "zorva/text/text_helpers.h"

#include <ostream>
#include <string>
#include <vector>

namespace zorva::lumo::quests {

namespace {

// Each line break goes out at once, so that a writer that stops midway leaves whole lines.
void line_break_(std::ostream& out) {
    out << '\n' << std::flush;
}

std::string indent_(int count) {
    // A negative count gives no blanks; cast as it is, it would become a huge length.
    return std::string(static_cast<std::size_t>(count > 0 ? count : 0), ' ');
}

// Writes its own leading blank, so callers put none before it.
void inline_attribute_(std::ostream& out, const char* name, const std::string& value) {
    out << ' ' << name << "=\"" << xml::escape(value) << '"';
}

void attribute_line_(std::ostream& out, int indent, const char* name, const std::string& value) {
    out << indent_(indent) << name << "=\"" << xml::escape(value) << '"';
    line_break_(out);
}

// The element's actions one per line, or none: its start and end lines always.
void action_block_(std::ostream& out, const char* element, const std::vector<QuestAction>& actions,
                   int indent) {
    // An empty list still gives two lines. With an indent of 4 the tags stand at 4 and the actions
    // at 6; the end tag's line is left open for the caller.
    out << indent_(indent) << '<' << element << '>';
    line_break_(out);
    for (const QuestAction& action : actions) {
        out << indent_(indent + 2);
        write_action_xml(out, action);
        line_break_(out);
    }
    out << indent_(indent) << "</" << element << '>';
}

// The separator goes in only once there is text before it, so "a", "b" and "c" give "a; b; c" and
// an empty list gives an empty string.
std::string joined_(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : "; ") + name;
    return text;
}

// The entries of a dialog as the visit hands them out; the text path is not needed here.
class DialogFlusher : public QuestDialogEvents {
public:
    DialogFlusher(std::ostream& out, int indent, bool with_texts)
        : m_out(out), m_indent(indent), m_with_texts(with_texts) {}

    // Writes the phrase as one element without content, and leaves the line open after "/>" for
    // write_dialog_xml to end.
    void fill_phrase(QuestDialogPhrase& phrase, const std::string&) override {
        m_out << indent_(m_indent) << "<phrase";
        line_break_(m_out);
        phrase_lines_(phrase);
        m_out << indent_(m_indent) << "/>";
    }

    void on_question(QuestDialogQuestion& question) override {
        m_out << indent_(m_indent) << "<question";
        line_break_(m_out);
        phrase_lines_(question.phrase());
        // Closes the start tag only now, since the question's own phrase is written as attributes
        // inside it. The answers follow as child elements, each ending its own line.
        m_out << indent_(m_indent) << '>';
        line_break_(m_out);
        for (std::size_t i = 0; i < question.answers_count(); ++i)
            answer_(*question.answer(i));
        m_out << indent_(m_indent) << "</question>";
    }

private:
    void phrase_lines_(const QuestDialogPhrase& phrase) {
        attribute_line_(m_out, m_indent + 2, "talker", phrase.talker);
        // The talker is kept in the skeleton too; only the text depends on the choice.
        if (m_with_texts)
            attribute_line_(m_out, m_indent + 2, "text", to_narrow_string(phrase.text));
    }

    void answer_(const QuestDialogAnswer& answer) {
        m_out << indent_(m_indent + 2) << "<answer";
        if (m_with_texts)
            inline_attribute_(m_out, "text", to_narrow_string(answer.text()));
        // An answer with nothing inside becomes a single element. Past this point at least one
        // block follows, so the end tag gets a line of its own.
        if (answer.conditions().empty() && !answer.dialog() && answer.actions().empty()) {
            m_out << " />";
            line_break_(m_out);
            return;
        }
        m_out << '>';
        // Each block begins with a break because neither the start tag nor the block before it
        // ends its line. With entries at indent 8 the answer stands at 10, its blocks at 12 and
        // their actions at 14.
        if (!answer.conditions().empty()) {
            line_break_(m_out);
            action_block_(m_out, "active_if", answer.conditions(), m_indent + 4);
        }
        if (const QuestDialog* dialog = answer.dialog()) {
            line_break_(m_out);
            write_dialog_xml(m_out, *dialog, m_indent + 4, m_with_texts);
        }
        if (!answer.actions().empty()) {
            line_break_(m_out);
            action_block_(m_out, "actions", answer.actions(), m_indent + 4);
        }
        line_break_(m_out);
        m_out << indent_(m_indent + 2) << "</answer>";
        line_break_(m_out);
    }

    std::ostream& m_out; // not owned
    int m_indent;        // blanks before an entry's first line
    bool m_with_texts;
};

} // namespace

void Quests::write_xml(std::ostream& out, bool with_texts) const {
    // Without quests nothing is written, not even the root element.
    if (m_quests.empty())
        return;
    out << "<quests>";
    line_break_(out);
    line_break_(out);
    for (const auto& [name, quest] : m_quests)
        write_quest_xml(out, *quest, 2, with_texts);
    line_break_(out);
    out << "</quests>";
}

void write_quest_xml(std::ostream& out, const Quest& quest, int indent, bool with_texts) {
    out << indent_(indent) << "<!-- //////////////////// " << quest.name()
        << " //////////////////// -->";
    line_break_(out);
    // The quest's name serves as the element name and is written as it is, so it has to be a valid
    // XML name. The same holds for sub-quests and actions.
    out << indent_(indent) << '<' << quest.name();
    if (with_texts)
        inline_attribute_(out, "header", to_narrow_string(quest.header()));
    inline_attribute_(out, "enabled_sub_quests", joined_(quest.enabled_sub_quests()));
    out << '>';
    line_break_(out);
    line_break_(out);
    action_block_(out, "enable_condition", quest.enable_conditions(), indent + 2);
    line_break_(out);
    line_break_(out);
    out << indent_(indent + 2) << "<sub_quests>";
    line_break_(out);
    // Each sub-quest starts with a blank line and ends its last line itself, so the loop adds
    // nothing between them.
    for (const auto& [name, sub_quest] : quest.sub_quests())
        write_sub_quest_xml(out, *sub_quest, indent + 4, with_texts);
    line_break_(out);
    out << indent_(indent + 2) << "</sub_quests>";
    line_break_(out);
    line_break_(out);
    // Two blanks whatever the indent: the layout designers know.
    out << "  </" << quest.name() << '>';
    line_break_(out);
    line_break_(out);
}

void write_sub_quest_xml(std::ostream& out, const SubQuest& sub_quest, int indent,
                         bool with_texts) {
    // This break sets the banner apart from whatever came before.
    line_break_(out);
    out << indent_(indent) << "<!-- " << sub_quest.name() << " -->";
    line_break_(out);
    out << indent_(indent) << '<' << sub_quest.name();
    inline_attribute_(out, "holder", sub_quest.holder());
    if (with_texts)
        inline_attribute_(out, "header", to_narrow_string(sub_quest.header()));
    out << '>';
    line_break_(out);
    if (const QuestDialog* dialog = sub_quest.dialog())
        write_dialog_xml(out, *dialog, indent + 2, with_texts);
    // Ends the dialog's last line; without a dialog it leaves a blank line before the actions.
    line_break_(out);
    action_block_(out, "actions", sub_quest.actions(), indent + 2);
    line_break_(out);
    out << indent_(indent) << "</" << sub_quest.name() << '>';
    line_break_(out);
}

void write_dialog_xml(std::ostream& out, const QuestDialog& dialog, int indent, bool with_texts) {
    out << indent_(indent) << "<dialog>";
    line_break_(out);
    DialogFlusher flusher(out, indent + 2, with_texts);
    for (std::size_t i = 0; i < dialog.size(); ++i) {
        std::string path;
        // Comes back as fill_phrase or on_question on the flusher, which leave their last line
        // open; the break below ends it.
        dialog.visit(flusher, i, path);
        line_break_(out);
    }
    out << indent_(indent) << "</dialog>";
}

void write_action_xml(std::ostream& out, const QuestAction& action) {
    out << '<' << action.name;
    // Without attributes the result is just the name, as in "<name />".
    for (const auto& [name, value] : action.attributes)
        inline_attribute_(out, name.c_str(), value);
    out << " />";
}

} // namespace zorva::lumo::quests
