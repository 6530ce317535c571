/*
 * Keeps ddraw.dll loaded and itself installed as the image services for as long as it lives. The
 * answers it gives images come through m_display, and while that is null they are no display, no
 * 3D and nothing to release.
 */
#include "framework/display/DisplayHost.h"

#include "framework/display/DDInterface.h"
#include "platform/core/module.h"

namespace Lumo {

win::HMODULE g_ddraw_module = nullptr;

DisplayHost::DisplayHost() {
    g_ddraw_module = win::LoadLibraryA("ddraw.dll");
    set_image_services(this);
}

DisplayHost::~DisplayHost() {
    set_image_services(nullptr);
    if (g_ddraw_module)
        win::FreeLibrary(g_ddraw_module);
    g_ddraw_module = nullptr;
}

NativeDisplay* DisplayHost::native_display() {
    return m_display;
}

bool DisplayHost::is_3d_accelerated() const {
    return m_display && m_display->m_is_3d;
}

void DisplayHost::release_image_data(MemoryImage* image) {
    if (m_display)
        m_display->forget_image_texture(image);
}

} // namespace Lumo
