// The editor's picture of one marking place of the level: the level editor makes one for every
// place when it opens and detaches it when the place is deleted; it is finished once the level
// leaves its editing mode or its place is detached. It draws the object the place is meant for
// where the place puts it, with its shadow and light, and outlines the place the designer
// selected.
#pragma once

#include "gui/drawers/objects/ObjInterfaceByPlace.h"
#include "gui/renderers/BasicRenderer.h"
#include "zorva/math/Point2.h"
#include "zorva/text/BasicStrDup.h"

#include <memory>
#include <vector>

namespace zorva::game::logic {
class Place;
}

namespace zorva::game::gui {

class ObjDrawer;

class PlaceRenderer : public BasicGameRenderer {
public:
    // The place is the editor's, which detaches the renderer before the place goes.
    PlaceRenderer(GameDesktop& desktop, logic::Place& place);
    ~PlaceRenderer() override;

    bool is_finished() override;
    // The object's picture, outlined for the editor's first selected place; nothing for a place
    // a dynamic object of the marking shows, for a hidden one unless the editor shows those,
    // and for one whose object has no data.
    void draw(Lumo::Graphics& g) override;
    // The shadow.
    void draw_under(Lumo::Graphics& g) override;
    // The keys from the place's position in use, the quad from the picture's visible box, the
    // picture, the shadow and the light.
    void update(float dt) override;
    bool visible_when_locked() const override;

    // Whether draw shows anything: the editor picks only what it shows.
    bool shown() const { return drawable_(); }
    // The renderer's finish: the place goes, and the desktop drops the renderer.
    void detach();
    logic::Place* place() const { return m_place; }
    const ObjDrawer& drawer() const { return *m_drawer; }
    // The shadow's key: the place's shadow name, or without one its object's name, whose shadow
    // the object shows in play.
    const BasicStrDup& shadow_key() const;
    // Where the picture's junction point is drawn on screen. The editor's right-button drag moves
    // it away from the place's point, which stays; the editor keeps the offset for the renderers
    // it makes again.
    math::Point2<float> image_point() const;
    void set_image_point(const math::Point2<float>& point);
    const math::Point2<float>& image_offset() const { return m_image_offset; }
    void set_image_offset(const math::Point2<float>& offset) { m_image_offset = offset; }

private:
    bool drawable_() const;
    // Asks the designer about a missing parent the first time only.
    const logic::Position& position_();

    logic::Place* m_place;               // null once detached
    std::shared_ptr<ObjDrawer> m_drawer; // made before the view, which reads it
    ObjInterfaceByPlace m_view;          // holds the drawer's shape
    bool m_position_checked = false;     // the designer was asked once already
    math::Point2<float> m_image_offset;  // of the picture from the place's screen point
};

} // namespace zorva::game::gui
