// A trophy that has just been bought or won fading in on a trophy screen while stars run round
// its outline. Appearances of one group hear each other: a newer one ends the older, and the
// room's hover over a trophy of the group skips one frame of it.
#pragma once

#include "Core/campaign/TrophyItemInfo.h"
#include "gui/renderers/BasicRenderer.h"
#include "gui/renderers/particles/EffectParticles.h"
#include "logic/actions/GamePacketClient.h"
#include "zorva/math/Point2.h"

#include <memory>

namespace Lumo {
class Image;
}
namespace zorva::game::core {
class Session;
}

namespace zorva::game::gui {

class TrophyAppearRenderer : public BasicRenderer {
public:
    // Announces itself to the session's listeners once it listens itself.
    TrophyAppearRenderer(core::Session& session, const core::TrophyItemInfo& trophy,
                         const EffectParticleList& particles, std::shared_ptr<Lumo::Image> image,
                         const math::Point2<int>& position, std::int32_t order_, float alpha);
    ~TrophyAppearRenderer() override;

    // A newer appearance of the group took over.
    bool is_finished() override;
    // The stars, then the picture with its alpha unless a hover asked to skip this frame.
    void draw(Lumo::Graphics& g) override;
    void draw_under(Lumo::Graphics& g) override;
    // The picture is whole after one second.
    void update(float dt) override;

    float alpha() const { return m_alpha; }
    const core::TrophyItemInfo& trophy() const { return m_trophy; }
    const EffectParticles& particles() const { return m_particles; }

private:
    core::TrophyItemInfo m_trophy;        // a copy of the room's record
    std::shared_ptr<Lumo::Image> m_image; // empty once finished
    float m_alpha;                        // 0 to 255
    math::Point2<int> m_position;         // of the picture's top-left corner
    EffectParticles m_particles;
    bool m_skip_next_draw = false;
    logic::GamePacketClient m_packet_client;
};

} // namespace zorva::game::gui
