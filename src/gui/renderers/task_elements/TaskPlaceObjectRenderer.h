// The place that waits for an object of a place-objects task: the desktop makes one for each
// place-object manager of the level game. It draws the object's outline at the place; once the
// manager is gone (the object was placed) it plays a sound and fades the outline out together
// with a picture of the object. It runs the hint of the place (a train of star bursts out of the
// outline, then the hint cursor over the place, and a hint on the object when the place is
// clicked), answers the look-up of the renderer of a place (k_get_task_place_obj_renderer) and
// gives the tutorial lessons the outline and where it lies.
#pragma once

#include "gui/renderers/BasicRenderer.h"
#include "zorva/math/Point2.h"

#include <cstdint>
#include <memory>

namespace Lumo {
class Image;
}
namespace zorva::game::lib {
class ImagesCache;
}
namespace zorva::game::logic {
class MaterialObj;
class TaskPlaceObjManager;
} // namespace zorva::game::logic

namespace zorva::game::gui {

class TaskPlaceObjectRenderer : public BasicGameRenderer {
public:
    struct Impl;
    static constexpr std::int32_t k_order = 502500000;

    // The layer is the plane of the manager's object now, 0 without one. The renderers of the
    // object and of its place are taken from the desktop while all three are alive.
    TaskPlaceObjectRenderer(GameDesktop& desktop_,
                            std::weak_ptr<logic::TaskPlaceObjManager> manager);
    ~TaskPlaceObjectRenderer() override;

    // Never before the pictures are made; then once both fades are over.
    bool is_finished() override;
    // The outline at the place; once the manager is gone, the object's picture where the object
    // now is.
    void draw(Lumo::Graphics& g) override;
    void draw_under(Lumo::Graphics& g) override;
    void update(float dt) override;
    bool visible_when_locked() const override;

    // Empty until the pictures are made.
    std::shared_ptr<Lumo::Image> contour_image() const;
    // The outline's top-left corner on screen.
    const math::Point2<float>& contour_position() const;
    // A hint on the place: "menu/game/tip/stars_by_contour" "times" bursts, "dtime" seconds of
    // game time apart, the first at the next update.
    void start_tip();
    // The object to place; empty once its renderer has gone.
    std::weak_ptr<logic::MaterialObj> object_of() const;
    // Whether a visible pixel of the outline, or of the object's picture inside it when it
    // counts, lies at the screen point.
    bool hits_place(const math::Point2<float>& point, bool with_object_picture) const;
    // The bursts of the running hint still to come.
    int stars_left() const;
    // The pictures have been made; the manager has gone and the fades run.
    bool started() const;
    bool fading() const;

    // The disappearance sound set, loaded into the cache ahead of the level.
    static void preload_sound(lib::ImagesCache& cache);

private:
    std::unique_ptr<Impl> m;
};

} // namespace zorva::game::gui
