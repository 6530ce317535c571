/*
 * Fades a trophy's picture in and lets appearances of one group settle through session packets
 * which of them stays. The constructor subscribes and then announces its trophy; an older
 * appearance that hears this drops its picture, and a missing picture is what is_finished reports.
 * The stars are drawn and updated whether or not the picture still is.
 */
#include "gui/renderers/particles/TrophyAppearRenderer.h"

#include "Core/session/Session.h"
#include "gui/actions/gui_game_actions.h"
#include "lib/drawing/image_helpers.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"

#include <algorithm>
#include <utility>

namespace zorva::game::gui {

TrophyAppearRenderer::TrophyAppearRenderer(core::Session& session,
                                           const core::TrophyItemInfo& trophy,
                                           const EffectParticleList& particles,
                                           std::shared_ptr<Lumo::Image> image,
                                           const math::Point2<int>& position, std::int32_t order_,
                                           float alpha)
    : BasicRenderer(-1, order_), m_trophy(trophy), m_image(std::move(image)), m_alpha(alpha),
      m_position(position), m_particles(particles), m_packet_client(&session.packet_sender()) {
    // The handlers capture this. The packet client is the last member, so it is destroyed before
    // the fields they touch.
    m_packet_client.subscribe(logic::k_trophy_appeared, [this](logic::GameAction& action) {
        // Its own announcement names the same trophy and changes nothing.
        auto payload = action.data<GameActionData_Trophy>();
        // An empty group matches nothing, so trophies without a group do not end one another.
        if (payload && !payload->trophy.group.empty() && payload->trophy.group == m_trophy.group &&
            payload->trophy.key != m_trophy.key)
            m_image.reset();
    });
    m_packet_client.subscribe(logic::k_trophy_hovered, [this](logic::GameAction& action) {
        auto payload = action.data<GameActionData_Trophy>();
        // No key is compared here, so a hover over this very trophy counts too. Several hovers
        // before one draw still skip a single frame.
        if (payload && !m_trophy.group.empty() && payload->trophy.group == m_trophy.group)
            m_skip_next_draw = true;
    });
    logic::GameAction announcement(logic::k_trophy_appeared,
                                   std::make_shared<GameActionData_Trophy>(m_trophy));
    m_packet_client.send_packet(announcement);
}

TrophyAppearRenderer::~TrophyAppearRenderer() = default;

bool TrophyAppearRenderer::is_finished() {
    // True from the start when the constructor was given no image.
    return !m_image;
}

void TrophyAppearRenderer::draw(Lumo::Graphics& g) {
    m_particles.draw(g);
    if (m_skip_next_draw) {
        m_skip_next_draw = false;
        return;
    }
    if (m_image)
        lib::draw_image_with_alpha(g, m_image.get(), m_position, static_cast<int>(m_alpha));
}

void TrophyAppearRenderer::draw_under(Lumo::Graphics&) {}

void TrophyAppearRenderer::update(float dt) {
    m_particles.update(dt);
    // A frame of 1/60 second adds 4.25, and the cap keeps the alpha within what the drawing is
    // given as full.
    m_alpha = std::min(255.0f, m_alpha + dt * 255.0f);
}

} // namespace zorva::game::gui
