/*
 * Shows the player's trophies as a room between levels, where more are bought with coins and the
 * next level is started. Each trophy on show is a renderer in one shared list: on_shown builds it,
 * buy adds to it, on_calculate steps it and drops what has finished, draw_room_ paints it in order
 * and on_hidden empties it. on_mouse_move keeps the cursor's place, which both clicks and the
 * hover preview use. Levels start through the campaign manager. View mode shows the same room
 * without the shop, the coins and the lessons.
 */
#include "gui/menus/TrophyScreen.h"

#include "Core/campaign/CampaignBase.h"
#include "Core/campaign/Chapters.h"
#include "Core/campaign/LevelActionDescriptor.h"
#include "Core/images/ShadowImagesCache.h"
#include "Core/profiles/CampaignPlayer.h"
#include "Core/progress/CampaignProgressBase.h"
#include "Core/progress/LevelInfo.h"
#include "Core/session/Session.h"
#include "gui/actions/gui_game_actions.h"
#include "gui/app/game_functions.h"
#include "gui/menus/BestResultsScreen.h"
#include "gui/menus/CampaignManager.h"
#include "gui/menus/GameBreakScreen.h"
#include "gui/renderers/BasicRenderer.h"
#include "gui/renderers/particles/TrophyAppearRenderer.h"
#include "gui/renderers/particles/contour_stars.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/push_screen.h"
#include "gui/tutor/TutorManager.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/controls/ScreenControl.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/sound/sound_functions.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "zorva/log/LogChannel.h"
#include "zorva/text/text_helpers.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <tuple>

namespace zorva::game::gui {

namespace {

const char* const k_room_skin_path = "menu/trophy-room";
const char* const k_room_pictures = "data/gui/trophy/";
const char* const k_appear_effect_sound = "data/sound/game/TrophyScreen/trophy_appear_effect";
const char* const k_cursor_sound = "data/sound/game/TrophyScreen/trophy_by_cursor";
// The score that buy lowers and draw_coins_ shows.
constexpr std::int32_t k_room_coins = 1;
// Divided by the height of a button, this gives the rows in a column of level buttons: 768 / 32 =
// 24.
constexpr int k_debug_rows_height = 768;
// A play button without height lays the developers' buttons out in one column of this pitch.
constexpr int k_debug_default_height = 20;
constexpr int k_debug_left = 200;

// Makes on_shown draw all items of the shop instead of the bought ones.
lumo::ConfigValueReadOnly<bool> g_room_show_all_trophies("debug/@show_all_trophys", false);
lumo::ConfigValueReadOnly<bool> g_room_buttons_for_all_levels("debug/@buttons_for_all_levels",
                                                              false);
// Empty means that no level is forced at the start.
lumo::ConfigValueReadOnly<std::string> g_room_start_level_id("debug/@start_level_id", "");
// Starts the first active level at an activation that finds no current level, so that levels
// follow each other without a click.
lumo::ConfigValueReadOnly<bool> g_room_play_all_game_actions("debug/@play_all_game_actions", false);

// One use for the whole run of the program.
bool room_start_level_used = false;

// Turns "/play" into "menu/trophy-room/play".
std::string room_path_(const std::string& suffix) {
    return k_room_skin_path + suffix;
}

// Null for a missing player as well as for a player without progress, so callers need one test for
// both.
core::CampaignProgressBase* progress_of_(const std::shared_ptr<core::CampaignPlayer>& player) {
    return player ? player->progress().get() : nullptr;
}

} // namespace

// Both modes build the same controls and differ in which of them are shown. m_buy is given
// *m_toggle, and members are initialised in the order of their declaration, so m_toggle has to be
// declared before m_buy.
TrophyScreen::TrophyScreen(ScreenSystem& system, int mode, bool continue_game)
    : BasicScreen(system, k_room_skin_path), m_mode(mode),
      m_play(std::make_unique<lumo::ImageTextPushButton>(&control(), room_path_("/play"))),
      m_done(std::make_unique<lumo::ImageTextPushButton>(&control(), room_path_("/done"))),
      m_menu(std::make_unique<lumo::ImageTextPushButton>(&control(), room_path_("/menu"))),
      m_back(std::make_unique<lumo::ImageTextPushButton>(&control(), room_path_("/back"))),
      m_toggle(std::make_unique<lumo::ImageTextPushButton>(&control(),
                                                           room_path_("/show_buy_interface"))),
      m_images(std::make_unique<core::ShadowImagesCache>()),
      m_buy(std::make_unique<BuyInterface>(system, *this, campaign_player(), *m_toggle)),
      m_tutor(std::make_unique<TutorManager>(session_controller().get(), *this)),
      m_runner(std::make_unique<CampaignManager>(*this)), m_continue(continue_game) {
    m_play->set_on_activated([this] { play_next_level(); });
    // Done stands in for Play before the last level and starts it in the same way.
    m_done->set_on_activated([this] { play_next_level(); });
    m_menu->set_on_activated([this] { open_game_break(); });
    m_back->set_on_activated([this] { on_back(); });
    m_done->hide();
    if (m_mode == k_view_mode) {
        m_play->hide();
        m_menu->hide();
        m_back->set_visible(true);
        m_toggle->disable();
        m_toggle->hide();
        // The shop's own interface is hidden along with its toggle, as nothing can be bought by
        // clicking in this mode.
        m_buy->set_hidden();
    } else {
        m_play->set_visible(true);
        m_menu->set_visible(true);
        m_back->hide();
        m_toggle->set_visible(true);
    }
    if (g_room_buttons_for_all_levels.value())
        create_level_buttons_();
}

TrophyScreen::~TrophyScreen() = default;

std::shared_ptr<TrophyScreen> TrophyScreen::create_view(ScreenSystem& system, bool continue_game) {
    return std::make_shared<TrophyScreen>(system, k_view_mode, continue_game);
}

std::shared_ptr<TrophyScreen> TrophyScreen::create_play(ScreenSystem& system, bool continue_game) {
    return std::make_shared<TrophyScreen>(system, k_play_mode, continue_game);
}

std::shared_ptr<core::CampaignPlayer> TrophyScreen::campaign_player() const {
    // Looked up at each call and not stored, so the room follows a change of the current player.
    return current_campaign_player();
}

// A developers' aid: one button for each level that has a game action, labelled with the file name
// of that action and starting the level directly, whatever the progress says.
void TrophyScreen::create_level_buttons_() {
    core::Session* session = current_session();
    core::CampaignBase* campaign = session ? session->campaign() : nullptr;
    if (!campaign)
        return;
    const math::Dimensions2<int> size = m_play->dimensions();
    int height = size.height;
    int rows = height > 0 ? k_debug_rows_height / height : 0;
    if (height <= 0) {
        height = k_debug_default_height;
        rows = k_debug_rows_height / height;
        log_warning.message("trophy room: the play button has no height; the level buttons ")
            << "stand in one column " << height << " pixels apart" << std::endl;
    }
    int n = 0;
    for (const BasicStrDup& level_id : campaign->level_ids()) {
        const core::LevelActionList& actions = campaign->level_actions(level_id);
        const auto game = std::find_if(actions.begin(), actions.end(), [](const auto& action) {
            return action.type == core::LevelActionDescriptor::game;
        });
        // A level without a game action gets no button and does not advance n, so the grid has no
        // holes.
        if (game == actions.end())
            continue;
        const auto* data = dynamic_cast<const core::LevelActionData_Game*>(game->data.get());
        const std::string file = data ? data->fname : std::string();
        auto button = std::make_unique<lumo::ImageTextPushButton>(&control(), room_path_("/play"));
        // "levels/a/b.xml" becomes "b.xml". Without a separator find_last_of returns npos, and
        // npos + 1 wraps to 0, which keeps the whole name.
        button->set_text(to_wstring(file.substr(file.find_last_of("/\\") + 1)));
        // The level id is captured by value, since the button outlives the loop variable.
        button->set_on_activated([this, level_id] { m_runner->start_level(level_id); });
        // Fills column after column. With buttons of 100 by 32 there are 24 rows, so button 25
        // stands in column 1, row 1, at x = 100 + 200 = 300 and y = 32.
        button->set_position({(n / rows) * size.width + k_debug_left, (n % rows) * height});
        m_level_buttons.push_back(std::move(button));
        ++n;
    }
}

void TrophyScreen::add_plain_renderer_(const Trophy& trophy,
                                       const std::shared_ptr<Lumo::Image>& image) {
    core::Session* session = current_session();
    if (!session)
        return;
    // The class used for appearing trophies is given an empty particle list here, so the trophy is
    // shown without the effect.
    m_renderers.push_back(std::make_shared<TrophyAppearRenderer>(
        *session, trophy, EffectParticleList(), image,
        math::Point2<int>(trophy.pos.x, trophy.pos.y), trophy.depth, 255.0f));
}

void TrophyScreen::on_shown() {
    BasicScreen::on_shown();
    // The list is built anew from the bought trophies, whatever an activation added before.
    m_renderers.clear();
    core::CampaignProgressBase* progress = progress_of_(campaign_player());
    if (!progress || !progress->chapter_curr())
        return;
    const std::vector<Trophy> shown =
        g_room_show_all_trophies.value() ? m_buy->all_items() : m_buy->bought_items();
    for (const Trophy& trophy : shown) {
        const std::string path = k_room_pictures + trophy.fname;
        // A trophy whose picture does not load is left out of the room but stays bought.
        if (const std::shared_ptr<Lumo::Image> image = m_images->load_image(path))
            add_plain_renderer_(trophy, image);
        // The cache entry is dropped once the picture has been handed over; a hover or a purchase
        // loads it again by its path.
        m_images->erase_image(path);
    }
}

void TrophyScreen::on_hidden() {
    BasicScreen::on_hidden();
    // Pictures, shop icons and renderers are all let go while the room is out of sight; on_shown
    // builds the renderers again.
    m_images->clear();
    m_buy->images().clear();
    m_renderers.clear();
}

// Counts over the campaign's own level list, so only its levels enter the sum; 0 without a
// campaign or progress.
int TrophyScreen::completed_levels_count() const {
    core::Session* session = current_session();
    core::CampaignBase* campaign = session ? session->campaign() : nullptr;
    core::CampaignProgressBase* progress = progress_of_(campaign_player());
    if (!campaign || !progress)
        return 0;
    int complete = 0;
    for (const BasicStrDup& level_id : campaign->level_ids())
        complete += progress->level_info(level_id).complete ? 1 : 0;
    return complete;
}

void TrophyScreen::on_activated() {
    BasicScreen::on_activated();
    // Forgets the old cursor place, so that nothing counts as hovered there until the mouse moves
    // again.
    m_hover = {-1, -1};
    // Has to be read before the refresh, which may build the shop for another chapter. If it did,
    // the renderers belong to the former chapter and are dropped.
    const int built = m_buy->built_chapter();
    m_buy->refresh();
    if (m_buy->built_chapter() != built)
        m_renderers.clear();
    // Free items are bought without asking, and with no effect or sound. This comes after the
    // clearing above, which would otherwise remove their renderers.
    m_buy->for_each_free_item([this](const Trophy& trophy) { buy(trophy, false); });

    std::shared_ptr<core::CampaignPlayer> player = campaign_player();
    core::CampaignProgressBase* progress = progress_of_(player);
    lumo::Skin& common = lumo::skin_common();
    if (const core::ChapterDescriptor* chapter = progress ? progress->chapter_curr() : nullptr) {
        // Chapter index 2 reads "menu/trophy-room/chapter2". If that has no background attribute,
        // the one set before stays.
        const std::string path = room_path_("/chapter" + std::to_string(chapter->index));
        if (common.attribute_exist(path, "background")) {
            const std::shared_ptr<Lumo::Image> background =
                m_images->load_image(common.string_value(path, "background", ""));
            if (auto* screen_control = dynamic_cast<lumo::ScreenControl*>(&control()))
                screen_control->set_background_image(background.get());
        }
    }
    if (m_mode == k_play_mode &&
        common.attribute_exist(k_room_skin_path, "show_button_done_before_last_level") &&
        common.bool_value(k_room_skin_path, "show_button_done_before_last_level", false)) {
        core::Session* session = current_session();
        core::CampaignBase* campaign = session ? session->campaign() : nullptr;
        // Only the last level is left when the completed ones are one fewer than all: 49 of 50.
        // Done then takes the place of Play.
        if (campaign &&
            completed_levels_count() == static_cast<int>(campaign->level_ids().size()) - 1) {
            m_play->hide();
            m_done->set_visible(true);
        }
    }
    if (!g_room_start_level_id.value().empty() && !room_start_level_used) {
        // Set before the start, so that an activation during it or any later one does not force
        // the level again.
        room_start_level_used = true;
        m_runner->start_level(BasicStrDup(g_room_start_level_id.value()));
    }
    if (g_room_play_all_game_actions.value() && progress && progress->level_id_curr().empty()) {
        const std::vector<BasicStrDup> active = progress->levels_active();
        if (!active.empty())
            m_runner->start_level(active.front());
    }
}

void TrophyScreen::on_calculate() {
    BasicScreen::on_calculate();
    ScreenSystem* screens = screen_system();
    // Steps come in milliseconds, renderers take seconds: 20 becomes 0.02. Without a screen system
    // no time passes.
    const float dt = screens ? static_cast<float>(screens->step_ms()) / 1000.0f : 0.0f;
    core::CampaignProgressBase* progress = progress_of_(campaign_player());
    if (m_continue) {
        // Cleared first, so continuing is tried once, in the first step. It needs both a current
        // level and a saved game for it; otherwise the room just stays open.
        m_continue = false;
        core::Session* session = current_session();
        if (progress && session && !progress->level_id_curr().empty() &&
            session->saved_game_exists(progress->level_id_curr())) {
            m_runner->start_level(progress->level_id_curr());
            hide();
        }
    }
    // No active level left means that the campaign is over. The room is popped before the results
    // are pushed, so they do not end up above it.
    if (m_mode == k_play_mode && progress && progress->levels_active().empty() &&
        is_top_and_idle()) {
        pop_screen();
        if (show_best_results_screen() && screens)
            push_modal_screen(std::make_shared<BestResultsScreen>(*screens));
        hide();
    }
    // A renderer that finishes during its update is erased in the same step and not drawn again.
    // The iterator moves on only for those kept, as erase already returns the next one.
    for (auto it = m_renderers.begin(); it != m_renderers.end();) {
        BasicRenderer& renderer = **it;
        if (!renderer.is_finished()) {
            renderer.update(dt);
            if (!renderer.is_finished()) {
                ++it;
                continue;
            }
        }
        it = m_renderers.erase(it);
    }
    if (m_mode == k_play_mode)
        m_tutor->show_due_lesson();
    // Runs in both modes, unlike the lesson above.
    m_buy->update(dt);
}

void TrophyScreen::on_mouse_move(int x, int y) {
    BasicScreen::on_mouse_move(x, y);
    m_hover = {x, y};
}

void TrophyScreen::on_any_input() {
    BasicScreen::on_any_input();
    // The input arrives without a position, so the place kept by on_mouse_move is used. A purchase
    // made this way gets the effect and the sound.
    if (m_mode == k_play_mode)
        m_buy->on_click(m_hover, [this](const Trophy& trophy) { buy(trophy, true); });
}

void TrophyScreen::on_back() {
    BasicScreen::on_back();
    if (is_top_and_idle())
        pop_screen();
}

void TrophyScreen::on_screen_control_draw(Lumo::Graphics& g) {
    BasicScreen::on_screen_control_draw(g);
    std::optional<Trophy> hovered;
    if (m_mode == k_play_mode) {
        hovered = m_buy->item_at(m_hover);
        if (hovered) {
            m_images->load_image(k_room_pictures + hovered->fname);
            if (core::Session* session = current_session()) {
                // Sent at each draw while the cursor rests on an item, so a receiver has to expect
                // repeats.
                logic::GameAction action(logic::k_trophy_hovered,
                                         std::make_shared<GameActionData_Trophy>(*hovered));
                session->packet_sender().send_packet(action);
            }
            // The flag limits the sound to once per hover. It is cleared only when no item is
            // under the cursor, so moving directly from one item to the next stays silent.
            if (!m_cursor_sound) {
                m_cursor_sound = true;
                lumo::play_sound(k_cursor_sound, false, false);
            }
        } else {
            m_cursor_sound = false;
        }
    }
    // The room comes first, as the view mode's picture, the shop and the coins are painted over
    // it.
    draw_room_(g, hovered);
    lumo::Skin& common = lumo::skin_common();
    const std::string over = room_path_("/mode_view/background_1");
    if (m_mode == k_view_mode && common.attribute_exist(over, "image")) {
        if (const std::shared_ptr<Lumo::Image> image =
                m_images->load_image(common.string_value(over, "image", ""))) {
            const math::Point2<int> at = common.position(over);
            g.draw_image(image.get(), at.x, at.y);
        }
    }
    if (m_mode == k_play_mode) {
        m_buy->draw(g);
        draw_coins_(g);
    }
}

// Paints from the highest layer to the lowest and within a layer by rising order, and fits the
// preview of the hovered trophy in by its depth.
void TrophyScreen::draw_room_(Lumo::Graphics& g, const std::optional<Trophy>& hovered) {
    struct Entry {
        std::int32_t first;
        std::int32_t depth;
        BasicRenderer* renderer;
    };
    std::vector<Entry> sorted;
    sorted.reserve(m_renderers.size());
    for (const std::shared_ptr<BasicRenderer>& renderer : m_renderers)
        sorted.push_back({renderer->layer, renderer->order, renderer.get()});
    // Pairs of layer and order (1, 5), (2, 0) and (1, 3) come out as (2, 0), (1, 3), (1, 5). The
    // sort is stable, so equal pairs keep the order of m_renderers and the one added later lies on
    // top.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) {
        if (a.first != b.first)
            return a.first > b.first;
        return a.depth < b.depth;
    });
    std::shared_ptr<Lumo::Image> preview;
    if (hovered)
        preview = m_images->load_image(k_room_pictures + hovered->fname);
    // Resetting the picture marks the preview as drawn, so the later tests skip it. It is called
    // only while preview is set, which implies that hovered holds a trophy.
    const auto draw_preview = [&] {
        g.draw_image(preview.get(), hovered->pos.x, hovered->pos.y);
        preview.reset();
    };
    for (std::size_t begin = 0; begin < sorted.size();) {
        std::size_t end = begin;
        while (end < sorted.size() && sorted[end].first == sorted[begin].first &&
               sorted[end].depth == sorted[begin].depth)
            ++end;
        // All renderers with the same layer and order draw their under part before any of them
        // draws itself, so that no under part covers a neighbour of the group.
        for (std::size_t i = begin; i < end; ++i)
            sorted[i].renderer->draw_under(g);
        for (std::size_t i = begin; i < end; ++i) {
            // With a hovered depth of 4 the preview goes in after an entry of order 3 and before
            // one of order 5. Only the order is compared, not the layer.
            if (preview && hovered->depth < sorted[i].depth)
                draw_preview();
            sorted[i].renderer->draw(g);
        }
        begin = end;
    }
    // Nothing was deeper than the hovered trophy, or the room is empty, so the preview goes on
    // top.
    if (preview)
        draw_preview();
}

void TrophyScreen::draw_coins_(Lumo::Graphics& g) {
    core::CampaignProgressBase* progress = progress_of_(campaign_player());
    if (!progress)
        return;
    lumo::Skin& language = lumo::skin();
    const std::string path = room_path_("/money");
    const std::wstring line = language.text_with_replacements(
        path, {{L"%value%", to_wstring(to_string_int(progress->score(k_room_coins)))}});
    Lumo::Font* font = language.font_at(path);
    // Without a font in the skin the coins are not shown.
    if (!font)
        return;
    g.set_font(font);
    g.set_color(language.color(path));
    const math::Point2<int> at = language.position(path);
    g.draw_string(line, at.x, at.y);
}

void TrophyScreen::buy(const Trophy& trophy, bool with_effect) {
    std::shared_ptr<core::CampaignPlayer> player = campaign_player();
    core::CampaignProgressBase* progress = progress_of_(player);
    // Tested again here whatever the caller checked: with 250 coins a price of 300 changes
    // nothing, while 300 coins are enough and leave 0.
    if (!progress || progress->score(k_room_coins) < trophy.price)
        return;
    // The coins and the trophy change before any picture is loaded, so a missing picture costs the
    // display and not the purchase.
    progress->dec_score(trophy.price, core::CampaignProgressBase::k_event_trophy);
    player->add_trophy(trophy.key);
    const std::string path = k_room_pictures + trophy.fname;
    if (const std::shared_ptr<Lumo::Image> image = m_images->load_image(path)) {
        core::Session* session = current_session();
        if (with_effect && session) {
            m_renderers.push_back(create_trophy_appear_renderer(
                *session, trophy, image, math::Point2<int>(trophy.pos.x, trophy.pos.y),
                trophy.depth));
            lumo::play_sound(k_appear_effect_sound, false, false);
        } else {
            add_plain_renderer_(trophy, image);
        }
    }
    // As in on_shown, the cache gives the picture up after the handover; the shop's icon is no
    // longer needed either.
    m_images->erase_image(path);
    m_buy->release_icon(trophy);
}

void TrophyScreen::play_next_level() {
    core::CampaignProgressBase* progress = progress_of_(campaign_player());
    if (!progress)
        return;
    // The first active level is the next one; with none active the button does nothing.
    const std::vector<BasicStrDup> active = progress->levels_active();
    if (!active.empty())
        m_runner->start_level(active.front());
}

void TrophyScreen::open_game_break() {
    if (ScreenSystem* screens = screen_system())
        gui::open_game_break(*screens);
}

} // namespace zorva::game::gui
