// A render target: a texture of the renderer that drawing lands in between begin_draw and
// end_draw, that other draws use as a source without an upload, and whose pixels are copied
// back into memory for reading. The application layer creates them through shared pointers.
#pragma once

#include "framework/display/direct3d/D3DImage.h"
#include "platform/d3d8/d3d8.h"

namespace Lumo {

class RTImage : public D3DImage {
public:
    // On the renderer of the running application's display.
    RTImage();
    ~RTImage() override;

    // Reads always: the lock is a copy of the rectangle, whatever the mode.
    void do_lock(Lock& lock, const Rect& rect, std::int32_t mode) override;
    void do_unlock(Lock& lock) override;
    Color do_get_pixel(std::int32_t x, std::int32_t y) override;
    void Create(std::int32_t width, std::int32_t height) override;
    // The target cleared to transparent black; the renderer draws into it until end_draw.
    void begin_draw() override;
    void end_draw() override;
    void* get_render_texture() override { return m_render_texture; }
    // The target's pixels copied into memory; the memory image's own without a renderer.
    std::uint32_t* GetBits() override;
    // Every Direct3D resource released; the next begin_draw creates the target again.
    void cleanup();

    win::IDirect3DTexture8* m_render_texture = nullptr; // none until Create
    win::IDirect3DTexture8* m_copy_texture = nullptr;   // in system memory, for reading
    win::D3DVIEWPORT8 m_viewport;                       // the whole target
    win::D3DVIEWPORT8 m_saved_viewport;                 // the device's at begin_draw
    win::IDirect3DSurface8* m_saved_render_target = nullptr;
    win::IDirect3DSurface8* m_saved_depth_stencil = nullptr;
    win::IDirect3DSurface8* m_render_surface = nullptr; // level 0 while drawing or copying
    win::IDirect3DSurface8* m_copy_surface = nullptr;   // level 0 of the copy while locked
    bool m_drawing = false; // begin_draw completed and end_draw has not run

private:
    // The copy texture made when missing; false when it cannot be.
    bool ensure_copy_texture_(win::IDirect3DDevice8* device);
};

} // namespace Lumo
