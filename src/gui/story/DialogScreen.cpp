#include "gui/story/DialogScreen.h"

#include "gui/screen_data/DialogScreenData.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/push_screen.h"

#include "lumo/controls/ScreenControl.h"
#include "lumo/controls/StaticControls.h"
#include "lumo/input/events.h"
#include "lumo/quests/Quest.h"
#include "platform/win32/keys.h"

namespace zorva::game::gui {

namespace {

const char* const k_dialog_screen_skin_name = "menu/quest_dialog";

// Also takes the space bar as the click that ends the dialog.
class DialogScreenControl : public lumo::ScreenControl {
public:
    explicit DialogScreenControl(lumo::BasicScreen* screen)
        : ScreenControl(k_dialog_screen_skin_name, screen) {}

    bool handle(const lumo::events::Event& event) override {
        lumo::BasicScreen* owner = screen();
        const auto* key = dynamic_cast<const lumo::KeyPressEvent*>(&event);
        const screens::ScreenSystem* system = owner->screen_system();
        if (key && !key->handled() && key->key_code() == win::VK_SPACE && system &&
            system->top_screen() == owner) {
            owner->on_any_input();
            return true;
        }
        return ScreenControl::handle(event);
    }
};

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
                  std::make_unique<DialogScreenControl>(this)),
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
    close_();
}

void DialogScreen::close_() {
    if (m_closed || !is_top_and_idle())
        return;
    m_closed = true;
    pop_screen();
    if (m_on_finished)
        m_on_finished(false);
}

std::unique_ptr<DialogScreen> create_dialog_screen(ScreenDataBasic& data) {
    auto* dialog = dynamic_cast<DialogScreenData*>(&data);
    if (!dialog || !dialog->dialog() || !dialog->screen_system())
        return nullptr;
    return std::make_unique<DialogScreen>(*dialog);
}

} // namespace zorva::game::gui
