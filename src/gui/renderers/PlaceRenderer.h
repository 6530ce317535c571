// The editor's picture of one marking place of the level: the level editor makes one for every
// place when it opens and detaches it when the place is deleted; it is finished once the level
// leaves its editing mode or its place is detached. So far the editor opens no place: the class
// is known by its type, follows its place's keys and draws nothing.
#pragma once

#include "gui/renderers/BasicRenderer.h"

namespace zorva::game::logic {
class Place;
}

namespace zorva::game::gui {

class PlaceRenderer : public BasicGameRenderer {
public:
    // The place is the editor's, which detaches the renderer before the place goes.
    PlaceRenderer(GameDesktop& desktop, logic::Place& place);
    ~PlaceRenderer() override;

    bool is_finished() override;
    void draw(Lumo::Graphics& g) override;
    void draw_under(Lumo::Graphics& g) override;
    // The keys from the place's position in use.
    void update(float dt) override;
    bool visible_when_locked() const override;

    void detach() { m_place = nullptr; }
    logic::Place* place() const { return m_place; }

private:
    void take_keys_();

    logic::Place* m_place; // null once detached
};

} // namespace zorva::game::gui
