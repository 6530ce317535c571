/*
 * Ties a RainDrawer to the life of a presentation drawer. The first update that has a presentation
 * makes the rain drawer; start and stop may come before that, so the started state is remembered
 * and applied on creation. Each draw stores the position, which the next update passes on as the
 * origin for landings.
 */
#include "gui/drawers/rain/PresentationDrawerRain.h"

#include "gui/drawers/presentation_functions.h"
#include "gui/drawers/rain/RainDrawer.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "lumo/config/ConfigValue.h"

namespace zorva::game::gui {

namespace {

lumo::ConfigValueReadOnly<int> g_rain_screen_lx("screen/@lx", 1024);
lumo::ConfigValueReadOnly<int> g_rain_screen_ly("screen/@ly", 768);

} // namespace

PresentationDrawerRain::PresentationDrawerRain() = default;
PresentationDrawerRain::~PresentationDrawerRain() = default;

void PresentationDrawerRain::start() {
    m_started = true;
    if (m_rain)
        m_rain->start_darkening();
}

void PresentationDrawerRain::stop() {
    m_started = false;
    if (m_rain)
        m_rain->stop_darkening();
}

void PresentationDrawerRain::draw(Lumo::Graphics& graphics, const math::Point2<float>& position) {
    m_position = position;
    m_drawn = true;
    if (m_rain)
        m_rain->draw(graphics);
}

void PresentationDrawerRain::draw_contour(Lumo::Graphics&, const math::Point2<float>&) {}

math::Box2<float> PresentationDrawerRain::box(const math::Point2<float>&) const {
    return {0.0f, 0.0f, static_cast<float>(g_rain_screen_lx.value()),
            static_cast<float>(g_rain_screen_ly.value())};
}

unsigned PresentationDrawerRain::pixel_alpha(const math::Point2<float>&) const {
    return 0;
}

math::Point2<float> PresentationDrawerRain::presentation_point(const math::Point2<float>&) const {
    return {0.0f, 0.0f};
}

void PresentationDrawerRain::update(const GameInterface&, float dt,
                                    lib::ImagesCache* images_cache) {
    if (!presentation)
        return;
    // Made here rather than in the constructor, because the presentation and the images cache are
    // at hand only now.
    if (!m_rain) {
        // The mask is the plain picture: the drawing parameters do not recolour a landing mask.
        const std::shared_ptr<Lumo::Image> mask =
            load_presentation_picture(*presentation, logic::ShapeQuad(), images_cache);
        // The callback captures this, so it must not be called once this drawer is gone. The last
        // pointer aims at rain_data but shares ownership of the presentation, which keeps the data
        // alive as long as the rain drawer needs it.
        m_rain = std::make_shared<RainDrawer>(
            [this](const std::shared_ptr<lighting::Darkening>& darkening) {
                pass_darkening(darkening);
            },
            mask,
            std::shared_ptr<const logic::presentation_data::RainData>(presentation,
                                                                      &presentation->rain_data));
        // A start that came first finds its rain now.
        if (m_started)
            m_rain->start_darkening();
    }
    // Before the first draw no position is known to place the landings by.
    if (m_drawn)
        m_rain->update(dt, m_position);
}

} // namespace zorva::game::gui
