// The gallery of one chapter (or of every chapter, -1), laid out by "menu/GalleryScreen": the
// open pictures one at a time, each first small in its box over the chapter's background with
// the level's caption; a click on the box zooms it to the full screen and any input back, and
// "/next" and "/prev" slide the whole screen sideways to the neighbouring picture. Pictures of
// odd index lie over the background mirrored. While a picture leaves or enters its box,
// "/next" and "/prev" glide to their full-screen places and back. Main thread only.
#pragma once

#include "gui/controls/ControlMover.h"
#include "gui/screens/BasicScreen.h"
#include "lib/motion/Motion1D.h"
#include "zorva/math/Box2.h"

#include <memory>

namespace Lumo {
class Image;
class MemoryImage;
} // namespace Lumo
namespace zorva::lumo {
class AnimationSpot;
class ImageTextPushButton;
class TextSpot;
} // namespace zorva::lumo
namespace zorva::game::core {
class ShadowImagesCache;
}

namespace zorva::game::gui {

class GalleryScreen : public BasicScreen {
public:
    // The picture states.
    static constexpr int k_in_box = 0;
    static constexpr int k_full_screen = 1;
    static constexpr int k_growing = 2;
    static constexpr int k_shrinking = 3;

    GalleryScreen(ScreenSystem& system, int chapter);
    ~GalleryScreen() override;

    void show_next_picture();
    void show_previous_picture();

    // Only as the top screen with no command queued: pops itself.
    void on_back() override;
    // A click on the box zooms the picture out of it; any input ends a zoom at once or takes
    // the full-screen picture back. Nothing during a slide.
    void on_any_input() override;
    // A key ends a zoom at once or takes the full-screen picture back, as a click does.
    void on_forward() override;
    void on_screen_control_draw(Lumo::Graphics& g) override;

    int chapter() const { return m_chapter; }
    int picture_index() const { return m_index; }
    int picture_state() const { return m_state; }
    bool sliding() const { return m_sliding; }
    const math::Box2<int>& picture_box() const { return m_box; }
    const std::shared_ptr<Lumo::Image>& background() const { return m_background; }
    const std::shared_ptr<Lumo::Image>& picture() const { return m_picture; }
    const lumo::TextSpot& caption() const { return *m_caption; }
    const lumo::AnimationSpot& zoom_spot() const { return *m_zoom_spot; }
    lumo::ImageTextPushButton& back_button() const { return *m_back; }
    lumo::ImageTextPushButton& next_button() const { return *m_next; }
    lumo::ImageTextPushButton& prev_button() const { return *m_prev; }

protected:
    void on_calculate() override;

private:
    void load_picture_();
    void update_prev_next_();
    void grow_();
    void shrink_();
    void at_full_screen_();
    void in_box_();
    // The state, the zoom motion from the value to the value, the movers started, the sound.
    void start_zoom_(int state, float from, float to, const char* sound);
    // The state, the movers at their places, the sound.
    void end_zoom_(int state, const char* sound);
    // The zoom spot over the picture from the start.
    void prepare_zoom_spot_();
    // True when the zoom is over.
    bool zoom_step_(float dt);
    void start_slide_(int direction);
    // The mirrored copy for odd pictures.
    Lumo::Image* background_for_index_() const;

    std::unique_ptr<core::ShadowImagesCache> m_images;
    int m_chapter;
    std::unique_ptr<lumo::ImageTextPushButton> m_back;
    std::unique_ptr<lumo::ImageTextPushButton> m_next;
    std::unique_ptr<lumo::ImageTextPushButton> m_prev;
    ControlMover m_next_mover;
    ControlMover m_prev_mover;
    std::shared_ptr<Lumo::Image> m_background;
    std::shared_ptr<Lumo::MemoryImage> m_mirrored_background;
    std::shared_ptr<Lumo::Image> m_picture;
    std::unique_ptr<Lumo::MemoryImage> m_box_picture; // the picture shrunk to the box
    math::Box2<int> m_box;
    lib::Motion1D m_zoom_motion; // 1 in the box, 0 on the full screen
    std::unique_ptr<lumo::AnimationSpot> m_zoom_spot;
    std::unique_ptr<lumo::TextSpot> m_caption;
    int m_index = 0;
    bool m_sliding = false;
    int m_state = k_in_box;
    lib::Motion1D m_slide_motion;                  // from the direction's sign to 0
    std::unique_ptr<Lumo::MemoryImage> m_snapshot; // the screen as the slide began
    int m_slide_direction = 1;
};

} // namespace zorva::game::gui
