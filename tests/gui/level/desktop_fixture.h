// The level desktop's world: the game application over the demo data in the sandbox, with a
// stand-in level screen, the game actions heard and the sounds played. DesktopTest adds a
// common skin of the tests' own and a small level of their own, "field", whose three objects
// are drawn into pictures here: a ring with a hole, a box and a bar. A desktop is built from a
// level's screen data, on a stand-in level screen that the test pushes or on no parent at all.
//
// The objects' hit tests read "visible_pixel_alpha" once per process: every common skin of this
// program gives it the demo's value, 0.5.
#pragma once

#include "gui/screens/screens_fixture.h"
#include "lumo/sound_fixture.h"

#include "Core/profiles/Profile.h"
#include "Core/profiles/ProfilesList.h"
#include "Core/session/Session.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/game_functions.h"
#include "gui/effects/Ghost.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/GameDesktop_Impl_.h"
#include "gui/level/screen/LevelPathInfo.h"
#include "gui/renderers/BasicRenderer.h"
#include "gui/renderers/characters/GhostRenderer.h"
#include "gui/screen_data/GameScreenData.h"
#include "gui/screen_data/ScreenDataLoader.h"
#include "gui/screen_data/mini_games_xml.h"
#include "gui/screens/BasicScreen.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/presentations/ShadowData.h"
#include "logic/objects/placement/Place.h"
#include "lumo/config/ConfigStore.h"
#include "lumo/controls/Control.h"
#include "lumo/sound/sound_functions.h"
#include "platform/sys/virtual_clock.h"
#include "platform/testing/ScriptedInput.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/window.h"
#include "zorva/io/files/safe_files.h"
#include "zorva/math/Point2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gui_test {

// The logic part of a small level's saved game (one window, one plane, three static objects)
// whose object list a fuzzer damaged: an entry of a class the program does not know. With
// empty_first, an empty reference is put first in its list as well (the count, after the head of
// 18 bytes and the empty mission's 8, goes up by one), which reads as a null while the stream
// stays good.
inline std::string damaged_saved_game(bool empty_first) {
    std::ifstream in(std::string(LUMO_FIXTURES_DIR) + "/logic/game/null_object_in_saved_game.sav",
                     std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    constexpr std::size_t k_count_at = 26;
    if (empty_first && bytes.size() > k_count_at + 4) {
        ++bytes[k_count_at];
        bytes.insert(k_count_at + 4, std::string(8, '\0'));
    }
    return bytes;
}

// The picture of a field object: its colour inside, a transparent hole when it has one.
struct FieldPicture {
    const char* name;
    int width;
    int height;
    std::uint32_t colour;
    int hole; // the side of the square hole in the middle; 0 for none
};

inline constexpr FieldPicture k_field_pictures[] = {
    {"ring", 40, 40, 0xFFC02020u, 16},
    {"box", 30, 30, 0xFF2040C0u, 0},
    {"bar", 60, 20, 0xFF20A040u, 0},
};

// The ghost penalty's picture: its left half of alpha 100, the least a hit needs by default, its
// right half of alpha 99.
inline constexpr int k_test_ghost_width = 40;
inline constexpr int k_test_ghost_height = 50;
inline constexpr std::uint32_t k_test_ghost_hit_colour = 0x64F0F0FFu;
inline constexpr std::uint32_t k_test_ghost_miss_colour = 0x63F0F0FFu;
// The life bar's pictures, fill and frame.
inline constexpr int k_test_life_bar_width = 100;
inline constexpr int k_test_life_bar_height = 8;
// The field's objects in the objects data, one node each.
inline constexpr char k_field_objects[] =
    "  <obj0><name value=\"ring\"/><presentation id=\"ring\" file_name=\"ring.png\" "
    "junction_point=\"20;20\" title_key=\"objs/ring\"/></obj0>\n"
    "  <obj1><name value=\"box\"/><presentation id=\"box\" file_name=\"box.png\" "
    "title_key=\"objs/box\"/></obj1>\n"
    "  <obj2><name value=\"bar\"/><presentation id=\"bar\" file_name=\"bar.png\" "
    "title_key=\"objs/bar\"/></obj2>\n";

// Where the field's places put the objects; the ring's junction point is its centre.
struct FieldPlace {
    const char* name;
    float x;
    float y;
};
inline constexpr FieldPlace k_field_places[] = {
    {"ring", 300.0f, 300.0f},
    {"box", 600.0f, 200.0f},
    {"bar", 150.0f, 550.0f},
};

// The common skin's "menu/game" with the tests' nodes inside it.
inline std::string common_skin_with(const std::string& game_nodes,
                                    const std::string& menu_nodes = "") {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<menu><game score_initial=\"0\" "
           "visible_pixel_alpha=\"0.5\">" +
           game_nodes + "</game>" + menu_nodes + "</menu>\n";
}
// The common skin's switch that hands a completed level over at once, without the level-complete
// screen.
inline constexpr char k_no_level_complete_screen[] = "<LevelCompleteScreen enable=\"false\"/>";

// A level's marking whose places put the objects named at the points, everpresent, ids in
// order.
template <class Places>
void put_marking(const std::filesystem::path& file, const Places& field_places) {
    std::list<zorva::game::logic::Place> places;
    std::int32_t id = 0;
    for (const FieldPlace& field : field_places) {
        zorva::game::logic::Place place(
            id, zorva::game::logic::Position(0, 0, {field.x, field.y}, id, true));
        place.m_obj_creation_data.obj_name = zorva::BasicStrDup(field.name);
        place.set_obj_everpresent(true);
        places.push_back(place);
        ++id;
    }
    zorva::game::logic::LevelMarkingData marking;
    marking.set_places(places);
    marking.set_next_id(id);
    ASSERT_TRUE(zorva::io::save_object_file(file.string().c_str(), [&](zorva::io::OStream& stream) {
        marking.write_user_marking(stream);
    }));
}

// A stand-in for the level screen: a game screen whose control holds the desktop, told of the
// notices the level screen passes on, its step running the desktop's.
class StandInLevelScreen : public zorva::game::gui::BasicScreen {
public:
    StandInLevelScreen(zorva::game::gui::ScreenSystem& system,
                       zorva::game::gui::GameScreenData& data)
        : BasicScreen(system, "") {
        control().set_dimensions({1024, 768});
        m_desktop = std::make_unique<zorva::game::gui::GameDesktop>(&control(), data);
        m_desktop->set_position({0, 0});
        m_desktop->set_dimensions(control_dimensions());
    }

    zorva::game::gui::GameDesktop& desktop() const { return *m_desktop; }

    void on_pushed() override { m_desktop->on_screen_pushed(); }
    void on_popped() override {
        BasicScreen::on_popped();
        m_desktop->on_screen_popped();
    }

protected:
    void on_activated() override {
        BasicScreen::on_activated();
        m_desktop->on_screen_activated();
    }
    void on_deactivated() override {
        BasicScreen::on_deactivated();
        m_desktop->on_screen_deactivated();
    }
    void on_calculate() override {
        BasicScreen::on_calculate();
        m_desktop->calculate();
    }

private:
    std::unique_ptr<zorva::game::gui::GameDesktop> m_desktop;
};

// The application's sounds go to a recording manager while it lives.
class RecordedSounds {
public:
    RecordedSounds() : m_previous(Lumo::g_app->m_sound_manager) {
        zorva::lumo::testing::reset_sounds();
        Lumo::g_app->m_sound_manager = &m_sounds;
    }
    ~RecordedSounds() {
        zorva::lumo::testing::reset_sounds();
        Lumo::g_app->m_sound_manager = m_previous;
    }
    RecordedSounds(const RecordedSounds&) = delete;
    RecordedSounds& operator=(const RecordedSounds&) = delete;

    // How many plays were asked of a sound whose path ends in the name.
    int played(const std::string& name) const {
        int count = 0;
        for (const auto& instance : m_sounds.m_instances) {
            const std::string& path = m_played_paths.at(instance.get());
            count += path.size() >= name.size() &&
                     path.compare(path.size() - name.size(), name.size(), name) == 0;
        }
        return count;
    }

private:
    // The path of each instance's sound, kept as the instance is made.
    class Sounds : public lumo_test::FakeSoundManager {
    public:
        explicit Sounds(std::map<const void*, std::string>& paths) : m_paths_of(paths) {}
        Lumo::SoundInstance* get_sound_instance(int id) override {
            Lumo::SoundInstance* instance = FakeSoundManager::get_sound_instance(id);
            if (instance)
                m_paths_of[instance] = m_paths[id];
            return instance;
        }

    private:
        std::map<const void*, std::string>& m_paths_of;
    };

    std::map<const void*, std::string> m_played_paths;
    Sounds m_sounds{m_played_paths};
    Lumo::SoundManager* m_previous;
};

class LevelScreensTest : public ScreensTest {
protected:
    using Access = zorva::game::gui::GameDesktopTestAccess;

    void TearDown() override {
        if (zorva::game::core::Session* listened = zorva::game::current_session())
            for (const auto& connection : m_connections)
                listened->packet_sender().disconnect(connection);
        m_connections.clear();
        m_screen.reset();
        m_desktop.reset();
        m_data.reset();
        ScreensTest::TearDown();
    }

    // Before the start.
    void set_common_skin(const std::string& game_nodes, const std::string& menu_nodes = "") const {
        m_sandbox->write_file((program() / "data/common_skin.xml").string(),
                              common_skin_with(game_nodes, menu_nodes));
    }
    // The field once more, under another name, played in another mode.
    void put_field_in_mode(const std::string& name, const std::string& play_mode) const {
        const std::filesystem::path levels = program() / "data/logic/levels";
        std::ifstream in(levels / "field.xml");
        std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string by_title = "play_mode=\"by_title\"";
        xml.replace(xml.find(by_title), by_title.size(), "play_mode=\"" + play_mode + "\"");
        m_sandbox->write_file((levels / (name + ".xml")).string(), xml);
        m_sandbox->write_file((levels / (name + "_objs.xml")).string(), "<root/>\n");
        std::filesystem::copy_file(levels / "field.dat", levels / (name + ".dat"));
    }
    // An element (a dynamic object, say) added to the field's description, before the start.
    void add_to_field(const std::string& element) const {
        const std::string file = (program() / "data/logic/levels/field.xml").string();
        std::string description = m_sandbox->read_file(file);
        description.insert(description.find("</level>"), element);
        m_sandbox->write_file(file, description);
    }
    void set_config(const std::string& key, const std::string& text) const {
        zorva::lumo::app_config().set<std::string>(key, text);
        zorva::lumo::app_config().sync_values();
    }

    // The demo at its main menu, with the player "Tester" current through the session unless
    // asked not to: then no profile is left, none is current and none last logged.
    void start(bool with_player = true) {
        at_main_menu();
        zorva::game::core::Session& players = session();
        if (!with_player) {
            players.reset_player();
            while (players.profiles().count() > 0)
                players.profiles().remove(0);
            zorva::lumo::user_config().set<std::string>("profiles/@last_logged", "");
            return;
        }
        // The menu made the seeded returning player current; one "Tester", never a second.
        if (!players.profiles().exists("Tester"))
            players.profiles().add(std::make_shared<zorva::game::core::Profile>("Tester"));
        players.set_player(players.profiles().profile_by_name("Tester"));
    }
    zorva::game::core::Session& session() const { return *zorva::game::current_session(); }

    // The level's screen data, not prepared.
    std::shared_ptr<zorva::game::gui::GameScreenData>
    level_data(const std::string& level_id, const std::string& name = "field") {
        auto level =
            std::make_shared<zorva::game::gui::LevelPathInfo>(zorva::BasicStrDup(level_id), name);
        return std::make_shared<zorva::game::gui::GameScreenData>(&screens(), level);
    }
    // A desktop without a parent, over m_data.
    zorva::game::gui::GameDesktop& loose_desktop(const std::string& level_id) {
        m_data = level_data(level_id);
        m_desktop = std::make_unique<zorva::game::gui::GameDesktop>(nullptr, *m_data);
        return *m_desktop;
    }
    // loose_desktop for the level, of the screen's size and started.
    zorva::game::gui::GameDesktop& started_loose_desktop(const std::string& level_id) {
        loose_desktop(level_id);
        m_desktop->set_dimensions({1024, 768});
        m_desktop->start_level();
        return *m_desktop;
    }
    // A resource of the manifest's start-up group ("Init"), as the element names it, before the
    // start.
    void add_start_up_resource(const std::string& element) const {
        const std::string manifest = (program() / "data/resources.xml").string();
        std::ifstream in(manifest, std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::string init = "<Resources id=\"Init\">";
        const std::size_t at = text.find(init);
        ASSERT_NE(at, std::string::npos);
        text.insert(at + init.size(), element);
        m_sandbox->write_file(manifest, text);
    }
    // A mini-game description laid into the program's descriptions, beside the demo's; they are
    // read afresh at the next use.
    void add_mini_game_description(const std::string& description) const {
        const std::string file = (program() / "data/logic/levels/mini_games.xml").string();
        std::string text = m_sandbox->read_file(file);
        ASSERT_NE(text.rfind("</mini_games>"), std::string::npos) << file;
        text.insert(text.rfind("</mini_games>"), description);
        m_sandbox->write_file(file, text);
        zorva::game::gui::testing::reset_mini_games_xml_values();
    }
    // A stand-in level screen over the level (the field unless named), prepared and set up,
    // pushed and on top. What is to hear the set-up goes onto the desktop before it.
    zorva::game::gui::GameDesktop&
    pushed_level(const std::string& level_id, const std::string& name = "field",
                 const std::function<void(zorva::game::gui::GameDesktop&)>& before_set_up = {}) {
        m_data = level_data(level_id, name);
        m_data->prepare();
        m_screen = std::make_shared<StandInLevelScreen>(screens(), *m_data);
        if (before_set_up)
            before_set_up(m_screen->desktop());
        m_screen->desktop().set_up_level(*m_data);
        controller().push_screen(m_screen);
        step();
        return m_screen->desktop();
    }

    // The mouse goes there, as the screen system hears it from the window.
    void move_mouse(int x, int y) const {
        const auto lparam = static_cast<std::int32_t>(static_cast<std::uint32_t>(y) << 16 |
                                                      (static_cast<std::uint32_t>(x) & 0xFFFFu));
        screens().translate(win::WM_MOUSEMOVE, 0, lparam);
    }
    // A cursor picture of 2 by 2 pixels of the colour, its hot spot in its middle; the common
    // skin's "menu/cursors" names it.
    void put_cursor_picture(const std::string& name, std::uint32_t colour) const {
        const std::filesystem::path file = program() / "data/gui/cursors" / (name + ".png");
        std::filesystem::create_directories(file.parent_path());
        auto image = ImageLib::Image::create(2, 2);
        for (std::size_t i = 0; i < 4; ++i)
            image->m_bits[i] = colour;
        ASSERT_TRUE(ImageLib::write_png(file.string(), *image));
    }
    // Window messages to the window's procedure, then one step of the application's tick.
    void run_one_step() const {
        win::MSG msg;
        while (win::PeekMessageW(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
            win::TranslateMessage(&msg);
            win::DispatchMessageW(&msg);
        }
        win::headless::advance_virtual_time_ms(static_cast<win::DWORD>(screens().step_ms()));
        m_app->UpdateApp();
    }
    // A level's or a mini-game's preparation that the test started ends on the loader's thread
    // before the test changes the configuration it reads.
    static void join_loader() {
        if (zorva::game::gui::ScreenDataLoader* loader = zorva::game::screen_data_loader())
            loader->join_all();
    }
    // The screen commands run on this thread, one batch a step; no other thread is waited for,
    // and the bound only stops a command queue that never empties.
    void settle() const {
        for (int guard = 0; guard < 100 && !screens().commands_empty(); ++guard)
            run_one_step();
    }
    // The mouse goes there, as a real one does before it clicks.
    void click_at(int x, int y) const {
        win::testing::ScriptedInput input(m_app->m_hwnd);
        input.move(x, y);
        input.click(0, x, y);
        run_one_step();
    }
    // A click on the middle of a control.
    void click_on(const zorva::lumo::Control& control) const {
        const auto at = control.screen_position();
        const auto size = control.dimensions();
        click_at(at.x + size.width / 2, at.y + size.height / 2);
    }

    // Notes the kinds heard on the session's sender, in order.
    void note_kinds(std::initializer_list<int> kinds) {
        for (int kind : kinds)
            m_connections.push_back(session().packet_sender().connect(
                kind, [this](zorva::game::logic::GameAction& action) {
                    m_kinds.push_back(action.type());
                }));
    }
    void listen(int kind, zorva::game::logic::GamePacketSender::Handler handler) {
        m_connections.push_back(session().packet_sender().connect(kind, std::move(handler)));
    }
    std::shared_ptr<zorva::game::gui::GameScreenData> m_data;
    std::unique_ptr<zorva::game::gui::GameDesktop> m_desktop;
    std::shared_ptr<StandInLevelScreen> m_screen;
    std::vector<int> m_kinds;
    std::vector<zorva::game::logic::GamePacketSender::Connection> m_connections;
};

class DesktopTest : public LevelScreensTest {
protected:
    void SetUp() override {
        LevelScreensTest::SetUp();
        // The software path: the desktop's tests count and read the software drawing's draws.
        seed_display_path(false);
        set_common_skin("");
        put_field();
        put_ghost();
    }

    // A sound file the player finds, under data/sound/game, its folders made.
    void put_sound(const std::string& name) const {
        const std::filesystem::path sounds = program() / "data/sound/game";
        std::filesystem::create_directories((sounds / name).parent_path());
        std::filesystem::copy_file(sounds / "fairy_appear.wav", sounds / (name + ".wav"),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // The fixtures' one-glyph font as the common skin's font of that id, with the start-up
    // group of the manifest; before the start.
    void put_plus_font(const std::string& id) const {
        const std::filesystem::path fonts = program() / "data/fonts";
        for (const char* file : {"plus_font.txt", "plus_font.png"})
            std::filesystem::copy_file(
                std::filesystem::path(LUMO_FIXTURES_DIR) / "gui/renderers" / file, fonts / file,
                std::filesystem::copy_options::overwrite_existing);
        add_start_up_resource("<Font path=\"data/fonts/plus_font.txt\" id=\"" + id + "\"/>");
    }
    // Whether the session's listeners let the level end now ("may the level end", the idle
    // request): true unless one of them holds it.
    bool level_may_end() const {
        auto answer = std::make_shared<zorva::game::logic::GameActionData_Bool>(true);
        zorva::game::logic::GameAction question(zorva::game::logic::k_game_idle_request, answer);
        session().packet_sender().send_packet(question);
        return answer->value;
    }
    // The answers of the listeners subscribed before now are set aside (the level's own parts,
    // the task list's entries among them), so that level_may_end hears only what is made later.
    void forget_earlier_answers() {
        listen(zorva::game::logic::k_game_idle_request, [](zorva::game::logic::GameAction& action) {
            if (auto answer = action.data<zorva::game::logic::GameActionData_Bool>())
                answer->value = true;
        });
    }
    // Whether the renderer is in the desktop's list.
    static bool listed(const zorva::game::gui::GameDesktop& desktop,
                       const zorva::game::gui::BasicGameRenderer* renderer) {
        for (const auto& held : desktop.renderers())
            if (held.get() == renderer)
                return true;
        return false;
    }
    // The renderers of the class in the desktop's list, in its order.
    template <class T>
    static std::vector<std::shared_ptr<T>> listed(const zorva::game::gui::GameDesktop& desktop) {
        std::vector<std::shared_ptr<T>> found;
        for (const auto& renderer : desktop.renderers())
            if (auto typed = std::dynamic_pointer_cast<T>(renderer))
                found.push_back(typed);
        return found;
    }
    // Steps of the application for about the seconds.
    void run_for(float seconds) const {
        const float step_seconds = static_cast<float>(screens().step_ms()) / 1000.0f;
        for (float t = 0; t < seconds; t += step_seconds)
            step();
    }
    // The middle of a slot of a renderer's item panel.
    template <class Panelled>
    static zorva::math::Point2<float> slot_middle(const Panelled& renderer, int slot) {
        const auto box = renderer.panel().item(slot)->box();
        return {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    }
    // A blot picture of the program, dark blue: an opaque square, or a disc whose edge fades.
    // The shipped blot pictures gone from the sandbox's copy, so that a test's own are the only
    // ones the penalty chooses among.
    void clear_blot_pictures() const {
        std::filesystem::remove_all(program() / "data/Gui/Game/Fouls/FoulBlot");
    }
    void put_blot_picture(int index, int width, int height, bool disc = false) const {
        const std::filesystem::path file =
            program() / "data/Gui/Game/Fouls/FoulBlot" / ("blot_" + std::to_string(index) + ".png");
        std::filesystem::create_directories(file.parent_path());
        auto image = ImageLib::Image::create(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                std::uint32_t alpha = 255;
                if (disc) {
                    const float d = std::hypot(x - width / 2.0f + 0.5f, y - height / 2.0f + 0.5f) /
                                    (width / 2.0f);
                    alpha = d >= 1.0f
                                ? 0u
                                : static_cast<std::uint32_t>(255 * std::min(1.0f, 3 * (1 - d)));
                }
                image->m_bits[static_cast<std::size_t>(y * width + x)] = alpha << 24 | 0x101030u;
            }
        ASSERT_TRUE(ImageLib::write_png(file.string(), *image));
    }
    // A half-dark shadow picture of 20 by 10 under the name, with its record in the game's data.
    void give_shadow(zorva::game::logic::Game& game, const std::string& name) const {
        const std::filesystem::path file = program() / "data/Gui/Objects/shadows" / (name + ".png");
        std::filesystem::create_directories(file.parent_path());
        auto picture = ImageLib::Image::create(20, 10);
        for (std::size_t i = 0; i < 200; ++i)
            picture->m_bits[i] = 0x80000000u;
        ASSERT_TRUE(ImageLib::write_png(file.string(), *picture));
        auto shadow = std::make_shared<zorva::game::logic::ShadowData>();
        shadow->file_name = name;
        game.objs_data_manager()->data()->shadows[zorva::BasicStrDup(name)] = shadow;
    }
    // A ghost penalty over the desktop, with a ghost of its own that flew in the display at
    // half the big picture's size and grows to it over a second.
    static std::shared_ptr<zorva::game::gui::GhostRenderer>
    make_ghost_renderer(zorva::game::gui::GameDesktop& desktop) {
        auto ghost = std::make_shared<zorva::game::gui::Ghost>(desktop, 1.0f);
        auto small = std::make_shared<Lumo::MemoryImage>();
        small->Create(k_test_ghost_width / 2, k_test_ghost_height / 2);
        ghost->set_path(small, 1.0f, {10, 10}, {200, 10}, {200, 60});
        return std::make_shared<zorva::game::gui::GhostRenderer>(desktop, std::move(ghost));
    }

private:
    // The ghost penalty's pictures; its motion is the demo skin's.
    void put_ghost() const {
        const auto write = [this](const std::string& relative, int width, int height,
                                  auto colour_at) {
            const std::filesystem::path file = program() / relative;
            std::filesystem::create_directories(file.parent_path());
            auto image = ImageLib::Image::create(width, height);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    image->m_bits[static_cast<std::size_t>(y * width + x)] = colour_at(x, y);
            ASSERT_TRUE(ImageLib::write_png(file.string(), *image));
        };
        write("data/gui/images/ghost_big.png", k_test_ghost_width, k_test_ghost_height,
              [](int x, int) {
                  return x < k_test_ghost_width / 2 ? k_test_ghost_hit_colour
                                                    : k_test_ghost_miss_colour;
              });
        write("data/Gui/Images/ghost_life.png", k_test_life_bar_width, k_test_life_bar_height,
              [](int, int) { return 0xFFE03030u; });
        write("data/Gui/Images/ghost_life_background.png", k_test_life_bar_width,
              k_test_life_bar_height, [](int, int) { return 0xFF202020u; });
    }

    void put_picture(const FieldPicture& picture) const {
        const std::filesystem::path file =
            program() / "data/Gui/Objects" / (std::string(picture.name) + ".png");
        std::filesystem::create_directories(file.parent_path());
        auto image = ImageLib::Image::create(picture.width, picture.height);
        const int hole_left = (picture.width - picture.hole) / 2;
        const int hole_top = (picture.height - picture.hole) / 2;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const bool in_hole = picture.hole && x >= hole_left &&
                                     x < hole_left + picture.hole && y >= hole_top &&
                                     y < hole_top + picture.hole;
                image->m_bits[static_cast<std::size_t>(y * picture.width + x)] =
                    in_hole ? 0u : picture.colour;
            }
        ASSERT_TRUE(ImageLib::write_png(file.string(), *image));
    }
    void put_field() const {
        for (const FieldPicture& picture : k_field_pictures)
            put_picture(picture);
        m_sandbox->write_file((program() / "data/Logic/Objects/Static.xml").string(),
                              std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n") +
                                  k_field_objects + "</root>\n");
        const std::filesystem::path levels = program() / "data/logic/levels";
        m_sandbox->write_file(
            (levels / "field.xml").string(),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root><level prize=\"100\">"
            "<results-default result_default=\"0\" result_default_delta=\"0\"/>"
            "<window0 position=\"0;0\" dimensions=\"1024;768\"/><plane0 dimensions=\"1024;768\"/>"
            "<play_params play_mode=\"by_title\" random_filling_percentage=\"0\" "
            "not_everpresent_objects_percentage=\"100\">"
            "<necessary_objects num=\"-1\" output_group=\"2\" obj0=\"objs/ring\" "
            "obj1=\"objs/box\"/>"
            "</play_params></level></root>\n");
        m_sandbox->write_file((levels / "field_objs.xml").string(), "<root/>\n");
        put_marking(levels / "field.dat", k_field_places);
    }
};

} // namespace gui_test
