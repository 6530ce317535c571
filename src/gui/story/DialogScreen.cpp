#include "gui/story/DialogScreen.h"

#include "gui/screen_data/DialogScreenData.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/push_screen.h"
#include "gui/story/ClickScreenControl.h"

#include "lumo/controls/StaticControls.h"
#include "lumo/quests/QuestDialog.h"
#include "lumo/quests/SubQuest.h"

namespace zorva::game::gui {

namespace {

const char* const k_dialog_screen_skin_name = "menu/quest_dialog";

std::wstring phrases_text(const lumo::quests::SubQuest& dialog) {
    std::wstring text;
    const lumo::quests::QuestDialog* phrases = dialog.dialog();
    for (std::size_t i = 0; phrases && i < phrases->size(); ++i) {
        const lumo::quests::QuestDialogPhrase* phrase = phrases->phrase(i);
        if (!phrase)
            continue;
        if (!text.empty())
            text += L'\n';
        text += phrase->text;
    }
    return text;
}

} // namespace

DialogScreen::DialogScreen(DialogScreenData& data)
    : BasicScreen(*data.screen_system(), k_dialog_screen_skin_name,
                  std::make_unique<ClickScreenControl>(k_dialog_screen_skin_name, this)),
      m_dialog(data.dialog()), m_value(data.value()),
      m_header(std::make_unique<lumo::StaticText>(
          &control(), std::string(k_dialog_screen_skin_name) + "/header")),
      m_text(std::make_unique<lumo::StaticText>(&control(),
                                                std::string(k_dialog_screen_skin_name) + "/text")) {
    if (m_dialog) {
        m_header->set_text(m_dialog->header());
        m_text->set_text(phrases_text(*m_dialog));
    }
    m_header->show_all();
    m_text->show_all();
}

DialogScreen::~DialogScreen() = default;

std::string DialogScreen::screen_skin_name() {
    return k_dialog_screen_skin_name;
}

void DialogScreen::on_any_input() {
    close_(false);
}

void DialogScreen::on_skip() {
    close_(true);
}

void DialogScreen::close_(bool skipped) {
    if (m_closed || !is_top_and_idle())
        return;
    m_closed = true;
    pop_screen();
    if (m_on_finished)
        m_on_finished(skipped);
}

std::unique_ptr<DialogScreen> create_dialog_screen(ScreenDataBasic& data) {
    auto* dialog = dynamic_cast<DialogScreenData*>(&data);
    if (!dialog || !dialog->dialog() || !dialog->screen_system())
        return nullptr;
    return std::make_unique<DialogScreen>(*dialog);
}

} // namespace zorva::game::gui
