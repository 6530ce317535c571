// The loading screens over the started game: pictures, manifest groups, skin nodes and
// configuration switches written into the sandbox before the start, a gate the start-up loading
// screen's worker waits at on each turn of its loop, and a stand-in main menu that notes the thread
// it was built on.
#pragma once

#include "gui/screens/screens_fixture.h"

#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "gui/app/game_functions.h"
#include "gui/loading/LoadingScreen.h"
#include "lumo/resources/ResourceManager.h"
#include "support/thread_wait.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace gui_test {

// The worker waits at its k-th turn until k + 1 turns were let through.
class ResourceGate {
public:
    void let_through(int count = 1) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open += count;
        m_changed.notify_all();
    }
    void open_all() { let_through(1 << 20); }
    // On the worker.
    void pass() {
        std::unique_lock<std::mutex> lock(m_mutex);
        const int mine = m_arrived++;
        m_changed.notify_all();
        if (!m_changed.wait_for(lock, lumo_test::k_thread_wait_limit,
                                [&] { return m_open > mine; }))
            throw std::runtime_error("the resource gate was never opened");
    }
    // Until the worker stands at the gate for its k-th turn (0 for the first).
    void wait_arrived(int k) {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_changed.wait_for(lock, lumo_test::k_thread_wait_limit,
                                [&] { return m_arrived > k; }))
            throw std::runtime_error("the loading worker never came to the resource gate");
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_open = 0;
    int m_arrived = 0;
};

class LoadingTest : public ScreensTest {
protected:
    void TearDown() override {
        // Nothing may keep the worker waiting while the application goes.
        m_gate.open_all();
        ScreensTest::TearDown();
    }

    // A PNG of one colour below the program folder.
    void write_picture(const std::string& relative, int width, int height,
                       std::uint32_t colour = 0xFF336699) const {
        const std::filesystem::path file = program() / relative;
        std::filesystem::create_directories(file.parent_path());
        auto image = ImageLib::Image::create(width, height);
        for (std::int64_t i = 0; i < image->pixel_count(); ++i)
            image->m_bits[static_cast<std::size_t>(i)] = colour;
        ASSERT_TRUE(ImageLib::write_png(file.string(), *image));
    }
    // Groups added to the manifest before the start.
    void add_to_manifest(const std::string& groups) const {
        insert_before_("data/resources.xml", "</ResourceManifest>", groups);
    }
    // A "Common" group of that many small pictures.
    void common_group_of(int pictures) const {
        std::string group = "<Resources id=\"Common\">";
        for (int i = 0; i < pictures; ++i) {
            const std::string name = "data/common/picture_" + std::to_string(i) + ".png";
            write_picture(name, 4, 4);
            group += "<Image path=\"" + name + "\" id=\"common/" + std::to_string(i) + "\"/>";
        }
        add_to_manifest(group + "</Resources>");
    }
    // Texts added to the language file's root before the start.
    void add_to_texts(const std::string& elements) const {
        insert_before_("data/en.xml", "</menu>", elements);
    }
    // Elements added to the configuration file's root before the start.
    void configure(const std::string& elements) const {
        insert_before_("config/config.cfg.xml", "</root>", elements);
    }
    // The worker waits at the gate on each turn: before each resource and before it ends.
    void gate_the_worker() {
        zorva::game::gui::testing::set_loading_step_hook(
            [this](const zorva::game::gui::LoadingScreen::ScreenLoadingData&) { m_gate.pass(); });
    }
    // The main menu is a noted screen, "menu", built on the thread noted here.
    void stand_in_main_menu() {
        zorva::game::gui::testing::set_main_menu_maker([this](zorva::game::gui::ScreenSystem& s) {
            m_menu_thread = std::this_thread::get_id();
            ++m_menus_built;
            auto menu = std::make_shared<NotedScreen>(s, "menu", &m_log);
            m_menu = menu;
            return menu;
        });
    }

    // Started and stepped until the start-up loading screen is on top.
    zorva::game::gui::LoadingScreen& run_to_loading() {
        started();
        for (int i = 0; i < 5; ++i) {
            if (auto* loading =
                    dynamic_cast<zorva::game::gui::LoadingScreen*>(screens().top_screen());
                loading && screens().commands_empty())
                return *loading;
            step();
        }
        ADD_FAILURE() << "the loading screen never came on top";
        throw std::runtime_error("no loading screen");
    }
    static void wait_ended(const zorva::game::gui::LoadingScreen& loading) {
        lumo_test::wait_for("the end of the loading worker",
                            [&] { return loading.worker_ended(); });
    }
    static zorva::lumo::ResourceManager& resources() {
        return *zorva::game::app()->resource_manager();
    }
    static void wait_loaded(int count) {
        lumo_test::wait_for(std::to_string(count) + " resources loaded",
                            [&] { return resources().loaded_count() >= count; });
    }

    ResourceGate m_gate;
    std::thread::id m_menu_thread;
    int m_menus_built = 0;
    std::weak_ptr<NotedScreen> m_menu;

private:
    void insert_before_(const std::string& relative, const std::string& end,
                        const std::string& text) const {
        const std::string file = (program() / relative).string();
        std::string content = m_sandbox->read_file(file);
        const std::size_t at = content.rfind(end);
        ASSERT_NE(at, std::string::npos) << relative;
        content.insert(at, text);
        m_sandbox->write_file(file, content);
    }
};

} // namespace gui_test
