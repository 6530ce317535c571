// The one drawer of a level's coins: the coins of a frame and their stars are drawn through it
// in two batched passes, and the coin renderers find it through the desktop. The purse makes
// it with the level's first coin; it stays to the level's end.
#pragma once

#include "gui/renderers/BasicRenderer.h"
#include "gui/renderers/particles/EffectParticles.h"
#include "gui/renderers/particles/SpriteBatch.h"

#include <memory>

namespace zorva::lumo {
class AnimationSpot;
}

namespace zorva::game::gui {

class SpotRenderer;

class CoinsDrawerRenderer : public BasicGameRenderer {
public:
    static constexpr std::int32_t k_layer = -1;
    static constexpr std::int32_t k_order = 850000000;
    static constexpr std::size_t k_sprites_capacity = 128;

    explicit CoinsDrawerRenderer(GameDesktop& desktop);
    ~CoinsDrawerRenderer() override;

    bool is_finished() override;
    // The coins added since the last draw; then they go.
    void draw(Lumo::Graphics& g) override;
    // The stars, under the coins.
    void draw_under(Lumo::Graphics& g) override;
    void update(float dt) override;
    bool visible_when_locked() const override;

    // The spot's current frame for this frame's batch.
    void add_coin_sprite(const lumo::AnimationSpot& spot);
    // Starts now on the stars' clock.
    void add_star(const std::shared_ptr<SpotRenderer>& star);

    // Seconds of the stars' own clock.
    float stars_clock() const { return m_stars.elapsed(); }
    const EffectParticles& stars() const { return m_stars; }
    std::size_t coin_sprites() const { return m_coin_sprites; }

private:
    SpriteBatch m_sprites;          // this frame's coins
    std::size_t m_coin_sprites = 0; // in the batch
    EffectParticles m_stars;
};

std::shared_ptr<CoinsDrawerRenderer> create_coins_drawer_renderer(GameDesktop& desktop);

} // namespace zorva::game::gui
