/*
 * Passes the frame that the animation gives for the controller's local time on to the target map,
 * and after a read takes the animation's start and end as the controller's own track.
 */
#include "lumo/a3d/textures/TextureAnimationController.h"

#include "lumo/a3d/Map.h"
#include "zorva/io/streams/ref_streams.h"
#include "zorva/log/LogChannel.h"

namespace zorva::lumo::a3d {

void TextureAnimationController::apply(float time) {
    if (!enabled())
        return;
    float local = local_time(time);
    if (!m_animation)
        return;
    Map* map = dynamic_cast<Map*>(target());
    ZORVA_EXPECT_MSG(map, "texture controller on a target that is no map");
    if (map)
        map->set_frame(m_animation->frame_at(local));
}

void TextureAnimationController::write(io::OStream& stream) const {
    Controller::write(stream);
    stream << m_animation;
}

// Without an animation the track stays as it was.
void TextureAnimationController::read(io::IStream& stream) {
    Controller::read(stream);
    stream >> m_animation;
    if (!m_animation)
        return;
    // Set after the base record is read, so the animation's times have the last word.
    set_start(m_animation->start_time());
    set_end(m_animation->end_time());
}

} // namespace zorva::lumo::a3d
