// The hint's stars bursting out of an object's outline and flying off its centre, so that the
// outline seems to grow and dissolve. The object renderer asks for one burst after another while
// its hint runs; the place-object task renderer asks for bursts at the place an object is to be
// put. A burst stays on its object, or on its logic position, while the scene scrolls.
#pragma once

#include "gui/renderers/particles/EffectParticles.h"
#include "zorva/math/Point2.h"

#include <cstdint>
#include <memory>

namespace zorva::game::lib {
class ImagesCache;
}

namespace zorva::game::gui {

class ObjRenderer;

class TipStarsByContourRenderer : public EffectRendererSimple {
public:
    static constexpr std::int32_t k_order = 510000000;

    // Following the object of the target renderer, on that renderer's layer.
    TipStarsByContourRenderer(GameDesktop& desktop_, const EffectParticleList& particles,
                              std::weak_ptr<ObjRenderer> target, std::int32_t order_);
    // Following a logic position, on the plane's layer.
    TipStarsByContourRenderer(GameDesktop& desktop_, const EffectParticleList& particles,
                              std::int32_t zone_index, std::int32_t plane_index,
                              const math::Point2<float>& local_point, std::int32_t order_);
    ~TipStarsByContourRenderer() override;

    // The object form ends with its object; both end with their last star.
    bool is_finished() override;
    // With 3-D acceleration one batch; without it every spot draws itself, since the batch
    // draws nothing there.
    void draw(Lumo::Graphics& g) override;
    // The stars fly, then follow the anchor's move since the last update.
    void update(float dt) override;

    // The start sound's set, into the level's cache ahead of the level.
    static void preload_sounds(lib::ImagesCache& cache);

    bool by_object() const { return m_by_object; }
    const math::Point2<float>& anchor() const { return m_anchor; }

private:
    // Where the burst is shown now: the object's or the position's screen point; (0, 0) once
    // the object is gone.
    math::Point2<float> current_anchor_() const;

    std::weak_ptr<ObjRenderer> m_target; // empty for the fixed form
    bool m_by_object;
    std::int32_t m_zone_index = 0; // the fixed form's logic position
    std::int32_t m_editor_state = 0;
    math::Point2<float> m_local_point;
    math::Point2<float> m_anchor; // the screen point the stars were last placed relative to
};

} // namespace zorva::game::gui
