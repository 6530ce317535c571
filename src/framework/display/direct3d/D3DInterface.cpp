/*
 * Owns the Direct3D 8 objects and the tie between images and their textures. init copies the
 * display's window settings and creates the device; after that prepare_image gives an image its
 * textures, pre_draw sets the states for a drawing call and opens a scene when none is open, and
 * present closes the scene and shows it. Texture data hangs on the image, while m_textured_images
 * and m_render_targets list what release_textures has to free, with changes to both sets made
 * under the display's lock. cleanup undoes it all, textures first.
 */
#include "framework/display/direct3d/D3DInterface.h"

#include "framework/app/LumoAppBase.h"
#include "framework/app/app_pointer.h"
#include "framework/display/direct3d/RTImage.h"
#include "framework/display/direct3d/TextureData.h"
#include "framework/display/directdraw/DDInterface.h"
#include "framework/graphics/drawing/GraphicsState.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/services/system/directx_error.h"
#include "framework/services/values/CriticalSection.h"
#include "platform/win32/window_geometry.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace Lumo {

using namespace win;

RendererValues g_renderer_values;
// Static, so all renderer objects share one text holding the latest failure.
std::string D3DInterface::m_error_text;

D3DInterface::D3DInterface() = default;

D3DInterface::~D3DInterface() {
    cleanup();
    m_textured_images.clear();
}

// The display has to be filled in already: its window, size, refresh rate and windowed flag are
// copied here, and a later change there does not reach the renderer until init runs again.
bool D3DInterface::init(DDInterface* display) {
    m_error_text.clear();
    m_display = display;
    m_window = display->m_hwnd;
    m_width = display->m_width;
    m_height = display->m_height;
    m_refresh_rate = static_cast<std::int32_t>(display->m_refresh_rate);
    m_windowed = display->m_is_windowed;
    return create_device();
}

// A false return can leave m_d3d or even m_device set from the steps that worked; cleanup, which
// the destructor also calls, releases them.
bool D3DInterface::create_device() {
    try {
        m_d3d = Direct3DCreate8(D3D_SDK_VERSION);
    } catch (...) {
        m_d3d = nullptr;
        return false;
    }
    if (!m_d3d)
        return false;

    m_present_params = D3DPRESENT_PARAMETERS{};
    m_present_params.BackBufferWidth = static_cast<UINT>(m_width);
    m_present_params.BackBufferHeight = static_cast<UINT>(m_height);
    D3DDISPLAYMODE mode;
    // The back buffer takes the desktop's format, so an adapter that reports an unknown one cannot
    // be used.
    if (check_error(m_d3d->GetAdapterDisplayMode(0, &mode), "") || mode.Format == D3DFMT_UNKNOWN)
        return false;
    m_present_params.BackBufferFormat = mode.Format;
    m_present_params.Windowed = m_windowed ? TRUE : FALSE;
    m_present_params.hDeviceWindow = m_window;
    // Direct3D 8 wants a refresh rate of zero for a windowed device, and the cleared structure
    // already holds that.
    if (!m_windowed)
        m_present_params.FullScreen_RefreshRateInHz = static_cast<UINT>(m_refresh_rate);
    // Both copy effects leave the back buffer's contents intact after Present; the second also
    // waits for the vertical retrace.
    m_present_params.SwapEffect =
        g_app && g_app->m_wait_for_vsync ? D3DSWAPEFFECT_COPY_VSYNC : D3DSWAPEFFECT_COPY;

    if (check_error(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, m_window,
                                        D3DCREATE_SOFTWARE_VERTEXPROCESSING, &m_present_params,
                                        &m_device),
                    "CreateDevice"))
        return false;
    D3DCAPS8 caps{};
    if (check_error(m_device->GetDeviceCaps(&caps), ""))
        return false;

    RendererValues& values = g_renderer_values;
    values.m_min_texture_width = 2;
    values.m_min_texture_height = 2;
    // Capped while still unsigned, because a DWORD above 0x7FFFFFFF would turn negative in the
    // cast to a signed integer.
    values.m_max_texture_width =
        static_cast<std::int32_t>(std::min<DWORD>(caps.MaxTextureWidth, 1u << 30));
    values.m_max_texture_height =
        static_cast<std::int32_t>(std::min<DWORD>(caps.MaxTextureHeight, 1u << 30));
    values.m_max_texture_aspect_ratio =
        static_cast<std::int32_t>(std::min<DWORD>(caps.MaxTextureAspectRatio, 1u << 30));
    values.m_linear_filter = false;
    // A driver that reports no maximum width gets fixed 64 by 64 textures. This comes before the
    // limits below so that they apply to the fallback as well.
    if (values.m_max_texture_width == 0) {
        values.m_max_texture_width = values.m_max_texture_height = 64;
        values.m_min_texture_width = values.m_min_texture_height = 64;
        values.m_max_texture_aspect_ratio = 1;
    }
    values.m_max_texture_width = std::min(values.m_max_texture_width, 2048);
    values.m_max_texture_height = std::min(values.m_max_texture_height, 2048);
    values.m_min_texture_width = std::max(values.m_min_texture_width, 1);
    values.m_min_texture_height = std::max(values.m_min_texture_height, 1);
    // A reported ratio of zero would refuse every shape. 65536 is beyond the 2048 to 1 that the
    // size limits permit, so it amounts to no limit.
    if (values.m_max_texture_aspect_ratio == 0)
        values.m_max_texture_aspect_ratio = 65536;
    values.m_allowed_formats = k_texture_a8r8g8b8 | k_texture_a4r4g4b4 | k_texture_r5g6b5;

    // Before the clear, because Clear without rectangles covers the current viewport.
    setup_viewport();
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    return true;
}

// Both corners of the client area go to screen coordinates and their difference is the size: a
// client area of 800 by 600 at (100, 50) gives (100, 50) and (900, 650), so 800 by 600 again. The
// viewport thus follows the real window and not m_width and m_height.
HRESULT D3DInterface::setup_viewport() {
    RECT client;
    GetClientRect(m_window, &client);
    POINT top_left{client.left, client.top};
    POINT bottom_right{client.right, client.bottom};
    ClientToScreen(m_window, &top_left);
    ClientToScreen(m_window, &bottom_right);
    m_viewport = D3DVIEWPORT8{0,
                              0,
                              static_cast<DWORD>(bottom_right.x - top_left.x),
                              static_cast<DWORD>(bottom_right.y - top_left.y),
                              0.0f,
                              1.0f};
    return m_device->SetViewport(&m_viewport);
}

// Returns true for a failure, so callers write "if (check_error(...)) return false". A negative
// HRESULT is a failure; success codes other than zero pass and leave the stored text alone.
bool D3DInterface::check_error(HRESULT result, const char* context) {
    if (result >= 0)
        return false;
    m_error_text = std::string(context) + ": " + directx_error_name(result);
    if (g_app)
        g_app->reg_write_string("Test3D\\RuntimeError", m_error_text);
    return true;
}

// Call before each drawing call and skip the drawing on false. States that depend on the graphics
// state are set every time, as it may differ from one call to the next; the fixed ones further
// down are set once per scene.
bool D3DInterface::pre_draw(GraphicsState* graphics) {
    if ((g_app && g_app->m_minimised) || !m_device)
        return false;
    m_device->SetTextureStageState(
        0, D3DTSS_COLOROP, graphics ? static_cast<DWORD>(graphics->m_color_op) : D3DTOP_ADDSIGNED);
    m_device->SetRenderState(D3DRS_CULLMODE,
                             graphics && !graphics->m_two_sided ? D3DCULL_CCW : D3DCULL_NONE);
    m_device->SetRenderState(D3DRS_CLIPPING, 1);

    if (graphics && graphics->m_second_texture) {
        auto* second = dynamic_cast<MemoryImage*>(graphics->m_second_texture);
        // The second image needs its textures before one can be bound, and without them the whole
        // drawing call is dropped.
        if (!second || !prepare_image(second))
            return false;
        const TextureData* data = second->m_renderer_data;
        // The first piece stands for the whole second image, so an image split into several pieces
        // would show just that part.
        m_device->SetTexture(1, data->m_pieces.empty() ? nullptr : data->m_pieces[0].m_texture);
        // Stage 1 reads the second set of texture coordinates.
        m_device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
        m_device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        m_device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
        // The colour of stage 0 passes through unchanged and only the alphas are multiplied, so
        // the second texture works as a mask: alpha 0.5 over 0.5 gives 0.25.
        m_device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        m_device->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
        m_device->SetTextureStageState(1, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
        m_device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    } else {
        m_device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        m_device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        m_device->SetTexture(0, nullptr);
    }

    m_device->SetRenderState(D3DRS_SRCBLEND, graphics ? static_cast<DWORD>(graphics->m_src_blend)
                                                      : D3DBLEND_SRCALPHA);
    m_device->SetRenderState(D3DRS_DESTBLEND, graphics ? static_cast<DWORD>(graphics->m_dest_blend)
                                                       : D3DBLEND_INVSRCALPHA);
    // The states below already hold within an open scene, so code that changes one of them during
    // a scene has to allow for the next call not setting it again.
    if (m_in_scene)
        return true;

    m_device->BeginScene();
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    m_device->SetRenderState(D3DRS_LIGHTING, 0);
    m_device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    m_device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    m_device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_POINT);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    m_device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
    m_device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_WRAP);
    m_device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    m_device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
    m_device->SetRenderState(D3DRS_DITHERENABLE, 1);
    m_device->SetRenderState(D3DRS_SPECULARENABLE, 0);
    m_device->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    m_device->SetRenderState(D3DRS_ZENABLE, 0);
    m_device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    m_in_scene = true;
    // Mirrors the point filters set above. The flag and the device's filter states have to change
    // together, or a later filter switch could be wrongly skipped.
    g_renderer_values.m_linear_filter = false;
    return true;
}

bool D3DInterface::present() {
    // The scene has to be ended before Present. Clearing m_in_scene, even without a device, makes
    // the next pre_draw open a new scene and set the fixed states again.
    if (m_in_scene) {
        if (m_device)
            m_device->EndScene();
        m_in_scene = false;
        m_error_text.clear();
    }
    if (!m_device)
        return true;
    const HRESULT level = m_device->TestCooperativeLevel();
    if (level == D3DERR_DEVICELOST)
        return m_device->Reset(&m_present_params) >= 0;
    if (level == D3DERR_DEVICENOTRESET)
        return false;
    m_device->Present(nullptr, nullptr, nullptr, nullptr);
    return true;
}

// present comes first because it ends an open scene. Textures go before the device that made them,
// and the device before the Direct3D object. The pointers are nulled, so a second call, such as
// the destructor's after an explicit one, releases nothing twice.
void D3DInterface::cleanup() {
    present();
    release_textures();
    if (m_device)
        m_device->Release();
    m_device = nullptr;
    if (m_d3d)
        m_d3d->Release();
    m_d3d = nullptr;
}

// Leaves m_textured_images alone because release_textures calls this while walking that set; other
// callers remove the entry themselves. Data that is already null is harmless to delete.
void D3DInterface::destroy_texture_data_(MemoryImage* image) {
    delete image->m_renderer_data;
    image->m_renderer_data = nullptr;
}

// The caller owns the optional, so the lock lasts until the caller's scope ends. Without a display
// there is nothing to lock and the optional stays empty.
void D3DInterface::lock_display_(std::optional<CriticalSectionLock>& guard) {
    if (m_display)
        guard.emplace(m_display->m_lock);
}

void D3DInterface::release_textures() {
    std::optional<CriticalSectionLock> guard;
    lock_display_(guard);
    for (MemoryImage* image : m_textured_images)
        destroy_texture_data_(image);
    m_textured_images.clear();
    // Their next begin_draw creates the target again, which registers it again.
    const std::set<RTImage*> targets = std::move(m_render_targets);
    // The set was moved out first, so a target that registers or unregisters itself during cleanup
    // changes this member and not the set being walked. A moved-from set has no guaranteed
    // contents, hence the clear.
    m_render_targets.clear();
    for (RTImage* target : targets)
        target->cleanup();
}

void D3DInterface::add_render_target(RTImage* image) {
    std::optional<CriticalSectionLock> guard;
    lock_display_(guard);
    m_render_targets.insert(image);
}

void D3DInterface::remove_render_target(RTImage* image) {
    std::optional<CriticalSectionLock> guard;
    lock_display_(guard);
    m_render_targets.erase(image);
}

// Under the display lock from the test on: release_textures frees the same data under it.
void D3DInterface::remove_image(MemoryImage* image) {
    std::optional<CriticalSectionLock> guard;
    lock_display_(guard);
    if (!image->m_renderer_data)
        return;
    destroy_texture_data_(image);
    m_textured_images.erase(image);
}

bool D3DInterface::prepare_image(MemoryImage* image) {
    if (!m_device)
        return false;
    const std::int32_t w = image->get_width();
    const std::int32_t h = image->get_height();
    auto* render_texture = static_cast<IDirect3DTexture8*>(image->get_render_texture());
    // A render target with power-of-two sides is used directly as a single piece covering the
    // image, so 256 by 128 gets one column, one row and texture coordinates up to 1.0. Other sizes
    // go through ensure below.
    if (render_texture && is_power_of_two(w) && is_power_of_two(h)) {
        // Frees the previous data before the pointer is replaced, and drops the image from the
        // registered set.
        remove_image(image);
        auto* data = new TextureData();
        data->m_image_width = w;
        data->m_image_height = h;
        data->m_format = k_texture_a8r8g8b8;
        // The piece holds a reference of its own beside the one the image has.
        render_texture->AddRef();
        data->m_pieces.push_back(TextureDataPiece{render_texture, w, h});
        data->m_columns = 1;
        data->m_rows = 1;
        data->m_piece_width = w;
        data->m_piece_height = h;
        data->m_max_u = 1.0f;
        data->m_max_v = 1.0f;
        std::optional<CriticalSectionLock> guard;
        lock_display_(guard);
        image->m_renderer_data = data;
        return true;
    }

    bool made = false;
    bool purge = false;
    {
        // The data and its registration change together under the display lock, where
        // release_textures and remove_image look at them.
        std::optional<CriticalSectionLock> guard;
        lock_display_(guard);
        if (!image->m_renderer_data) {
            image->m_renderer_data = new TextureData();
            made = true;
            // Noted when the data is first made, so a later prepare of the same image does not
            // purge again.
            purge = image->m_purge_pending;
            m_textured_images.insert(image);
        }
    }
    image->m_renderer_data->ensure(image, m_device);
    // The pixels are dropped after ensure has run, since the textures are filled from them.
    if (made && purge)
        image->purge_bits();
    // A format of zero means that no texture could be made, and callers must not draw with the
    // image.
    return image->m_renderer_data->m_format != 0;
}

// Copies the textures back into the image's 32-bit pixels. Differing change counts mean that the
// pixels and the textures no longer belong together, and nothing is copied. A failure at a later
// piece returns false with the earlier pieces already written.
bool D3DInterface::read_back_image(MemoryImage* image) {
    const TextureData* data = image->m_renderer_data;
    std::uint32_t* bits = image->m_bits.get();
    if (!data || !bits || data->m_change_count != image->m_change_count)
        return false;
    const std::int32_t image_width = image->get_width();
    const std::int32_t image_height = image->get_height();
    for (std::int32_t r = 0; r < data->m_rows; ++r) {
        for (std::int32_t c = 0; c < data->m_columns; ++c) {
            const TextureDataPiece& piece =
                data->m_pieces[static_cast<std::size_t>(r) * data->m_columns + c];
            if (!piece.m_texture)
                return false;
            D3DLOCKED_RECT locked;
            if (check_error(piece.m_texture->LockRect(0, &locked, nullptr, 0), "Lock Texture"))
                return false;
            const std::int32_t x = c * data->m_piece_width;
            const std::int32_t y = r * data->m_piece_height;
            // Pieces can reach past the image's edge. For an image 300 wide with pieces of 256,
            // the second starts at 256 and gives min(256, 44) = 44 columns; without the limit the
            // copy would run into the next row.
            const std::int32_t w = std::min(piece.m_width, image_width - x);
            const std::int32_t h = std::min(piece.m_height, image_height - y);
            for (std::int32_t row = 0; row < h; ++row) {
                // Pitch counts bytes and can be larger than the row's pixels, so each source row
                // is found through it, while the destination is packed at the image's width.
                const auto* source = static_cast<const std::uint8_t*>(locked.pBits) +
                                     std::ptrdiff_t{row} * locked.Pitch;
                std::uint32_t* dest = bits + static_cast<std::size_t>(y + row) * image_width + x;
                for (std::int32_t i = 0; i < w; ++i) {
                    if (data->m_format == k_texture_a8r8g8b8) {
                        std::memcpy(&dest[i], source + 4 * i, 4);
                        continue;
                    }
                    std::uint16_t p;
                    std::memcpy(&p, source + 2 * i, 2);
                    const std::uint32_t t = p;
                    // Each channel moves to the top of its byte and the low bits stay zero. In
                    // 4444, 0xF8A4 becomes 0xF080A040. In 565, which has no alpha, the pixel is
                    // made opaque and white 0xFFFF comes back as 0xFFF8FCF8, so a round trip
                    // through a 16-bit texture loses precision.
                    dest[i] = data->m_format == k_texture_a4r4g4b4
                                  ? ((t & 0xF000) << 16) | ((t & 0x0F00) << 12) |
                                        ((t & 0x00F0) << 8) | ((t & 0x000F) << 4)
                                  : 0xFF000000u | ((t & 0xF800) << 8) | ((t & 0x07E0) << 5) |
                                        ((t & 0x001F) << 3);
                }
            }
            // A failed unlock is recorded in the error text but does not stop the copy, as this
            // piece's pixels have already been read.
            check_error(piece.m_texture->UnlockRect(0), "Texture Unlock");
        }
    }
    return true;
}

} // namespace Lumo
