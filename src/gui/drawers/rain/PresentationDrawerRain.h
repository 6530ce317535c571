// Draws a presentation of the rain kind: rain over the whole level, darkening it while it rains.
// The drops, the weather and the darkening are the RainDrawer's, made on the first update from
// the presentation's picture (the landing mask) and its rain data; this drawer connects it to the
// presentation slots. Rain covers the logical screen and is never hit.
#pragma once

#include "gui/drawers/PresentationDrawer.h"

#include <memory>

namespace zorva::game::gui {

class RainDrawer;

class PresentationDrawerRain : public PresentationDrawer {
public:
    PresentationDrawerRain();
    ~PresentationDrawerRain() override;

    // The rain's darkening on and off as the presentation becomes current or stops being it.
    void start() override;
    void stop() override;
    // Keeps the position the rain lands relative to; from the first draw on the rain runs.
    void draw(Lumo::Graphics& graphics, const math::Point2<float>& position) override;
    void draw_contour(Lumo::Graphics& graphics, const math::Point2<float>& position) override;
    // (0, 0) to the logical screen's size ("screen/@lx", "screen/@ly"), at any position.
    math::Box2<float> box(const math::Point2<float>& position) const override;
    unsigned pixel_alpha(const math::Point2<float>& point) const override;
    math::Point2<float> presentation_point(const math::Point2<float>& point) const override;
    // The rain drawer made on the first call; advanced by dt once drawn.
    void update(const GameInterface& game, float dt, lib::ImagesCache* images_cache) override;

    const std::shared_ptr<RainDrawer>& rain() const { return m_rain; }
    bool drawn() const { return m_drawn; }

private:
    std::shared_ptr<RainDrawer> m_rain;
    math::Point2<float> m_position;
    bool m_drawn = false;
    bool m_started = false; // start came before the rain drawer was made
};

} // namespace zorva::game::gui
