// The software Direct3D device at work: draws a test scene (tiled and magnified textures, Gouraud
// colours, alpha, additive and multiplying blends, a second-stage alpha mask, culled and drawn
// triangles, lines) and writes it as a PNG to look at; then times full 1024 by 768 frames beside
// a memcpy of the same bytes and pixman's composites of the same frame (OVER beside the
// point-sampled blend, a bilinear scale beside the bilinear rows). A developer tool; the tests
// never run it.
// Usage: LUMO_PLATFORM=headless d3d_scene [out.png] [seconds per case, default 2]
// [repetitions, default 5]
#include "common/pixman_peer.h"
#include "common/timed_runs.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "platform/d3d8/d3d8.h"
#include "platform/ddraw/desktop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using namespace win;

// Screen-space vertex with two texture coordinate sets. The field order has to agree with the
// vertex format make_device hands to SetVertexShader, and the draws pass sizeof(Vertex) as the
// stride, so a field added here needs the format changed with it.
struct Vertex {
    float x, y, z, rhw;
    D3DCOLOR diffuse, specular;
    float u, v, tu2, tv2;
};

// Puts the same u and v into both coordinate sets, so a second-stage texture that reads set 1
// spans a quad exactly as the first stage's does. With rhw at 1 there is no perspective, and x and
// y are already pixels.
Vertex vertex(float x, float y, D3DCOLOR diffuse, float u = 0, float v = 0) {
    return Vertex{x, y, 0, 1, diffuse, 0, u, v, u, v};
}

// Returns a windowed device with a width by height back buffer, or null when creation fails. The
// caller owns the reference and must Release it. Vertices arrive already transformed and coloured,
// so lighting is off; culling is off so that winding matters only where a caller turns it on.
IDirect3DDevice8* make_device(IDirect3D8* d3d, UINT width, UINT height) {
    D3DPRESENT_PARAMETERS params;
    params.BackBufferWidth = width;
    params.BackBufferHeight = height;
    params.BackBufferFormat = D3DFMT_X8R8G8B8;
    params.SwapEffect = D3DSWAPEFFECT_COPY;
    params.Windowed = TRUE;
    IDirect3DDevice8* device = nullptr;
    if (d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params,
                          &device) < 0)
        return nullptr;
    device->SetVertexShader(0x2C4);
    device->SetRenderState(D3DRS_LIGHTING, 0);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    return device;
}

// Makes a one-level texture and fills it by calling texel(x, y) for each texel, row by row. Texel
// must be as wide as one texel of the format: 16 bits for A4R4G4B4 and R5G6B5, 32 for A8R8G8B8.
// Returns null when creation fails; otherwise the caller owns the reference.
template <class Texel>
IDirect3DTexture8* make_texture(IDirect3DDevice8* device, UINT width, UINT height, D3DFORMAT format,
                                const std::function<Texel(UINT, UINT)>& texel) {
    IDirect3DTexture8* texture = nullptr;
    if (device->CreateTexture(width, height, 1, 0, format, D3DPOOL_MANAGED, &texture) < 0)
        return nullptr;
    D3DLOCKED_RECT locked;
    texture->LockRect(0, &locked, nullptr, 0);
    // Pitch counts bytes and may exceed width times the texel size, so the row is found on a BYTE
    // pointer and only then indexed as Texel.
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x)
            reinterpret_cast<Texel*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch)[x] =
                texel(x, y);
    texture->UnlockRect(0);
    return texture;
}

// Covers pixels x0 to x1 - 1 and y0 to y1 - 1. Direct3D 8 puts pixel centres on whole coordinates,
// so the half-pixel shift lines texel centres up with pixel centres: at one texel a pixel over
// 1024, pixel 0 samples u = 0.5 / 1024, the middle of texel 0. Without it point sampling would sit
// on texel edges and bilinear would blur. The corners go in strip order: top left, top right,
// bottom left, bottom right.
void quad(IDirect3DDevice8* device, float x0, float y0, float x1, float y1, D3DCOLOR color,
          float u1 = 1, float v1 = 1) {
    Vertex v[4] = {
        vertex(x0 - 0.5f, y0 - 0.5f, color, 0, 0), vertex(x1 - 0.5f, y0 - 0.5f, color, u1, 0),
        vertex(x0 - 0.5f, y1 - 0.5f, color, 0, v1), vertex(x1 - 0.5f, y1 - 0.5f, color, u1, v1)};
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(Vertex));
}

// Sets the whole first stage at once, since stage states persist between draws. Alpha is texture
// times diffuse whatever color_op is, so a vertex alpha can fade a textured quad. The same filter
// serves shrinking and enlarging.
void stage0(IDirect3DDevice8* device, DWORD color_op, DWORD filter, DWORD address) {
    device->SetTextureStageState(0, D3DTSS_COLOROP, color_op);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, filter);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, filter);
    device->SetTextureStageState(0, D3DTSS_ADDRESSU, address);
    device->SetTextureStageState(0, D3DTSS_ADDRESSV, address);
}

// The frame becomes new colour * source + old colour * dest. Blending stays on for later draws
// until someone clears D3DRS_ALPHABLENDENABLE.
void blend(IDirect3DDevice8* device, DWORD source, DWORD dest) {
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device->SetRenderState(D3DRS_SRCBLEND, source);
    device->SetRenderState(D3DRS_DESTBLEND, dest);
}

// Lays its shapes out for a 320 by 240 target. The order matters: the blended shapes need the ones
// beneath them drawn first, and each block inherits the states of the one before it. Culling and
// the second stage are put back at the end of their blocks; the first stage and the blend factors
// are left as last set.
void draw_scene(IDirect3DDevice8* device) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF203040, 1.0f, 0);
    device->BeginScene();
    IDirect3DTexture8* checker =
        make_texture<std::uint32_t>(device, 8, 8, D3DFMT_A8R8G8B8, [](UINT x, UINT y) {
            return (x + y) % 2 ? 0xFFF0F0F0u : 0xFF3060C0u;
        });
    IDirect3DTexture8* glow =
        make_texture<std::uint16_t>(device, 32, 32, D3DFMT_A4R4G4B4, [](UINT x, UINT y) {
            // Distance from the texture's centre, with 1 at a radius of 16 texels. Texel (15, 15)
            // gives d of about 0.044 and alpha 14; the corner (0, 0) gives about 1.37, which is
            // cut to 0 because 1 - d would be negative.
            const double d = std::hypot(x - 15.5, y - 15.5) / 16.0;
            const auto a = static_cast<std::uint16_t>(d >= 1 ? 0 : (1 - d) * 15);
            // Alpha takes the top four bits of A4R4G4B4. The colour is the same in every texel, so
            // only the alpha shapes the glow.
            return static_cast<std::uint16_t>(a << 12 | 0x0FC6);
        });
    IDirect3DTexture8* stripes =
        make_texture<std::uint16_t>(device, 16, 16, D3DFMT_R5G6B5, [](UINT x, UINT) {
            // Bands four texels wide: x 0 to 3 are yellow, 4 to 7 red, and so on.
            return static_cast<std::uint16_t>(x / 4 % 2 ? 0xF800 : 0xFFE0);
        });
    // Alpha climbs by 4 a texel, from 0 at the left to 63 * 4 = 252 at the right, so the ramp ends
    // just short of opaque.
    IDirect3DTexture8* mask = make_texture<std::uint32_t>(
        device, 64, 1, D3DFMT_A8R8G8B8, [](UINT x, UINT) { return (x * 4) << 24 | 0xFFFFFFu; });

    // Top left: the checker magnified 8 times with point sampling, beside it bilinear and tiled.
    blend(device, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    device->SetTexture(0, checker);
    stage0(device, D3DTOP_MODULATE, D3DTEXF_POINT, D3DTADDRESS_CLAMP);
    quad(device, 8, 8, 72, 72, 0xFFFFFFFF);
    stage0(device, D3DTOP_MODULATE, D3DTEXF_LINEAR, D3DTADDRESS_WRAP);
    // u runs to 2 across 128 pixels, so the 8-texel checker repeats twice at the same eightfold
    // size as its neighbour. This needs the WRAP addressing set above; CLAMP would smear the last
    // column over the right half.
    quad(device, 80, 8, 208, 72, 0xFFFFFFFF, 2, 1);
    // A Gouraud triangle and a striped R5G6B5 quad modulated by vertex colours.
    device->SetTexture(0, nullptr);
    Vertex triangle[3] = {vertex(224, 8, 0xFFFF0000), vertex(312, 40, 0xFF00FF00),
                          vertex(232, 72, 0xFF0000FF)};
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(Vertex));
    device->SetTexture(0, stripes);
    stage0(device, D3DTOP_MODULATE, D3DTEXF_POINT, D3DTADDRESS_WRAP);
    // Built by hand because quad gives all four corners one colour. u up to 3 repeats the 16-texel
    // texture three times, making twelve bands.
    Vertex striped[4] = {vertex(8, 88, 0xFFFFFFFF, 0, 0), vertex(120, 88, 0xFF808080, 3, 0),
                         vertex(8, 152, 0xFF404040, 0, 1), vertex(120, 152, 0xFFFFFFFF, 3, 1)};
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, striped, sizeof(Vertex));

    // Half-transparent red over the checker, an additive glow, a multiplying yellow band.
    device->SetTexture(0, nullptr);
    // Alpha 0x80 is 128 / 255, about half, so the red mixes evenly with both checkers and the
    // striped quad it overlaps.
    quad(device, 40, 40, 120, 110, 0x80FF2020);
    device->SetTexture(0, glow);
    stage0(device, D3DTOP_MODULATE, D3DTEXF_LINEAR, D3DTADDRESS_CLAMP);
    // Keeps the old colour whole and adds the glow scaled by its alpha, so the two glows brighten
    // further where they overlap, from x 170 to 220 and y 100 to 160.
    blend(device, D3DBLEND_SRCALPHA, D3DBLEND_ONE);
    quad(device, 140, 80, 220, 160, 0xFFFFFFFF);
    quad(device, 170, 100, 250, 180, 0xFFFFFFFF);
    device->SetTexture(0, nullptr);
    // The new colour contributes nothing itself and only scales the old one: 0xFFE040 keeps red,
    // takes green to 224 / 255 and blue to 64 / 255.
    blend(device, D3DBLEND_ZERO, D3DBLEND_SRCCOLOR);
    quad(device, 0, 120, 320, 136, 0xFFFFE040);

    // A red quad faded out by the second stage's alpha ramp.
    blend(device, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    device->SetTexture(0, nullptr);
    stage0(device, D3DTOP_MODULATE, D3DTEXF_POINT, D3DTADDRESS_CLAMP);
    device->SetTexture(1, mask);
    // Stage 1 reads coordinate set 1, which vertex() filled with the same values as set 0, so the
    // ramp runs once across the quad.
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
    device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    // Colour passes through from stage 0 untouched; only the alpha is multiplied by the mask.
    // Halfway across, texel 32 gives 128, about half opaque.
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
    device->SetTextureStageState(1, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    quad(device, 8, 168, 152, 232, 0xFFFF3030);
    // Stage states outlast the draw, so without this the mask would also fade the triangles and
    // lines below.
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    device->SetTexture(1, nullptr);

    // Culling counter-clockwise: of the two green triangles only the clockwise one shows; the
    // line strip outlines where the culled one would be.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    // With y pointing down, going right and then down-left is clockwise. The other triangle goes
    // down first and then up-right, the opposite winding.
    Vertex clockwise[3] = {vertex(168, 200, 0xFF40FF40), vertex(232, 200, 0xFF40FF40),
                           vertex(168, 232, 0xFF40FF40)};
    Vertex counter[3] = {vertex(248, 200, 0xFF40FF40), vertex(248, 232, 0xFF40FF40),
                         vertex(312, 200, 0xFF40FF40)};
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, clockwise, sizeof(Vertex));
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, counter, sizeof(Vertex));
    // A strip of four points draws three lines; repeating the first point closes the outline.
    Vertex outline[4] = {vertex(248, 200, 0xFFFFFFFF), vertex(248, 232, 0xFFFFFFFF),
                         vertex(312, 200, 0xFFFFFFFF), vertex(248, 200, 0xFFFFFFFF)};
    device->DrawPrimitiveUP(D3DPT_LINESTRIP, 3, outline, sizeof(Vertex));
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->EndScene();
    for (IDirect3DTexture8* t : {checker, glow, stripes, mask})
        t->Release();
}

// Saves the last presented frame, so it needs a Present made while frames are being kept. Returns
// false when there is no frame, no image or the PNG cannot be written.
bool write_frame(const char* path) {
    const PresentedFrame& frame = presented_frame();
    auto image = ImageLib::Image::create(frame.width, frame.height);
    if (!image || frame.pixels.empty())
        return false;
    // One block copy at four bytes a pixel, which relies on the frame holding exactly width *
    // height pixels with no padding between rows.
    std::memcpy(image->m_bits.get(), frame.pixels.data(), frame.pixels.size() * 4);
    return ImageLib::write_png(path, *image);
}

double measure_ms(double seconds, const std::function<void()>& body) {
    return lumo_tools::time_runs(seconds, body).ms_per_run();
}

} // namespace

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : "d3d_scene.png";
    const double seconds = argc > 2 ? std::atof(argv[2]) : 2.0;
    // At least one repetition, because the time per case is divided by this; "0" or text that is
    // no number becomes 1.
    const int repetitions = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    // The frames are read back as pictures.
    win::keep_presented_frames(true);
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    IDirect3DDevice8* device = d3d ? make_device(d3d, 320, 240) : nullptr;
    if (!device) {
        std::fprintf(stderr, "d3d_scene: no software Direct3D device\n");
        return 1;
    }
    draw_scene(device);
    device->Present(nullptr, nullptr, nullptr, nullptr);
    if (!write_frame(path)) {
        std::fprintf(stderr, "d3d_scene: cannot write %s\n", path);
        return 1;
    }
    std::printf("scene written to %s\n", path);
    device->Release();

    // Full frames of 1024 x 768, each beside the peer that does its kind of work.
    device = make_device(d3d, 1024, 768);
    // The same words feed the Direct3D texture and the pixman pictures, so both sides work on
    // equal texels. The pixman pictures are built on this storage, so it must outlive them.
    std::vector<std::uint32_t> picture_words(1024 * 1024);
    for (UINT y = 0; y < 1024; ++y)
        for (UINT x = 0; x < 1024; ++x)
            picture_words[y * 1024 + x] = 0xC0000000u | (x * 7 + y * 13) * 0x010203u % 0xFFFFFFu;
    IDirect3DTexture8* picture =
        make_texture<std::uint32_t>(device, 1024, 1024, D3DFMT_A8R8G8B8,
                                    [&](UINT x, UINT y) { return picture_words[y * 1024 + x]; });
    device->SetTexture(0, picture);
    std::vector<std::uint32_t> from(1024 * 768, 0x12345678), to(1024 * 768);
    std::vector<std::uint32_t> pixman_frame(1024 * 768, 0xFF203040u);
    const lumo_tools::PixmanPicture px_frame(pixman_frame.data(), 1024, 768);
    const lumo_tools::PixmanPicture px_picture(picture_words.data(), 1024, 1024);
    lumo_tools::PixmanPicture px_scaled(picture_words.data(), 1024, 1024);
    lumo_tools::PixmanPicture px_both(picture_words.data(), 1024, 1024);
    if (!px_frame.ok() || !px_picture.ok() || !px_scaled.ok() || !px_both.ok()) {
        std::fprintf(stderr, "d3d_scene: pixman could not make its pictures\n");
        return 1;
    }
    // The factors are source texels per frame pixel: 1024 rows squeezed into 768 lines step by
    // 4/3. In px_both the 0.8 matches the strip drawn with u1 = 0.8.
    px_scaled.scale(1.0, 1024.0 / 768, PIXMAN_FILTER_BILINEAR);
    px_both.scale(0.8, 1024.0 / 768, PIXMAN_FILTER_BILINEAR);
    using Body = std::function<void()>;
    const Body copy = [&] {
        std::memcpy(to.data(), from.data(), from.size() * 4);
        // Uses the copied data to change the next source, so the memcpy cannot be optimised away
        // as unused.
        from[to[5] % from.size()] ^= 1;
    };
    auto pixman = [&](const lumo_tools::PixmanPicture& source) -> Body {
        return [&] {
            lumo_tools::pixman_composite(PIXMAN_OP_OVER, source, nullptr, px_frame, 1024, 768);
        };
    };
    // u1 and v1 are captured by value because they end with this call; the device is main's and
    // stays a reference. A v1 of 0.75 is 768 / 1024, one texel a pixel.
    auto strip = [&](float u1, float v1) -> Body {
        return [&, u1, v1] { quad(device, 0, 0, 1024, 768, 0xFFFFFFFF, u1, v1); };
    };
    // Yields a setup, not a draw. It sets blending in both cases because the device keeps whatever
    // the previous case left.
    auto point = [&](bool blended) {
        return [&, blended] {
            if (blended)
                blend(device, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
            else
                device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
            stage0(device, D3DTOP_MODULATE, D3DTEXF_POINT, D3DTADDRESS_CLAMP);
        };
    };
    const Body bilinear = [&] {
        blend(device, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
        stage0(device, D3DTOP_MODULATE, D3DTEXF_LINEAR, D3DTADDRESS_CLAMP);
    };
    // One row of the table. setup runs untimed before each timing of body; peer is the reference
    // work timed against it.
    struct Case {
        const char* name;
        Body setup;
        Body body;
        const char* peer_name;
        Body peer;
    } cases[] = {
        {"Clear", [] {}, [&] { device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0); },
         "memcpy of the frame", copy},
        {"textured, point, no blend", point(false), strip(1, 0.75f), "memcpy of the frame", copy},
        {"textured, point, alpha blend", point(true), strip(1, 0.75f), "pixman OVER",
         pixman(px_picture)},
        // One texel a pixel, as the first three: with the bilinear filter.
        {"textured, bilinear, alpha blend", bilinear, strip(1, 0.75f), "pixman bilinear scale OVER",
         pixman(px_scaled)},
        {"bilinear, alpha blend, scaled 4/3", bilinear, strip(1, 1), "pixman bilinear scale OVER",
         pixman(px_scaled)},
        {"bilinear, scaled 1.25 and 4/3", bilinear, strip(0.8f, 1), "pixman the same scale",
         pixman(px_both)},
        {"Present", [] {}, [&] { device->Present(nullptr, nullptr, nullptr, nullptr); },
         "memcpy of the frame", copy},
    };
    // Millions of pixels in a frame, 0.786432. Times 1000 over the milliseconds gives Mpixel/s: 2
    // ms a frame is about 393.
    constexpr double k_mpixels = 1024.0 * 768 / 1e6;
    std::printf("1024 x 768 frames, best of %d x %.2f s each, ours and the peer's alternated\n",
                repetitions, seconds);
    std::printf("  %-36s %8s %9s   %-28s %9s %6s\n", "case", "ms", "Mpixel/s", "peer", "Mpixel/s",
                "ratio");
    for (const Case& c : cases) {
        double ours = 1e30;
        double theirs = 1e30;
        // Each side gets seconds / repetitions per turn, 0.4 s with the defaults. Alternating them
        // lets a slow spell of the machine touch both, and keeping the minimum drops the disturbed
        // turns.
        for (int r = 0; r < repetitions; ++r) {
            c.setup();
            ours = std::min(ours, measure_ms(seconds / repetitions, c.body));
            theirs = std::min(theirs, measure_ms(seconds / repetitions, c.peer));
        }
        // The ratio is the peer's time over ours, so above 1 means the device is faster: 2 ms
        // against 3 ms prints 1.50.
        std::printf("  %-36s %8.3f %9.1f   %-28s %9.1f %6.2f\n", c.name, ours,
                    k_mpixels * 1000 / ours, c.peer_name, k_mpixels * 1000 / theirs, theirs / ours);
    }
    picture->Release();
    device->Release();
    d3d->Release();
    return 0;
}
