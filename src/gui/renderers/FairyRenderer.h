// The fairy, a bonus that crosses the level now and then: the desktop's fairy schedule makes one
// and announces it (game action 29). It lives above the display. So far the fairy does not fly:
// it is finished as soon as it is made.
#pragma once

#include "gui/renderers/BasicRenderer.h"

namespace zorva::game::gui {

class FairyRenderer : public BasicGameRenderer {
public:
    static constexpr std::int32_t k_layer = -1;
    static constexpr std::int32_t k_order = 910000000;

    explicit FairyRenderer(GameDesktop& desktop);
    ~FairyRenderer() override;

    bool is_finished() override;
    void draw(Lumo::Graphics& g) override;
    void draw_under(Lumo::Graphics& g) override;
    void update(float dt) override;
    bool visible_when_locked() const override;
};

} // namespace zorva::game::gui
