/*
 * Renders into a default-pool texture by swapping the device's render target, and reads the result
 * back through a temporary system-memory copy. begin_draw saves the device's target, depth surface
 * and viewport and end_draw puts them back, so the two calls have to be paired. do_lock and
 * GetBits share m_render_surface and m_copy_surface as working pointers; do_lock leaves the copy
 * locked until do_unlock, while GetBits finishes with it before returning. cleanup drops the
 * Direct3D objects but keeps the size, from which begin_draw can make the texture again.
 */
#include "framework/display/direct3d/RTImage.h"

#include "framework/app/LumoAppBase.h"
#include "framework/app/app_pointer.h"
#include "framework/display/direct3d/D3DInterface.h"
#include "zorva/profile/ProfileScope.h"

#include <cstring>

namespace Lumo {

using namespace win;

namespace {

// Takes the pointer by reference and clears it, so a second release, or one of something never
// made, does nothing.
template <class T>
void release(T*& object) {
    if (object)
        object->Release();
    object = nullptr;
}

} // namespace

RTImage::RTImage() : D3DImage(g_app, application_renderer()) {}

RTImage::~RTImage() {
    cleanup();
    if (m_renderer)
        m_renderer->remove_render_target(this);
}

void RTImage::Create(std::int32_t width, std::int32_t height) {
    zorva::ProfileScope scope("RTImage:Create", false, false);
    D3DInterface* r = renderer_();
    if (!r)
        return;
    m_width = width;
    m_height = height;
    // The old target goes first and its pointer becomes null, so a failed CreateTexture is seen as
    // a null texture by the tests that follow.
    release(m_render_texture);
    r->m_device->CreateTexture(static_cast<UINT>(width), static_cast<UINT>(height), 1,
                               D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                               &m_render_texture);
    m_viewport =
        D3DVIEWPORT8{0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0.0f, 1.0f};
    MemoryImage::Create(width, height);
    if (m_render_texture)
        r->add_render_target(this);
    // The qualified call goes to the memory image's own buffer; RTImage::GetBits would start a
    // read-back from the texture just made.
    MemoryImage::GetBits();
}

// end_draw acts only after a begin_draw that got this far, so a target that could not be made
// leaves the device's render target alone.
void RTImage::begin_draw() {
    zorva::ProfileScope scope("RTImage:begin_draw", false, false);
    D3DInterface* r = renderer_();
    if (!r)
        return;
    // After cleanup the texture is null but the size is still known, so the target is made again
    // here.
    if (!m_render_texture)
        Create(m_width, m_height);
    if (!m_render_texture)
        return;
    IDirect3DDevice8* device = r->m_device;
    m_render_texture->GetSurfaceLevel(0, &m_render_surface);
    device->GetViewport(&m_saved_viewport);
    // The getters for the target and the depth surface add a reference, which end_draw gives back.
    device->GetRenderTarget(&m_saved_render_target);
    device->GetDepthStencilSurface(&m_saved_depth_stencil);
    device->SetRenderTarget(m_render_surface, nullptr);
    // The viewport follows its target because Direct3D checks it against the current one, and
    // precedes Clear because Clear is confined to the viewport. No depth surface is bound, hence
    // the clear of colour alone.
    device->SetViewport(&m_viewport);
    r->pre_draw(m_current_graphics);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    m_drawing = true;
}

void RTImage::end_draw() {
    zorva::ProfileScope scope("RTImage:end_draw", false, false);
    D3DInterface* r = renderer_();
    if (!r || !m_drawing)
        return;
    m_drawing = false;
    IDirect3DDevice8* device = r->m_device;
    device->EndScene();
    // The scene was ended on the device directly, so the renderer's own flag has to be brought
    // into line.
    r->m_in_scene = false;
    device->SetRenderTarget(m_saved_render_target, m_saved_depth_stencil);
    device->SetViewport(&m_saved_viewport);
    release(m_render_surface);
    release(m_saved_render_target);
    release(m_saved_depth_stencil);
    bits_changed();
}

// A default-pool render target cannot be locked, so reads go through this system-memory texture.
// Its format equals the target's because CopyRects does not convert. Both readers release it when
// they finish, so a copy of an old size does not outlast a Create.
bool RTImage::ensure_copy_texture_(IDirect3DDevice8* device) {
    if (!m_copy_texture)
        device->CreateTexture(static_cast<UINT>(m_width), static_cast<UINT>(m_height), 1, 0,
                              D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &m_copy_texture);
    return m_copy_texture != nullptr;
}

// Unlocking the copy before copying into it is harmless on our devices: an unlocked surface
// unlocks successfully, so the error text stays empty and 3D stays on.
void RTImage::do_lock(Lock& lock, const Rect& rect, std::int32_t) {
    zorva::ProfileScope scope("RTImage:do_lock", false, false);
    D3DInterface* r = renderer_();
    if (!r || !m_render_texture || !ensure_copy_texture_(r->m_device))
        return;
    m_render_texture->GetSurfaceLevel(0, &m_render_surface);
    release(m_copy_surface);
    m_copy_texture->GetSurfaceLevel(0, &m_copy_surface);
    if (m_render_surface && m_copy_surface) {
        D3DInterface::check_error(m_copy_surface->UnlockRect(), "");
        const RECT area{rect.m_x, rect.m_y, rect.m_x + rect.m_width, rect.m_y + rect.m_height};
        {
            zorva::ProfileScope copy_scope("RTImage:do_lock:CopyRects", false, false);
            // The rectangle lands at its own position in the copy, so the same area can be locked
            // below.
            const POINT to{area.left, area.top};
            r->m_device->CopyRects(m_render_surface, &area, 1, m_copy_surface, &to);
        }
        zorva::ProfileScope lock_scope("RTImage:do_lock:LockRect", false, false);
        m_copy_surface->UnlockRect();
        D3DLOCKED_RECT locked;
        // Locking part of the surface makes pBits point at the top-left pixel of that part, while
        // Pitch stays that of the whole copy. On failure lock is left as it came.
        if (m_copy_surface->LockRect(&locked, &area, D3DLOCK_READONLY) >= 0) {
            lock.m_rect = rect;
            lock.m_bits = static_cast<std::uint32_t*>(locked.pBits);
            lock.m_pitch = locked.Pitch;
        }
    }
    release(m_render_surface);
    // m_copy_surface holds its own reference, so the locked level outlives this pointer until
    // do_unlock.
    release(m_copy_texture);
}

void RTImage::do_unlock(Lock&) {
    if (!m_copy_surface)
        return;
    m_copy_surface->UnlockRect();
    release(m_copy_surface);
}

Color RTImage::do_get_pixel(std::int32_t x, std::int32_t y) {
    return Image::do_get_pixel(x, y);
}

std::uint32_t* RTImage::GetBits() {
    zorva::ProfileScope scope("RTImage:GetBits", false, false);
    D3DInterface* r = renderer_();
    if (!r || !m_render_texture || !ensure_copy_texture_(r->m_device))
        return MemoryImage::GetBits();
    m_render_texture->GetSurfaceLevel(0, &m_render_surface);
    release(m_copy_surface);
    m_copy_texture->GetSurfaceLevel(0, &m_copy_surface);
    std::uint32_t* bits = MemoryImage::GetBits();
    if (m_render_surface && m_copy_surface && bits) {
        const RECT area{0, 0, m_width, m_height};
        D3DInterface::check_error(m_copy_surface->UnlockRect(), "");
        const POINT to{0, 0};
        D3DInterface::check_error(
            r->m_device->CopyRects(m_render_surface, &area, 1, m_copy_surface, &to), "");
        D3DLOCKED_RECT locked;
        if (!D3DInterface::check_error(m_copy_surface->LockRect(&locked, &area, D3DLOCK_READONLY),
                                       "")) {
            // Rows go one at a time because the pitch may exceed a packed row: 100 pixels take
            // exactly 400 bytes in memory, whatever the pitch is.
            for (std::int32_t row = 0; row < m_height; ++row)
                std::memcpy(bits + static_cast<std::size_t>(row) * m_width,
                            static_cast<const std::uint8_t*>(locked.pBits) +
                                static_cast<std::ptrdiff_t>(row) * locked.Pitch,
                            static_cast<std::size_t>(m_width) * 4);
            m_copy_surface->UnlockRect();
        }
    }
    release(m_copy_surface);
    release(m_render_surface);
    release(m_copy_texture);
    return MemoryImage::GetBits();
}

void RTImage::cleanup() {
    zorva::ProfileScope scope("RTImage:cleanup", false, false);
    if (m_copy_surface)
        D3DInterface::check_error(m_copy_surface->UnlockRect(), "");
    release(m_render_surface);
    release(m_saved_render_target);
    release(m_saved_depth_stencil);
    release(m_copy_surface);
    release(m_copy_texture);
    release(m_render_texture);
    // With the saved surfaces gone there is nothing to restore, and the cleared flag makes a later
    // end_draw return early.
    m_drawing = false;
}

} // namespace Lumo
