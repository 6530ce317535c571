// Chooses the frame of a multi-image map: its texture animation's frame at the local time goes
// to the target map. Copies share the animation; after reading, the track is the animation's.
#pragma once

#include "lumo/a3d/g/Controller.h"
#include "lumo/a3d/textures/TextureAnimation.h"
#include "zorva/factory/StreamName.h"

#include <memory>

namespace zorva::lumo::a3d {

class TextureAnimationController : public g::Controller {
public:
    TextureAnimationController() = default;
    TextureAnimationController(const TextureAnimationController&) = default;

    // Without an animation nothing changes.
    void apply(float time) override;
    // The controller record, then the animation as a shared pointer.
    void write(io::OStream& stream) const override;
    void read(io::IStream& stream) override;

    const std::shared_ptr<TextureAnimation>& animation() const { return m_animation; }
    void set_animation(std::shared_ptr<TextureAnimation> animation) {
        m_animation = std::move(animation);
    }

private:
    std::shared_ptr<TextureAnimation> m_animation; // shared with the other controllers of a file
};

} // namespace zorva::lumo::a3d

ZORVA_STREAM_NAME(zorva::lumo::a3d::TextureAnimationController,
                  "class zorva::lumo::a3d::TextureAnimationController");
