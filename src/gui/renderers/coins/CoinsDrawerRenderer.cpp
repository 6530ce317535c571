/*
 * Gathers the coin frames handed to add_coin_sprite into one batch, which draw paints and then
 * empties, so a coin has to be added again for every draw it should appear in. Stars work
 * differently: they stay in an effect list that update advances and draw_under paints.
 */
#include "gui/renderers/coins/CoinsDrawerRenderer.h"

#include "gui/renderers/particles/SpotRenderer.h"

namespace zorva::game::gui {

CoinsDrawerRenderer::CoinsDrawerRenderer(GameDesktop& desktop)
    : BasicGameRenderer(desktop, k_layer, k_order), m_stars(EffectParticleList()) {
    m_sprites.reserve(k_sprites_capacity);
}

CoinsDrawerRenderer::~CoinsDrawerRenderer() = default;

bool CoinsDrawerRenderer::is_finished() {
    return false;
}

void CoinsDrawerRenderer::draw(Lumo::Graphics& g) {
    m_sprites.draw(g);
    m_sprites.clear();
    m_coin_sprites = 0;
}

void CoinsDrawerRenderer::draw_under(Lumo::Graphics& g) {
    m_stars.draw(g);
}

void CoinsDrawerRenderer::update(float dt) {
    m_stars.update(dt);
}

bool CoinsDrawerRenderer::visible_when_locked() const {
    return true;
}

void CoinsDrawerRenderer::add_coin_sprite(const lumo::AnimationSpot& spot) {
    SpriteBatch::Sprite sprite;
    sprite_from_spot(sprite, spot);
    // Set after the copy, so a coin is drawn at full size and opaque whatever the spot left in
    // these two.
    sprite.scale = 1.0f;
    sprite.alpha = 255;
    m_sprites.add(sprite);
    ++m_coin_sprites;
}

void CoinsDrawerRenderer::add_star(const std::shared_ptr<SpotRenderer>& star) {
    m_stars.add({m_stars.elapsed(), star});
}

std::shared_ptr<CoinsDrawerRenderer> create_coins_drawer_renderer(GameDesktop& desktop) {
    return std::make_shared<CoinsDrawerRenderer>(desktop);
}

} // namespace zorva::game::gui
