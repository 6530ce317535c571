// The common base of the renderers that make a taken object leave the scene: a copy of the
// object's shadow that fades out from the moment of the take, so that the shadow does not stay
// behind once the object's own renderer is gone.
#pragma once

#include "gui/renderers/BasicRenderer.h"
#include "lumo/spots/AnimationSpot.h"

#include <memory>

namespace Lumo {
class MemoryImage;
}

namespace zorva::game::gui {

class ObjDrawer;

class ObjDisappearanceBasicRenderer : public BasicGameRenderer {
public:
    // The shadow spot of the drawer copied and rewound.
    ObjDisappearanceBasicRenderer(GameDesktop& desktop_, std::int32_t layer_, std::int32_t order_,
                                  const ObjDrawer& drawer);
    ~ObjDisappearanceBasicRenderer() override;

    // The shadow has faded out.
    bool is_finished() override;
    void draw(Lumo::Graphics& g) override;
    // The shadow.
    void draw_under(Lumo::Graphics& g) override;
    // The shadow fades by the common skin's "shadow_disappearance_time", read each time.
    void update(float dt) override;
    bool visible_when_locked() const override;

    const lumo::AnimationSpot& shadow() const { return m_shadow; }

protected:
    // The picture the shadow copy shows, kept after the object's renderer is gone.
    std::shared_ptr<Lumo::MemoryImage> m_shadow_image;
    lumo::AnimationSpot m_shadow;
};

} // namespace zorva::game::gui
