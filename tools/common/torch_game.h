// A game interface whose torch light is a picture the tool holds, at the corner the tool puts
// it, for the tools that light a torch-lit presentation without a mouse: the rest is the base's.
#pragma once

#include "framework/graphics/images/MemoryImage.h"
#include "gui/level/drawing/GameInterface.h"

#include <memory>
#include <utility>

namespace lumo_tools {

template <class Base>
class TorchGame : public Base {
public:
    template <class... Args>
    explicit TorchGame(std::shared_ptr<Lumo::MemoryImage> torch, Args&&... base)
        : Base(std::forward<Args>(base)...), m_torch(std::move(torch)) {}
    std::shared_ptr<Lumo::Image>
    light_source_image(zorva::math::Point2<float>& position) const override {
        position = at;
        return m_torch;
    }

    zorva::math::Point2<float> at;

private:
    std::shared_ptr<Lumo::MemoryImage> m_torch;
};

} // namespace lumo_tools
