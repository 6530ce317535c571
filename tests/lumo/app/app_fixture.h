// An application of the maker's kind for tests: it notes the hooks it is given, makes a screen
// system that notes its calculate steps, answers should_quit and may_close as told, and runs in
// the display tests' world (our DirectDraw layer, the sandbox) with the paths and the
// configuration forgotten around each test.
#pragma once

#include "framework/app/display_app_fixture.h"

#include "lumo/app/App.h"
#include "lumo/app/App_Impl_.h"
#include "lumo/app/app_paths.h"
#include "lumo/config/ConfigStore.h"
#include "lumo/editor/LumoVisualHoldersManager.h"
#include "lumo/gui/ScreenSystem.h"
#include "lumo/properties/property_managers.h"
#include "zorva/properties/property_manager_ids.h"

#include "framework/display/directdraw/CursorDrawer.h"
#include "framework/display/directdraw/DDInterface.h"
#include "platform/fs/folders.h"

#include <memory>
#include <string>
#include <vector>

namespace lumo_test {

// Notes each calculate step with the state of the key A as the delivered input left it.
class StepScreens : public zorva::lumo::ScreenSystem {
public:
    StepScreens(Lumo::WidgetManager* widgets, zorva::lumo::ResourceManager* resources,
                std::vector<std::string>* log)
        : ScreenSystem(widgets, resources), m_log(log) {}

protected:
    void on_calculate() override {
        m_log->push_back(std::string("calculate") + (input().is_key_down('A') ? " A down" : ""));
    }

private:
    std::vector<std::string>* m_log;
};

class StepApp : public zorva::lumo::App {
public:
    ~StepApp() override { m_screens.reset(); }

    bool should_quit() override {
        ++m_quit_asked;
        return m_quit;
    }
    zorva::lumo::ScreenSystem* create_screen_system() override {
        zorva::lumo::PropertyManagerRegistry* registry = zorva::lumo::property_managers();
        const bool managers =
            registry && registry->find(zorva::properties::common_property_manager_id);
        m_log.push_back(
            std::string("create screen system") + (managers ? ", managers there" : "") +
            (zorva::lumo::LumoVisualHoldersManager::instance() ? ", holders there" : ""));
        if (!m_with_screens)
            return nullptr;
        return make_screens();
    }
    bool may_close() override { return m_may_close; }
    void make_window() override {
        m_log.push_back("make window, step " + std::to_string(tick_step_ms()));
        zorva::lumo::App::make_window();
    }

    StepScreens* make_screens() {
        m_screens = std::make_unique<StepScreens>(m_widget_manager, resource_manager(), &m_log);
        return m_screens.get();
    }

    std::vector<std::string> take() {
        std::vector<std::string> taken;
        taken.swap(m_log);
        return taken;
    }

    std::vector<std::string> m_log; // hooks and steps, in order
    std::unique_ptr<StepScreens> m_screens;
    bool m_with_screens = true;
    bool m_quit = false;
    bool m_may_close = true;
    int m_quit_asked = 0;
};

// Notes each per-step update with its length and the state of the key A.
class StepDrawer : public Lumo::BaseCursorDrawer {
public:
    StepDrawer(std::vector<std::string>* log, const zorva::lumo::ScreenSystem* screens)
        : m_log(log), m_screens(screens) {}
    void update(float seconds) override {
        m_log->push_back("cursor " + std::to_string(static_cast<int>(seconds * 1000 + 0.5f)) +
                         (m_screens->input().is_key_down('A') ? " A down" : ""));
    }
    void draw(Lumo::Graphics*, std::int32_t, std::int32_t) override {}

private:
    std::vector<std::string>* m_log;
    const zorva::lumo::ScreenSystem* m_screens;
};

class AppLayerTest : public DisplayAppTest {
protected:
    void SetUp() override {
        DisplayAppTest::SetUp();
        zorva::lumo::testing::reset_paths();
        zorva::lumo::app_config().load("none.xml");
        zorva::lumo::user_config().load("none.xml");
    }
    void TearDown() override {
        zorva::lumo::app_config().load("none.xml");
        zorva::lumo::app_config().sync_values();
        zorva::lumo::user_config().load("none.xml");
        zorva::lumo::testing::reset_paths();
        DisplayAppTest::TearDown();
    }
    // The application configuration file the next init reads, with these attributes of "app".
    void write_app_config(const std::string& attributes) const {
        m_sandbox->write_file(m_sandbox->program_folder() + "/config/config.cfg.xml",
                              "<root><app " + attributes + "/></root>");
    }
    // An initialised application.
    std::unique_ptr<StepApp> started(bool with_screens = true) {
        auto app = std::make_unique<StepApp>();
        app->m_product_name = "Lumo Test";
        app->m_with_screens = with_screens;
        app->init();
        return app;
    }
};

} // namespace lumo_test
