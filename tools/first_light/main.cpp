// First light: the framework application with its window, display and widget manager, a few
// buttons and a drawn scene, run through the real main loop. It quits when the window closes,
// when the Quit button is pressed, or after the given number of seconds.
// Usage: first_light [seconds] [switch...]; the switches ("-crash") go to the application after
// its init, as its command line would. Under LUMO_PLATFORM=headless a scripted click presses the
// first button and the program reports whether its listener heard it.
#include "framework/app/LumoAppBase.h"
#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/services/crash/CrashCatcher.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/backend/backend.h"
#include "platform/registry/registry.h"
#include "platform/sys/clock.h"
#include "platform/testing/ScriptedInput.h"
#include "platform/win32/window.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// The crash catcher, installed before main as the game installs it.
[[maybe_unused]] const Lumo::CrashFilterInstaller* const k_crash_catcher =
    &Lumo::g_crash_filter_installer;

constexpr int k_hello_button = 1;
constexpr int k_quit_button = 2;

// Bands, boxes and a moving marker, drawn through the framework's Graphics.
class Scene : public Lumo::Widget {
public:
    void update() override {
        Lumo::Widget::update();
        ++m_ticks;
        mark_dirty();
    }
    void draw(Lumo::Graphics* g) override {
        for (int band = 0; band < 16; ++band) {
            g->set_color(Lumo::Color(band * 16, 40, 255 - band * 16));
            g->fill_rect(0, band * m_height / 16, m_width, m_height / 16 + 1);
        }
        g->set_color(Lumo::Color(220, 40, 40));
        g->fill_rect(60, 60, 200, 140);
        g->set_color(Lumo::Color(40, 200, 60));
        g->fill_rect(300, 60, 200, 140);
        g->set_color(Lumo::Color(255, 255, 255, 128));
        g->fill_rect(40, 160, m_width - 80, 60);
        g->set_color(Lumo::Color(255, 220, 0));
        int x = 60 + static_cast<int>((m_width - 180) * (0.5 + 0.5 * std::sin(m_ticks / 50.0)));
        g->fill_rect(x, 300, 60, 60);
        g->set_color(Lumo::Color::White);
        g->draw_rect(20, 20, m_width - 40, m_height - 40);
    }
    int m_ticks = 0;
};

class FirstLightApp : public Lumo::LumoAppBase {
public:
    void button_press(int id) override {
        std::printf("button %d pressed\n", id);
        if (id == k_hello_button)
            m_hello_pressed = true;
        if (id == k_quit_button)
            shutdown();
    }
    using Lumo::LumoAppBase::button_press;
    void read_command_line() override {} // the tool takes its own argument
    // A second copy leaves, as the game does; the self-test then tested nothing and must say
    // so.
    void on_second_instance() override {
        if (m_self_test) {
            std::printf("another copy holds the single-instance mutex: nothing was tested\n");
            exit_process(1);
        }
        Lumo::LumoAppBase::on_second_instance();
    }
    void run_update() override {
        Lumo::LumoAppBase::run_update();
        if (m_update_count >= m_last_update)
            shutdown();
    }
    int m_last_update = 300;
    bool m_hello_pressed = false;
    bool m_self_test = false; // headless: a scripted click must reach the listener
};

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    win::set_registry_file("");

    auto app = std::make_unique<FirstLightApp>();
    app->m_product_name = "FirstLight";
    app->m_title = L"Lumo first light";
    app->m_width = 800;
    app->m_height = 600;
    app->m_want_3d = false;
    app->m_last_update = static_cast<int>(seconds * 1000 / app->m_frame_time);
    const bool headless = &win::backend() == &win::headless_backend();
    app->m_self_test = headless;
    app->init();
    if (!app->m_initialized) {
        std::printf("the application did not initialise\n");
        return 1;
    }
    for (int i = 2; i < argc; ++i)
        app->parse_command_line(argv[i], "");

    // The widgets' system fonts hold images of the application: they go first.
    bool heard = false;
    {
        Scene scene;
        scene.resize(0, 0, app->m_width, app->m_height);
        Lumo::ButtonWidget hello(k_hello_button, app.get());
        hello.m_label = L"Hello";
        hello.resize(560, 420, 180, 50);
        Lumo::ButtonWidget quit(k_quit_button, app.get());
        quit.m_label = L"Quit";
        quit.resize(560, 500, 180, 50);
        app->m_widget_manager->add_widget(&scene);
        app->m_widget_manager->add_widget(&hello);
        app->m_widget_manager->add_widget(&quit);

        if (headless) {
            win::testing::ScriptedInput input(app->m_hwnd);
            input.focus(true);
            input.move(650, 445);
            input.click(0, 650, 445);
        }
        app->start();

        app->m_widget_manager->remove_all_widgets(false, true);
        std::printf("updates %d, frames %d\n", app->m_update_count, app->m_draw_count);
        // Where the window was last moved to, as the settings would keep it.
        std::printf("window remembered at %d,%d\n", app->m_preferred_x, app->m_preferred_y);
        heard = app->m_hello_pressed;
    }
    app.reset();
    if (headless) {
        std::printf(heard ? "the scripted click reached the listener\n"
                          : "the scripted click was lost\n");
        return heard ? 0 : 1;
    }
    return 0;
}
