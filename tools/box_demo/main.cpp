// Shows a fatal-error box or an assertion box over the game's window, for a person to look at
// (with the SDL backend: under a desktop or Xvfb): box_demo fatal|assert
#include "framework/app/LumoAppBase.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/registry/registry.h"
#include "platform/win32/message_box.h"
#include "zorva/errors/throw_hook.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

class Backdrop : public Lumo::Widget {
public:
    void draw(Lumo::Graphics* g) override {
        for (int band = 0; band < 12; ++band) {
            // Across the twelve bands red climbs from 30 to 162 and blue from 120 to 208, so both
            // stay within a byte.
            g->set_color(Lumo::Color(30 + band * 12, 60, 120 + band * 8));
            // The extra row hides integer rounding: at height 500 the bands start at 0, 41, 83,
            // and a 41-row band 1 would leave row 82 unpainted.
            g->fill_rect(0, band * m_height / 12, m_width, m_height / 12 + 1);
        }
    }
};

class BoxApp : public Lumo::LumoAppBase {
public:
    void read_command_line() override {} // the tool takes its own argument
};

} // namespace

int main(int argc, char** argv) {
    // With no argument, or any word other than "assert", the fatal box is shown.
    const bool assertion = argc > 1 && std::strcmp(argv[1], "assert") == 0;
    win::set_registry_file("");
    auto app = std::make_unique<BoxApp>();
    app->m_product_name = "BoxDemo";
    app->m_title = L"Lumo message boxes";
    app->m_width = 800;
    app->m_height = 600;
    app->m_want_3d = false;
    app->init();
    Backdrop backdrop;
    backdrop.resize(0, 0, app->m_width, app->m_height);
    app->m_widget_manager->add_widget(&backdrop);
    // The tool steps the application by hand, a fixed number of times, before opening either box.
    for (int step = 0; step < 40; ++step)
        app->update_app_step(nullptr);

    if (assertion) {
        // A made-up position, there only to fill the box.
        const zorva::SourcePosition position{"src/logic/Inventory.cpp", 214,
                                             "zorva::game::logic::Inventory::take"};
        int answer = zorva::show_assertion_message(position, "The item count went below zero");
        std::printf("assertion answer %d\n", answer);
    } else {
        app->popup_fatal_error("Failed to initialize DirectDraw: DDERR_NODIRECTDRAWHW");
        std::printf("fatal box closed\n");
    }
    // The backdrop lives on the stack and was added by address, so it is taken out while the
    // manager still exists.
    app->m_widget_manager->remove_widget(&backdrop);
    app.reset();
    return 0;
}
