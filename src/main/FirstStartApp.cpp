/*
 * Sets the program up from its data files, decides when it ends and takes it down again. The
 * constructor reads the language first, because init builds the skin paths from it. In init the
 * base class comes first, since the window and the screen system are needed afterwards; then
 * follow the skins, the music and the first screen, which uses the screen system. The destructor
 * releases these parts before the base class goes.
 */
#include "main/FirstStartApp.h"

#include "main/FirstScreen.h"

#include "lumo/app/app_paths.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/effects/ChangeScreenEffect.h"
#include "lumo/gui/ScreenSystem.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/resources/ResourceManager.h"
#include "lumo/sound/MusicPlayer.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "zorva/errors/raise.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/rasterizer/triangle_drawers.h"
#include "framework/services/archive/pak.h"
#include "platform/win32/window.h"

namespace zorva::game {

namespace {

lumo::ConfigValueReadOnly<std::string> g_data_path("data/@path", "Data/");
lumo::ConfigValueReadOnly<int> g_screen_width("screen/@lx", 1024);
lumo::ConfigValueReadOnly<int> g_screen_height("screen/@ly", 768);
const char* const k_change_animation = "data/Gui/Effects/ChangeScreenEffect/animation.a3d";

// A function-local static is made on first use, so an observer can be set before any application
// exists.
std::function<void(FirstStartApp&)>& tick_observer_() {
    static std::function<void(FirstStartApp&)> observer;
    return observer;
}

std::string value_of_(const std::string& file, const std::string& key) {
    lumo::XmlAttributesReader reader;
    reader.load(file);
    return reader.value_or_empty(key);
}

} // namespace

FirstStartApp::FirstStartApp() : m_language(value_of_("data/language_id.xml", "language/@lang")) {
    m_product_name = value_of_("data/properties.xml", "app/@ProdName");
    // Widened byte by byte, which suits ASCII names; init replaces the title with the skin's text.
    m_title = std::wstring(m_product_name.begin(), m_product_name.end());
    lumo::set_path_postfix("Zorvaline/" + m_product_name);
    set_config_name("config");
    set_common_property_file("data/properties.xml");
    set_language_property_file("data/properties_" + m_language + ".xml");
    m_width = 1024;
    m_height = 768;
    m_windowed = true;
}

FirstStartApp::~FirstStartApp() {
    // The framework's threads reach this application's parts too.
    end_threads();
    // The effect's control may still lie on the screen's control.
    if (m_screens) {
        // The effect refers to the screen system and the stack holds a bare pointer to the first
        // screen, so both links are cut before either object is deleted.
        m_screens->set_change_screen_effect(nullptr);
        m_screens->pop_all_screens();
    }
    m_first_screen.reset();
    m_music.reset();
    m_screens.reset();
    // The skins hold images of the resource manager that the application layer deletes.
    lumo::destroy_skin();
    lumo::destroy_skin_common();
}

void FirstStartApp::init() {
    lumo::App::init();
    if (m_shutdown)
        return;
    // Without a window the program would run on unseen.
    if (!m_hwnd)
        raise_runtime_error(ZORVA_HERE, "The program's window could not be opened");
    const std::string data = g_data_path.value();
    lumo::set_skin_data_folder(data);
    const std::string folder = lumo::skin_data_folder();
    // The paths and the language are set before the skins are created from them. For the language
    // "en" the files are skin_en.xml and en.xml.
    lumo::set_skin_file_path(folder + "skin_" + m_language + ".xml");
    lumo::set_skin_language(m_language);
    lumo::set_language_text_file_path(folder + m_language + ".xml");
    lumo::set_resources_file_path(folder + "resources.xml");
    lumo::set_common_skin_file_path(folder + "common_skin.xml");
    lumo::set_screen_size(g_screen_width.value(), g_screen_height.value());
    lumo::create_skin_and_load(resource_manager(), "Init");
    lumo::create_skin_common(resource_manager());
    // Without the animation screens change at once.
    if (pak_file_exists(k_change_animation)) {
        auto effect = std::make_shared<lumo::ChangeScreenEffect>(*m_screens, k_change_animation);
        effect->set_color(Lumo::Color(0, 0, 0), false);
        m_screens->set_change_screen_effect(std::move(effect));
    }
    m_music = std::make_unique<lumo::MusicPlayer>();
    // The software rasterizer draws whenever no Direct3D device does, so its table is filled
    // with 3D on or off.
    Lumo::init_triangle_drawers();
    m_title = lumo::skin().text("menu/window_name");
    if (m_hwnd)
        win::SetWindowTextW(m_hwnd, m_title.c_str());
    // quit only sets a flag, so the screen is not destroyed inside its own handler. The stack gets
    // a bare pointer; ownership stays here.
    m_first_screen = std::make_unique<FirstScreen>(*m_screens, [this] { quit(); });
    m_screens->push_screen(m_first_screen.get());
}

bool FirstStartApp::UpdateApp() {
    lumo::App::UpdateApp();
    if (m_music)
        m_music->update();
    return true;
}

// The observer runs before the flags are read, so a quit it calls counts at once. An empty stack
// ends the program only when no screen command is waiting, since a queued push would fill it
// again.
bool FirstStartApp::should_quit() {
    if (const auto& observer = tick_observer_())
        observer(*this);
    return m_quit || (m_screens && m_screens->empty() && m_screens->commands_empty());
}

// The caller gets a bare pointer that is valid until the destructor resets m_screens.
lumo::ScreenSystem* FirstStartApp::create_screen_system() {
    m_screens = std::make_unique<lumo::ScreenSystem>(m_widget_manager, resource_manager());
    return m_screens.get();
}

bool FirstStartApp::may_close() {
    return true;
}

namespace testing {

void set_tick_observer(std::function<void(FirstStartApp&)> observer) {
    tick_observer_() = std::move(observer);
}

} // namespace testing

} // namespace zorva::game
