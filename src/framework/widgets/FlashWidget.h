// A Flash movie in the widget tree: hosts the Shockwave Flash control windowless and
// transparent, lets it draw into an off-screen surface image only where it invalidated, draws
// that image like any other, and passes the widget's left-button mouse input to it as window
// messages. The application layer's logo fader owns one; the widget must be resized before it
// is first drawn. Without a control (none loadable or registered) it has no player: it draws
// its background and plays nothing. Main thread only.
#pragma once

#include "framework/graphics/drawing/Color.h"
#include "framework/widgets/Widget.h"
#include "platform/ole/ole.h"

#include <string>

namespace Lumo {

class ControlSite;
class DDImage;
class FlashSink;
class FlashWidgetListener;

class FlashWidget : public Widget {
public:
    FlashWidget(int id, FlashWidgetListener* listener);
    ~FlashWidget() override;

    // Loads the movie (a path against the current folder) and starts it unless a pause is in
    // force; false when the player refuses to play or there is none.
    bool start_animation(const std::string& file);
    // Pauses nest; the widget pauses itself while the application lacks the focus.
    void pause_animation();
    void resume_animation();
    // Under the movie: the colour (when not fully transparent), then the background image.
    virtual void draw_background(Graphics* g);
    void rebuild_image();
    void free_image();
    // Takes over the cursor the control chose: the arrow is cursor 0, anything else replaces
    // the application's cursors.
    void check_cursor();

    void update() override;
    void draw(Graphics* g) override;
    void system_colors_changed() override;
    using Widget::resize;
    void resize(int x, int y, int width, int height) override;
    void mouse_leave() override;
    void mouse_move(int x, int y) override;
    using Widget::mouse_down;
    void mouse_down(int x, int y, int button, int count) override;
    using Widget::mouse_up;
    void mouse_up(int x, int y, int button, int count) override;
    void mouse_drag(int x, int y) override;

    int m_state = 0;                        // 0 not playing, 1 playing, 2 finished (final)
    int m_id;                               // given to the listener
    FlashWidgetListener* m_listener;        // may be none
    win::HMODULE m_flash_library = nullptr; // "flash.ocx" when it loaded
    ControlSite* m_control_site = nullptr;  // one reference
    FlashSink* m_flash_sink = nullptr;      // one reference
    win::ShockwaveFlashObjects::IShockwaveFlash* m_flash_interface = nullptr; // the player
    win::IOleObject* m_ole_object = nullptr;                         // the control; none: no player
    win::IOleInPlaceObjectWindowless* m_windowless_object = nullptr; // takes the mouse messages
    DDImage* m_flash_image = nullptr; // owned; the control draws into it; made by resize
    int m_pause_count = 0;            // nesting of pause_animation
    bool m_paused_for_focus = false;  // the widget paused itself for the lost focus
    Rect m_dirty_rect;                // what the control asked to redraw, as the widget's rect
    bool m_needs_render = true;       // the next draw lets the control draw
    bool m_auto_pause = true;         // pause while the application lacks the focus
    Image* m_bk_image = nullptr;      // not owned
    Rect m_bk_image_rect;             // its part to draw; no width or height: all of it
    Color m_bk_color{0, 0, 0, 0};     // filled when its alpha is not 0

private:
    // A mouse message at a widget-local position, in the absolute coordinates the control was
    // placed at.
    void send_mouse_(win::UINT message, win::WPARAM wparam, int x, int y);
    void create_control_();
};

} // namespace Lumo
