/*
 * Shows the entries of one quest dialog with their talker, text, voice and buttons. A change of
 * entry is split in two: go_to sets m_index and starts a fade-out, and when update has faded the
 * old entry away it calls load_entry, which visits the dialog with this page as the visitor and
 * sets the buttons. m_shown holds back the entry's drawing, voice and buttons until the borders
 * animation has finished. update must therefore run regularly, since the fades, the end of a voice
 * and the automatic change are all noticed there.
 */
#include "gui/story/DialogScreen.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "gui/app/GameApp.h"
#include "gui/app/game_functions.h"
#include "lib/converters/vector_strings.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/app/app_paths.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/controls/Buttons.h"
#include "lumo/controls/GridLayout.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/quests/QuestDialog.h"
#include "lumo/sound/sound_functions.h"
#include "lumo/spots/ImageSpot.h"
#include "lumo/spots/TextSpotProp.h"
#include "zorva/properties/property_manager_ids.h"
#include "zorva/text/text_helpers.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zorva::game::gui {

namespace {

const std::string k_page_skin = "menu/quest_dialog";

lumo::ConfigValueReadOnly<std::string>
    g_voice_file_path_default("debug/@dialog_voice_file_path_default", std::string());
lumo::ConfigValueReadOnly<bool>
    g_voices_not_create_empty_wav("debug/@dialog_voices_not_create_empty_wav", false);
lumo::ConfigValueReadOnly<bool> g_page_debug_out("debug/@debug_out", false);
lumo::ConfigValueReadOnly<bool> g_dialog_cheating("debug/@cheating", false);

constexpr float k_quick_close_seconds = 0.5f;
constexpr float k_shortest_voice_seconds = 0.01f;

float now_seconds() {
    return app() ? app()->time_seconds() : 0.0f;
}

Lumo::Color with_alpha(Lumo::Color color, int alpha) {
    color.m_alpha = alpha;
    return color;
}

std::unique_ptr<lumo::TextSpotProp> page_text_spot(lumo::Control* owner, const char* suffix) {
    return std::make_unique<lumo::TextSpotProp>(owner, k_page_skin + suffix, std::string(),
                                                properties::lang_property_manager_id,
                                                properties::lang_property_manager_id);
}

// Usable the way a press would use it.
bool can_press(const lumo::BasicButton& button) {
    return button.visible() && button.enabled();
}

} // namespace

bool DialogScreen::DialogPage::s_borders_closed = false;

DialogScreen::DialogPage::DialogPage(DialogScreen& screen, lumo::quests::QuestDialog& dialog,
                                     bool borders_closed)
    : m_screen(&screen), m_dialog(&dialog),
      m_next(std::make_unique<lumo::ImagePushButton>(&screen.control(), k_page_skin + "/next")),
      m_prev(std::make_unique<lumo::ImagePushButton>(&screen.control(), k_page_skin + "/prev")),
      m_skip(std::make_unique<lumo::ImageTextPushButton>(&screen.control(),
                                                         k_page_skin + "/skip_dialog")),
      m_ok(std::make_unique<lumo::ImageTextPushButton>(&screen.control(), k_page_skin + "/ok")),
      m_talker_picture(std::make_unique<lumo::ImageSpot>()),
      m_talker_name_spot(page_text_spot(&screen.control(), "/talker_name")),
      m_text_spot(page_text_spot(&screen.control(), "/text")),
      m_voice_id(lumo::incorrect_sound_id()),
      m_voice_instance_id(lumo::incorrect_sound_instance_id()) {
    lumo::Skin& skin = lumo::skin();
    m_page_changing_time = skin.float_value_or_default(k_page_skin, "page_changing_time", 0.4f);
    m_auto_change_delay =
        skin.float_value_or_default(k_page_skin, "page_auto_change_after_voice_finish_time", 5.0f);
    m_ok->set_text(skin.text("menu/buttons/ok"));
    m_next->set_on_activated([this] { on_next(); });
    m_prev->set_on_activated([this] { on_prev(); });
    m_skip->set_on_activated([this] { m_screen->on_skip(); });
    m_ok->set_on_activated([this] { m_screen->on_ok(); });

    m_borders_animation =
        lib::load_a3d_render(screen.images_cache(), dialog_borders_animation_path());
    if (m_borders_animation) {
        // A page opened with the borders already closed starts at the animation's end, so they do
        // not close a second time.
        if (borders_closed)
            m_borders_animation->set_time(m_borders_animation->length());
        s_borders_closed = borders_closed;
    }
    // With an animation the page starts hidden, even if the animation was set to its end above;
    // update turns m_shown on when it finds the animation finished. No entry is loaded here,
    // load_entry does that.
    m_shown = !m_borders_animation;
}

DialogScreen::DialogPage::~DialogPage() {
    stop();
}

int DialogScreen::DialogPage::size_() const {
    return static_cast<int>(m_dialog->size());
}

void DialogScreen::DialogPage::place_talker_picture_() {
    if (m_talker_picture->image()) {
        m_talker_picture->set_dimensions(m_talker_picture->image_size());
        m_talker_picture->set_position(lumo::skin().position(k_page_skin + "/talker"));
    }
}

void DialogScreen::DialogPage::set_text_(const std::wstring& text) {
    lumo::Skin& skin = lumo::skin();
    lumo::TextSpot& spot = m_text_spot->spot();
    spot.set_font(skin.find_font("root/quests/font"));
    // The text takes the current fade value, so text set while faded out starts invisible and
    // comes up in update.
    spot.set_color(with_alpha(skin.color(k_page_skin + "/text"), static_cast<int>(m_text_alpha)));
    spot.set_text(text);
    const std::string& path = m_screen->m_current_text_path;
    m_text_spot->set_text_path(skin.text_exist(path) ? path : std::string());
}

void DialogScreen::DialogPage::fill_phrase(lumo::quests::QuestDialogPhrase& phrase,
                                           const std::string& text_path) {
    lumo::Skin& skin = lumo::skin();
    lib::ImagesCache& cache = m_screen->images_cache();
    // Must come before set_text_, which reads it for the text spot.
    m_screen->m_current_text_path = text_path;
    // Kept for go_to, which compares it with the next entry's talker.
    m_talker_name = phrase.talker;
    m_talking = k_idle;
    m_idle_animation = lib::load_a3d_render(cache, talker_animation_path(phrase.talker));
    m_talk_animation = lib::load_a3d_render(cache, talker_talk_animation_path(phrase.talker));

    // The still picture is used when the talker has no idle animation; otherwise the image is
    // cleared, so that the last talker's does not stay under the animation.
    m_talker_picture->set_image(
        m_idle_animation ? nullptr : cache.load_image(talker_image_path(phrase.talker)));
    place_talker_picture_();

    const std::string name_path = "menu/dialogs/talkers/" + phrase.talker;
    m_talker_name_spot->spot().set_text(skin.text_exist(name_path) ? skin.text(name_path)
                                                                   : std::wstring());
    set_text_(phrase.text);
    if (skin.attribute_exist(k_page_skin + "/text", "paragraph_offset")) {
        const lib::Vector2I offset = lib::vector2i_from_string(
            skin.string_value(k_page_skin + "/text", "paragraph_offset", ""), true);
        m_text_spot->spot().set_paragraph_offset({offset.x, offset.y});
    }
    m_background_image = phrase.background.empty() ? nullptr : cache.load_image(phrase.background);
    // The old voice goes first, as start_voice overwrites m_voice_id and the old sound could then
    // not be released. While the borders still move no voice starts; update does it later.
    stop_voice();
    if (m_shown)
        start_voice();
}

void DialogScreen::DialogPage::on_question(lumo::quests::QuestDialogQuestion& question) {
    const lumo::quests::QuestDialogPhrase& phrase = question.phrase();
    Lumo::Image* picture = lumo::skin().find_image("root/quests/talkers/" + phrase.talker);
    m_talker_picture->set_image(picture);
    m_talker_picture->set_dimensions(m_talker_picture->image_size());
    place_talker_picture_();
    set_text_(phrase.text);
    lumo::GridLayout grid(lumo::skin_file_path(), k_page_skin + "/talk_table");
    grid.set_spot(&m_text_spot->spot(), "text");
}

void DialogScreen::DialogPage::start_voice() {
    if (m_index >= size_())
        return;
    const lumo::quests::QuestDialogPhrase* phrase =
        m_dialog->phrase(static_cast<std::size_t>(m_index));
    if (!phrase)
        return;
    std::string path = phrase->voice_file_path;
    if (path.empty())
        path = g_voice_file_path_default.value();
    if (!path.empty()) {
        // A player's data folder may be read-only or shared: only designers get the silent
        // stand-ins that list the missing voices.
        const bool create_empty =
            g_dialog_cheating.value() && !g_voices_not_create_empty_wav.value();
        m_voice_id = lumo::load_sound(lumo::resource_local_path(path), create_empty);
        if (m_voice_id != lumo::incorrect_sound_id() &&
            lumo::sound_length(m_voice_id) >= k_shortest_voice_seconds)
            m_voice_instance_id = lumo::play_sound(m_voice_id, false);
    }
    // Set with or without a voice, so a phrase without sound shows the talk animation too. update
    // goes back to idle and starts the countdown when a played voice ends.
    m_talking = k_talking;
}

void DialogScreen::DialogPage::stop_voice() {
    if (m_voice_id == lumo::incorrect_sound_id())
        return;
    // The instance is stopped before its sound is released, and both ids are reset below, so a
    // second call does nothing.
    if (m_voice_instance_id != lumo::incorrect_sound_instance_id())
        lumo::stop_sound(m_voice_instance_id);
    lumo::release_sound(m_voice_id);
    m_voice_id = lumo::incorrect_sound_id();
    m_voice_instance_id = lumo::incorrect_sound_instance_id();
}

void DialogScreen::DialogPage::stop() {
    stop_voice();
    m_talking = k_idle;
}

void DialogScreen::DialogPage::go_to(int index) {
    // Infinity less dt is still infinity, so the steady branch in update cannot turn the page
    // until a finished voice sets a real delay.
    m_auto_change_countdown = std::numeric_limits<float>::infinity();
    // Changes at once, while the old entry is still on view. Another press during the fade moves
    // the target on, so from entry 0 two presses of next can load entry 2 without showing entry 1.
    m_index = index;
    m_change_state = k_changing;
    // Compares with the talker on view: if it is the same one, only the text fades and the picture
    // stays.
    if (index >= 0 && index < size_())
        if (const lumo::quests::QuestDialogPhrase* phrase =
                m_dialog->phrase(static_cast<std::size_t>(index)))
            m_talker_changes = phrase->talker != m_talker_name;
}

void DialogScreen::DialogPage::load_entry() {
    std::string path = m_screen->m_text_path_prefix;
    m_dialog->visit(*this, static_cast<std::size_t>(std::max(m_index, 0)), path);
    update_buttons();
    // Taken when the new entry comes up, not when the change began; on_next measures a quick press
    // from here.
    m_page_start = now_seconds();
    m_screen->m_current_text_path = path;
}

void DialogScreen::DialogPage::update_buttons() {
    if (!m_shown) {
        m_next->hide();
        m_prev->hide();
        m_skip->hide();
        m_ok->hide();
        return;
    }
    // With three entries the last one shows next disabled, prev enabled and ok; a single entry
    // shows ok alone.
    const bool several = size_() > 1;
    m_next->set_visible(several);
    m_prev->set_visible(several);
    m_skip->set_visible(several);
    m_ok->set_visible(m_index + 1 == size_());
    m_prev->set_enabled(m_index > 0);
    m_next->set_enabled(m_index + 1 < size_());
}

void DialogScreen::DialogPage::update(float dt) {
    if (m_voice_instance_id != lumo::incorrect_sound_instance_id() &&
        !lumo::is_sound_playing(m_voice_instance_id)) {
        stop_voice();
        m_auto_change_countdown = m_auto_change_delay;
        m_talking = k_idle;
    }
    if (m_borders_animation) {
        m_borders_animation->update(dt);
        // Happens once, as m_shown is set here: the buttons and the voice held back during the
        // borders animation start now.
        if (m_borders_animation->finished() && !m_shown) {
            m_shown = true;
            update_buttons();
            start_voice();
        }
    }
    if (m_shown) {
        if (m_talking == k_idle) {
            if (m_idle_animation)
                m_idle_animation->update(dt);
        } else if (m_talk_animation) {
            m_talk_animation->update(dt);
        } else if (m_idle_animation) {
            m_idle_animation->update(dt);
        }
    }
    // With a changing time of 0.4 s and a dt of 0.02 s the alpha moves 12.75 an update, 255 in 20
    // updates; a change takes that long out and again in.
    const float fade = dt * 255.0f / m_page_changing_time;
    if (m_change_state == k_steady) {
        m_talker_alpha = std::min(255.0f, m_talker_alpha + fade);
        m_text_alpha = std::min(255.0f, m_text_alpha + fade);
        m_auto_change_countdown -= dt;
        // The last entry has next disabled, so the countdown does not turn the page or close the
        // dialog there.
        if (m_auto_change_countdown <= 0.0f && can_press(*m_next))
            on_next();
    } else {
        if (m_talker_changes)
            m_talker_alpha = std::max(0.0f, m_talker_alpha - fade);
        m_text_alpha = std::max(0.0f, m_text_alpha - fade);
        // The clamp with max gives exactly 0, so the comparison holds. Loading waits until
        // whatever is fading has gone, so the new picture and text do not replace the old ones in
        // plain view.
        if (m_text_alpha == 0.0f && (!m_talker_changes || m_talker_alpha == 0.0f)) {
            m_change_state = k_steady;
            load_entry();
        }
    }
    if (m_talker_changes) {
        const int alpha = static_cast<int>(m_talker_alpha);
        m_talker_picture->set_color(with_alpha(m_talker_picture->color(), alpha));
        for (const auto& render : {m_idle_animation, m_talk_animation})
            if (render)
                render->set_color(render->color().m_red, render->color().m_green,
                                  render->color().m_blue, alpha);
        lumo::TextSpot& name = m_talker_name_spot->spot();
        name.set_color(with_alpha(name.color(), alpha));
    }
    lumo::TextSpot& text = m_text_spot->spot();
    text.set_color(with_alpha(text.color(), static_cast<int>(m_text_alpha)));
}

void DialogScreen::DialogPage::on_next() {
    // For an entry loaded at 10.0 s, a press at 10.3 closes the screen and one at 10.6 goes on.
    // on_prev has no such rule.
    if (now_seconds() - m_page_start < k_quick_close_seconds) {
        m_screen->close_(true);
        return;
    }
    // The bound is tested here too, as the button is refreshed in load_entry and may still be
    // enabled during the fade to the last entry.
    if (m_index + 1 < size_())
        go_to(m_index + 1);
}

void DialogScreen::DialogPage::on_prev() {
    if (m_index > 0)
        go_to(m_index - 1);
}

void DialogScreen::DialogPage::on_click() {
    // A click during the borders animation skips to its end and does nothing else; the next update
    // then shows the page.
    if (m_borders_animation && !m_borders_animation->finished()) {
        m_borders_animation->set_time(m_borders_animation->length());
        return;
    }
    // Next comes before ok, so clicks lead through the entries and press ok on the last.
    if (can_press(*m_next))
        on_next();
    else if (can_press(*m_ok) || size_() == 0)
        m_screen->on_ok(); // a dialog without entries shows no button: a click still leaves
}

void DialogScreen::DialogPage::draw(Lumo::Graphics& g) {
    if (m_shown) {
        // The same choice as in update: the talk animation replaces the picture and the idle
        // animation while the talker speaks, and without one the idle look stays.
        const bool picture_and_idle = m_talking == k_idle || !m_talk_animation;
        if (picture_and_idle) {
            m_talker_picture->draw(g);
            if (m_idle_animation)
                m_idle_animation->draw(g);
        } else {
            m_talk_animation->draw(g);
        }
    }
    // Drawn in between, so the borders cover the talker but not the name and the text.
    if (m_borders_animation)
        m_borders_animation->draw(g);
    if (m_shown) {
        m_talker_name_spot->spot().draw(g);
        m_text_spot->spot().draw(g);
    }
    if (!g_page_debug_out.value())
        return;
    lumo::Skin& skin = lumo::skin();
    const math::Point2<int> at = skin.position(k_page_skin + "/text");
    const math::Dimensions2<int> size = skin.dimensions(k_page_skin + "/text");
    g.set_color(Lumo::Color(255, 0, 0));
    g.draw_rect(at.x, at.y, size.width, size.height);
    if (Lumo::Font* font = skin.find_font("DebugFont")) {
        g.set_font(font);
        g.set_color(Lumo::Color::White);
        g.draw_string(L"output_borders_closed = " +
                          zorva::to_wstring(to_string_bool(s_borders_closed)),
                      0, 50);
    }
}

} // namespace zorva::game::gui
