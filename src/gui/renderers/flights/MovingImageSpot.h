// An image carried from one point to another while it turns, shrinks into a fit box and, once
// there, fades out: the flights of taken objects and compound parts to the task list. Its owner
// (a flight renderer) keeps it as a member, updates it with the current destination, which may
// move, and reports finished when it is.
#pragma once

#include "gui/effects/ElementDisappearance.h"
#include "lib/motion/Motion1D.h"
#include "lumo/spots/AnimationSpot.h"
#include "zorva/math/Point2.h"

#include <memory>
#include <string>

namespace Lumo {
class Image;
}

namespace zorva::game::gui {

class MovingImageSpot : public lumo::AnimationSpot {
public:
    MovingImageSpot();
    ~MovingImageSpot() override;

    // A new flight of the image (may be empty) by the common skin's values under the owner's
    // path: "/moving_params", "rotation_speed", "size_fit_dst" and
    // "/image_disappearance_params".
    void start(std::shared_ptr<Lumo::Image> image, const math::Point2<float>& start_point,
               const math::Point2<float>& destination, const std::string& skin_path);
    // Drawn as the spot it is.
    void update(const math::Point2<float>& destination, float dt);
    // Faded out after the arrival.
    bool is_finished();
    bool arrived() const;

    const math::Point2<float>& start_point() const { return m_start_point; }
    const math::Point2<float>& destination() const { return m_destination; }
    // The centre at the flight's current progress.
    math::Point2<float> current_centre() const;
    float total_angle() const { return m_total_angle; }
    float shrink() const { return m_shrink; }
    const lib::Motion1D& motion() const { return m_motion; }

private:
    std::shared_ptr<Lumo::Image> m_image; // carried; may be empty
    math::Point2<float> m_start_point;    // the image's centre at the start
    math::Point2<float> m_destination;    // its centre at the end, refreshed by every update
    lib::Motion1D m_motion;               // the progress, 0 to 1
    float m_total_angle = 0.0f;           // radians at the end: whole turns only
    float m_shrink = 0.0f;                // 1 less the scale at the end
    std::unique_ptr<DisappearanceByAlpha> m_disappearance; // from the arrival on
    AlphaChangeParams m_disappearance_params;
};

} // namespace zorva::game::gui
