#include "platform/ddraw/ddraw.h"

#include "platform/backend/backend.h"
#include "platform/core/module.h"
#include "platform/ddraw/desktop.h"
#include "platform/ddraw/present_rows.h"
#include "platform/simd/line_allocator.h"
#include "platform/sys/clock.h"
#include "platform/win32/window.h"
#include "platform/win32/window_geometry.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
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

    bool operator==(const Format&) const = default;
};

// One mask's channel, worked out once per surface format: a pixel's channel as 0..255 is
// ((pixel >> shift) & max) · 255 / max, the top bits repeated into the low ones.
struct Channel {
    DWORD shift = 0;
    DWORD max = 0;                  // the channel's largest value; 0 for a missing channel
    std::uint32_t from_8[256] = {}; // 0..255 back into the channel, in place in the pixel

    explicit Channel(DWORD mask = 0) {
        if (mask == 0)
            return;
        while (!(mask & (1u << shift)))
            ++shift;
        max = mask >> shift;
        for (DWORD value = 0; value < 256; ++value)
            from_8[value] = static_cast<std::uint32_t>(((value * max + 127) / 255) << shift);
    }

    DWORD to_8(DWORD pixel) const { return max ? ((pixel >> shift) & max) * 255 / max : 0; }
};

ddraw_detail::ScreenRows screen_rows_(const Format& f) {
    using ddraw_detail::ScreenRows;
    if (f == Format{32, 0xFF0000, 0xFF00, 0xFF})
        return ScreenRows::k_xrgb8888;
    if (f == Format{16, 0xF800, 0x7E0, 0x1F})
        return ScreenRows::k_rgb565;
    if (f == Format{16, 0x7C00, 0x3E0, 0x1F})
        return ScreenRows::k_rgb555;
    return ScreenRows::k_other;
}

// A surface format's conversions to and from 0xAARRGGBB, made once per surface.
struct Codec {
    Format format;
    Channel red;
    Channel green;
    Channel blue;
    bool plain_888 = false;             // 32-bit 0xRRGGBB: to 0xAARRGGBB is a copy with alpha set
    std::vector<std::uint32_t> from_16; // every 16-bit pixel as 0xAARRGGBB (16-bit formats)
    ddraw_detail::ScreenRows rows = ddraw_detail::ScreenRows::k_other; // its vector rows

    explicit Codec(const Format& f)
        : format(f), red(f.red), green(f.green), blue(f.blue),
          plain_888(f.bit_count == 32 && f.red == 0xFF0000 && f.green == 0xFF00 && f.blue == 0xFF),
          rows(screen_rows_(f)) {
        // A 16-bit screen is presented a table look-up a pixel.
        if (f.bit_count == 16) {
            from_16.resize(65536);
            for (DWORD pixel = 0; pixel < 65536; ++pixel)
                from_16[pixel] = to_argb(pixel);
        }
    }

    std::uint32_t to_argb(DWORD pixel) const {
        return 0xFF000000u | (red.to_8(pixel) << 16) | (green.to_8(pixel) << 8) | blue.to_8(pixel);
    }
    DWORD from_argb(std::uint32_t argb) const {
        return red.from_8[(argb >> 16) & 0xFF] | green.from_8[(argb >> 8) & 0xFF] |
               blue.from_8[argb & 0xFF];
    }
};

// Every format the process has made surfaces in keeps its codec: there are only a few.
std::shared_ptr<const Codec> codec_of_(const Format& format) {
    static std::mutex lock;
    static std::vector<std::shared_ptr<const Codec>> made;
    std::lock_guard guard(lock);
    for (const auto& codec : made)
        if (codec->format == format)
            return codec;
    made.push_back(std::make_shared<Codec>(format));
    return made.back();
}

// Pixels in memory are bytes: whole pixels are read and written through memcpy, which the
// compiler makes one move.
template <class Word>
Word load_(const BYTE* p) {
    Word value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

template <class Word>
void store_(BYTE* p, Word value) {
    std::memcpy(p, &value, sizeof value);
}

DWORD load_pixel_(const BYTE* p, DWORD bytes) {
    switch (bytes) {
    case 4:
        return load_<std::uint32_t>(p);
    case 2:
        return load_<std::uint16_t>(p);
    default: {
        DWORD value = 0;
        for (DWORD i = 0; i < bytes; ++i)
            value |= static_cast<DWORD>(p[i]) << (8 * i);
        return value;
    }
    }
}

void store_pixel_(BYTE* p, DWORD bytes, DWORD value) {
    switch (bytes) {
    case 4:
        store_<std::uint32_t>(p, value);
        break;
    case 2:
        store_<std::uint16_t>(p, static_cast<std::uint16_t>(value));
        break;
    default:
        for (DWORD i = 0; i < bytes; ++i)
            p[i] = static_cast<BYTE>(value >> (8 * i));
    }
}

// A run of pixels to 0xAARRGGBB. The screen formats take the vector level's rows; at the
// scalar level the two common ones get loops of their own.
void row_to_argb_(const Codec& codec, const BYTE* __restrict source, std::uint32_t* __restrict out,
                  std::size_t count) {
    if (const ddraw_detail::RowToArgb convert = ddraw_detail::present_row(codec.rows)) {
        convert(source, nullptr, out, count);
        return;
    }
    if (codec.plain_888) {
        for (std::size_t i = 0; i < count; ++i)
            out[i] = load_<std::uint32_t>(source + 4 * i) | 0xFF000000u;
        return;
    }
    if (!codec.from_16.empty()) {
        const std::uint32_t* table = codec.from_16.data();
        for (std::size_t i = 0; i < count; ++i)
            out[i] = table[load_<std::uint16_t>(source + 2 * i)];
        return;
    }
    const DWORD bytes = (codec.format.bit_count + 7) / 8;
    for (std::size_t i = 0; i < count; ++i)
        out[i] = codec.to_argb(load_pixel_(source + bytes * i, bytes));
}

Format format_of_bits_(DWORD bits) {
    if (bits == 16)
        return Format{16, 0xF800, 0x7E0, 0x1F};
    if (bits == 8)
        return Format{8, 0, 0, 0};
    return Format{bits, 0xFF0000, 0xFF00, 0xFF};
}

// What one DirectDraw object knows: its cooperative level and display mode.
struct Device {
    bool level_set = false; // SetCooperativeLevel succeeded: a primary may be made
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

// A surface's bytes start on a cache line, so rows of a whole number of lines take the vector
// rows' loads and stores a line at a time.
using LinePixels = std::vector<BYTE, simd::LineAllocator<BYTE>>;

struct SurfaceData {
    std::shared_ptr<Device> device;
    std::string tag; // "primary", "backbuffer", "system", "video"
    DWORD width = 0;
    DWORD height = 0;
    Format format;
    DWORD caps = 0;
    LONG pitch = 0;
    std::shared_ptr<const Codec> codec; // the format's conversions
    LinePixels pixels;
    std::shared_ptr<SurfaceData> back; // the flip chain's back buffer
    HWND clipper_window = nullptr;     // the window of the attached clipper
    bool has_key = false;
    DDCOLORKEY key;
    int locks = 0;
    HDC dc = nullptr;                     // GetDC's context, until ReleaseDC
    std::vector<std::uint32_t> dc_pixels; // what it draws into

    SurfaceData() = default;
    SurfaceData(const SurfaceData&) = delete;
    SurfaceData& operator=(const SurfaceData&) = delete;
    ~SurfaceData() {
        if (dc)
            gdi_detail::delete_pixel_dc(dc);
        if (caps & DDSCAPS_PRIMARYSURFACE)
            ddraw_detail::frame_memory_changing(pixels.data(), pixels.data() + pixels.size());
    }

    DWORD bytes_per_pixel() const { return (format.bit_count + 7) / 8; }
    BYTE* row(DWORD y) { return pixels.data() + static_cast<std::size_t>(y) * pitch; }
};

std::shared_ptr<SurfaceData> make_surface_(std::shared_ptr<Device> device, std::string tag,
                                           DWORD width, DWORD height, Format format, DWORD caps) {
    auto data = std::make_shared<SurfaceData>();
    data->device = std::move(device);
    data->tag = std::move(tag);
    data->width = width;
    data->height = height;
    data->format = format;
    data->codec = codec_of_(format);
    data->caps = caps;
    // Rows are padded to 4 bytes, as display drivers align them.
    data->pitch =
        static_cast<LONG>(((width * data->bytes_per_pixel() + 3) & ~3u) + desktop().pitch_padding);
    data->pixels.assign(static_cast<std::size_t>(data->pitch) * height, 0);
    return data;
}

// A run of one colour.
void fill_row_(BYTE* out, std::size_t count, DWORD bytes, DWORD colour) {
    if (bytes == 4) {
        for (std::size_t i = 0; i < count; ++i)
            store_<std::uint32_t>(out + 4 * i, colour);
    } else if (bytes == 2) {
        for (std::size_t i = 0; i < count; ++i)
            store_<std::uint16_t>(out + 2 * i, static_cast<std::uint16_t>(colour));
    } else {
        for (std::size_t i = 0; i < count; ++i)
            store_pixel_(out + bytes * i, bytes, colour);
    }
}

// Rows of a copy: on an x86 processor with fast string moves a long row is one `rep movsb`, which
// writes whole cache lines without reading them first, as memcpy does for a copy of a frame's
// size; rows of a frame copied one by one then cost what one copy of the frame does. The
// sanitizers see no access inside an instruction of our own, so their builds copy by memcpy.
#if (defined(__x86_64__) || defined(__i386__)) && !defined(__SANITIZE_ADDRESS__) &&                \
    !defined(__SANITIZE_THREAD__)
#define LUMO_STRING_MOVES 1
#endif

#if LUMO_STRING_MOVES
bool fast_string_moves_() {
    static const bool fast = [] {
        unsigned a = 0, b = 0, c = 0, d = 0;
        return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & (1u << 9)) != 0;
    }();
    return fast;
}
#endif

void copy_row_(BYTE* to, const BYTE* from, std::size_t bytes) {
#if LUMO_STRING_MOVES
    constexpr std::size_t k_long_row = 512;
    if (bytes >= k_long_row && fast_string_moves_()) {
        asm volatile("rep movsb" : "+D"(to), "+S"(from), "+c"(bytes) : : "memory");
        return;
    }
#endif
    std::memcpy(to, from, bytes);
}

// One row of a stretched copy in one format without a key: each column from its source column.
template <class Word>
void gather_row_(BYTE* out, const BYTE* source, const LONG* columns, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        store_<Word>(out + sizeof(Word) * i,
                     load_<Word>(source + sizeof(Word) * static_cast<std::size_t>(columns[i])));
}

// Copies the source rectangle onto the destination rectangle, stretching it to fit; `clip` is
// the part of the destination on the surface, written a row at a time, top to bottom. Rows of one
// format without a key are copied whole; a stretched row takes its columns from a table made
// once; a row that repeats the source row before it is a copy of the row already made.
class RectCopy {
public:
    RectCopy(SurfaceData& dest, const SurfaceData& src, const RECT& dr, const RECT& sr,
             const RECT& clip, bool keyed)
        : m_dest(dest), m_src(src), m_dr(dr), m_sr(sr), m_clip(clip), m_keyed(keyed),
          m_same_format(src.format == dest.format),
          m_straight(sr.right - sr.left == dr.right - dr.left) {
        const std::size_t count =
            static_cast<std::size_t>(std::max<LONG>(0, clip.right - clip.left));
        // Overlapping blits within one surface read a copy.
        if (&src == &dest)
            m_copy = src.pixels;
        m_src_base = &src == &dest ? m_copy.data() : src.pixels.data();
        const LONG dw = dr.right - dr.left;
        const LONG sw = sr.right - sr.left;
        m_columns.resize(count);
        // Unstretched, each column is the one after: no division a column.
        for (std::size_t i = 0; i < count; ++i) {
            const LONG from_left = clip.left + static_cast<LONG>(i) - dr.left;
            m_columns[i] =
                sr.left + (m_straight
                               ? from_left
                               : static_cast<LONG>(static_cast<long long>(from_left) * sw / dw));
        }
    }

    // Where row y is a plain copy (one format, no key, no stretch across), the source byte under
    // the clip's left column, and the row counts as written: its writer has taken it. Null, and
    // nothing taken, for any other row.
    const BYTE* take_plain_row(LONG y) {
        if (!m_same_format || m_keyed || !m_straight || m_columns.empty())
            return nullptr;
        const LONG sy = source_row_(y);
        m_previous_sy = sy;
        return m_src_base + static_cast<std::size_t>(sy) * m_src.pitch +
               static_cast<std::size_t>(m_columns[0]) * m_src.bytes_per_pixel();
    }

    // Rows first to end - 1 in order. A plain copy whose rows lie end to end on both surfaces
    // (whole rows, a full-screen primary's or two surfaces' of one size) is one copy: each row's
    // copy has a start-up cost a frame's rows add up.
    void rows(LONG first, LONG end) {
        const std::size_t bytes = m_columns.size() * m_dest.bytes_per_pixel();
        if (end - first > 1 && m_same_format && !m_keyed && m_straight && bytes > 0 &&
            static_cast<std::size_t>(m_dest.pitch) == bytes &&
            static_cast<std::size_t>(m_src.pitch) == bytes &&
            m_sr.bottom - m_sr.top == m_dr.bottom - m_dr.top) {
            copy_row_(m_dest.row(static_cast<DWORD>(first)),
                      m_src_base + static_cast<std::size_t>(source_row_(first)) * bytes,
                      bytes * static_cast<std::size_t>(end - first));
            m_previous_sy = source_row_(end - 1);
            return;
        }
        for (LONG y = first; y < end; ++y)
            row(y);
    }

    // Rows in order from the clip's top.
    void row(LONG y) {
        const std::size_t count = m_columns.size();
        if (count == 0)
            return;
        const DWORD dpp = m_dest.bytes_per_pixel();
        const DWORD spp = m_src.bytes_per_pixel();
        const LONG sy = source_row_(y);
        const BYTE* src_row = m_src_base + static_cast<std::size_t>(sy) * m_src.pitch;
        BYTE* out = m_dest.row(static_cast<DWORD>(y)) + m_clip.left * dpp;
        const LONG* columns = m_columns.data();
        if (m_same_format && !m_keyed) {
            if (sy == m_previous_sy)
                copy_row_(out, out - m_dest.pitch, count * dpp);
            else if (m_straight)
                copy_row_(out, src_row + columns[0] * spp, count * dpp);
            else if (dpp == 4)
                gather_row_<std::uint32_t>(out, src_row, columns, count);
            else if (dpp == 2)
                gather_row_<std::uint16_t>(out, src_row, columns, count);
            else
                for (std::size_t i = 0; i < count; ++i)
                    std::memcpy(out + dpp * i, src_row + spp * columns[i], dpp);
            m_previous_sy = sy;
            return;
        }
        const DWORD low = m_src.key.dwColorSpaceLowValue;
        const DWORD high = m_src.key.dwColorSpaceHighValue;
        for (std::size_t i = 0; i < count; ++i) {
            DWORD value = load_pixel_(src_row + spp * static_cast<std::size_t>(columns[i]), spp);
            if (m_keyed && value >= low && value <= high)
                continue;
            if (!m_same_format)
                value = m_dest.codec->from_argb(m_src.codec->to_argb(value));
            store_pixel_(out + dpp * i, dpp, value);
        }
    }

private:
    LONG source_row_(LONG y) const {
        const LONG sh = m_sr.bottom - m_sr.top;
        const LONG dh = m_dr.bottom - m_dr.top;
        if (sh == dh)
            return m_sr.top + (y - m_dr.top);
        return m_sr.top + static_cast<LONG>(static_cast<long long>(y - m_dr.top) * sh / dh);
    }

    SurfaceData& m_dest;
    const SurfaceData& m_src;
    RECT m_dr;
    RECT m_sr;
    RECT m_clip;
    bool m_keyed;
    bool m_same_format;
    bool m_straight;
    LinePixels m_copy;
    const BYTE* m_src_base = nullptr;
    std::vector<LONG> m_columns;
    LONG m_previous_sy = -1;
};

// The rows a Blt writes, in order. On the primary the present has each row written just before
// it shows it, so the frame is made from rows still in the cache: one pass over the frame.
struct PendingRows {
    LONG next = 0;
    LONG end = 0;
    std::function<void(LONG y)> write;
    std::function<void(LONG first, LONG end)> write_rows; // where rows together go quicker
    // For a plain copy: the columns it writes, and its rows' sources (RectCopy::take_plain_row),
    // so that the present copies a row onto the primary and into the frame in one pass.
    LONG left = 0;
    LONG right = 0;
    std::function<const BYTE*(LONG y)> take_plain_row;

    void through(LONG y) {
        for (; next <= y && next < end; ++next)
            write(next);
    }
    void finish() {
        if (write_rows && next < end) {
            write_rows(next, end);
            next = end;
            return;
        }
        through(end - 1);
    }
};

std::string rect_text_(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

RECT whole_(const SurfaceData& s) {
    return RECT{0, 0, static_cast<LONG>(s.width), static_cast<LONG>(s.height)};
}

// The part of the primary that the window shows, and hands it to the backend. Whatever of the
// window lies off the primary is black. Under the frame's lock, `change` (a Flip's or a
// ReleaseDC's) is made first, and a Blt's pending rows are written as the present reaches them,
// the rest after it. A 32-bit RGB primary under the whole window is presented where it lies:
// the backend reads the frame from the primary, so a Blt onto it copies its rows once.
void present_primary_(SurfaceData& primary, PendingRows* pending = nullptr,
                      const std::function<void()>& change = {}) {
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
    const LONG x0 = std::clamp<LONG>(-area.left, 0, width); // the columns on the primary
    const LONG x1 = std::clamp<LONG>(static_cast<LONG>(primary.width) - area.left, x0, width);
    const DWORD bytes = primary.bytes_per_pixel();
    const LONG shown_left = area.left + x0; // the primary's columns the frame shows
    const LONG shown_right = area.left + x1;
    std::lock_guard frame(ddraw_detail::frame_lock());
    if (change)
        change();
    if (primary.codec->rows == ddraw_detail::ScreenRows::k_xrgb8888 && primary.pitch % 4 == 0 &&
        width > 0 && height > 0 && area.left >= 0 && area.top >= 0 &&
        area.right <= static_cast<LONG>(primary.width) &&
        area.bottom <= static_cast<LONG>(primary.height)) {
        if (pending)
            pending->finish();
        ddraw_detail::present_in_place(
            reinterpret_cast<const std::uint32_t*>(primary.row(static_cast<DWORD>(area.top))) +
                area.left,
            primary.pitch / 4, width, height);
        return;
    }
    // The level's rows looked up once a present, not once a row.
    const ddraw_detail::RowToArgb convert = ddraw_detail::present_row(primary.codec->rows);
    const ddraw_detail::RowToArgb copy_row =
        pending && pending->take_plain_row && pending->left <= shown_left &&
                pending->right >= shown_right && x0 < x1
            ? ddraw_detail::present_copy_row(primary.codec->rows)
            : nullptr;
    ddraw_detail::present(width, height, [&](std::uint32_t* rows, LONG first, LONG count) {
        for (LONG y = first; y < first + count; ++y) {
            std::uint32_t* out = rows + static_cast<std::size_t>(y - first) * width;
            const LONG sy = area.top + y;
            if (sy < 0 || sy >= static_cast<LONG>(primary.height) || x0 == x1) {
                if (pending)
                    pending->through(sy);
                std::fill(out, out + width, 0xFF000000u);
                continue;
            }
            std::fill(out, out + x0, 0xFF000000u);
            std::fill(out + x1, out + width, 0xFF000000u);
            BYTE* row = primary.row(static_cast<DWORD>(sy));
            if (pending)
                pending->through(sy - 1);
            const BYTE* from = copy_row && pending->next == sy && sy < pending->end
                                   ? pending->take_plain_row(sy)
                                   : nullptr;
            if (from) {
                // The Blt's row: its columns left of the frame and right of it onto the primary
                // alone, the rest onto both at once.
                const std::size_t before = static_cast<std::size_t>(shown_left - pending->left);
                const std::size_t after = static_cast<std::size_t>(pending->right - shown_right);
                const std::size_t shown = static_cast<std::size_t>(x1 - x0);
                std::memcpy(row + pending->left * bytes, from, before * bytes);
                copy_row(from + before * bytes, row + shown_left * bytes, out + x0, shown);
                std::memcpy(row + shown_right * bytes, from + (before + shown) * bytes,
                            after * bytes);
                ++pending->next;
                continue;
            }
            if (pending)
                pending->through(sy);
            if (convert)
                convert(row + shown_left * bytes, nullptr, out + x0,
                        static_cast<std::size_t>(x1 - x0));
            else
                row_to_argb_(*primary.codec, row + shown_left * bytes, out + x0,
                             static_cast<std::size_t>(x1 - x0));
        }
    });
    if (pending)
        pending->finish();
}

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
        // A clipper clips to a window that exists.
        if (!IsWindow(window))
            return DDERR_INVALIDPARAMS;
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
        // What is written through the lock changes the primary without a present.
        if ((m_data->caps & DDSCAPS_PRIMARYSURFACE) && !(flags & DDLOCK_READONLY))
            ddraw_detail::frame_memory_changing(m_data->pixels.data(),
                                                m_data->pixels.data() + m_data->pixels.size());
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
        std::string detail;
        if (ddraw_detail::recording()) {
            detail = dest.tag + " " + rect_text_(dr);
            if (src)
                detail += " <- " + src->tag + " " + rect_text_(sr);
        }
        if (HRESULT hr = enter_call("IDirectDrawSurface::Blt", detail))
            return hr;
        const LONG dw = dr.right - dr.left;
        const LONG dh = dr.bottom - dr.top;
        if (dw <= 0 || dh <= 0)
            return dw < 0 || dh < 0 ? DDERR_INVALIDRECT : DD_OK;
        // What of the destination rectangle lies on the surface.
        const LONG y0 = std::max<LONG>(dr.top, 0);
        const LONG y1 = std::min<LONG>(dr.bottom, static_cast<LONG>(dest.height));
        const LONG x0 = std::max<LONG>(dr.left, 0);
        const LONG x1 = std::max<LONG>(x0, std::min<LONG>(dr.right, static_cast<LONG>(dest.width)));
        const std::size_t count = static_cast<std::size_t>(x1 - x0);
        const DWORD dpp = dest.bytes_per_pixel();
        PendingRows rows;
        rows.next = y0;
        rows.end = y1;
        std::optional<RectCopy> copy;
        if (flags & DDBLT_COLORFILL) {
            rows.write = [&dest, x0, count, dpp, colour = fx ? fx->dwFillColor : 0](LONG y) {
                fill_row_(dest.row(static_cast<DWORD>(y)) + x0 * dpp, count, dpp, colour);
            };
        } else {
            if (!src)
                return DDERR_INVALIDPARAMS;
            const LONG sw = sr.right - sr.left;
            const LONG sh = sr.bottom - sr.top;
            if (sw <= 0 || sh <= 0 || sr.left < 0 || sr.top < 0 ||
                sr.right > static_cast<LONG>(src->width) ||
                sr.bottom > static_cast<LONG>(src->height))
                return DDERR_INVALIDRECT;
            copy.emplace(dest, *src, dr, sr, RECT{x0, y0, x1, y1},
                         (flags & DDBLT_KEYSRC) && src->has_key);
            rows.write = [&](LONG y) { copy->row(y); };
            rows.write_rows = [&](LONG first, LONG end) { copy->rows(first, end); };
            rows.left = x0;
            rows.right = x1;
            rows.take_plain_row = [&](LONG y) { return copy->take_plain_row(y); };
        }
        if (dest.caps & DDSCAPS_PRIMARYSURFACE)
            present_primary_(dest, &rows);
        else
            rows.finish();
        return DD_OK;
    }

    HRESULT Flip(IDirectDrawSurface*, DWORD) override {
        if (HRESULT hr = enter_call("IDirectDrawSurface::Flip", m_data->tag))
            return hr;
        if (!m_data->back)
            return DDERR_NOTFOUND;
        present_primary_(*m_data, nullptr,
                         [this] { std::swap(m_data->pixels, m_data->back->pixels); });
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

    HRESULT GetDC(HDC* out) override {
        if (HRESULT hr = enter_call("IDirectDrawSurface::GetDC", m_data->tag))
            return hr;
        if (!out)
            return DDERR_INVALIDPARAMS;
        *out = nullptr;
        SurfaceData& data = *m_data;
        if (data.dc)
            return DDERR_DCALREADYCREATED;
        data.dc_pixels.resize(static_cast<std::size_t>(data.width) * data.height);
        for (DWORD y = 0; y < data.height; ++y)
            row_to_argb_(*data.codec, data.row(y),
                         data.dc_pixels.data() + static_cast<std::size_t>(y) * data.width,
                         data.width);
        data.dc = gdi_detail::create_pixel_dc(data.dc_pixels.data(), static_cast<int>(data.width),
                                              static_cast<int>(data.height));
        *out = data.dc;
        return DD_OK;
    }

    HRESULT ReleaseDC(HDC dc) override {
        if (HRESULT hr = enter_call("IDirectDrawSurface::ReleaseDC", m_data->tag))
            return hr;
        SurfaceData& data = *m_data;
        if (!dc || dc != data.dc)
            return DDERR_NODC;
        auto write_back = [&data] {
            const DWORD bytes = data.bytes_per_pixel();
            for (DWORD y = 0; y < data.height; ++y) {
                BYTE* out = data.row(y);
                const std::uint32_t* in =
                    data.dc_pixels.data() + static_cast<std::size_t>(y) * data.width;
                for (DWORD x = 0; x < data.width; ++x)
                    store_pixel_(out + bytes * x, bytes, data.codec->from_argb(in[x]));
            }
        };
        if (data.caps & DDSCAPS_PRIMARYSURFACE)
            present_primary_(data, nullptr, write_back);
        else
            write_back();
        gdi_detail::delete_pixel_dc(dc);
        data.dc = nullptr;
        data.dc_pixels = {};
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
        if (!device->level_set)
            return DDERR_NOCOOPERATIVELEVELSET;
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

    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override {
        if (HRESULT hr = enter_call("IDirectDraw::SetCooperativeLevel",
                                    (flags & DDSCL_EXCLUSIVE) ? "exclusive" : "normal"))
            return hr;
        // The screen is shared through a window: without one (the machine gave none) there is
        // no level, and no primary surface to show.
        if (!IsWindow(window))
            return DDERR_INVALIDPARAMS;
        m_device->level_set = true;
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
        // Reading the beam takes time: a millisecond a read (the virtual clock moves by it).
        backend().spend(1'000'000);
        if (hr < 0)
            return hr;
        if (!line)
            return DDERR_INVALIDPARAMS;
        ScanLineResult scripted;
        if (ddraw_detail::next_scripted_scan_line(scripted)) {
            *line = scripted.line;
            return scripted.result;
        }
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        const ULONGLONG current = ddraw_detail::beam_line(static_cast<ULONGLONG>(now.QuadPart),
                                                          m_device->screen_height());
        *line = static_cast<DWORD>(current);
        return current >= m_device->screen_height() ? DDERR_VERTICALBLANKINPROGRESS : DD_OK;
    }

    // Every kind of wait is for the blank's beginning: the one we can tell.
    HRESULT WaitForVerticalBlank(DWORD, HANDLE) override {
        if (HRESULT hr = enter_call("IDirectDraw::WaitForVerticalBlank"))
            return hr;
        ddraw_detail::wait_for_vertical_blank(m_device->screen_height());
        return DD_OK;
    }

    HRESULT GetAvailableVidMem(DDSCAPS*, DWORD* total, DWORD* free) override {
        if (HRESULT hr = enter_call("IDirectDraw::GetAvailableVidMem"))
            return hr;
        if (!total && !free)
            return DDERR_INVALIDPARAMS;
        if (total)
            *total = k_video_memory_total;
        if (free)
            *free = k_video_memory_free;
        return DD_OK;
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
