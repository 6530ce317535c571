// The tutor's overlay: a modal screen that shows a lesson's tooltips over the owner's screen and
// dims what lies below, either under a translucent black layer or faded to black and white, the
// tooltips' regions staying in full colour. It closes when every tooltip is closed, or on a click
// outside them once it has been up for more than two seconds, and then tells its manager.
#pragma once

#include "gui/screens/BasicScreen.h"

#include <memory>
#include <vector>

namespace Lumo {
class MemoryImage;
} // namespace Lumo

namespace zorva::game {
class TutorManager;
} // namespace zorva::game

namespace zorva::game::gui {

class ScreenSystem;
class TutorTooltip;

class EmptyScreen : public BasicScreen {
public:
    // The screen on top of the system now is the one the overlay dims.
    EmptyScreen(ScreenSystem& system, TutorManager& manager, int fader_alpha);
    // Every tooltip is detached from its parent.
    ~EmptyScreen() override;

    void add_tooltip(const std::shared_ptr<TutorTooltip>& tooltip);
    void close_all_tooltips();
    // In the order added.
    const std::vector<std::shared_ptr<TutorTooltip>>& tooltips() const;

    // 0: darkened; 1: faded to black and white.
    int mode() const;
    float fade_alpha() const;
    // Null where the mode has none.
    Lumo::MemoryImage* dark_layer() const;
    Lumo::MemoryImage* grey_layer() const;
    Lumo::MemoryImage* colour_layer() const;

protected:
    void on_activated() override;
    void on_calculate() override;

public:
    void on_any_input() override;
    void on_screen_control_draw(Lumo::Graphics& g) override;

private:
    struct Impl_;
    std::unique_ptr<Impl_> m;
};

} // namespace zorva::game::gui
