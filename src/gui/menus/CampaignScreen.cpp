/*
 * Shows the campaign map: the current chapter's picture and animation, with a button for each
 * active level that names one. The player's progress is asked afresh for the chapter, the active
 * levels and the current level, and a chosen level is handed to the campaign manager, which runs
 * its actions over the map. The manager's callbacks only raise flags, which the next step or
 * activation turns into new buttons and backgrounds. Chapter files are read either inline or by
 * one background load, whose result is taken in under the map lock. On activation the map may also
 * start a level by itself, provided that none is current.
 */
#include "gui/menus/CampaignScreen.h"

#include "Core/campaign/CampaignBase.h"
#include "Core/campaign/Chapters.h"
#include "Core/profiles/CampaignPlayer.h"
#include "Core/progress/CampaignProgressBase.h"
#include "Core/session/Session.h"
#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "gui/app/app_declarations.h"
#include "gui/app/game_functions.h"
#include "gui/effects/FoulBlot.h"
#include "gui/level/GameDesktop_saves.h"
#include "gui/level/screen/LevelPathInfo.h"
#include "gui/menus/BestResultsScreen.h"
#include "gui/menus/CampaignManager.h"
#include "gui/menus/DiaryScreen.h"
#include "gui/menus/GameBreakScreen.h"
#include "gui/menus/LevelButton.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/push_screen.h"
#include "lib/controls/ControlsArray.h"
#include "lib/images/ImagesCache.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/GamePacketClient.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "lumo/a3d/Animation.h"
#include "lumo/a3d/loader.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/app/CriticalSection.h"
#include "lumo/app/utils.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/controls/StaticControls.h"
#include "lumo/controls/Tooltip.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/spots/TextSpot.h"
#include "platform/sys/kernel_object.h"
#include "platform/sys/thread.h"
#include "zorva/io/files/FStream.h"
#include "zorva/io/files/file_functions.h"
#include "zorva/log/LogChannel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <map>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

namespace zorva::game::gui {

namespace {

constexpr const char* k_campaign_skin_path = "menu/campaign";
constexpr const char* k_map_tooltip_path = "menu/campaign/tooltip";
constexpr const char* k_objs_left_text = "menu/campaign/levels/tooltip/objs_left";
constexpr const char* k_bracket_left = "data\\Gui\\Buttons\\campaign-bracket-left";
constexpr const char* k_bracket_right = "data\\Gui\\Buttons\\campaign-bracket-right";

lumo::ConfigValueReadOnly<bool> g_map_debug_out("debug/@debug_out", false);
lumo::ConfigValueReadOnly<bool> g_map_draw_control_rect("debug/@draw_control_rect", false);
lumo::ConfigValueReadOnly<bool> g_map_play_all_game_actions("debug/@play_all_game_actions", false);
lumo::ConfigValueReadOnly<std::string> g_map_start_level_id("debug/@start_level_id", "");

// The map lock, one for every map of the process: the draw and the step hold it, the chapter
// jobs take it again.
CriticalSection g_campaign_map_lock;
// The developers' start level is taken once per process.
bool g_map_start_level_taken = false;
// Atomic because the load's task counts its reads too, while the main thread counts the inline
// ones.
std::atomic<int> g_map_background_reads{0};
std::function<void()> g_map_load_hook; // set by the tests while no load runs

// The suffix brings its own leading slash: "/back" gives "menu/campaign/back".
std::string campaign_path_(const std::string& suffix) {
    return k_campaign_skin_path + suffix;
}

// A button named "b1" has its texts under "menu/campaign/levels/b1/tooltip".
std::string level_texts_path_(const std::string& button_name) {
    return campaign_path_("/levels/" + button_name + "/tooltip");
}

// The pointer is borrowed: the player's reference taken here is dropped on return, so callers ask
// again each time instead of keeping the result. Null without a player.
core::CampaignProgressBase* progress_() {
    const std::shared_ptr<core::CampaignPlayer> player = current_campaign_player();
    return player ? player->progress().get() : nullptr;
}

// The current chapter's background name and animation path; both empty without a chapter.
struct ChapterLooks {
    std::string background;
    std::string animation;
};

// The looks are returned as copies, so they stay usable after the progress moves on to another
// chapter.
ChapterLooks chapter_looks_() {
    core::CampaignProgressBase* progress = progress_();
    const core::ChapterDescriptor* chapter = progress ? progress->chapter_curr() : nullptr;
    if (!chapter)
        return {};
    return {chapter->background, chapter->animation_3d_path};
}

std::string background_file_(const std::string& name) {
    return declared::data_path.value() + "/Gui/backgrounds/" + name;
}

// Null without a campaign, and also for a campaign that does not offer this interface; the map
// then creates no level buttons.
const core::campaign::CampaignButtonsInterface* buttons_interface_() {
    return dynamic_cast<const core::campaign::CampaignButtonsInterface*>(current_campaign());
}

// The text's font, the resource named by the path and "/font"; null, logged, when the skin has
// none.
Lumo::Font* text_font_(const std::string& path) {
    Lumo::Font* font = lumo::skin().find_font(path + "/font");
    if (!font)
        log_error.message("The campaign map's text has no font and is left out: ")
            << path << std::endl;
    return font;
}

} // namespace

// One load of the chapter's files on a task of its own: the names are chosen on the main
// thread, the task reads the files' data alone, and the map takes the result in on the main
// thread. Destroyed only after its task ended.
struct CampaignScreen::BackgroundLoad {
    std::string background_name; // what the map asked for; the file read when the path is set
    std::string background_path; // empty: no picture to read
    std::string animation_path;  // empty: no animation to read
    lumo::Skin::ImageFile background;
    std::shared_ptr<lumo::a3d::Animation> animation; // its textures and sounds not yet made
    std::atomic<bool> done{false}; // set by the task once it wrote the results above
    win::HANDLE thread = nullptr;  // null once joined, or when the load ran inline

    BackgroundLoad() = default;
    BackgroundLoad(const BackgroundLoad&) = delete;
    BackgroundLoad& operator=(const BackgroundLoad&) = delete;
    // The task writes into this object through a plain pointer, so the memory must not go before
    // the thread has ended.
    ~BackgroundLoad() { join(); }

    // True when there is no file to read; a change to "no background" or "no animation" is applied
    // by the map directly and needs no task.
    bool empty() const { return background_path.empty() && animation_path.empty(); }
    // Clearing the handle makes a second call harmless: taking the load in joins it, and the
    // destructor then finds nothing left to wait for.
    void join() {
        if (!thread)
            return;
        win::WaitForSingleObject(thread, win::INFINITE);
        win::CloseHandle(thread);
        thread = nullptr;
    }
    // The object must already be at its final address, since the thread keeps the pointer. When no
    // thread can be created the files are read before this returns, and the finished load is then
    // taken in the same way as a threaded one.
    void start() {
        thread = win::CreateThread(nullptr, 0, &BackgroundLoad::routine, this, 0, nullptr);
        if (!thread) {
            log_error.message("The campaign map's background is read without a thread")
                << std::endl;
            run();
            return;
        }
        // Lower priority keeps the reading from competing with the main thread's steps and
        // drawing.
        win::SetThreadPriority(thread, win::THREAD_PRIORITY_BELOW_NORMAL);
    }
    static win::DWORD routine(win::LPVOID parameter) {
        static_cast<BackgroundLoad*>(parameter)->run();
        return 0;
    }
    // Both reads share one try block, so a background that throws also leaves the animation
    // unread. No exception may leave this function, because on the task it would end the process.
    void run() {
        if (g_map_load_hook)
            g_map_load_hook();
        try {
            if (!background_path.empty()) {
                background = lumo::Skin::read_image_file(background_path);
                // Counted after the read, so a read that throws is not counted.
                ++g_map_background_reads;
            }
            if (!animation_path.empty()) {
                animation = lumo::a3d::read_animation(animation_path);
                ++g_map_background_reads;
            }
        } catch (const std::exception& error) {
            log_error.message("The campaign map's background was not read: ")
                << error.what() << std::endl;
        } catch (...) {
            log_error.message("The campaign map's background was not read") << std::endl;
        }
        // Set after a failure as well, or the map would never take the load in. The release pairs
        // with the acquire in take_background_load_, which makes the results written above visible
        // to the main thread.
        done.store(true, std::memory_order_release);
    }
};

// Without a parent the control is attached to nothing and merely carries its name.
LocationControl::LocationControl(lumo::Control* parent, BasicStrDup name)
    : m_name(std::move(name)) {
    if (parent)
        parent->add_control(this);
}

CampaignScreen::CampaignScreen(ScreenSystem& system, bool resume)
    : BasicScreen(system, k_campaign_skin_path), m_images(std::make_unique<lib::ImagesCache>()),
      m_packet_client(std::make_unique<logic::GamePacketClient>(
          current_session() ? &current_session()->packet_sender() : nullptr)),
      m_resume(resume),
      m_back(std::make_unique<lumo::ImageTextPushButton>(&control(), campaign_path_("/back"))),
      m_diary(std::make_unique<lumo::ImageTextPushButton>(&control(), campaign_path_("/diary"))),
      m_choose_level_text(std::make_unique<lumo::TextSpot>()),
      m_choosed_level_text(std::make_unique<lumo::TextSpot>()),
      m_chapter_animation(std::make_unique<lumo::a3d::AnimationRender>()),
      m_campaign_manager(std::make_unique<CampaignManager>(*this)) {
    // Without a session there is no packet sender, and the map then answers no queries and does
    // not hear of won levels.
    if (m_packet_client->sender()) {
        m_packet_client->subscribe(logic::k_campaign_button_allowed,
                                   [this](logic::GameAction& action) { on_map_query(action); });
        // A won level can change the chapter, so the new files are read on the task at once,
        // whatever the dirty flag says. The activation that follows then finds them read, or waits
        // for the rest.
        m_packet_client->subscribe(logic::k_level_won,
                                   [this](logic::GameAction&) { update_backgrounds(true, true); });
    }
    m_back->set_on_activated([this] { on_back_button_(); });
    m_diary->set_on_activated([this] { on_diary_button_(); });
    m_campaign_manager->set_on_levels_changed([this] { on_levels_changed_(); });
    m_campaign_manager->set_on_auto_start([this] { request_auto_start_(); });
    // A resumed map goes straight into the current level, so it stays hidden through its first
    // activation; a later one makes it visible.
    if (m_resume)
        control().hide();

    lumo::Skin& skin = lumo::skin();
    const std::string choose = campaign_path_("/text_choose_level");
    if (skin.text_exist(choose))
        if (Lumo::Font* font = text_font_(choose)) {
            m_choose_level_text->set_font(font);
            m_choose_level_text->set_color(skin.color(choose));
            m_choose_level_text->set_text(skin.text(choose));
            // The text first gets the room of a whole 1024 by 768 screen and is then fitted, so
            // the width used for centring below is the text's own.
            m_choose_level_text->set_dimensions({1024, 768});
            m_choose_level_text->fit_to_text();
            // The skin gives the middle in x but the top in y: with a centre of 512 and a text 200
            // wide, the text starts at 512 - 100 = 412.
            const math::Point2<int> centre = skin.position(choose + "/position_center_by_x");
            m_choose_level_text->set_position(
                {centre.x - m_choose_level_text->dimensions().width / 2, centre.y});
        }
    const std::string choosed = campaign_path_("/choosed_level");
    if (Lumo::Font* font = skin.find_font(choosed + "/font")) {
        m_choosed_level_text->set_font(font);
        m_choosed_level_text->set_color(skin.color(choosed));
    }
}

CampaignScreen::~CampaignScreen() {
    // The runner's screens must no longer reach the map; a load still running is waited for.
    m_campaign_manager.reset();
    m_load.reset();
}

std::shared_ptr<CampaignScreen> CampaignScreen::create(ScreenSystem& system, bool resume) {
    return std::make_shared<CampaignScreen>(system, resume);
}

// --- The level buttons.

const std::vector<std::unique_ptr<LevelButton>>& CampaignScreen::level_buttons() {
    // Callers get a list that matches the progress even between steps; clearing the flag spares
    // the next step the same work.
    if (m_buttons_dirty) {
        update_level_buttons();
        m_buttons_dirty = false;
    }
    return m_level_buttons;
}

// Compares the buttons with the active levels instead of rebuilding them, so a button whose level
// is still active keeps its object and its fade. Buttons of levels no longer active go first, then
// the missing ones are made, and finally every tooltip is renewed.
void CampaignScreen::update_level_buttons() {
    const std::vector<BasicStrDup> active = levels_active_();
    std::set<std::string> names;
    for (const std::unique_ptr<LevelButton>& button : m_level_buttons)
        names.insert(button->name());
    for (auto button = m_level_buttons.begin(); button != m_level_buttons.end();) {
        if (std::find(active.begin(), active.end(), (*button)->level_id()) != active.end()) {
            ++button;
            continue;
        }
        // Frees the name for this same pass: if level A ends and level B uses the same button
        // "b1", A's button is removed here and B's can be created below.
        names.erase((*button)->name());
        remove_button_location_((*button)->level_id());
        button = m_level_buttons.erase(button);
    }
    if (const core::campaign::CampaignButtonsInterface* buttons = buttons_interface_())
        for (const BasicStrDup& level_id : active) {
            // An empty name means that the level has no button on the map. Where two active levels
            // share a name, the one that already has the button keeps it; otherwise the first in
            // the active order gets it.
            const std::string name = buttons->level_button_id(level_id).str();
            if (name.empty() || names.count(name))
                continue;
            create_level_button_(level_id);
            names.insert(name);
        }
    // Kept buttons are included, because the level's current action and its saved game may have
    // changed while the level stayed active.
    for (const std::unique_ptr<LevelButton>& button : m_level_buttons)
        build_level_tooltip_(*button);
}

void CampaignScreen::create_level_button_(const BasicStrDup& level_id) {
    const core::campaign::CampaignButtonsInterface* buttons = buttons_interface_();
    const std::string name = buttons ? buttons->level_button_id(level_id).str() : std::string();
    if (name.empty())
        return;
    auto button = std::make_unique<LevelButton>(&control(), campaign_path_("/level-button/" + name),
                                                name, level_id);
    // The id is captured by value, since the reference passed in need not live as long as the
    // button.
    button->set_on_activated([this, level_id] { on_level_button(level_id); });
    button->set_enabled(true);
    button->set_shown(true);
    m_level_buttons.push_back(std::move(button));
    // The location carries the level's id, not the button's name; remove_button_location_ and
    // location_title look it up by that id.
    m_button_locations.push_back(std::make_shared<LocationControl>(&control(), level_id));
}

// The text of the level's current action wins over the general one. With button "b1" and index 2,
// "menu/campaign/levels/b1/tooltip/level_action_2" is tried first, then
// "menu/campaign/levels/b1/tooltip". Without a progress the index is 0.
std::wstring CampaignScreen::level_tooltip_text(const LevelButton& button) const {
    core::CampaignProgressBase* progress = progress_();
    const std::int32_t index = progress ? progress->level_action_curr_index(button.level_id()) : 0;
    lumo::Skin& skin = lumo::skin();
    const std::string texts = level_texts_path_(button.name());
    const std::string for_action = texts + "/level_action_" + std::to_string(index);
    return skin.text_exist(for_action) ? skin.text(for_action) : skin.text(texts);
}

// Builds the tooltip anew, with the description on top and, where the skin has the text for it,
// the number of objects left below. That number comes from reading the level's saved game, so each
// rebuild may cost a file read per button.
void CampaignScreen::build_level_tooltip_(LevelButton& button) {
    auto lines = std::make_shared<lib::ControlsArray>();
    auto description = std::make_shared<lumo::StaticText>(std::string(k_map_tooltip_path) +
                                                          "/level_description/StaticText");
    description->set_text(level_tooltip_text(button));
    description->fit_to_text();
    lines->add(description, math::Box2<int>({0, 0}, description->dimensions()));
    lumo::Skin& skin = lumo::skin();
    if (skin.text_exist(k_objs_left_text)) {
        // A negative count means that no saved game could be counted, and the line is left out; a
        // count of 0 is still shown.
        const int left = objects_left(button.level_id());
        if (left >= 0) {
            auto line = std::make_shared<lumo::StaticText>(std::string(k_map_tooltip_path) +
                                                           "/objs_left/StaticText");
            lumo::TextReplacements value;
            lumo::set_text_param(value, L"%value%", left);
            line->set_text(skin.text_with_replacements(k_objs_left_text, value));
            line->fit_to_text();
            // The second line starts at the height the array has reached so far: below a
            // description 40 high it is placed at y = 40.
            const int top = lines->dimensions().height;
            lines->add(line, math::Box2<int>({0, top}, line->dimensions()));
        }
    }
    button.set_tooltip(std::make_shared<lumo::Tooltip>(k_map_tooltip_path, lines));
}

// A click is ignored without a player and in any game mode other than 0.
void CampaignScreen::on_level_button(const BasicStrDup& level_id) {
    const std::shared_ptr<core::CampaignPlayer> player = current_campaign_player();
    if (player && player->game_mode() == 0)
        start_level_(level_id);
}

// Loads the saved level into a temporary game and counts what its task list still holds; the
// running game is not touched. Returns -1 without a session or a saved game, and when the file is
// missing, cannot be opened or fails to read. A saved game without a task list gives 0.
int CampaignScreen::objects_left(const BasicStrDup& level_id) {
    core::Session* session = current_session();
    if (!session || !session->saved_game_exists(level_id))
        return -1;
    const std::string path = session->saved_game_path(level_id);
    if (path.empty() || !file_exists(path.c_str()))
        return -1;
    try {
        io::IFStream in;
        if (!open_saved_level_game(in, path))
            return -1;
        LevelPathInfo level;
        logic::Game game;
        FoulBlot blots;
        // No path for the blots: their picture is not wanted to count objects.
        SavedLevelGameRecord(level, game, blots, std::string())
            .read(in, {}, [&game](io::IStream& stream) { game.read(stream); });
        const std::shared_ptr<logic::TaskList>& tasks = game.task_list();
        return tasks ? static_cast<int>(logic::task_list_items_left(*tasks)) : 0;
    } catch (const std::exception& error) {
        log_error.message("The saved level game's objects were not counted: ")
            << path << ": " << error.what() << std::endl;
    } catch (...) {
        log_error.message("The saved level game's objects were not counted: ") << path << std::endl;
    }
    return -1;
}

// --- The chapter's background and animation.

void CampaignScreen::update_background() {
    // Often already held by the caller, such as the step; a critical section lets the same thread
    // enter again.
    CriticalSectionLock hold(g_campaign_map_lock);
    const std::string name = chapter_looks_().background;
    if (name == m_background_name)
        return;
    // Recorded before the load, so a picture that cannot be loaded is not tried again on each
    // call; the next attempt comes when the chapter's background name changes.
    m_background_name = name;
    m_background.reset();
    if (name.empty())
        return;
    ++g_map_background_reads;
    m_background =
        m_images->load_image(background_file_(name), true, lib::ImagesCache::check_existance);
}

void CampaignScreen::update_chapter_animation() {
    CriticalSectionLock hold(g_campaign_map_lock);
    const std::string path = chapter_looks_().animation;
    if (!m_chapter_animation || path == m_chapter_animation_path)
        return;
    // As with the picture, the path is recorded first. An empty path takes the old animation away
    // without reading a file.
    m_chapter_animation_path = path;
    if (!path.empty())
        ++g_map_background_reads;
    m_chapter_animation->set_animation(path.empty() ? nullptr : lumo::a3d::load_animation(path, 0));
}

// Without force, nothing happens unless the dirty flag is set. The inline way finishes before
// returning; the threaded way records the wanted names, starts the task and leaves the old picture
// and animation showing until take_background_load_ replaces them.
void CampaignScreen::update_backgrounds(bool force, bool threaded) {
    if (!m_backgrounds_dirty && !force)
        return;
    m_backgrounds_dirty = false;
    if (!threaded) {
        update_background();
        update_chapter_animation();
        return;
    }
    CriticalSectionLock hold(g_campaign_map_lock);
    // One load at a time: the one before is taken in first. Its task never takes the map lock.
    take_background_load_(true);
    // Read after the previous load was taken in, so the comparisons below are made against names
    // whose files have already been applied.
    const ChapterLooks wanted = chapter_looks_();
    auto load = std::make_unique<BackgroundLoad>();
    if (wanted.background != m_background_name) {
        // The name is set at the request, not on arrival. An update_background meanwhile finds it
        // unchanged and does not read the same file a second time.
        m_background_name = wanted.background;
        if (wanted.background.empty())
            m_background.reset();
        else
            load->background_path = background_file_(wanted.background);
        load->background_name = wanted.background;
    }
    if (m_chapter_animation && wanted.animation != m_chapter_animation_path) {
        m_chapter_animation_path = wanted.animation;
        if (wanted.animation.empty())
            m_chapter_animation->set_animation(nullptr);
        load->animation_path = wanted.animation;
    }
    // Reached when nothing changed or when the changes were only to empty names, which have been
    // applied above; no thread is started for these.
    if (load->empty())
        return;
    // Only the owning pointer moves. The load itself stays at its address on the heap, which the
    // thread is about to receive.
    m_load = std::move(load);
    m_load->start();
}

// The caller holds the map lock. Without waiting, an unfinished load is left for a later step;
// with waiting, the main thread blocks until the files are read. The results are applied here
// because making images, textures and sounds is left to the main thread.
void CampaignScreen::take_background_load_(bool wait) {
    if (!m_load || (!wait && !m_load->done.load(std::memory_order_acquire)))
        return;
    m_load->join();
    // Taken out of the member at once, so that no load counts as pending from here on and the next
    // one may start.
    const std::unique_ptr<BackgroundLoad> load = std::move(m_load);
    // A chapter changed again meanwhile was loaded inline: what this load read is stale.
    if (!load->background_path.empty() && load->background_name == m_background_name) {
        m_background = lumo::Skin::image_from_file(load->background);
        // An image link is no file the task reads; a missing picture is reported here.
        if (!m_background)
            m_background = m_images->load_image(load->background_path, true,
                                                lib::ImagesCache::check_existance);
    }
    // A load for chapter 1's animation that arrives when the map has already moved to chapter 2's
    // path does not match and is dropped.
    if (!load->animation_path.empty() && load->animation_path == m_chapter_animation_path) {
        // The task only read the data; the textures and sounds are made here. If the read failed,
        // the pointer is null and the map is left without an animation.
        if (load->animation)
            lumo::a3d::finish_animation(*load->animation, load->animation_path, 0);
        m_chapter_animation->set_animation(load->animation);
    }
}

// The answer is written into the action's own data, where the sender finds it. It is false without
// active levels, and also while the chapter's automatic level is still active; without a chapter,
// or once that level is no longer active, it is true.
void CampaignScreen::on_map_query(logic::GameAction& action) {
    const std::shared_ptr<logic::GameActionData_Value<bool>> answer =
        action.data<logic::GameActionData_Value<bool>>();
    if (!answer)
        return;
    const std::vector<BasicStrDup> active = levels_active_();
    if (active.empty()) {
        answer->value = false;
        return;
    }
    core::CampaignProgressBase* progress = progress_();
    const core::ChapterDescriptor* chapter = progress ? progress->chapter_curr() : nullptr;
    if (!chapter) {
        answer->value = true;
        return;
    }
    const BasicStrDup& automatic = chapter->start_level_auto();
    answer->value =
        automatic.empty() || std::find(active.begin(), active.end(), automatic) == active.end();
}

// --- The locations.

void CampaignScreen::add_location(const BasicStrDup& name) {
    for (const auto& location : m_locations)
        if (location->location_name() == name)
            return;
    m_locations.push_back(std::make_shared<LocationControl>(&control(), name));
}

void CampaignScreen::remove_button_location_(const BasicStrDup& level_id) {
    std::erase_if(m_button_locations,
                  [&level_id](const std::shared_ptr<LocationControl>& location) {
                      return location->location_name() == level_id;
                  });
}

// With no locations added, the name is taken for a level's id and the title is that button's
// tooltip text. Otherwise, or when no button matches, the name itself serves as the button name in
// the text path.
std::wstring CampaignScreen::location_title(const LocationControl& location) const {
    if (m_locations.empty())
        for (const std::unique_ptr<LevelButton>& button : m_level_buttons)
            if (button->level_id() == location.location_name())
                return level_tooltip_text(*button);
    return lumo::skin().text(level_texts_path_(location.location_name().str()));
}

// An unknown name leaves the current location as it was.
void CampaignScreen::go_to_location(const BasicStrDup& name) {
    for (const auto& location : location_controls())
        if (location->location_name() == name)
            m_current = name;
}

// --- The screen's slots.

void CampaignScreen::start_screen_effect() {
    BasicScreen::start_screen_effect();
    // The flag is not cleared here: on_activated still needs it to know that this activation must
    // hide the map.
    if (m_resume)
        start_level_(level_id_curr_());
    // Taken when no level is current, so it does not override a level in progress. The flag is set
    // before the start, which keeps later maps of the same process from starting it again.
    if (!g_map_start_level_taken && !g_map_start_level_id.value().empty() &&
        level_id_curr_().empty()) {
        g_map_start_level_taken = true;
        start_level_(BasicStrDup(g_map_start_level_id.value()));
    }
}

// First settles how the map looks, then tries the automatic starts in order: the chapter's own
// level, a requested start, the debug setting that plays everything. Each asks again whether a
// level is current, so one that took effect holds back those after it.
void CampaignScreen::on_activated() {
    BasicScreen::on_activated();
    if (!m_resume)
        control().set_visible(true);
    if (m_resume) {
        // Cleared on the first activation, so that coming back from the resumed level shows the
        // map in the usual way.
        m_resume = false;
        hide();
    } else if (level_id_curr_().empty()) {
        update_level_buttons();
        m_buttons_dirty = false;
        {
            // A load started while the level's screens covered the map is in by its first draw.
            CriticalSectionLock hold(g_campaign_map_lock);
            take_background_load_(true);
        }
        // After the load above these normally find their names unchanged; they read files inline
        // when the chapter has changed without a load for it.
        update_background();
        update_chapter_animation();
        m_backgrounds_dirty = false;
        lumo::Skin& skin = lumo::skin();
        const std::string plane = campaign_path_("/plane_above_level_buttons");
        // The plane belongs to the map, not to a chapter, so once loaded it is kept.
        if (!m_plane_above_level_buttons && skin.attribute_exist(plane, "file_path")) {
            m_plane_above_level_buttons = m_images->load_image(
                skin.string_value(plane, "file_path", ""), true, lib::ImagesCache::check_existance);
            m_plane_position = skin.position(plane);
        }
    }
    core::CampaignProgressBase* progress = progress_();
    const core::ChapterDescriptor* chapter = progress ? progress->chapter_curr() : nullptr;
    if (chapter && !chapter->start_level_auto().empty() && level_id_curr_().empty()) {
        const BasicStrDup automatic = chapter->start_level_auto();
        const std::vector<BasicStrDup> active = levels_active_();
        // The chapter's level starts by itself once for each map object. A player who leaves it
        // unfinished returns to the map instead of being sent straight back in.
        if (std::find(m_auto_started_levels.begin(), m_auto_started_levels.end(), automatic) ==
                m_auto_started_levels.end() &&
            std::find(active.begin(), active.end(), automatic) != active.end()) {
            start_level_(automatic);
            m_auto_started_levels.push_back(automatic);
        }
    }
    // The request stays pending through activations that find a level current or no level active,
    // and is dropped once a level has been started for it.
    if (m_auto_start_pending && level_id_curr_().empty()) {
        const std::vector<BasicStrDup> active = levels_active_();
        if (!active.empty()) {
            start_level_(active.front());
            m_auto_start_pending = false;
        }
    }
    if (g_map_play_all_game_actions.value() && level_id_curr_().empty()) {
        const std::vector<BasicStrDup> active = levels_active_();
        if (!active.empty())
            start_level_(active.front());
    }
}

void CampaignScreen::on_calculate() {
    BasicScreen::on_calculate();
    const ScreenSystem* system = screen_system();
    // Milliseconds to seconds: a step of 20 ms gives 0.02. Without a screen system, time stands
    // still.
    const float dt = system ? static_cast<float>(system->step_ms()) / 1000.0f : 0.0f;
    CriticalSectionLock hold(g_campaign_map_lock);
    // Does not wait, so a slow disk delays the new picture and not the step.
    take_background_load_(false);
    if (m_buttons_dirty) {
        update_level_buttons();
        m_buttons_dirty = false;
    }
    if (m_backgrounds_dirty) {
        update_background();
        update_chapter_animation();
        m_backgrounds_dirty = false;
    }
    m_chapter_animation->update(dt);
    for (const std::unique_ptr<LevelButton>& button : m_level_buttons)
        button->update_fade(dt);
    m_choosed_level_text->set_text(std::wstring());
    // Every level played: the map gives way to the best results. Without a player there is no
    // campaign to have ended.
    core::CampaignProgressBase* progress = progress_();
    // The idle check keeps the map from closing under another screen, for instance while the last
    // level's closing screens are still up.
    if (progress && progress->levels_active().empty() && is_top_and_idle()) {
        pop_screen();
        if (show_best_results_screen() && screen_system())
            push_modal_screen(std::make_shared<BestResultsScreen>(*screen_system()));
        hide();
    }
}

// Leaves the map itself, unlike the back button on the screen, which opens the game break screen.
void CampaignScreen::on_back() {
    BasicScreen::on_back();
    if (is_top_and_idle())
        pop_screen();
}

// Drawn from back to front: picture, animation, the screen's controls, level buttons, the plane
// that covers them, texts, brackets and the debug output. Changing the order changes what hides
// what.
void CampaignScreen::on_screen_control_draw(Lumo::Graphics& g) {
    CriticalSectionLock hold(g_campaign_map_lock);
    if (m_background)
        g.draw_image(m_background.get(), 0, 0);
    m_chapter_animation->set_position(0, 0);
    m_chapter_animation->draw(g);
    BasicScreen::on_screen_control_draw(g);
    for (const std::unique_ptr<LevelButton>& button : m_level_buttons)
        button->draw(g);
    if (m_plane_above_level_buttons)
        g.draw_image(m_plane_above_level_buttons.get(), m_plane_position.x, m_plane_position.y);
    m_choose_level_text->draw(g);
    m_choosed_level_text->draw(g);
    draw_brackets_(g);
    if (g_map_debug_out.value())
        draw_screen_data_debug(g);
}

// Frames the back or diary button under the mouse with a bracket on each side. The images are
// requested on each draw through the map's cache; if either is missing, neither is drawn.
void CampaignScreen::draw_brackets_(Lumo::Graphics& g) {
    const std::shared_ptr<Lumo::Image> left = m_images->load_image(k_bracket_left);
    const std::shared_ptr<Lumo::Image> right = m_images->load_image(k_bracket_right);
    const ScreenSystem* system = screen_system();
    const math::Point2<int> mouse = system ? system->mouse_position() : math::Point2<int>();
    const Lumo::Color kept = g.get_color();
    for (lumo::ImageTextPushButton* button : {m_back.get(), m_diary.get()}) {
        const math::Point2<int> at = button->position();
        const math::Dimensions2<int> size = button->dimensions();
        if (left && right && button->visible() && button->contains(mouse)) {
            const int width = left->get_cel_width();
            // Centres the bracket on the button's height: a bracket 40 high beside a button 30
            // high at y = 100 is drawn at 100 - 5 = 95, which leaves 5 above and 5 below.
            const int y = at.y - (left->get_cel_height() - size.height) / 2;
            g.draw_image(left.get(), at.x - width, y);
            g.draw_image(right.get(), at.x + size.width, y);
        }
        if (g_map_draw_control_rect.value()) {
            g.set_color(Lumo::Color(255, 255, 255));
            g.draw_rect(at.x, at.y, size.width, size.height);
        }
    }
    // The debug rectangles may have changed the colour, and whatever is drawn next must find it as
    // it was.
    g.set_color(kept);
}

// The shared pointer keeps the picture alive for the caller even if the map replaces it after the
// lock is released.
std::shared_ptr<Lumo::Image> CampaignScreen::background() const {
    CriticalSectionLock hold(g_campaign_map_lock);
    return m_background;
}

// This is the name last asked for; while a load is pending the picture shown may still be the
// previous chapter's.
std::string CampaignScreen::background_name() const {
    CriticalSectionLock hold(g_campaign_map_lock);
    return m_background_name;
}

std::string CampaignScreen::chapter_animation_path() const {
    CriticalSectionLock hold(g_campaign_map_lock);
    return m_chapter_animation_path;
}

bool CampaignScreen::chapter_animation_playing() const {
    CriticalSectionLock hold(g_campaign_map_lock);
    return m_chapter_animation->has_animation();
}

// Also true for a load whose task has finished but which has not yet been taken in.
bool CampaignScreen::background_load_pending() const {
    CriticalSectionLock hold(g_campaign_map_lock);
    return m_load != nullptr;
}

// --- The buttons' handlers and the runner's callbacks.

void CampaignScreen::on_back_button_() {
    if (ScreenSystem* system = screen_system())
        open_game_break(*system);
}

void CampaignScreen::on_diary_button_() {
    if (ScreenSystem* system = screen_system())
        push_modal_screen(std::make_shared<DiaryScreen>(*system));
}

// Only marks the work. Buttons and backgrounds are renewed by the next step or activation, so
// several changes in a row cost one update.
void CampaignScreen::on_levels_changed_() {
    m_buttons_dirty = true;
    m_backgrounds_dirty = true;
}

// Takes effect at the next activation, once the screen that caused the request has given way to
// the map.
void CampaignScreen::request_auto_start_() {
    m_auto_start_pending = true;
}

void CampaignScreen::start_level_(const BasicStrDup& level_id) {
    m_campaign_manager->start_level(level_id);
}

BasicStrDup CampaignScreen::level_id_curr_() const {
    core::CampaignProgressBase* progress = progress_();
    return progress ? progress->level_id_curr() : BasicStrDup();
}

std::vector<BasicStrDup> CampaignScreen::levels_active_() const {
    core::CampaignProgressBase* progress = progress_();
    return progress ? progress->levels_active() : std::vector<BasicStrDup>();
}

namespace testing {

void forget_map_start_level_taken() {
    g_map_start_level_taken = false;
}

// Inline loads are counted when attempted, those of the task when they succeed. An unchanged or
// empty name adds nothing.
int map_background_reads() {
    return g_map_background_reads.load();
}

// The hook runs at the start of a load, before any file is read, on the load's own thread or
// inline when there is none. A hook that blocks therefore keeps a threaded load pending.
void set_map_load_hook(std::function<void()> hook) {
    g_map_load_hook = std::move(hook);
}

} // namespace testing

} // namespace zorva::game::gui
