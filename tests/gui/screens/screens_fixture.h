// The game's screens over the started game application (the demo data copied into the sandbox),
// with skin nodes a test adds to the demo's skins before the start, and game screens that write
// down what the stack and the session controller tell them.
#pragma once

#include "gui/app/game_app_fixture.h"

#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "gui/screens/BasicScreen.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/SessionControllerBase.h"
#include "lumo/config/ConfigStore.h"
#include "platform/win32/cursor.h"
#include "support/thread_wait.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace gui_test {

using Log = std::vector<std::string>;

// The pixels, made opaque, as a picture of that name in the pictures folder, for a look.
inline bool write_look_picture(const std::string& name, const std::uint32_t* pixels, int width,
                               int height) {
    auto image = ImageLib::Image::create(width, height);
    for (std::int64_t i = 0; i < image->pixel_count(); ++i)
        image->m_bits[static_cast<std::size_t>(i)] = pixels[i] | 0xFF000000u;
    std::filesystem::create_directories(LUMO_PICTURES_DIR);
    return ImageLib::write_png(std::string(LUMO_PICTURES_DIR) + "/" + name, *image);
}

// A picture of one colour at a path below the folder, its folders made.
inline bool write_solid_picture(const std::filesystem::path& file, int width, int height,
                                std::uint32_t colour) {
    std::filesystem::create_directories(file.parent_path());
    auto image = ImageLib::Image::create(width, height);
    for (std::int64_t i = 0; i < image->pixel_count(); ++i)
        image->m_bits[static_cast<std::size_t>(i)] = colour;
    return ImageLib::write_png(file.string(), *image);
}

// A game screen that notes its notices by its name.
class NotedScreen : public zorva::game::gui::BasicScreen {
public:
    NotedScreen(zorva::game::gui::ScreenSystem& system, std::string name, Log* log,
                const std::string& skin_path = "")
        : BasicScreen(system, skin_path), m_name(std::move(name)), m_log(log) {}
    ~NotedScreen() override { note_("destroyed"); }

    void on_pushed() override { note_("pushed"); }
    void on_revealed() override { note_("revealed"); }
    void on_popped() override {
        BasicScreen::on_popped();
        note_("popped");
    }

    std::uint64_t m_seen_step_ms = 0; // what the screen's own step saw

protected:
    void on_calculate() override {
        BasicScreen::on_calculate();
        if (zorva::game::gui::ScreenSystem* screens = screen_system())
            m_seen_step_ms = screens->step_ms();
    }

private:
    void note_(const std::string& what) {
        if (m_log)
            m_log->push_back(m_name + " " + what);
    }

    std::string m_name;
    Log* m_log;
};

class ScreensTest : public GameAppTest {
protected:
    // ShowCursor's count is the process's: an application ended while its cursor was hidden
    // leaves it below 0.
    void SetUp() override {
        GameAppTest::SetUp();
        set_tutor_disabled(false);
        int count = win::ShowCursor(win::TRUE);
        while (count > 0)
            count = win::ShowCursor(win::FALSE);
        while (count < 0)
            count = win::ShowCursor(win::TRUE);
    }

    // Nodes added to the language skin's root before the start.
    void add_to_skin(const std::string& nodes) const { add_to_("data/skin_en.xml", nodes); }
    // Nodes added to the language's property file (places and sizes) before the start.
    void add_to_properties(const std::string& nodes) const {
        add_to_("data/properties_en.xml", nodes);
    }
    // Before the demo's own: the first node of a path is the one the properties keep.
    void add_first_to_properties(const std::string& nodes) const {
        add_to_("data/properties_en.xml", nodes, true);
    }
    // The demo's own element of that name taken out of the language skin, so that a test's own
    // nodes stand alone.
    void remove_from_skin(const std::string& element) const {
        remove_from("data/skin_en.xml", element);
    }
    // The same out of any of the data's files.
    void remove_from(const std::string& relative, const std::string& element) const {
        const std::filesystem::path file = program() / relative;
        std::ifstream in(file, std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::size_t begin = text.find("<" + element);
        // The element itself, not one whose name it begins.
        while (begin != std::string::npos &&
               std::string(" >\n").find(text[begin + element.size() + 1]) == std::string::npos)
            begin = text.find("<" + element, begin + 1);
        const std::string end_tag = "</" + element + ">";
        const std::size_t end = text.find(end_tag, begin);
        ASSERT_NE(begin, std::string::npos) << element << " in " << relative;
        ASSERT_NE(end, std::string::npos) << element << " in " << relative;
        text.erase(begin, end + end_tag.size() - begin);
        m_sandbox->write_file(file.string(), text);
    }
    // Before the demo's own texts, as the properties above.
    void add_first_to_texts(const std::string& nodes) const { add_to_("data/en.xml", nodes, true); }
    void add_to_common_skin(const std::string& nodes) const {
        add_to_("data/common_skin.xml", nodes);
    }
    // Nodes added to the language's texts before the start.
    void add_to_texts(const std::string& nodes) const { add_to_("data/en.xml", nodes); }
    // The started application's screens.
    zorva::game::gui::ScreenSystem& screens() const { return *m_app->game_screen_system(); }
    zorva::game::gui::SessionControllerBase& controller() const {
        return *screens().session_controller();
    }
    void step() const { screens().calculate(); }
    // Steps until the condition holds, giving a loading thread on a busy machine the thread-wait
    // limit; false if it never did.
    template <class Condition>
    [[nodiscard]] bool step_until(Condition done) const {
        return lumo_test::wait_until(done, [this] { step(); });
    }
    // Started and run until the main menu is on top; the tutor's lessons stay away unless the
    // test asked for them (they hold the level's and the mini-games' play while they show).
    zorva::game::GameApp& at_main_menu() {
        zorva::game::GameApp& app = started();
        set_tutor_disabled(!m_tutor_on);
        run_to_main_menu(app);
        return app;
    }
    static void set_tutor_disabled(bool disabled) {
        zorva::lumo::app_config().set<std::string>("debug/@tutor_disable", disabled ? "1" : "0");
        zorva::lumo::app_config().sync_values();
    }
    std::shared_ptr<NotedScreen> noted(const std::string& name, const std::string& path = "") {
        return std::make_shared<NotedScreen>(screens(), name, &m_log, path);
    }
    Log take() {
        Log taken;
        taken.swap(m_log);
        return taken;
    }

    Log m_log;
    bool m_tutor_on = false; // set before the start by the tutor's tests

private:
    // At the end of the file's root, or first in it.
    void add_to_(const std::string& relative, const std::string& nodes, bool first = false) const {
        const std::filesystem::path file = program() / relative;
        std::ifstream in(file, std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::string root = first ? "<menu>" : "</menu>";
        const std::size_t at = first ? text.find(root) : text.rfind(root);
        ASSERT_NE(at, std::string::npos) << relative;
        text.insert(first ? at + root.size() : at, nodes);
        m_sandbox->write_file(file.string(), text);
    }
};

} // namespace gui_test
