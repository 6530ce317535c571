// A free-standing animation of the level: one object presentation, by its id, played at a
// logic position with that position's drawing parameters and a play time of its own, with no
// logic object behind it. The desktop makes one when the level game asks for it (k_obj_animation)
// and drops it once it has played: when its drawer's animation ends, or, for a looping
// animation or a presentation without a clock, when its own play time has run out.
#pragma once

#include "gui/renderers/BasicRenderer.h"
#include "logic/objects/placement/Position.h"
#include "zorva/text/BasicStrDup.h"

#include <memory>

namespace zorva::game::logic {
struct PresentationData;
}

namespace zorva::game::gui {

class ObjDrawer;
class PresentationDrawer;

class AnimationRenderer : public BasicGameRenderer {
public:
    // Empty, and the id logged, for a presentation the level's object data does not know.
    static std::shared_ptr<AnimationRenderer> create(GameDesktop& desktop,
                                                     const BasicStrDup& presentation_id,
                                                     const logic::Position& position,
                                                     float play_time);

    // The presentation's drawer is made with the play time in place of the presentation's own,
    // which is put back at once: the shared presentation stays as it was.
    AnimationRenderer(GameDesktop& desktop, const BasicStrDup& presentation_id,
                      const logic::Position& position, float play_time);
    ~AnimationRenderer() override;

    bool is_finished() override;
    void draw(Lumo::Graphics& g) override;
    void draw_under(Lumo::Graphics& g) override;
    void update(float dt) override;
    bool visible_when_locked() const override;

    const ObjDrawer& view() const { return *m_view; }

private:
    // Whether the drawer's animation ends by itself: a clock that does not loop.
    bool ends_by_itself_() const;

    std::shared_ptr<ObjDrawer> m_view;                       // holds the drawer and draws it
    logic::Position m_position;                              // where it plays
    std::shared_ptr<logic::PresentationData> m_presentation; // empty for an unknown id
    std::shared_ptr<PresentationDrawer> m_drawer;            // the view's; empty for no kind
    float m_play_time;                                       // its own, in seconds
    float m_played = 0;                                      // seconds of updates so far
};

} // namespace zorva::game::gui
