// An image handed out together with its owner: the screen rendering returns one, so that the
// image it points at lives exactly as long as some reference holds it.
#pragma once

#include "framework/graphics/images/MemoryImage.h"

#include <memory>

namespace zorva::game {

struct ImageRef {
    Lumo::Image* image = nullptr;              // what callers draw; null when empty
    std::shared_ptr<Lumo::MemoryImage> memory; // owns the image

    ImageRef() = default;
    explicit ImageRef(std::shared_ptr<Lumo::MemoryImage> owned)
        : image(owned.get()), memory(std::move(owned)) {}

    explicit operator bool() const { return image != nullptr; }
};

} // namespace zorva::game
