// The renderer against the recording device: device creation and the capability corrections,
// the per-draw and scene states, the frame cycle with a lost device, the error check with its
// registry value, and the display's 3D init, redraw and fallback over it.
#include "framework/display/direct3d/renderer_fixture.h"

#include "framework/graphics/drawing/GraphicsState.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace win;
using Lumo::g_renderer_values;
using Lumo::RendererValues;

// The states pre_draw sets once when it opens a scene, in call order. The tests compare whole call
// lists with ==, so a state added, dropped or moved in the renderer fails them until this list
// follows. ADDRESSU and ADDRESSV are written twice, 1 and then 3; both writes are expected and the
// later one is what stays in force.
const std::vector<std::string> k_scene_open = {
    "BeginScene",
    "SetRenderState ALPHABLENDENABLE 1",
    "SetRenderState LIGHTING 0",
    "SetTextureStageState 0 MINFILTER 1",
    "SetTextureStageState 0 MAGFILTER 1",
    "SetTextureStageState 0 MIPFILTER 1",
    "SetTextureStageState 0 COLORARG2 0",
    "SetTextureStageState 0 ALPHAARG2 0",
    "SetTextureStageState 0 COLORARG1 2",
    "SetTextureStageState 0 ALPHAARG1 2",
    "SetTextureStageState 0 ALPHAOP 4",
    "SetTextureStageState 0 ADDRESSU 1",
    "SetTextureStageState 0 ADDRESSV 1",
    "SetTextureStageState 0 ADDRESSU 3",
    "SetTextureStageState 0 ADDRESSV 3",
    "SetRenderState DITHERENABLE 1",
    "SetRenderState SPECULARENABLE 0",
    "SetRenderState ZWRITEENABLE 0",
    "SetRenderState ZENABLE 0",
    "SetRenderState FILLMODE 3",
};

// The states set for a draw without a second texture, whether or not the scene is already open.
// The arguments are the Direct3D enum values as decimal text, the way the recording device logs
// them: colour op "8" is add-signed, cull "1" is none, and blends "5" and "6" are the source-alpha
// pair. Stage 1 is switched off here and stage 0 is left without a texture.
std::vector<std::string> per_draw(const std::string& color_op, const std::string& cull,
                                  const std::string& src, const std::string& dest) {
    return {"SetTextureStageState 0 COLOROP " + color_op,
            "SetRenderState CULLMODE " + cull,
            "SetRenderState CLIPPING 1",
            "SetTextureStageState 1 ALPHAOP 1",
            "SetTextureStageState 1 COLOROP 1",
            "SetTexture 0 null",
            "SetRenderState SRCBLEND " + src,
            "SetRenderState DESTBLEND " + dest};
}

// Takes a by value so that it can be appended to and returned. The order of the arguments is the
// expected call order: the per-draw states come before the scene opening, so per_draw goes first.
std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(RendererTest, CapabilitiesBecomeTheRendererWideValues) {
    // Before any device: the minimal limits and no formats.
    const RendererValues before;
    EXPECT_EQ(before.m_min_texture_width, 64);
    EXPECT_EQ(before.m_max_texture_height, 64);
    EXPECT_EQ(before.m_max_texture_aspect_ratio, 1);
    EXPECT_EQ(before.m_allowed_formats, 0u);

    // Each row gives the reported limits and the corrected values expected from them. A width of 0
    // discards the whole report and keeps the minimal 64 and aspect 1, even though the height says
    // 512. Sizes of 4096 are cut to 2048, while 1024 by 512 passes unchanged, with unequal sides
    // so that swapped ones would show. An aspect of 0 on a usable device means no limit and
    // becomes 65536.
    struct Row {
        const char* name;
        D3DCAPS8 caps;
        std::int32_t min, max_w, max_h, aspect;
    } rows[] = {
        {"minimal device", {0, 512, 0}, 64, 64, 64, 1},
        {"large textures", {4096, 4096, 8}, 2, 2048, 2048, 8},
        {"no aspect limit", {1024, 512, 0}, 2, 1024, 512, 65536},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows need a fresh renderer, so the fixture is cycled by hand. The pairing stays
        // balanced: the first TearDown answers the SetUp that gtest ran before the body, and the
        // last SetUp is answered by gtest's own TearDown.
        TearDown();
        SetUp();
        // The limits have to be in place before start(), which creates the device and reads them.
        d3d_settings().caps = row.caps;
        // Set to true beforehand so that the false expected below proves that starting the device
        // switched it off.
        g_renderer_values.m_linear_filter = true;
        start();
        EXPECT_EQ(g_renderer_values.m_min_texture_width, row.min);
        EXPECT_EQ(g_renderer_values.m_min_texture_height, row.min);
        EXPECT_EQ(g_renderer_values.m_max_texture_width, row.max_w);
        EXPECT_EQ(g_renderer_values.m_max_texture_height, row.max_h);
        EXPECT_EQ(g_renderer_values.m_max_texture_aspect_ratio, row.aspect);
        EXPECT_EQ(g_renderer_values.m_allowed_formats, 7u);
        EXPECT_FALSE(g_renderer_values.m_linear_filter);
    }
}

TEST_F(RendererTest, CreateDeviceCallsAndPresentationParameters) {
    // The expected CreateDevice text differs in two places. Vsync in a window changes the swap
    // value from 3 to 4, and full screen replaces "windowed refresh 0" with "full refresh 60". All
    // else must be the same in the three rows.
    struct Row {
        const char* name;
        bool windowed;
        bool vsync;
        std::string create;
    } rows[] = {
        {"windowed", true, false,
         "CreateDevice 0 1 window 32 1024x768 format 22 count 0 swap 3 windowed refresh 0 depth 0 "
         "flags 0 device-window"},
        {"windowed with vsync", true, true,
         "CreateDevice 0 1 window 32 1024x768 format 22 count 0 swap 4 windowed refresh 0 depth 0 "
         "flags 0 device-window"},
        {"full screen", false, false,
         "CreateDevice 0 1 window 32 1024x768 format 22 count 0 swap 3 full refresh 60 depth 0 "
         "flags 0 device-window"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        m_host->m_wait_for_vsync = row.vsync;
        ASSERT_EQ(init(row.windowed), 0);
        // The whole log is compared, so the order counts too: the display mode is asked for before
        // the device is made, the capabilities after it, and initialisation ends by setting the
        // viewport and clearing once.
        EXPECT_EQ(calls(),
                  (std::vector<std::string>{
                      "Direct3DCreate8 220", "GetAdapterDisplayMode 0", row.create, "GetDeviceCaps",
                      "SetViewport 0,0 1024x768 0-1", "Clear 0 null 1 0xFF000000 1 0"}));
        EXPECT_TRUE(renderer().has_device());
        EXPECT_EQ(renderer().m_present_params.BackBufferFormat, D3DFMT_X8R8G8B8);
    }
}

TEST_F(RendererTest, CreateDeviceFailures) {
    // The faults follow the order of initialisation, so a row fails one step later than the rows
    // before it. An empty error_text marks a failure that records no HRESULT. A text that begins
    // with ": " comes from an error check with an empty label. The Direct3D object is missing only
    // where its own creation failed; later failures leave it in place.
    struct Row {
        const char* name;
        std::function<void()> fault;
        std::string error_text;
        bool has_direct3d;
    } rows[] = {
        {"Direct3DCreate8 throws", [] { d3d_settings().create_throws = true; }, "", false},
        {"no Direct3D object", [] { fail_d3d_call("Direct3DCreate8", E_FAIL); }, "", false},
        {"display mode of format 0",
         [] {
             // The query itself succeeds here and returns a mode whose format is unknown. It is
             // that value which stops initialisation, so no error code is recorded.
             d3d_settings().display_mode_set = true;
             d3d_settings().display_mode = D3DDISPLAYMODE{1024, 768, 60, D3DFMT_UNKNOWN};
         },
         "", true},
        {"display mode query", [] { fail_d3d_call("GetAdapterDisplayMode", D3DERR_NOTAVAILABLE); },
         ": D3DERR_NOTAVAILABLE", true},
        {"device", [] { fail_d3d_call("CreateDevice", D3DERR_INVALIDCALL); },
         "CreateDevice: D3DERR_INVALIDCALL", true},
        {"caps", [] { fail_d3d_call("GetDeviceCaps", D3DERR_INVALIDDEVICE); },
         ": D3DERR_INVALIDDEVICE", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        row.fault();
        EXPECT_EQ(init(), 7);
        // The same failure is seen in three places: the display's text with its prefix, the
        // renderer's static text without one, and the registry value. With no recorded code the
        // display still shows the bare prefix.
        EXPECT_EQ(display().m_error_text, "3D init error: " + row.error_text);
        EXPECT_EQ(Lumo::D3DInterface::m_error_text, row.error_text);
        EXPECT_EQ(renderer().m_d3d != nullptr, row.has_direct3d);
        EXPECT_EQ(runtime_error(), row.error_text);
    }
}

TEST_F(RendererTest, PreDrawStatesAndTheSceneOpening) {
    start();
    // No Graphics: add-signed, no culling, alpha blending factors; the scene opens.
    EXPECT_TRUE(renderer().pre_draw(nullptr));
    EXPECT_EQ(calls(), joined(per_draw("8", "1", "5", "6"), k_scene_open));
    EXPECT_TRUE(renderer().m_in_scene);

    // With the scene open only the per-draw states are set.
    clear_d3d_calls();
    // Changed by hand in the middle of a scene. A draw that does not open a scene must leave the
    // flag alone, which the check after the next pre_draw confirms.
    g_renderer_values.m_linear_filter = true;
    Lumo::GraphicsState graphics;
    EXPECT_TRUE(renderer().pre_draw(&graphics));
    // A default GraphicsState differs from a null one in the colour op alone: 4, which multiplies,
    // instead of 8. Culling and blend factors come out the same.
    EXPECT_EQ(calls(), per_draw("4", "1", "5", "6"));
    EXPECT_TRUE(g_renderer_values.m_linear_filter);

    clear_d3d_calls();
    // Colour op and blend factors are passed through as numbers, and one-sided drawing turns cull
    // mode 1 into 3. All four differ from the defaults, so a value that was not forwarded would
    // show.
    graphics.m_color_op = 3;
    graphics.m_src_blend = 2;
    graphics.m_dest_blend = 1;
    graphics.m_two_sided = false;
    EXPECT_TRUE(renderer().pre_draw(&graphics));
    EXPECT_EQ(calls(), per_draw("3", "3", "2", "1"));

    // The next frame opens a new scene and the stage-0 filter is point again.
    renderer().present();
    // Cleared after present(), whose own calls would otherwise stand in front of the expected
    // list.
    clear_d3d_calls();
    EXPECT_TRUE(renderer().pre_draw(&graphics));
    EXPECT_EQ(calls(), joined(per_draw("3", "3", "2", "1"), k_scene_open));
    EXPECT_FALSE(g_renderer_values.m_linear_filter);
}

TEST_F(RendererTest, PreDrawWithASecondTexture) {
    start();
    Lumo::MemoryImage second;
    fill(second, 4, 4, 0x80FFFFFF);
    Lumo::GraphicsState graphics;
    graphics.m_second_texture = &second;
    EXPECT_TRUE(renderer().pre_draw(&graphics));
    // The image was never prepared by the test, so its texture data can only have been made inside
    // pre_draw.
    ASSERT_NE(second.m_renderer_data, nullptr);
    // per_draw() does not fit here. The stage 1 states that switch it off are replaced by the
    // upload and the two-texture setup, and the "SetTexture 0 null" in the list is the unbind
    // before the upload, so it comes ahead of CreateTexture and not after the stage 1 states.
    EXPECT_EQ(
        calls(),
        joined(joined({"SetTextureStageState 0 COLOROP 4", "SetRenderState CULLMODE 1",
                       "SetRenderState CLIPPING 1",
                       // the second texture's upload
                       "SetTexture 0 null", "CreateTexture 4x4 1 0 21 1", "LockRect tex1 0",
                       "UnlockRect tex1 0",
                       // its first piece on stage 1
                       "SetTexture 1 tex1", "SetTextureStageState 1 TEXCOORDINDEX 1",
                       "SetTextureStageState 1 COLORARG1 2", "SetTextureStageState 1 COLORARG2 1",
                       "SetTextureStageState 1 COLOROP 3", "SetTextureStageState 1 ALPHAARG1 1",
                       "SetTextureStageState 1 ALPHAARG2 2", "SetTextureStageState 1 ALPHAOP 4"},
                      {"SetRenderState SRCBLEND 5", "SetRenderState DESTBLEND 6"}),
               k_scene_open));
    // A second texture that cannot be made stops the draw before the scene opens.
    renderer().present();
    Lumo::MemoryImage broken;
    fill(broken, 8, 8, 0xFF000000);
    graphics.m_second_texture = &broken;
    // Armed after the first texture was made, so that only the upload of the broken image runs
    // into it.
    fail_d3d_call("CreateTexture", E_OUTOFMEMORY);
    clear_d3d_calls();
    EXPECT_FALSE(renderer().pre_draw(&graphics));
    // These two checks carry weight because present() closed the earlier scene. With that scene
    // still open, m_in_scene would be true and a missing BeginScene would prove nothing.
    EXPECT_FALSE(renderer().m_in_scene);
    EXPECT_TRUE(calls("BeginScene").empty());
}

TEST_F(RendererTest, NothingIsDrawnWhileMinimisedOrWithoutADevice) {
    // Never initialised, so pre_draw has to notice the missing device before it makes any call on
    // it.
    Lumo::D3DInterface unstarted;
    EXPECT_FALSE(unstarted.pre_draw(nullptr));
    start();
    m_host->m_minimised = true;
    EXPECT_FALSE(renderer().pre_draw(nullptr));
    // The empty log shows that the minimised check comes before the first device call. Clearing
    // the flag is then enough to draw again, without a restart.
    EXPECT_TRUE(calls().empty());
    m_host->m_minimised = false;
    EXPECT_TRUE(renderer().pre_draw(nullptr));
}

TEST_F(RendererTest, PresentAndDeviceLoss) {
    start();
    // A frame without draws still presents, without ending a scene.
    EXPECT_TRUE(renderer().present());
    EXPECT_EQ(calls(), (std::vector<std::string>{"TestCooperativeLevel", "Present null null"}));

    // level is what TestCooperativeLevel reports, reset what Reset returns, and result what
    // present() must return. A lost device that resets gives true although nothing was presented.
    // D3DERR_DEVICENOTRESET gives false without a Reset being tried.
    struct Row {
        const char* name;
        bool draw;
        HRESULT level;
        HRESULT reset;
        bool result;
        std::vector<std::string> calls;
    } rows[] = {
        {"a drawn frame",
         true,
         D3D_OK,
         D3D_OK,
         true,
         {"EndScene", "TestCooperativeLevel", "Present null null"}},
        {"lost",
         true,
         D3DERR_DEVICELOST,
         D3D_OK,
         true,
         {"EndScene", "TestCooperativeLevel", "Reset 1024x768"}},
        {"lost and the reset fails",
         false,
         D3DERR_DEVICELOST,
         D3DERR_DEVICELOST,
         false,
         {"TestCooperativeLevel", "Reset 1024x768"}},
        {"not reset", false, D3DERR_DEVICENOTRESET, D3D_OK, false, {"TestCooperativeLevel"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The draw opens the scene, which is why EndScene heads the expected calls in these rows
        // and is absent in the others.
        if (row.draw) {
            ASSERT_TRUE(renderer().pre_draw(nullptr));
        }
        // Planted after pre_draw and before present(), so that what becomes of it is present()'s
        // doing alone.
        Lumo::D3DInterface::m_error_text = "left from a draw";
        d3d_settings().cooperative_level = row.level;
        if (row.reset != D3D_OK)
            fail_d3d_call("Reset", row.reset);
        clear_d3d_calls();
        EXPECT_EQ(renderer().present(), row.result);
        EXPECT_EQ(calls(), row.calls);
        EXPECT_FALSE(renderer().m_in_scene);
        // Only the end of a scene clears the error text.
        EXPECT_EQ(Lumo::D3DInterface::m_error_text.empty(), row.draw);
        // The rows share one device, so the faults of this row are withdrawn before the next one
        // draws.
        fail_d3d_call("Reset", D3D_OK, 0);
        d3d_settings().cooperative_level = D3D_OK;
    }
}

TEST_F(RendererTest, ErrorCheckKeepsTheTextAndWritesTheRegistry) {
    start();
    // S_FALSE is a success code despite its name. check_error returns true for a failure, so here
    // it must return false and leave the registry value empty.
    EXPECT_FALSE(Lumo::D3DInterface::check_error(S_FALSE, "Harmless"));
    EXPECT_EQ(runtime_error(), "");

    // A failed unbind before a texture is made.
    Lumo::MemoryImage image;
    fill(image, 8, 8, 0xFF336699);
    fail_d3d_call("SetTexture", D3DERR_INVALIDCALL);
    EXPECT_FALSE(renderer().prepare_image(&image));
    // The text is the label, a colon with a space, and the name of the code. The kept text and the
    // registry value must agree.
    EXPECT_EQ(Lumo::D3DInterface::m_error_text, "SetTexture NULL: D3DERR_INVALIDCALL");
    EXPECT_EQ(runtime_error(), "SetTexture NULL: D3DERR_INVALIDCALL");

    // An empty label leaves the separator at the front, and the newer failure replaces the earlier
    // text in both places.
    EXPECT_TRUE(Lumo::D3DInterface::check_error(D3DERR_DEVICELOST, ""));
    EXPECT_EQ(Lumo::D3DInterface::m_error_text, ": D3DERR_DEVICELOST");
    EXPECT_EQ(runtime_error(), ": D3DERR_DEVICELOST");

    // Without a registry key the text is kept and nothing is written.
    win::clear_registry();
    m_host->m_registry_key.clear();
    EXPECT_TRUE(Lumo::D3DInterface::check_error(D3DERR_INVALIDCALL, "Lock Texture"));
    EXPECT_EQ(Lumo::D3DInterface::m_error_text, "Lock Texture: D3DERR_INVALIDCALL");
    // The key is put back before the read. As the registry was cleared just above, the empty
    // result shows that check_error wrote nothing while there was no key.
    m_host->m_registry_key = "Lumo Renderer Test";
    EXPECT_EQ(runtime_error(), "");
}

TEST_F(RendererTest, DisplayRedrawPresentsOrDropsTo2D) {
    start();
    EXPECT_TRUE(display().m_is_3d);
    ASSERT_TRUE(renderer().pre_draw(nullptr));
    EXPECT_TRUE(display().redraw());
    EXPECT_EQ(calls("Present"), std::vector<std::string>{"Present null null"});

    // An error text left from the frame's drawing drops the display to 2D.
    Lumo::D3DInterface::m_error_text = "DrawPrimitive (Tri) 1: D3DERR_INVALIDCALL";
    clear_d3d_calls();
    // The text is looked at before presenting: redraw returns false, leaves 3D mode and makes no
    // Present call.
    EXPECT_FALSE(display().redraw());
    EXPECT_FALSE(display().m_is_3d);
    EXPECT_TRUE(calls("Present").empty());
}

// An image leaving (its destructor on one thread) while the renderer frees every texture (a
// mode switch on another): the texture data goes once.
TEST_F(RendererTest, RemovingAnImageWhileTheTexturesAreReleasedFreesItsDataOnce) {
    start();
    Lumo::MemoryImage image;
    fill(image, 16, 16, 0xFF102030);
    // How the two threads interleave differs from run to run, so one round proves little. Each
    // round prepares the image again because the round before took its texture data away.
    for (int round = 0; round < 200; ++round) {
        ASSERT_TRUE(renderer().prepare_image(&image));
        // A small start gate: both threads count themselves in and spin until the count is 2, so
        // that the two calls begin as close together as possible. It is new in each round and
        // outlives the thread, which is joined before the scope ends.
        std::atomic<int> ready{0};
        auto together = [&] {
            ++ready;
            while (ready < 2)
                std::this_thread::yield();
        };
        std::thread remover([&] {
            together();
            renderer().remove_image(&image);
        });
        together();
        renderer().release_textures();
        // Joined before the checks for two reasons. Reading the image while the other thread still
        // runs would itself be a race, and a failing ASSERT returns at once, which would destroy a
        // joinable thread and end the program.
        remover.join();
        ASSERT_EQ(image.m_renderer_data, nullptr) << round;
        ASSERT_TRUE(renderer().m_textured_images.empty()) << round;
    }
}

TEST_F(RendererTest, CleanupEndsTheFrameAndReleasesEverything) {
    start();
    Lumo::MemoryImage image;
    fill(image, 16, 16, 0xFF102030);
    ASSERT_TRUE(renderer().prepare_image(&image));
    ASSERT_TRUE(renderer().pre_draw(nullptr));
    clear_d3d_calls();
    renderer().cleanup();
    // With a scene open, cleanup finishes the frame just as present() does, before it releases
    // anything.
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"EndScene", "TestCooperativeLevel", "Present null null"}));
    // The image itself is still alive; only its texture data is gone. The count of 0 live objects
    // below then shows that no Direct3D reference was left behind.
    EXPECT_EQ(image.m_renderer_data, nullptr);
    EXPECT_FALSE(renderer().has_device());
    EXPECT_EQ(renderer().m_d3d, nullptr);
    EXPECT_EQ(d3d_live_objects(), 0);
}

} // namespace
