#include "gui/effects/BrushEffect.h"

#include "framework/graphics/images/MemoryImage.h"
#include "lib/drawing/image_helpers.h"

namespace zorva::game::gui {

BrushEffect::~BrushEffect() = default;

void BrushEffect::set_picture(const std::shared_ptr<Lumo::Image>& picture, int, int) {
    if (picture)
        m_image = lib::copy_to_memory_image(picture.get());
}

void BrushEffect::load_strokes(const std::string& file_path) {
    m_strokes_path = file_path;
}

void BrushEffect::start(int, float duration) {
    m_playing = true;
    m_time = 0.0f;
    m_duration = duration;
}

void BrushEffect::update(float dt) {
    if (m_playing)
        m_time += dt;
}

bool BrushEffect::finished() const {
    return m_playing && m_time > m_duration;
}

} // namespace zorva::game::gui
