// One active level on the campaign map: a push button that looks like its level's picture pair
// and up to four per-state 3D animations, fades in over a second once shown, and takes clicks
// on the visible pixels of its animation too. The map owns the buttons, draws them itself after
// its controls and steps their fade. Main thread only.
#pragma once

#include "lumo/controls/Buttons.h"
#include "zorva/text/BasicStrDup.h"

#include <memory>
#include <string>

namespace Lumo {
class Graphics;
}

namespace zorva::game::gui {

class LevelButton : public lumo::BasicButton {
public:
    // The pictures and animations are named by the skin's "image" at the path under
    // "data/Gui/Buttons/Levels/"; the animations are placed here once, from the button's
    // position now. Hidden and transparent until shown.
    LevelButton(lumo::Control* parent, const std::string& skin_path, std::string name,
                BasicStrDup level_id);
    ~LevelButton() override;

    const BasicStrDup& level_id() const;
    const std::string& name() const;
    bool shown() const;
    // 0 (transparent) to 255.
    float alpha() const;

    void set_shown(bool shown);
    // Towards 255 while shown, towards 0 while hidden, 255 a second.
    void update_fade(float dt);
    // At the button's position, in the map's graphics; nothing while transparent.
    void draw(Lumo::Graphics& g);

    // The button's box, else a visible pixel of the current state's animation.
    bool contains(const math::Point2<int>& point) override;
    // Each animation player once, a player shared by two states too.
    void update(float dt) override;

protected:
    // The press and the cursor's coming over (with their sounds) wait until the button is shown
    // and opaque; the release and the leaving only until it is shown.
    void on_state_selected() override;
    void on_state_deselected() override;
    void on_state_activated() override;
    void on_state_deactivated() override;

private:
    struct Impl_;
    std::unique_ptr<Impl_> m;
};

} // namespace zorva::game::gui
