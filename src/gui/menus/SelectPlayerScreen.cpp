/*
 * Lets the user pick, create and remove player profiles, all of it acting on the profile list of
 * the current session. The selecting screen fills its list box in the order of the session's
 * profiles, so a line's index doubles as the profile's index when a player is chosen or removed.
 * It opens the other two dialogs above itself and gives them callbacks that bring their answers
 * back. The name dialog leaves its closing to that callback, while the confirmation closes first
 * and then reports. Code that needs the session looks it up at the time of use and copes with
 * there being none.
 */
#include "gui/menus/SelectPlayerScreen.h"

#include "Core/profiles/Profile.h"
#include "Core/profiles/ProfilesList.h"
#include "Core/session/Session.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/SessionControllerBase.h"
#include "gui/screens/push_screen.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/controls/EditBox.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/controls/ListBox.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/spots/StringSpot.h"
#include "lumo/spots/TextSpot.h"
#include "zorva/text/text_helpers.h"

#include <functional>

namespace zorva::game::gui {

namespace {

const char* const k_select_player_skin_path = "menu/select-player";
const char* const k_new_player_skin_path = "menu/new-player";
const char* const k_confirm_remove_player_skin_path = "menu/confirm-remove-player";

// The widest name in the name field's font, in pixels.
lumo::ConfigValueReadOnly<int> g_name_max_width("new_player_screen/@name_max_width", 100);

// The prompt is laid out on the whole screen before it is fitted to its text.
constexpr int k_prompt_room_width = 1024;
constexpr int k_prompt_room_height = 768;

// Null when the screen has no controller or the controller has no session; callers test for it
// before use.
core::Session* session_of(const BasicScreen& screen) {
    const std::shared_ptr<SessionControllerBase> controller = screen.session_controller();
    return controller ? controller->session() : nullptr;
}

} // namespace

// --- SelectPlayerScreen

SelectPlayerScreen::SelectPlayerScreen(ScreenSystem& system)
    : ModalScreenWithText(system, k_select_player_skin_path) {
    const std::string path = k_select_player_skin_path;
    m_ok = std::make_unique<lumo::ImageTextPushButton>(&control(), path + "/ok");
    m_new_player = std::make_unique<lumo::ImageTextPushButton>(&control(), path + "/new-player");
    m_remove = std::make_unique<lumo::ImageTextPushButton>(&control(), path + "/remove-player");
    m_list = std::make_unique<lumo::ListBox>(control().widget(), path + "/list-box");
    // The handlers capture this, which holds because the screen owns the controls that keep them.
    m_ok->set_on_activated([this] { on_forward(); });
    m_new_player->set_on_activated([this] { on_new_player_(); });
    m_remove->set_on_activated([this] { on_remove_player_(); });
    m_list->set_double_click_callback([this](int index) { select_player_(index); });
    refresh_list_();
}

// Defined here and not in the header, where the control classes are only declared: a unique_ptr
// needs the complete type to delete what it owns.
SelectPlayerScreen::~SelectPlayerScreen() = default;

void SelectPlayerScreen::on_back() {
    // The test keeps a repeated Escape from popping once more while the dialog is already closing
    // or covered by another one.
    if (is_top_and_idle())
        pop_screen();
}

void SelectPlayerScreen::on_forward() {
    // With no line selected the index is -1, which select_player_ ignores, so Enter does nothing
    // then.
    select_player_(m_list->selected_index());
}

void SelectPlayerScreen::on_activated() {
    ModalScreenWithText::on_activated();
    // Refilling also redoes the selection, so a line picked by hand before is not kept.
    refresh_list_();
}

void SelectPlayerScreen::on_calculate() {
    ModalScreenWithText::on_calculate();
    // Worked out in each calculation step, not on a selection event, so the buttons also follow
    // the changes refresh_list_ makes.
    const bool selected = m_list->selected_index() != -1;
    m_ok->set_enabled(selected);
    m_remove->set_enabled(selected);
}

core::Session* SelectPlayerScreen::session_() const {
    return session_of(*this);
}

// Line i has to stay profile i, because select_player_, on_remove_player_ and
// remove_selected_player_ pass the line's index straight to the profile list; sorting or filtering
// the lines would act on the wrong player. The list is cleared before the session is tested, so
// without a session it ends up empty.
void SelectPlayerScreen::refresh_list_() {
    m_list->clear();
    core::Session* session = session_();
    if (!session)
        return;
    const core::ProfilesList& profiles = session->profiles();
    for (std::size_t i = 0; i < profiles.count(); ++i)
        m_list->add_line(to_wstring(profiles.profile(i)->name()));
    const std::string last = session->last_logged_player_name();
    if (profiles.exists(last)) {
        // A line the list shortened holds no full name: nothing is selected then.
        const int index = m_list->get_line_index(to_wstring(last));
        // An index at or above the line count counts as no match.
        if (index < m_list->get_line_count())
            m_list->set_selected_index(index);
    } else if (m_list->get_line_count() > 0) {
        m_list->set_selected_index(0);
    }
}

void SelectPlayerScreen::select_player_(int index) {
    core::Session* session = session_();
    // The -1 has to be turned away before the cast below, which would make it the largest
    // std::size_t.
    if (index == -1 || !session || !is_top_and_idle())
        return;
    const std::shared_ptr<core::Profile> chosen =
        session->profiles().profile(static_cast<std::size_t>(index));
    // The session and the profile are already in locals, so nothing after the pop reads this
    // screen. The reset has to come before set_player; the other way round it would drop the
    // player just chosen.
    pop_screen();
    session->reset_player();
    session->set_player(chosen);
}

void SelectPlayerScreen::on_new_player_() {
    ScreenSystem* screens = screen_system();
    if (!screens)
        return;
    // The dialog is made cancellable, so the user can return to the list without creating anyone.
    auto dialog = std::make_shared<NewPlayerScreen>(*screens, true);
    dialog->set_callback([this](const std::string& name) { on_player_created_(name); });
    push_modal_screen(std::move(dialog));
}

void SelectPlayerScreen::on_player_created_(const std::string& name) {
    // Up to two screens close here. This pop takes off the name dialog whatever the answer was;
    // the one at the end closes the selecting screen and is reached only once a player has been
    // created.
    pop_screen();
    core::Session* session = session_();
    if (name.empty() || !session)
        return;
    core::ProfilesList& profiles = session->profiles();
    // Duplicates are not tested here: the name dialog answers with a name only while its OK is
    // enabled, which rules out names already in the list.
    profiles.add(std::make_shared<core::Profile>(name));
    // The profile is read back from the list, so the session is given what the list holds under
    // that name.
    session->set_player(profiles.profile_by_name(name));
    pop_screen();
}

// Only asks the question; the removal happens in remove_selected_player_ when the confirmation
// calls back.
void SelectPlayerScreen::on_remove_player_() {
    core::Session* session = session_();
    ScreenSystem* screens = screen_system();
    const int index = m_list->selected_index();
    if (index == -1 || !session || !screens)
        return;
    const std::shared_ptr<core::Profile> profile =
        session->profiles().profile(static_cast<std::size_t>(index));
    if (!profile)
        return;
    // The text behind c_str has to last only for the constructor, which converts it at once.
    auto dialog = std::make_shared<ConfirmRemovePlayerScreen>(*screens, profile->name().c_str());
    dialog->set_callback([this] { remove_selected_player_(); });
    push_modal_screen(std::move(dialog));
}

void SelectPlayerScreen::remove_selected_player_() {
    core::Session* session = session_();
    const int index = m_list->selected_index();
    if (index == -1 || !session)
        return;
    core::ProfilesList& profiles = session->profiles();
    // Held in a shared pointer across the removal, so that it can still be compared with the
    // session's player after the list has dropped it.
    const std::shared_ptr<core::Profile> removed =
        profiles.profile(static_cast<std::size_t>(index));
    if (!removed)
        return;
    profiles.remove(static_cast<std::size_t>(index));
    // A removed player does not play on: its profile would be missing from the next save of the
    // list while the game kept its state. Its saved games and results stay where they are.
    if (removed == session->player())
        session->reset_player();
}

// --- NewPlayerScreen

NewPlayerScreen::NewPlayerScreen(ScreenSystem& system, bool cancellable)
    : ModalScreenWithText(system, k_new_player_skin_path), m_cancellable(cancellable) {
    const std::string path = k_new_player_skin_path;
    m_edit = std::make_unique<lumo::EditBox>(control().widget(), path + "/edit");
    m_edit->set_text_changed_callback([this] { on_name_changed_(); });
    // The limit is in pixels, so how many letters fit depends on their widths.
    m_edit->set_max_pixels(g_name_max_width.value());
    m_ok = std::make_unique<lumo::ImageTextPushButton>(&control(), path + "/ok");
    m_cancel = std::make_unique<lumo::ImageTextPushButton>(&control(), path + "/cancel");
    m_ok->set_on_activated([this] { on_forward(); });
    m_cancel->set_on_activated([this] { on_back(); });
    // A lone OK is centred and keeps its height from the skin: in a control 400 wide a button 100
    // wide goes to x = (400 - 100) / 2 = 150. Cancel is hidden but still exists, so
    // cancel_button() stays valid.
    if (!m_cancellable) {
        const int x = (control().dimensions().width - m_ok->dimensions().width) / 2;
        m_ok->set_position({x, m_ok->position().y});
        m_cancel->hide();
    }
    // The field starts empty and an empty name is not accepted; on_name_changed_ enables the
    // button later.
    m_ok->disable();

    lumo::Skin& skin = lumo::skin();
    const std::string prompt = path + "/text";
    m_prompt = std::make_unique<lumo::TextSpot>();
    m_prompt->set_font(skin.font_at(prompt));
    m_prompt->set_color(skin.color(prompt));
    m_prompt->set_text(skin.text(prompt));
    m_prompt->set_dimensions({k_prompt_room_width, k_prompt_room_height});
    // Fitting comes before centring, which uses the fitted width: a prompt 240 wide in a control
    // 400 wide starts at x = 80.
    m_prompt->fit_to_text();
    m_prompt->set_position({(control().dimensions().width - m_prompt->dimensions().width) / 2,
                            skin.int_value(prompt, "position_y")});
}

NewPlayerScreen::~NewPlayerScreen() = default;

void NewPlayerScreen::on_activated() {
    ModalScreenWithText::on_activated();
    m_edit->set_focus();
}

// Accepts a name that is not empty and not yet in the session's list. Without a session there is
// no list to test against, so OK stays disabled.
void NewPlayerScreen::on_name_changed_() {
    const std::string name = to_narrow_string(m_edit->text());
    core::Session* session = session_of(*this);
    m_ok->set_enabled(!name.empty() && session && !session->profiles().exists(name));
}

void NewPlayerScreen::on_back() {
    if (m_cancellable)
        answer_(std::string());
}

void NewPlayerScreen::on_forward() {
    // The field may have changed since the last update told of it.
    on_name_changed_();
    // The button's state carries the verdict of on_name_changed_, so Enter obeys the same rule as
    // a click.
    if (m_ok->enabled())
        answer_(to_narrow_string(m_edit->text()));
}

void NewPlayerScreen::answer_(const std::string& name) {
    // The local copy keeps the function alive while it runs, since the receiver pops this dialog
    // and may destroy it together with the stored callback. With no receiver set nothing happens
    // and the dialog stays open.
    if (const std::function<void(const std::string&)> notify = callback())
        notify(name);
}

void NewPlayerScreen::on_screen_control_draw(Lumo::Graphics& g) {
    ModalScreenWithText::on_screen_control_draw(g);
    m_prompt->draw(g);
}

// --- ConfirmRemovePlayerScreen

ConfirmRemovePlayerScreen::ConfirmRemovePlayerScreen(ScreenSystem& system, const char* player_name)
    : ModalScreenWithText(system, k_confirm_remove_player_skin_path),
      m_name(std::make_unique<lumo::StringSpot>()) {
    const std::string path = k_confirm_remove_player_skin_path;
    lumo::Skin& skin = lumo::skin();
    m_name->set_font(skin.font_at(path + "/name/font"));
    m_name->set_color(skin.color(path + "/name"));
    // A null name is shown as an empty text.
    m_name->set_text(to_wstring(player_name ? player_name : ""));
    // Measured after the font and the text are set, as the size depends on both. Only x is
    // computed from it; y comes from the skin.
    const math::Dimensions2<int> size = m_name->text_size();
    m_name->set_dimensions(size);
    m_name->set_position(
        {(control().dimensions().width - size.width) / 2, skin.position(path + "/name").y});
    m_ok = std::make_unique<lumo::ImageTextPushButton>(&control(), path + "/ok");
    m_cancel = std::make_unique<lumo::ImageTextPushButton>(&control(), path + "/cancel");
    m_ok->set_on_activated([this] { on_forward(); });
    m_cancel->set_on_activated([this] { on_back(); });
}

ConfirmRemovePlayerScreen::~ConfirmRemovePlayerScreen() = default;

void ConfirmRemovePlayerScreen::on_back() {
    // The empty callback makes this answer close the dialog and tell nobody, so the player is
    // kept.
    pop_then_notify(*this, {});
}

void ConfirmRemovePlayerScreen::on_forward() {
    pop_then_notify(*this, callback());
}

void ConfirmRemovePlayerScreen::on_screen_control_draw(Lumo::Graphics& g) {
    ModalScreenWithText::on_screen_control_draw(g);
    m_name->draw(g);
}

} // namespace zorva::game::gui
