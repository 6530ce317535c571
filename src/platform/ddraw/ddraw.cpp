#include "platform/ddraw/ddraw.h"

#include "platform/core/backend.h"
#include "platform/core/module.h"
#include "platform/ddraw/desktop.h"
#include "platform/sys/clock.h"
#include "platform/sys/virtual_clock.h"
#include "platform/win32/window_geometry.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace win {

const IID IID_IDirectDraw = {
    0x6C14DB80, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const IID IID_IDirectDraw7 = {
    0x15E65EC0, 0x3B9C, 0x11D2, {0xB9, 0x2F, 0x00, 0x60, 0x97, 0x97, 0xEA, 0x5B}};
const IID IID_IDirectDrawSurface = {
    0x6C14DB81, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const IID IID_IDirectDrawSurface7 = {
    0x06675A80, 0x3B9B, 0x11D2, {0xB9, 0x2F, 0x00, 0x60, 0x97, 0x97, 0xEA, 0x5B}};

namespace {

using ddraw_detail::enter_call;

struct Format {
    DWORD bit_count = 32;
    DWORD red = 0xFF0000;
    DWORD green = 0xFF00;
    DWORD blue = 0xFF;
};

Format format_of_bits_(DWORD bits) {
    if (bits == 16)
        return Format{16, 0xF800, 0x7E0, 0x1F};
    if (bits == 8)
        return Format{8, 0, 0, 0};
    return Format{bits, 0xFF0000, 0xFF00, 0xFF};
}

// What one DirectDraw object knows: its cooperative level and display mode.
struct Device {
    bool exclusive = false;
    bool mode_set = false;
    Format mode_format;
    DWORD mode_width = 0;
    DWORD mode_height = 0;

    DWORD screen_width() const { return mode_set ? mode_width : desktop().width; }
    DWORD screen_height() const { return mode_set ? mode_height : desktop().height; }
    Format screen_format() const {
        if (mode_set)
            return mode_format;
        const Desktop& d = desktop();
        return Format{d.bit_count, d.red_mask, d.green_mask, d.blue_mask};
    }
};

struct SurfaceData {
    std::shared_ptr<Device> device;
    std::string tag; // "primary", "backbuffer", "system", "video"
    DWORD width = 0;
    DWORD height = 0;
    Format format;
    DWORD caps = 0;
    LONG pitch = 0;
    std::vector<BYTE> pixels;
    std::shared_ptr<SurfaceData> back; // the flip chain's back buffer
    HWND clipper_window = nullptr;     // the window of the attached clipper
    bool has_key = false;
    DDCOLORKEY key;
    int locks = 0;

    DWORD bytes_per_pixel() const { return (format.bit_count + 7) / 8; }
    BYTE* row(DWORD y) { return pixels.data() + static_cast<std::size_t>(y) * pitch; }

    DWORD read(DWORD x, DWORD y) {
        const BYTE* p = row(y) + x * bytes_per_pixel();
        DWORD value = 0;
        for (DWORD i = 0; i < bytes_per_pixel(); ++i)
            value |= static_cast<DWORD>(p[i]) << (8 * i);
        return value;
    }
    void write(DWORD x, DWORD y, DWORD value) {
        BYTE* p = row(y) + x * bytes_per_pixel();
        for (DWORD i = 0; i < bytes_per_pixel(); ++i)
            p[i] = static_cast<BYTE>(value >> (8 * i));
    }
};

std::shared_ptr<SurfaceData> make_surface_(std::shared_ptr<Device> device, std::string tag,
                                           DWORD width, DWORD height, Format format, DWORD caps) {
    auto data = std::make_shared<SurfaceData>();
    data->device = std::move(device);
    data->tag = std::move(tag);
    data->width = width;
    data->height = height;
    data->format = format;
    data->caps = caps;
    // Rows are padded to 4 bytes, as display drivers align them.
    data->pitch =
        static_cast<LONG>(((width * data->bytes_per_pixel() + 3) & ~3u) + desktop().pitch_padding);
    data->pixels.assign(static_cast<std::size_t>(data->pitch) * height, 0);
    return data;
}

// One mask's channel of a pixel as 0..255, the top bits repeated into the low ones.
DWORD channel_to_8_(DWORD pixel, DWORD mask) {
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!(mask & (1u << shift)))
        ++shift;
    const DWORD max = mask >> shift;
    return ((pixel & mask) >> shift) * 255 / max;
}

DWORD channel_from_8_(DWORD value, DWORD mask) {
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!(mask & (1u << shift)))
        ++shift;
    const DWORD max = mask >> shift;
    return ((value * max + 127) / 255) << shift;
}

DWORD to_argb_(DWORD pixel, const Format& f) {
    return 0xFF000000u | (channel_to_8_(pixel, f.red) << 16) |
           (channel_to_8_(pixel, f.green) << 8) | channel_to_8_(pixel, f.blue);
}

DWORD from_argb_(DWORD argb, const Format& f) {
    return channel_from_8_((argb >> 16) & 0xFF, f.red) |
           channel_from_8_((argb >> 8) & 0xFF, f.green) | channel_from_8_(argb & 0xFF, f.blue);
}

std::string rect_text_(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

RECT whole_(const SurfaceData& s) {
    return RECT{0, 0, static_cast<LONG>(s.width), static_cast<LONG>(s.height)};
}

// The part of the primary that the window shows, and hands it to the backend.
void present_primary_(SurfaceData& primary) {
    RECT area = whole_(primary);
    if (!primary.device->exclusive && primary.clipper_window) {
        RECT client;
        POINT origin;
        if (GetClientRect(primary.clipper_window, &client) &&
            ClientToScreen(primary.clipper_window, &origin))
            area = RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    }
    const LONG width = std::max<LONG>(0, area.right - area.left);
    const LONG height = std::max<LONG>(0, area.bottom - area.top);
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(width) * height, 0xFF000000u);
    for (LONG y = 0; y < height; ++y) {
        const LONG sy = area.top + y;
        if (sy < 0 || sy >= static_cast<LONG>(primary.height))
            continue;
        for (LONG x = 0; x < width; ++x) {
            const LONG sx = area.left + x;
            if (sx < 0 || sx >= static_cast<LONG>(primary.width))
                continue;
            frame[static_cast<std::size_t>(y) * width + x] = to_argb_(
                primary.read(static_cast<DWORD>(sx), static_cast<DWORD>(sy)), primary.format);
        }
    }
    ddraw_detail::present(std::move(frame), width, height);
}

template <class Base>
class RefCounted : public Base {
public:
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

private:
    std::atomic<ULONG> m_refs{1};
};

class Clipper : public RefCounted<IDirectDrawClipper> {
public:
    HRESULT QueryInterface(REFIID, void** out) override {
        if (out)
            *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT SetHWnd(DWORD, HWND window) override {
        if (HRESULT hr = enter_call("IDirectDrawClipper::SetHWnd"))
            return hr;
        m_window = window;
        return DD_OK;
    }
    HWND m_window = nullptr;
};

class Surface : public RefCounted<IDirectDrawSurface> {
public:
    explicit Surface(std::shared_ptr<SurfaceData> data) : m_data(std::move(data)) {}

    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (iid == IID_IDirectDrawSurface) {
            AddRef();
            *out = static_cast<IDirectDrawSurface*>(this);
            return DD_OK;
        }
        return E_NOINTERFACE;
    }

    HRESULT GetSurfaceDesc(DDSURFACEDESC* desc) override {
        if (HRESULT hr = enter_call("IDirectDrawSurface::GetSurfaceDesc", m_data->tag))
            return hr;
        if (!desc)
            return DDERR_INVALIDPARAMS;
        fill_(*desc, false);
        return DD_OK;
    }

    HRESULT GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** out) override {
        if (HRESULT hr = enter_call("IDirectDrawSurface::GetAttachedSurface", m_data->tag))
            return hr;
        if (!out || !caps)
            return DDERR_INVALIDPARAMS;
        *out = nullptr;
        if (!(caps->dwCaps & DDSCAPS_BACKBUFFER) || !m_data->back)
            return DDERR_NOTFOUND;
        *out = new Surface(m_data->back);
        return DD_OK;
    }

    HRESULT SetClipper(IDirectDrawClipper* clipper) override {
        if (HRESULT hr = enter_call("IDirectDrawSurface::SetClipper", m_data->tag))
            return hr;
        m_data->clipper_window = clipper ? static_cast<Clipper*>(clipper)->m_window : nullptr;
        return DD_OK;
    }

    HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, HANDLE) override {
        if (HRESULT hr = enter_call("IDirectDrawSurface::Lock",
                                    m_data->tag + ((flags & DDLOCK_READONLY) ? " read" : "")))
            return hr;
        if (!desc)
            return DDERR_INVALIDPARAMS;
        fill_(*desc, true);
        if (rect) {
            if (rect->left < 0 || rect->top < 0 || rect->right > static_cast<LONG>(m_data->width) ||
                rect->bottom > static_cast<LONG>(m_data->height) || rect->left > rect->right ||
                rect->top > rect->bottom)
                return DDERR_INVALIDRECT;
            desc->lpSurface =
                m_data->row(static_cast<DWORD>(rect->top)) + rect->left * m_data->bytes_per_pixel();
        }
        ++m_data->locks;
        return DD_OK;
    }

    HRESULT Unlock(LPVOID) override {
        if (HRESULT hr = enter_call("IDirectDrawSurface::Unlock", m_data->tag))
            return hr;
        if (m_data->locks == 0)
            return DDERR_NOTLOCKED;
        --m_data->locks;
        return DD_OK;
    }

    HRESULT Blt(RECT* dest_rect, IDirectDrawSurface* source, RECT* source_rect, DWORD flags,
                DDBLTFX* fx) override {
        SurfaceData& dest = *m_data;
        SurfaceData* src = source ? static_cast<Surface*>(source)->m_data.get() : nullptr;
        const RECT dr = dest_rect ? *dest_rect : whole_(dest);
        RECT sr{};
        if (src)
            sr = source_rect ? *source_rect : whole_(*src);
        std::string detail = dest.tag + " " + rect_text_(dr);
        if (src)
            detail += " <- " + src->tag + " " + rect_text_(sr);
        if (HRESULT hr = enter_call("IDirectDrawSurface::Blt", detail))
            return hr;
        const LONG dw = dr.right - dr.left;
        const LONG dh = dr.bottom - dr.top;
        if (dw <= 0 || dh <= 0)
            return dw < 0 || dh < 0 ? DDERR_INVALIDRECT : DD_OK;
        if (flags & DDBLT_COLORFILL) {
            const DWORD colour = fx ? fx->dwFillColor : 0;
            for (LONG y = std::max<LONG>(dr.top, 0);
                 y < std::min<LONG>(dr.bottom, static_cast<LONG>(dest.height)); ++y)
                for (LONG x = std::max<LONG>(dr.left, 0);
                     x < std::min<LONG>(dr.right, static_cast<LONG>(dest.width)); ++x)
                    dest.write(static_cast<DWORD>(x), static_cast<DWORD>(y), colour);
        } else {
            if (!src)
                return DDERR_INVALIDPARAMS;
            const LONG sw = sr.right - sr.left;
            const LONG sh = sr.bottom - sr.top;
            if (sw <= 0 || sh <= 0 || sr.left < 0 || sr.top < 0 ||
                sr.right > static_cast<LONG>(src->width) ||
                sr.bottom > static_cast<LONG>(src->height))
                return DDERR_INVALIDRECT;
            const bool keyed = (flags & DDBLT_KEYSRC) && src->has_key;
            const bool same_format = src->format.bit_count == dest.format.bit_count &&
                                     src->format.red == dest.format.red &&
                                     src->format.green == dest.format.green &&
                                     src->format.blue == dest.format.blue;
            // Overlapping blits within one surface read a copy.
            std::vector<BYTE> copy;
            if (src == &dest)
                copy = src->pixels;
            const BYTE* src_base = src == &dest ? copy.data() : src->pixels.data();
            const DWORD spp = src->bytes_per_pixel();
            for (LONG y = std::max<LONG>(dr.top, 0);
                 y < std::min<LONG>(dr.bottom, static_cast<LONG>(dest.height)); ++y) {
                const LONG sy =
                    sr.top + static_cast<LONG>(static_cast<long long>(y - dr.top) * sh / dh);
                const BYTE* src_row = src_base + static_cast<std::size_t>(sy) * src->pitch;
                for (LONG x = std::max<LONG>(dr.left, 0);
                     x < std::min<LONG>(dr.right, static_cast<LONG>(dest.width)); ++x) {
                    const LONG sx =
                        sr.left + static_cast<LONG>(static_cast<long long>(x - dr.left) * sw / dw);
                    DWORD value = 0;
                    for (DWORD i = 0; i < spp; ++i)
                        value |= static_cast<DWORD>(src_row[sx * spp + i]) << (8 * i);
                    if (keyed && value >= src->key.dwColorSpaceLowValue &&
                        value <= src->key.dwColorSpaceHighValue)
                        continue;
                    if (!same_format)
                        value = from_argb_(to_argb_(value, src->format), dest.format);
                    dest.write(static_cast<DWORD>(x), static_cast<DWORD>(y), value);
                }
            }
        }
        if (dest.caps & DDSCAPS_PRIMARYSURFACE)
            present_primary_(dest);
        return DD_OK;
    }

    HRESULT Flip(IDirectDrawSurface*, DWORD) override {
        if (HRESULT hr = enter_call("IDirectDrawSurface::Flip", m_data->tag))
            return hr;
        if (!m_data->back)
            return DDERR_NOTFOUND;
        std::swap(m_data->pixels, m_data->back->pixels);
        present_primary_(*m_data);
        return DD_OK;
    }

    HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key) override {
        if (HRESULT hr =
                enter_call("IDirectDrawSurface::SetColorKey",
                           m_data->tag + " " + std::to_string(key ? key->dwColorSpaceLowValue : 0)))
            return hr;
        if (!(flags & DDCKEY_SRCBLT))
            return DDERR_INVALIDPARAMS;
        m_data->has_key = key != nullptr;
        if (key)
            m_data->key = *key;
        return DD_OK;
    }

    std::shared_ptr<SurfaceData> m_data;

private:
    void fill_(DDSURFACEDESC& desc, bool with_pixels) {
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
        desc.dwWidth = m_data->width;
        desc.dwHeight = m_data->height;
        desc.lPitch = m_data->pitch;
        desc.ddpfPixelFormat = DDPIXELFORMAT{};
        desc.ddpfPixelFormat.dwFlags = DDPF_RGB;
        desc.ddpfPixelFormat.dwRGBBitCount = m_data->format.bit_count;
        desc.ddpfPixelFormat.dwRBitMask = m_data->format.red;
        desc.ddpfPixelFormat.dwGBitMask = m_data->format.green;
        desc.ddpfPixelFormat.dwBBitMask = m_data->format.blue;
        desc.ddsCaps.dwCaps = m_data->caps;
        desc.ddckCKSrcBlt = m_data->key;
        desc.lpSurface = with_pixels ? m_data->pixels.data() : nullptr;
    }
};

class Surface7 : public RefCounted<IDirectDrawSurface7> {
public:
    explicit Surface7(std::shared_ptr<SurfaceData> data) : m_data(std::move(data)) {}
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (HRESULT hr = enter_call("IDirectDrawSurface7::QueryInterface", m_data->tag))
            return hr;
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (iid == IID_IDirectDrawSurface) {
            *out = static_cast<IDirectDrawSurface*>(new Surface(m_data));
            return DD_OK;
        }
        return E_NOINTERFACE;
    }

private:
    std::shared_ptr<SurfaceData> m_data;
};

// Makes a surface as either version's CreateSurface asks.
HRESULT create_surface_data_(const std::shared_ptr<Device>& device, DWORD flags, DWORD caps,
                             DWORD width, DWORD height, DWORD back_count,
                             const DDPIXELFORMAT* format, std::shared_ptr<SurfaceData>& out) {
    if (!(flags & DDSD_CAPS))
        caps = DDSCAPS_OFFSCREENPLAIN;
    if (caps & DDSCAPS_PRIMARYSURFACE) {
        if (flags & (DDSD_WIDTH | DDSD_HEIGHT))
            return DDERR_INVALIDPARAMS;
        const bool flipping = (caps & DDSCAPS_FLIP) != 0;
        if (flipping && !device->exclusive)
            return DDERR_NOEXCLUSIVEMODE;
        out = make_surface_(device, "primary", device->screen_width(), device->screen_height(),
                            device->screen_format(), caps);
        if (flipping) {
            if (!(flags & DDSD_BACKBUFFERCOUNT) || back_count != 1)
                return DDERR_INVALIDPARAMS;
            out->back = make_surface_(device, "backbuffer", out->width, out->height, out->format,
                                      DDSCAPS_BACKBUFFER | (caps & DDSCAPS_VIDEOMEMORY));
        }
        return DD_OK;
    }
    if ((flags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT) || width == 0 ||
        height == 0 || width > 16384 || height > 16384)
        return DDERR_INVALIDPARAMS;
    Format surface_format = device->screen_format();
    if ((flags & DDSD_PIXELFORMAT) && format)
        surface_format = Format{format->dwRGBBitCount, format->dwRBitMask, format->dwGBitMask,
                                format->dwBBitMask};
    if (surface_format.bit_count == 0 || surface_format.bit_count > 32)
        return DDERR_INVALIDPIXELFORMAT;
    out = make_surface_(device, (caps & DDSCAPS_VIDEOMEMORY) ? "video" : "system", width, height,
                        surface_format, caps);
    return DD_OK;
}

std::string caps_text_(DWORD caps) {
    if (caps & DDSCAPS_PRIMARYSURFACE)
        return (caps & DDSCAPS_FLIP) ? "primary flip" : "primary";
    return (caps & DDSCAPS_VIDEOMEMORY) ? "video" : "system";
}

class DirectDraw : public RefCounted<IDirectDraw> {
public:
    explicit DirectDraw(std::shared_ptr<Device> device) : m_device(std::move(device)) {}

    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (iid == IID_IDirectDraw) {
            AddRef();
            *out = static_cast<IDirectDraw*>(this);
            return DD_OK;
        }
        return E_NOINTERFACE;
    }

    HRESULT SetCooperativeLevel(HWND, DWORD flags) override {
        if (HRESULT hr = enter_call("IDirectDraw::SetCooperativeLevel",
                                    (flags & DDSCL_EXCLUSIVE) ? "exclusive" : "normal"))
            return hr;
        if (flags & DDSCL_EXCLUSIVE) {
            if (!(flags & DDSCL_FULLSCREEN))
                return DDERR_INVALIDPARAMS;
            m_device->exclusive = true;
        } else {
            m_device->exclusive = false;
            m_device->mode_set = false;
        }
        return DD_OK;
    }

    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bit_count) override {
        if (HRESULT hr = enter_call("IDirectDraw::SetDisplayMode",
                                    std::to_string(width) + "x" + std::to_string(height) + "x" +
                                        std::to_string(bit_count)))
            return hr;
        if (!m_device->exclusive)
            return DDERR_NOEXCLUSIVEMODE;
        if (width == 0 || height == 0 || width > 16384 || height > 16384 ||
            (bit_count != 8 && bit_count != 16 && bit_count != 24 && bit_count != 32))
            return DDERR_INVALIDMODE;
        m_device->mode_set = true;
        m_device->mode_width = width;
        m_device->mode_height = height;
        m_device->mode_format = format_of_bits_(bit_count);
        return DD_OK;
    }

    HRESULT RestoreDisplayMode() override {
        if (HRESULT hr = enter_call("IDirectDraw::RestoreDisplayMode", ""))
            return hr;
        m_device->mode_set = false;
        return DD_OK;
    }

    HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** out, Unknown*) override {
        if (HRESULT hr = enter_call("IDirectDraw::CreateSurface",
                                    desc ? caps_text_(desc->ddsCaps.dwCaps) : ""))
            return hr;
        if (!out || !desc || desc->dwSize != k_ddsurfacedesc_size)
            return DDERR_INVALIDPARAMS;
        *out = nullptr;
        std::shared_ptr<SurfaceData> data;
        HRESULT hr = create_surface_data_(m_device, desc->dwFlags, desc->ddsCaps.dwCaps,
                                          desc->dwWidth, desc->dwHeight, desc->dwBackBufferCount,
                                          &desc->ddpfPixelFormat, data);
        if (hr < 0)
            return hr;
        *out = new Surface(data);
        return DD_OK;
    }

    HRESULT CreateClipper(DWORD, IDirectDrawClipper** out, Unknown*) override {
        if (HRESULT hr = enter_call("IDirectDraw::CreateClipper"))
            return hr;
        if (!out)
            return DDERR_INVALIDPARAMS;
        *out = new Clipper();
        return DD_OK;
    }

    HRESULT FlipToGDISurface() override { return enter_call("IDirectDraw::FlipToGDISurface"); }

    HRESULT GetMonitorFrequency(DWORD* frequency) override {
        if (HRESULT hr = enter_call("IDirectDraw::GetMonitorFrequency"))
            return hr;
        if (!frequency)
            return DDERR_INVALIDPARAMS;
        if (desktop().monitor_frequency_result < 0)
            return desktop().monitor_frequency_result;
        *frequency = desktop().refresh_rate;
        return DD_OK;
    }

    HRESULT GetScanLine(DWORD* line) override {
        HRESULT hr = enter_call("IDirectDraw::GetScanLine");
        // Reading the beam takes time: on the virtual clock a read is one millisecond.
        if (backend() == Backend::headless)
            headless::advance_virtual_time_ms(1);
        if (hr < 0)
            return hr;
        if (!line)
            return DDERR_INVALIDPARAMS;
        ScanLineResult scripted;
        if (ddraw_detail::next_scripted_scan_line(scripted)) {
            *line = scripted.line;
            return scripted.result;
        }
        // A beam that sweeps the screen plus a 40-line blank once per refresh period.
        const ULONGLONG rate = std::max<DWORD>(desktop().refresh_rate, 1);
        const ULONGLONG period = 1'000'000'000ull / rate;
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        const ULONGLONG lines = m_device->screen_height() + 40;
        const ULONGLONG current = (static_cast<ULONGLONG>(now.QuadPart) % period) * lines / period;
        *line = static_cast<DWORD>(current);
        return current >= m_device->screen_height() ? DDERR_VERTICALBLANKINPROGRESS : DD_OK;
    }

    HRESULT WaitForVerticalBlank(DWORD, HANDLE) override {
        return enter_call("IDirectDraw::WaitForVerticalBlank");
    }

private:
    std::shared_ptr<Device> m_device;
};

class DirectDraw7 : public RefCounted<IDirectDraw7> {
public:
    explicit DirectDraw7(std::shared_ptr<Device> device) : m_device(std::move(device)) {}

    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (HRESULT hr = enter_call("IDirectDraw7::QueryInterface"))
            return hr;
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (iid == IID_IDirectDraw) {
            *out = static_cast<IDirectDraw*>(new DirectDraw(m_device));
            return DD_OK;
        }
        if (iid == IID_IDirectDraw7) {
            AddRef();
            *out = static_cast<IDirectDraw7*>(this);
            return DD_OK;
        }
        return E_NOINTERFACE;
    }

    HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** out, Unknown*) override {
        if (HRESULT hr = enter_call("IDirectDraw7::CreateSurface",
                                    desc ? caps_text_(desc->ddsCaps.dwCaps) : ""))
            return hr;
        if (!out || !desc || desc->dwSize != k_ddsurfacedesc2_size)
            return DDERR_INVALIDPARAMS;
        *out = nullptr;
        std::shared_ptr<SurfaceData> data;
        HRESULT hr = create_surface_data_(m_device, desc->dwFlags, desc->ddsCaps.dwCaps,
                                          desc->dwWidth, desc->dwHeight, desc->dwBackBufferCount,
                                          &desc->ddpfPixelFormat, data);
        if (hr < 0)
            return hr;
        *out = new Surface7(data);
        return DD_OK;
    }

private:
    std::shared_ptr<Device> m_device;
};

} // namespace

HRESULT DirectDrawCreate(GUID*, IDirectDraw** out, Unknown*) {
    if (HRESULT hr = enter_call("DirectDrawCreate"))
        return hr;
    if (!out)
        return DDERR_INVALIDPARAMS;
    *out = new DirectDraw(std::make_shared<Device>());
    return DD_OK;
}

HRESULT DirectDrawCreateEx(GUID*, LPVOID* out, REFIID iid, Unknown*) {
    if (HRESULT hr = enter_call("DirectDrawCreateEx"))
        return hr;
    if (!out)
        return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (!(iid == IID_IDirectDraw7))
        return DDERR_INVALIDPARAMS;
    *out = static_cast<IDirectDraw7*>(new DirectDraw7(std::make_shared<Device>()));
    return DD_OK;
}

std::vector<ModuleSymbol> ddraw_module_symbols() {
    return {{"DirectDrawCreate",
             reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&DirectDrawCreate))},
            {"DirectDrawCreateEx",
             reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&DirectDrawCreateEx))}};
}

} // namespace win
