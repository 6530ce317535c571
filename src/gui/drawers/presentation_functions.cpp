#include "gui/drawers/presentation_functions.h"

#include "Core/objdata/object_images.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/drawers/PresentationDrawer.h"
#include "logic/objdata/PresentationData.h"

namespace zorva::game::gui {

std::string presentation_image_path(const logic::PresentationData& presentation) {
    return core::objects_image_path(presentation.file_name);
}

std::shared_ptr<Lumo::MemoryImage> drawer_snapshot(PresentationDrawer& drawer) {
    const math::Box2<float> box = drawer.box({0.0f, 0.0f});
    const auto width = static_cast<std::int32_t>(box.right - box.left + 0.5f);
    const auto height = static_cast<std::int32_t>(box.bottom - box.top + 0.5f);
    if (width <= 0 || height <= 0)
        return nullptr;
    auto image = std::make_shared<Lumo::MemoryImage>();
    image->Create(width, height);
    Lumo::Graphics graphics(image.get());
    drawer.draw(graphics, {-box.left, -box.top});
    return image;
}

} // namespace zorva::game::gui
