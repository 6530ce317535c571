// The star effects of a level as a timed list of small independent sprites: each particle is a
// spot renderer that starts at its own time on the list's clock, flies until its life runs out
// and is dropped then; the living ones are drawn in one sprite-batch draw. The emitters build
// the lists; EffectRendererSimple shows one in the desktop's renderer list, and the renderers
// that need more keep one as a member.
#pragma once

#include "gui/renderers/BasicRenderer.h"
#include "gui/renderers/particles/SpriteBatch.h"
#include "zorva/math/Vector2.h"

#include <list>
#include <memory>

namespace zorva::game::gui {

class SpotRenderer;

struct EffectParticle {
    float start_time = 0; // seconds on the list's clock when the particle begins to live
    std::shared_ptr<SpotRenderer> renderer;
};

// Particles leave from the middle while the list is walked.
using EffectParticleList = std::list<EffectParticle>;

class EffectParticles {
public:
    // The sprites are shared with the given list until it goes.
    explicit EffectParticles(const EffectParticleList& particles);
    ~EffectParticles();
    EffectParticles(const EffectParticles&) = delete;
    EffectParticles& operator=(const EffectParticles&) = delete;

    // The clock runs by dt seconds; the started particles fly, and those whose life ran out go.
    // Waiting ones neither age nor move.
    void update(float dt);
    // The started particles that may be drawn, in one batch.
    void draw(Lumo::Graphics& g);
    bool empty() const { return m_particles.empty(); }
    // At the end of the list, as an emitter builds it.
    void add(const EffectParticle& particle) { m_particles.push_back(particle); }
    // Every particle, waiting or not, so that they follow a moving object.
    void move_by(const math::Vector2<float>& offset);

    const EffectParticleList& particles() const { return m_particles; }
    float elapsed() const { return m_elapsed; }

private:
    EffectParticleList m_particles; // in creation order
    float m_elapsed = 0;            // seconds of the list's own clock
    SpriteBatch m_batch;            // refilled at every draw
};

// One particle list in the desktop's renderer list, until its last particle is gone.
class EffectRendererSimple : public BasicGameRenderer {
public:
    EffectRendererSimple(GameDesktop& desktop_, const EffectParticleList& particles,
                         std::int32_t layer_, std::int32_t order_);
    ~EffectRendererSimple() override;

    bool is_finished() override;
    void draw(Lumo::Graphics& g) override;
    void draw_under(Lumo::Graphics& g) override;
    void update(float dt) override;
    bool visible_when_locked() const override;

    EffectParticles& particles() { return m_particles; }

private:
    EffectParticles m_particles;
};

} // namespace zorva::game::gui
