// What the display reads and writes of the application object, until the application base is
// in the tree: the game area, the mode switches, the pacing flags and the presentation
// rectangle. The application base takes its place member for member; it also stands for the
// application towards the images (ImageServices), installing itself while it lives.
#pragma once

#include "framework/graphics/ImageServices.h"
#include "platform/core/types.h"

#include <cstdint>
#include <utility>

namespace Lumo {

class DDInterface;

class DisplayHost : public DefaultImageServices {
public:
    DisplayHost();
    ~DisplayHost() override;
    DisplayHost(const DisplayHost&) = delete;
    DisplayHost& operator=(const DisplayHost&) = delete;

    // Called by the display's init once the 3D flag is read; empty here.
    virtual void notify_display_init() {}

    NativeDisplay* native_display() override;
    bool is_3d_accelerated() const override;
    void release_image_data(MemoryImage* image) override;

    int m_width = 640; // the game area
    int m_height = 480;
    int m_fullscreen_bits = 32;    // colour depth in full screen
    bool m_is_3d = true;           // the registry's "Is3D"
    bool m_wait_for_vsync = false; // "WaitForVSync"
    bool m_vsync_suppressed = false;
    bool m_page_flip = true;              // off on tablet PCs
    bool m_system_dialog_showing = false; // full screen flipped to GDI for a system dialog
    bool m_hack_aspect = false;
    std::pair<int, int> m_aspect_ratio{4, 3}; // the hack aspect
    bool m_hack_aspect_resize = false;        // the hack aspect may resize the draw buffer
    bool m_refresh_rate_unreliable = false;   // written by the display
    win::RECT m_presentation_rect;            // x, y, width, height as left, top, right, bottom
    DDInterface* m_display = nullptr;         // owned by the application; not by the host
};

} // namespace Lumo

namespace Lumo {
// "ddraw.dll", loaded by the host's constructor (null when missing) and freed by its destructor.
extern win::HMODULE g_ddraw_module;
} // namespace Lumo
