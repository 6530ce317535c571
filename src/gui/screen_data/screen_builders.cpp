/*
 * Maps each data kind to the function that builds its screen, behind one lock because
 * registrations and builds share the map.
 */
#include "gui/screen_data/screen_builders.h"

#include "gui/screen_data/ScreenDataBasic.h"
#include "gui/screens/BasicScreen.h"

#include <map>
#include <mutex>
#include <utility>

namespace zorva::game::gui {

namespace {

struct ScreenBuilders {
    std::mutex lock;
    std::map<int, ScreenBuilder> by_kind;
};

// Made by its first user, which may be a registration at start-up.
ScreenBuilders& screen_builders_() {
    static ScreenBuilders builders;
    return builders;
}

} // namespace

ScreenBuilder set_screen_builder(int kind, ScreenBuilder builder) {
    ScreenBuilders& builders = screen_builders_();
    std::lock_guard<std::mutex> hold(builders.lock);
    ScreenBuilder& slot = builders.by_kind[kind];
    ScreenBuilder replaced = std::exchange(slot, std::move(builder));
    // An empty builder leaves no entry behind, so whatever build_screen finds can be called
    // without a check.
    if (!slot)
        builders.by_kind.erase(kind);
    return replaced;
}

std::shared_ptr<BasicScreen> build_screen(ScreenDataBasic& data) {
    ScreenBuilder builder;
    {
        ScreenBuilders& builders = screen_builders_();
        std::lock_guard<std::mutex> hold(builders.lock);
        auto found = builders.by_kind.find(data.kind());
        if (found == builders.by_kind.end())
            return nullptr;
        // Copied so that the builder runs after the lock is released: one that builds another
        // screen or sets a builder would otherwise lock the same mutex twice.
        builder = found->second;
    }
    return builder(data);
}

ScreenBuilderRegistration::ScreenBuilderRegistration(int kind, ScreenBuilder builder) {
    set_screen_builder(kind, std::move(builder));
}

} // namespace zorva::game::gui
