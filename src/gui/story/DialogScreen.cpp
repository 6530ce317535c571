/*
 * Shows a sub-quest's dialog as a screen and passes the screen's ticks, presses and draws on to a
 * DialogPage, which holds the entry shown. The constructor takes over the prepared image cache,
 * builds the page, has the dialog visit it for entry 0 and starts that entry's clock. The ok and
 * skip handlers check that clock and meet in close_, which pops the screen once and reports the
 * outcome. The free functions build resource paths and fill a cache without needing a screen.
 */
#include "gui/story/DialogScreen.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "gui/app/GameApp.h"
#include "gui/app/game_functions.h"
#include "gui/screen_data/DialogScreenData.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/push_screen.h"
#include "lib/converters/vector_strings.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/controls/ScreenControl.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/quests/Quest.h"
#include "lumo/quests/QuestDialog.h"
#include "lumo/quests/SubQuest.h"
#include "zorva/text/text_helpers.h"

#include <memory>

namespace zorva::game::gui {

namespace {

const char* const k_dialog_screen_skin_name = "menu/quest_dialog";

lumo::ConfigValueReadOnly<bool> g_dialog_debug_out("debug/@debug_out", false);
// Declared beside the other dialog keys; the name overlay follows debug_out.
lumo::ConfigValueReadOnly<bool> g_draw_dialog_name("debug/@draw_dialog_name", false);
lumo::ConfigValueReadOnly<std::string> g_dialog_name_pos("debug/@dialog_name_pos",
                                                         std::string("0;20"));

} // namespace

DialogScreen::DialogScreen(DialogScreenData& data)
    : BasicScreen(*data.screen_system(), k_dialog_screen_skin_name,
                  std::make_unique<lumo::ScreenControl>(k_dialog_screen_skin_name, this)),
      m_sub_quest(data.dialog()), m_dialog(m_sub_quest->dialog()) {
    m_images_cache.merge(data.images_cache());
    m_text_path_prefix = dialog_text_path(*m_sub_quest);
    m_current_text_path = m_text_path_prefix;
    // Stands in when the sub-quest has no dialog, so m_dialog can be dereferenced from here on.
    // Being static, it outlives the screens that point to it.
    static lumo::quests::QuestDialog no_entries;
    if (!m_dialog)
        m_dialog = &no_entries;
    m_page = std::make_shared<DialogPage>(*this, *m_dialog, data.value() != 0);
    m_dialog->visit(*m_page, 0, m_current_text_path);
    m_page->update_buttons();
    // Replaces the page's initial infinity: with that, now minus start would be minus infinity,
    // below half a second, and on_ok would report the close as skipped.
    m_page->m_page_start = app() ? app()->time_seconds() : 0.0f;
    if (auto* root = dynamic_cast<lumo::ScreenControl*>(&control()))
        m_own_background = root->background_image();
}

DialogScreen::~DialogScreen() {
    // The page's controls are children of the screen's control: they go first.
    m_page.reset();
}

std::string DialogScreen::screen_skin_name() {
    return k_dialog_screen_skin_name;
}

void DialogScreen::on_deactivated() {
    BasicScreen::on_deactivated();
    if (m_page)
        m_page->stop();
}

void DialogScreen::on_calculate() {
    BasicScreen::on_calculate();
    if (const ScreenSystem* system = screen_system(); system && m_page)
        m_page->update(static_cast<float>(system->step_ms()) / 1000.0f);
}

void DialogScreen::on_any_input() {
    if (m_page)
        m_page->on_click();
}

void DialogScreen::on_ok() {
    const float now = app() ? app()->time_seconds() : 0.0f;
    // An entry begun at 10.0 s and confirmed at 10.3 s counts as skipped; at 10.5 s it no longer
    // does. Without a page the close counts as not skipped.
    close_(m_page && now - m_page->page_start() < 0.5f);
}

void DialogScreen::on_skip() {
    const float now = app() ? app()->time_seconds() : 0.0f;
    bool skipped = true;
    // The index is zero-based: of three entries the last is 2, and 2 + 1 equals the size. Without
    // a page the result stays skipped, unlike in on_ok.
    if (m_page && m_page->index() + 1 == static_cast<int>(m_dialog->size()) &&
        now - m_page->page_start() >= 0.5f)
        skipped = false;
    close_(skipped);
}

void DialogScreen::close_(bool skipped) {
    // A call while the screen is not on top or not idle returns before m_closed is set, so a later
    // one can still close it.
    if (m_closed || !is_top_and_idle())
        return;
    // Set before the pop, so a call that comes back in here while popping finds the way out taken.
    m_closed = true;
    pop_screen();
    // A copy: the receiver may let go of the screen's last owner.
    if (const std::function<void(bool)> notify = m_on_finished)
        notify(skipped);
}

void DialogScreen::on_screen_control_draw(Lumo::Graphics& g) {
    BasicScreen::on_screen_control_draw(g);
    if (auto* root = dynamic_cast<lumo::ScreenControl*>(&control())) {
        // Chosen anew at each draw, so the background follows the page, and the screen's own
        // returns when the page has none. The control gets a raw pointer; the page's shared_ptr
        // keeps the image.
        Lumo::Image* background =
            m_page && m_page->background_image() ? m_page->background_image().get() : nullptr;
        root->set_background_image(background ? background : m_own_background);
    }
    if (m_page)
        m_page->draw(g);
    if (!g_dialog_debug_out.value())
        return;
    draw_screen_data_debug(g);
    if (Lumo::Font* font = lumo::skin().find_font("DebugFont")) {
        const lib::Vector2I at = lib::vector2i_from_string(g_dialog_name_pos.value(), true);
        g.set_font(font);
        g.set_color(Lumo::Color::White);
        g.draw_string(L"name: " + zorva::to_wstring(m_sub_quest->name()), at.x, at.y);
    }
}

std::unique_ptr<DialogScreen> create_dialog_screen(ScreenDataBasic& data) {
    // The pointer form of dynamic_cast gives null for other data, which the test below catches
    // together with the two pointers the constructor dereferences.
    auto* dialog = dynamic_cast<DialogScreenData*>(&data);
    if (!dialog || !dialog->dialog() || !dialog->screen_system())
        return nullptr;
    return std::make_unique<DialogScreen>(*dialog);
}

std::string dialog_text_path(const lumo::quests::SubQuest& sub_quest) {
    const std::string quest = sub_quest.quest() ? sub_quest.quest()->name() : std::string();
    return "menu/dialogs/quests/" + quest + "/sub_quests/" + sub_quest.name() + "/dialog";
}

std::string talker_animation_path(const std::string& talker) {
    return "data/Gui/talkers/" + talker + ".a3d";
}

std::string talker_talk_animation_path(const std::string& talker) {
    return "data/Gui/talkers/" + talker + "_talk.a3d";
}

std::string talker_image_path(const std::string& talker) {
    return "data/Gui/talkers/" + talker;
}

std::string dialog_borders_animation_path() {
    // The doubled slash is the resolver's to take.
    return std::string("data/Gui/Screens/Dialog/") + "/output_borders/animation.a3d";
}

void preload_dialog_resources(lib::ImagesCache& cache, const lumo::quests::QuestDialog& dialog) {
    cache.load_a3d(dialog_borders_animation_path());
    for (std::size_t i = 0; i < dialog.size(); ++i)
        if (const lumo::quests::QuestDialogPhrase* phrase = dialog.phrase(i))
            cache.load_image(talker_image_path(phrase->talker));
    // Entry 0 is asked for only when there is one; for an empty dialog just the borders animation
    // has been requested by now.
    if (dialog.size() == 0)
        return;
    const lumo::quests::QuestDialogPhrase* first = dialog.phrase(0);
    if (!first)
        return;
    const bool idle = cache.load_a3d(talker_animation_path(first->talker)) != nullptr;
    cache.load_a3d(talker_talk_animation_path(first->talker));
    if (!idle)
        cache.load_image(talker_image_path(first->talker));
    if (!first->background.empty())
        cache.load_image(first->background);
}

} // namespace zorva::game::gui
