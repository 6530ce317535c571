// The one drawer of a level's coins: the coins of a frame and their stars are drawn through it
// in two batched passes, and the coin renderers find it through the desktop. So far no coin
// flies: the class is known by its type only and draws nothing.
#pragma once

#include "gui/renderers/BasicRenderer.h"

namespace zorva::game::gui {

class CoinsDrawerRenderer : public BasicGameRenderer {
public:
    static constexpr std::int32_t k_layer = -1;
    static constexpr std::int32_t k_order = 850000000;

    explicit CoinsDrawerRenderer(GameDesktop& desktop);
    ~CoinsDrawerRenderer() override;

    bool is_finished() override;
    void draw(Lumo::Graphics& g) override;
    void draw_under(Lumo::Graphics& g) override;
    void update(float dt) override;
    bool visible_when_locked() const override;
};

} // namespace zorva::game::gui
