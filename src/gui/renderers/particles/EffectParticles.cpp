/*
 * Steps a list of sprites against one clock and paints them together. update advances the clock,
 * moves the particles whose time has come and erases the finished ones; draw applies the same
 * start test and copies each drawable sprite into the batch. EffectRendererSimple passes its calls
 * on to such a list.
 */
#include "gui/renderers/particles/EffectParticles.h"

#include "gui/renderers/particles/SpotRenderer.h"

namespace zorva::game::gui {

EffectParticles::EffectParticles(const EffectParticleList& particles) : m_particles(particles) {}

EffectParticles::~EffectParticles() = default;

void EffectParticles::update(float dt) {
    // The clock moves first, and a particle that starts within the step gets all of dt. At 0.4
    // with a dt of 0.2, one due at 0.5 starts now and is updated by 0.2, not 0.1.
    m_elapsed += dt;
    for (auto it = m_particles.begin(); it != m_particles.end();) {
        if (it->start_time <= m_elapsed) {
            it->renderer->update(dt);
            if (it->renderer->is_finished()) {
                // erase returns the next element, so the increment below must be skipped.
                it = m_particles.erase(it);
                continue;
            }
        }
        ++it;
    }
}

void EffectParticles::draw(Lumo::Graphics& g) {
    m_batch.clear();
    m_batch.reserve(m_particles.size());
    for (const EffectParticle& particle : m_particles) {
        if (particle.start_time > m_elapsed || !particle.renderer->is_drawable())
            continue;
        SpriteBatch::Sprite sprite;
        sprite_from_spot(sprite, particle.renderer->spot());
        m_batch.add(sprite);
    }
    m_batch.draw(g);
}

void EffectParticles::move_by(const math::Vector2<float>& offset) {
    for (EffectParticle& particle : m_particles)
        particle.renderer->move_by(offset);
}

EffectRendererSimple::EffectRendererSimple(GameDesktop& desktop_,
                                           const EffectParticleList& particles, std::int32_t layer_,
                                           std::int32_t order_)
    : BasicGameRenderer(desktop_, layer_, order_), m_particles(particles) {}

EffectRendererSimple::~EffectRendererSimple() = default;

// A list that was empty from the start is finished at once.
bool EffectRendererSimple::is_finished() {
    return m_particles.empty();
}

void EffectRendererSimple::draw(Lumo::Graphics& g) {
    m_particles.draw(g);
}

void EffectRendererSimple::draw_under(Lumo::Graphics&) {}

void EffectRendererSimple::update(float dt) {
    m_particles.update(dt);
}

bool EffectRendererSimple::visible_when_locked() const {
    return false;
}

} // namespace zorva::game::gui
