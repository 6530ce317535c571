// What a button tells the object that listens to it, with the id the button was given. The
// application object, dialogs and scroll bars listen to their buttons through it.
#pragma once

namespace Lumo {

class ButtonListener {
public:
    virtual ~ButtonListener() = default;

    virtual void button_press(int id, int click_count) {
        (void)click_count;
        button_press(id);
    }
    virtual void button_press(int) {}
    virtual void button_release(int) {}
    virtual void button_held(int) {}
    virtual void button_mouse_enter(int) {}
    virtual void button_mouse_leave(int) {}
    virtual void button_mouse_move(int, int, int) {}
};

} // namespace Lumo
