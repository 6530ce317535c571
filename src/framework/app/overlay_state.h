// The debug overlays' process-wide state: their colours and timer, and their fonts with the
// frame count, restart flag and time of the last demo-image redraw.
#pragma once

#include "framework/graphics/drawing/Color.h"
#include "framework/services/timing/PrecisionTimer.h"

#include <cstdint>

namespace Lumo {

class Font;

struct OverlayColours {
    Color background{0, 0, 0, 255};
    Color text{255, 255, 255, 255};
};

struct OverlayState {
    Font* fps_font = nullptr; // "Tahoma" 8, one per overlay; deleted with the application
    Font* mouse_font = nullptr;
    Font* demo_font = nullptr;
    int frame_count = 0;                // frames since the timer's last start
    bool restart = false;               // the next frame-rate redraw shows 0 and restarts
    std::uint32_t last_demo_redraw = 0; // system ticks
};

OverlayColours& overlay_colours();
PrecisionTimer& overlay_timer();
OverlayState& overlay_state();

} // namespace Lumo
