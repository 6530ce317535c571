// The gui side of one ghost of the wrong-click penalty. The desktop keeps a weak list of its
// ghost renderers beside the renderer list: a failed level waits for the last one to go, and
// the display's buttons stay off while one flies. So far nothing makes a ghost: the class is
// known by its type only and draws nothing.
#pragma once

#include "gui/renderers/BasicRenderer.h"

#include "zorva/math/Point2.h"

namespace zorva::game::gui {

class GhostRenderer : public BasicGameRenderer {
public:
    static constexpr std::int32_t k_layer = -1;
    static constexpr std::int32_t k_order = 930000000;

    explicit GhostRenderer(GameDesktop& desktop);
    ~GhostRenderer() override;

    bool is_finished() override;
    void draw(Lumo::Graphics& g) override;
    void draw_under(Lumo::Graphics& g) override;
    void update(float dt) override;
    bool visible_when_locked() const override;

    // Asked by the desktop's cursor choice: a ghost that may be clicked and lies under the
    // point shows the aiming cursor. A ghost that has not appeared is neither.
    virtual bool is_vulnerable() const;
    virtual bool hit(const math::Point2<int>& point) const;
    // A left press on the scene at the point, from the desktop's click road, whether or not
    // the ghost lies under it.
    virtual void on_click(const math::Point2<int>& point);
};

} // namespace zorva::game::gui
