// The flight of a part the logic set into a compound object (k_set_compound_part): the part
// object's picture flies from where it stood to its slot in the compound's items panel, or, without
// a panel, to its place in the compound's picture. The part stays hidden in the compound picture
// meanwhile; on arrival it fades in there when the action asks for it, and the flying picture
// fades out once the part's own fade is far enough. While it flies the compound may neither be
// taken nor change state, the part's item does not complete and the level does not end.
#pragma once

#include "gui/renderers/BasicRenderer.h"
#include "gui/renderers/flights/MovingImageSpot.h"
#include "logic/actions/GamePacketClient.h"
#include "zorva/math/Point2.h"

#include <memory>

namespace zorva::game::logic {
class GameAction;
class GameActionData_SetCompoundPart;
class MaterialObj;
class ObjActionDataCompoundSetPart;
} // namespace zorva::game::logic

namespace zorva::game::gui {

class CompoundObjItemsRenderer;
class CompoundOutPartDrawer;

class SetCompoundPartRenderer : public BasicGameRenderer {
public:
    SetCompoundPartRenderer(GameDesktop& desktop,
                            const logic::GameActionData_SetCompoundPart& payload);
    // Shows the part where its compound is still drawn, so that a flight cut short leaves it
    // visible.
    ~SetCompoundPartRenderer() override;

    bool is_finished() override;
    void draw(Lumo::Graphics& g) override;
    void draw_under(Lumo::Graphics&) override {}
    void update(float dt) override;
    bool visible_when_locked() const override { return true; }

    const MovingImageSpot& flight() const { return m_flight; }
    // A part object without a picture to fly has no flight: it counts as arrived and faded.
    bool flying() const { return m_flying; }
    bool to_item() const { return m_to_item; }
    int item_index() const { return m_item_index; }

private:
    // The part inside the compound's drawn picture; null when the compound is not drawn in
    // parts or is gone.
    CompoundOutPartDrawer* part_drawer_() const;
    math::Point2<float> target_point_() const;
    bool arrived_() const;
    bool faded_();
    bool appears_() const;

    logic::GamePacketClient m_packet_client;
    std::shared_ptr<const logic::ObjActionDataCompoundSetPart> m_action;
    MovingImageSpot m_flight;
    std::weak_ptr<logic::MaterialObj> m_compound;
    std::weak_ptr<BasicGameRenderer> m_compound_renderer;
    std::weak_ptr<CompoundObjItemsRenderer> m_items_renderer; // the panel that answered
    bool m_to_item = false;                                   // the flight goes to the panel's slot
    int m_item_index = -1;                                    // the part's slot in that panel
    bool m_started = false;                                   // the arrival's steps have run
    bool m_flying = false;                                    // the flight was started
};

// The renderer the desktop adds for a part set into a compound object.
std::shared_ptr<SetCompoundPartRenderer>
create_set_compound_part_renderer(GameDesktop& desktop,
                                  const logic::GameActionData_SetCompoundPart& payload);

} // namespace zorva::game::gui
