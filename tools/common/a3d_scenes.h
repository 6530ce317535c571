// The animations the a3d tools draw, built in memory from the model types, and the display they
// draw on: 1024 x 768 in a window of the backend LUMO_PLATFORM chooses, 3D on or off, on a desktop
// of 32, 16 (565) or 15 (555) bits.
#pragma once

#include "framework/app/LumoAppBase.h"
#include "framework/display/directdraw/DDInterface.h"
#include "lumo/a3d/Animation.h"
#include "platform/win32/window_geometry.h"

#include <memory>
#include <string>

namespace lumo_tools {

class A3dDisplay {
public:
    explicit A3dDisplay(bool want_3d, win::DWORD bit_count = 32);
    ~A3dDisplay();
    A3dDisplay(const A3dDisplay&) = delete;
    A3dDisplay& operator=(const A3dDisplay&) = delete;

    // Empty when the display came up as asked.
    const std::string& error() const { return m_error; }
    Lumo::DDInterface& display() { return *m_display; }

private:
    win::HWND m_window = nullptr;
    std::unique_ptr<Lumo::LumoAppBase> m_app;
    std::unique_ptr<Lumo::DDInterface> m_display;
    std::string m_error;
};

// The showcase camera's distance to the origin and its field of view.
constexpr float k_showcase_distance = 3000;
constexpr float k_showcase_fov = 0.25f;

// Three one-sided textured boxes at different depths, each its own mesh, turning under a camera
// that looks along -y; a quad morphing from red to green, half-way at time 1.0; an additive glow
// over the nearest box. Untransformed selects the model-space drawing path.
std::shared_ptr<zorva::lumo::a3d::Animation> make_showcase(Lumo::DDInterface& display,
                                                           bool untransformed);

// Ten meshes of 100 triangles on two 256 x 256 textures, every one with a transformation track,
// the last one morphing; no camera, centred on the screen.
std::shared_ptr<zorva::lumo::a3d::Animation> make_bench_animation(Lumo::DDInterface& display,
                                                                  bool untransformed);

} // namespace lumo_tools
