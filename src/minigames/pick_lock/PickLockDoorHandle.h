// The door handle beside the lock: a frame strip whose shown frame only its motion decides. A
// success click moves it forward a step, a warning click jerks it back and returns it, a foul
// brings it back to its first rest frame.
#pragma once

#include "lib/drawing/UniversalDrawer.h"
#include "lib/motion/Motion1D.h"

#include <memory>

namespace Lumo {
class Graphics;
class Image;
} // namespace Lumo

namespace zorva::pick_lock {

class PickLock;

class PickLockDoorHandle {
public:
    enum State { state_idle = 0, state_warning = 1, state_success = 2, state_foul = 3 };

    // Loads the strip, or its a3d form where there is one, and shows the first rest frame.
    explicit PickLockDoorHandle(PickLock& game);
    ~PickLockDoorHandle();

    // After the key: a warning click starts while the key is in its warning zone.
    void update(float dt);
    void draw(Lumo::Graphics& graphics);
    void success_click();
    void foul();
    bool is_busy() const { return m_state != state_idle; }

    int state() const { return m_state; }
    unsigned clicks() const { return m_clicks; }
    // The drawer's time: the frame shown.
    float shown_frame() const;
    // warning_click_frames + clicks · success_click_frames.
    float rest_frame() const;

private:
    void show_(float frame);

    PickLock& m_game;
    int m_state = state_idle;
    std::shared_ptr<Lumo::Image> m_image;
    game::lib::UniversalDrawer m_drawer;
    game::lib::Motion1D m_motion; // the frame shown, between frame numbers
    int m_warning_phase = 0;      // 0 going back, 1 returning
    unsigned m_clicks = 0;        // since the start or the last foul
};

} // namespace zorva::pick_lock
