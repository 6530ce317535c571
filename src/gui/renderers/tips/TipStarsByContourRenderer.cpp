/*
 * Runs a burst of star particles that keeps its place relative to an anchor, which is either a
 * living object or a fixed logic position. Each constructor picks one of the two forms through
 * m_by_object and stores the anchor's first screen point. From then on update moves the stars by
 * the anchor's change since the last call, so the particles carry screen coordinates and the
 * anchor itself is never drawn.
 */
#include "gui/renderers/tips/TipStarsByContourRenderer.h"

#include "gui/app/game_functions.h"
#include "gui/app/position_transforms.h"
#include "gui/level/GameDesktop.h"
#include "gui/renderers/objects/ObjRenderer.h"
#include "gui/renderers/particles/SpotRenderer.h"
#include "lib/images/ImagesCache.h"
#include "lib/sound/random_sounds.h"
#include "logic/objects/material/MaterialObj.h"
#include "lumo/spots/AnimationSpot.h"

namespace zorva::game::gui {

namespace {

constexpr const char* k_tip_stars_start_sound = "data/sound/game/Tip/stars_by_contour/start";

std::int32_t layer_of_target(const std::weak_ptr<ObjRenderer>& target) {
    const std::shared_ptr<ObjRenderer> renderer = target.lock();
    return renderer ? renderer->layer : 0;
}

} // namespace

// The base is initialized before m_target, so layer_of_target still reads a filled target; the
// move comes after it.
TipStarsByContourRenderer::TipStarsByContourRenderer(GameDesktop& desktop_,
                                                     const EffectParticleList& particles,
                                                     std::weak_ptr<ObjRenderer> target,
                                                     std::int32_t order_)
    : EffectRendererSimple(desktop_, particles, layer_of_target(target), order_),
      m_target(std::move(target)), m_by_object(true) {
    // Without this first value the first update would shift the stars by the anchor's whole
    // distance from (0, 0).
    m_anchor = current_anchor_();
    lib::play_sound_rand(k_tip_stars_start_sound);
}

// Here m_editor_state holds the plane index, which also serves the base as the layer. m_target
// stays empty, so is_finished must not test it in this form.
TipStarsByContourRenderer::TipStarsByContourRenderer(
    GameDesktop& desktop_, const EffectParticleList& particles, std::int32_t zone_index,
    std::int32_t plane_index, const math::Point2<float>& local_point, std::int32_t order_)
    : EffectRendererSimple(desktop_, particles, plane_index, order_), m_by_object(false),
      m_zone_index(zone_index), m_editor_state(plane_index), m_local_point(local_point) {
    m_anchor = current_anchor_();
    lib::play_sound_rand(k_tip_stars_start_sound);
}

TipStarsByContourRenderer::~TipStarsByContourRenderer() = default;

math::Point2<float> TipStarsByContourRenderer::current_anchor_() const {
    if (!m_by_object)
        return position_to_screen(desktop->game(), m_zone_index, m_editor_state, m_local_point);
    const std::shared_ptr<ObjRenderer> target = m_target.lock();
    const auto obj =
        target ? std::dynamic_pointer_cast<logic::MaterialObj>(target->obj().lock()) : nullptr;
    return obj ? position_to_screen(desktop->game(), obj->position()) : math::Point2<float>{};
}

// A taken object's renderer may linger in the list until the desktop's next drop; its object
// is gone at once.
bool TipStarsByContourRenderer::is_finished() {
    if (m_by_object) {
        const std::shared_ptr<ObjRenderer> target = m_target.lock();
        if (!target || target->obj().expired())
            return true;
    }
    return EffectRendererSimple::is_finished();
}

void TipStarsByContourRenderer::draw(Lumo::Graphics& g) {
    if (is_3d_accelerated()) {
        EffectRendererSimple::draw(g);
        return;
    }
    // Every tip star starts at time 0: all of them live. The software drawing adds no turned
    // sprite, so the stars are blended there: a hint that draws nothing is no hint.
    for (const EffectParticle& particle : particles().particles()) {
        lumo::AnimationSpot& spot = particle.renderer->spot();
        // The flag is put back after drawing, so the spot's own setting survives a frame drawn
        // this way.
        const bool additive = spot.additive();
        spot.set_additive(false);
        spot.draw(g);
        spot.set_additive(additive);
    }
}

void TipStarsByContourRenderer::update(float dt) {
    particles().update(dt);
    const math::Point2<float> anchor = current_anchor_();
    // Only the difference counts: an anchor going from (100, 50) to (90, 50) moves each star by
    // (-10, 0) on top of its own flight. Storing the new anchor keeps the same move from being
    // applied twice.
    const math::Vector2<float> delta{anchor.x - m_anchor.x, anchor.y - m_anchor.y};
    m_anchor = anchor;
    particles().move_by(delta);
}

void TipStarsByContourRenderer::preload_sounds(lib::ImagesCache& cache) {
    cache.sound_sources(k_tip_stars_start_sound, false, lib::ImagesCache::check_none);
}

} // namespace zorva::game::gui
