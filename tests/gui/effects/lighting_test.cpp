// The level's lighting over a small desktop: what it composes on the software path and on the
// two 3-D paths (an image multiplied, or the darkening mesh), pixel by pixel, for the level's
// darkening, the presentations' darkenings, light sources, light points and the torch; when it
// composes again and when it draws nothing at all.
#include "gui/level/desktop_fixture.h"

#include "framework/display/directdraw/DDInterface.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/effects/Darkening.h"
#include "gui/effects/DarkeningMesh.h"
#include "gui/effects/Lighting.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/level/LevelLighting.h"
#include "logic/objdata/presentations/LightSourcePresentationData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objdata/presentations/presentation_data.h"
#include "logic/objects/material/MaterialObj.h"
#include "lumo/picture.h"
#include "platform/fs/path_resolver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Named, not anonymous: the test files of a folder are compiled as one unit.
namespace lighting_test {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using gui::lighting::Darkening;
using gui::lighting::DarkeningMesh;
using Point = zorva::math::Point2<int>;

constexpr int k_width = 8;
constexpr int k_height = 4;

enum class Path { software, image, mesh };
const char* path_name(Path path) {
    return path == Path::software ? "software" : path == Path::image ? "3-D image" : "3-D mesh";
}

class LightingTest : public gui_test::DesktopTest {
protected:
    void TearDown() override {
        gui::Lighting::set_switched_on(true);
        if (Lumo::g_app && Lumo::g_app->m_display)
            Lumo::g_app->m_display->m_is_3d = m_kept_3d;
        DesktopTest::TearDown();
    }

    // The field in the campaign, its desktop cut down to a few pixels.
    gui::GameDesktop& desktop() {
        start();
        gui::GameDesktop& desktop = pushed_level("0;0");
        desktop.set_dimensions({k_width, k_height});
        m_kept_3d = Lumo::g_app->m_display->m_is_3d;
        return desktop;
    }
    void set_path(gui::Lighting& lighting, Path path) {
        Lumo::g_app->m_display->m_is_3d = path != Path::software;
        lighting.set_draw_by_mesh(path == Path::mesh);
    }

    // A picture below the program, row by row, under the folders' names as the game asks for
    // them: into the folders the program has, whatever their case, as the game finds them (a
    // second "Data" beside "data" would hide the data's own files from it).
    void put_picture(const std::string& relative, int width, int height,
                     const std::vector<std::uint32_t>& pixels) const {
        const std::filesystem::path file =
            win::resolve_path((program() / (relative + ".png")).string());
        std::filesystem::create_directories(file.parent_path());
        auto image = ImageLib::Image::create(width, height);
        for (std::int64_t i = 0; i < image->pixel_count(); ++i)
            image->m_bits[static_cast<std::size_t>(i)] =
                pixels.size() == 1 ? pixels[0] : pixels[static_cast<std::size_t>(i)];
        ASSERT_TRUE(ImageLib::write_png(file.string(), *image));
    }
    void put_field_picture(const std::string& relative, std::uint32_t colour) const {
        put_picture(relative, k_width, k_height, {colour});
    }
    // The level's darkening "dark", grey 0x60, and the software darkening, black of alpha 200.
    void put_level_darkening() const {
        put_field_picture("data/gui/Lightings/dark", 0xFF606060u);
        put_field_picture("data/Gui/Images/darkening_software", 0xC8000000u);
    }
    static logic::LevelLighting dark_level() {
        logic::LevelLighting level;
        level.file_name = "dark";
        return level;
    }

    // The ring lit as a light source of the record "lamp", its light "gui/lightings/<light>"
    // laid at the field's corner.
    std::shared_ptr<logic::MaterialObj> light_source(gui::GameDesktop& desktop,
                                                     const std::string& light) {
        std::shared_ptr<logic::MaterialObj> ring =
            desktop.game().find_obj(zorva::BasicStrDup("ring"));
        EXPECT_TRUE(ring);
        const std::shared_ptr<logic::ObjsDataManager>& manager = desktop.objs_data_manager();
        std::shared_ptr<logic::PresentationData> presentation =
            manager->presentation_data(ring->presentation_curr_name());
        presentation->light_source = std::make_shared<logic::presentation_data::LightSource>();
        presentation->light_source->presentation_id = zorva::BasicStrDup("lamp");
        auto record = std::make_shared<logic::LightSourcePresentationData>();
        record->id = zorva::BasicStrDup("lamp");
        record->lighting_image_default = light;
        record->lighting_default_center_absent = true;
        manager->data()->light_sources[zorva::BasicStrDup("lamp")] = record;
        ring->set_lighting_is_on(true);
        return ring;
    }

    // The lighting drawn over a white frame.
    Lumo::MemoryImage& draw(gui::Lighting& lighting) {
        m_frame.Create(k_width, k_height);
        std::fill_n(m_frame.GetBits(), m_frame.pixel_count(), 0xFFFFFFFFu);
        Lumo::Graphics g(&m_frame);
        lighting.draw(g);
        return m_frame;
    }
    // The composed colour (3-D) or alpha (software) at a pixel: of the base image, or of the
    // nearest mesh vertex of the base grid (a step of 10 over 8 × 4 makes a 2 × 2 grid).
    static std::uint32_t composed(gui::Lighting& lighting, Path path, int x, int y,
                                  int target = DarkeningMesh::k_base) {
        if (path == Path::mesh) {
            Lumo::MemoryImage* colours = lighting.mesh().vertex_colours(target);
            if (!colours)
                return 0xDEADu; // no mesh
            return colours->GetBits()[(y < k_height / 2 ? 0 : 1) * colours->get_width() +
                                      (x < k_width / 2 ? 0 : 1)] &
                   0xFFFFFFu;
        }
        Lumo::MemoryImage* image = target == DarkeningMesh::k_base
                                       ? lighting.base_image()
                                       : lighting.torch_composed_image();
        if (!image)
            return 0xDEADu; // never drawn
        const std::uint32_t pixel = image->GetBits()[y * k_width + x];
        return path == Path::software ? pixel >> 24 : pixel & 0xFFFFFFu;
    }
    static std::uint32_t grey(std::uint32_t v) { return v << 16 | v << 8 | v; }
    // Each channel within one step: every blend of a tinted pixel may lose one.
    static bool near(std::uint32_t a, std::uint32_t b) { return lumo_test::near_pixel(a, b, 1); }

    Lumo::MemoryImage m_frame;
    bool m_kept_3d = false;
};

TEST_F(LightingTest, APresentationsDarkeningShowsOnEveryPathAtItsIntensity) {
    // A level without a darkening of its own, darkened by a rain's darkening of grey 0x80: at
    // 1 as it is, at 0.5 half way to white, at 2 at half its brightness, at 0 not at all. On the
    // software path its brightness is what the alpha image lets through.
    put_field_picture("data/gui/Lightings/rain", 0xFF808080u);
    put_level_darkening(); // only the software darkening is used: the mesh's box
    struct Case {
        float intensity;
        std::uint32_t colour; // 3-D paths
        std::uint32_t alpha;  // software path
    };
    const Case cases[] = {
        {1.0f, grey(0x80), 0x7F},
        {0.5f, grey(0xBF), 0x40},
        {2.0f, grey(0x3F), 0xC0},
    };
    gui::GameDesktop& field = desktop();
    gui::Lighting& lighting = field.lighting();
    auto rain = std::make_shared<Darkening>("data/gui/Lightings/rain");
    lighting.add_darkening(rain);
    for (Path path : {Path::software, Path::image, Path::mesh})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << path_name(path) << " at " << c.intensity);
            set_path(lighting, path);
            rain->set_intensity(c.intensity);
            draw(lighting);
            EXPECT_FALSE(rain->changed());
            const std::uint32_t expected = path == Path::software ? c.alpha : c.colour;
            EXPECT_TRUE(near(composed(lighting, path, 2, 1), expected))
                << std::hex << composed(lighting, path, 2, 1);
        }
    const unsigned before = lighting.compositions();
    rain->set_intensity(0.0f);
    EXPECT_FALSE(lighting.has_lighting());
    EXPECT_EQ(draw(lighting).GetBits()[0], 0xFFFFFFFFu);
    EXPECT_EQ(lighting.compositions(), before);
}

TEST_F(LightingTest, TwoRegisteredDarkeningsBothDarken) {
    put_field_picture("data/gui/Lightings/rain", 0xFF808080u);
    put_field_picture("data/gui/Lightings/fog", 0xFF808080u);
    put_level_darkening();
    gui::GameDesktop& field = desktop();
    gui::Lighting& lighting = field.lighting();
    auto rain = std::make_shared<Darkening>("data/gui/Lightings/rain");
    auto fog = std::make_shared<Darkening>("data/gui/Lightings/fog");
    lighting.add_darkening(rain);
    lighting.add_darkening(fog);
    struct Case {
        Path path;
        std::uint32_t value;
    };
    // 0x80 · 0x80 / 0xFF; through the alpha image 0x80 of 0x80 passes.
    for (const Case& c : {Case{Path::image, grey(0x40)}, Case{Path::mesh, grey(0x40)},
                          Case{Path::software, 0xBFu}}) {
        SCOPED_TRACE(path_name(c.path));
        set_path(lighting, c.path);
        draw(lighting);
        EXPECT_TRUE(near(composed(lighting, c.path, 5, 2), c.value))
            << std::hex << composed(lighting, c.path, 5, 2);
    }
    // One of them gone: the other alone, as a single darkening composes.
    fog.reset();
    set_path(lighting, Path::image);
    rain->set_intensity(1.0f);
    lighting.add_light_point({-100, -100});
    draw(lighting);
    EXPECT_TRUE(near(composed(lighting, Path::image, 5, 2), grey(0x80)));
    EXPECT_EQ(lighting.darkenings().size(), 1u);
}

TEST_F(LightingTest, TheLevelsDarkeningIsTheColourImageIn3DAndTheSoftwareDarkeningElse) {
    put_level_darkening();
    gui::GameDesktop& field = desktop();
    gui::Lighting& lighting = field.lighting();
    set_path(lighting, Path::image);
    lighting.set_level_lighting(dark_level());
    EXPECT_TRUE(lighting.has_lighting());
    Lumo::MemoryImage& frame = draw(lighting);
    EXPECT_PRED3(lumo_test::near_pixel, composed(lighting, Path::image, 0, 0), grey(0x60), 1);
    EXPECT_EQ(frame.GetBits()[0], 0xFFFFFFFFu) << "a memory frame ignores the multiply";

    set_path(lighting, Path::software);
    draw(lighting);
    EXPECT_PRED3(lumo_test::near_pixel, composed(lighting, Path::software, 7, 3), 0xC8u, 1);
    // Drawn normally: the frame shows black at alpha 200 over white.
    EXPECT_TRUE(near(m_frame.GetBits()[0], 0xFF373737u)) << std::hex << m_frame.GetBits()[0];
}

TEST_F(LightingTest, ALightPixelClearsTheSoftwareDarkeningWhenItsMeanReachesTheThreshold) {
    // A 2 × 2 light: (29, 30, 31) mean 30 clears, (29, 29, 31) mean 29 does not, white clears,
    // black does not. Centred on (1, 1), it covers the field's pixels (0, 0) to (1, 1).
    put_level_darkening();
    put_picture("Data/gui/images/LightSource", 2, 2,
                {0xFF1D1E1Fu, 0xFF1D1D1Fu, 0xFFFFFFFFu, 0xFF000000u});
    gui::GameDesktop& field = desktop();
    gui::Lighting& lighting = field.lighting();
    set_path(lighting, Path::software);
    lighting.set_level_lighting(dark_level());
    lighting.add_light_point({1, 1});
    draw(lighting);
    EXPECT_PRED3(lumo_test::near_pixel, composed(lighting, Path::software, 0, 0), 0u, 1);
    EXPECT_PRED3(lumo_test::near_pixel, composed(lighting, Path::software, 1, 0), 0xC8u, 1);
    EXPECT_PRED3(lumo_test::near_pixel, composed(lighting, Path::software, 0, 1), 0u, 1);
    EXPECT_PRED3(lumo_test::near_pixel, composed(lighting, Path::software, 1, 1), 0xC8u, 1);
    EXPECT_PRED3(lumo_test::near_pixel, composed(lighting, Path::software, 2, 0), 0xC8u, 1);
}

TEST_F(LightingTest, LightPointsAreClippedToTheFieldAndEachDrawnRemovingTakesTheFirst) {
    put_level_darkening();
    put_picture("Data/gui/images/LightSource", 2, 2, {0xFF101010u});
    gui::GameDesktop& field = desktop();
    gui::Lighting& lighting = field.lighting();
    set_path(lighting, Path::image);
    lighting.set_level_lighting(dark_level());
    // Half outside at the top-left corner, wholly outside, and twice at (6, 2).
    for (const Point& point : {Point{0, 0}, Point{40, 40}, Point{-5, 1}, Point{6, 2}, Point{6, 2}})
        lighting.add_light_point(point);
    draw(lighting);
    EXPECT_PRED3(lumo_test::near_pixel, composed(lighting, Path::image, 0, 0), grey(0x70), 1);
    EXPECT_PRED3(lumo_test::near_pixel, composed(lighting, Path::image, 1, 1), grey(0x60), 1);
    EXPECT_PRED3(lumo_test::near_pixel, composed(lighting, Path::image, 5, 1), grey(0x80), 1)
        << "both points added";
    EXPECT_PRED3(lumo_test::near_pixel, composed(lighting, Path::image, 6, 2), grey(0x80), 1);
    EXPECT_PRED3(lumo_test::near_pixel, composed(lighting, Path::image, 7, 3), grey(0x60), 1);

    const unsigned before = lighting.compositions();
    lighting.remove_light_point({6, 2});
    EXPECT_EQ(lighting.light_points(), (std::list<Point>{{0, 0}, {40, 40}, {-5, 1}, {6, 2}}));
    draw(lighting);
    EXPECT_PRED3(lumo_test::near_pixel, composed(lighting, Path::image, 6, 2), grey(0x70), 1);
    lighting.remove_light_point({3, 3}); // not there: composed again all the same
    EXPECT_TRUE(lighting.dirty());
    draw(lighting);
    EXPECT_EQ(lighting.compositions(), before + 2);
    draw(lighting);
    EXPECT_EQ(lighting.compositions(), before + 2) << "nothing changed";
}

TEST_F(LightingTest, ALightSourceIsAddedOnceInWhitePerWholeIntensityAndInGreyForTheRest) {
    put_level_darkening();
    put_field_picture("Data/gui/lightings/lamp", 0xFF202020u);
    gui::GameDesktop& field = desktop();
    gui::Lighting& lighting = field.lighting();
    const std::shared_ptr<logic::MaterialObj> ring = light_source(field, "lamp");
    float intensity = 1.5f;
    lighting.set_light_readings([&](const logic::MaterialObj&) { return intensity; },
                                [](const logic::MaterialObj&) { return -1; });
    lighting.set_level_lighting(dark_level());
    lighting.update_light_source(ring);
    struct Case {
        float intensity;
        std::uint32_t colour;
    };
    // 0x60 + 0x20 in white, + 0x20 · 127 / 255 = 0x0F in grey 127.
    const Case cases[] = {
        {1.5f, grey(0x8F)}, {1.0f, grey(0x80)}, {2.0f, grey(0xA0)}, {0.0f, grey(0x60)}};
    for (Path path : {Path::image, Path::mesh})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << path_name(path) << " at " << c.intensity);
            set_path(lighting, path);
            intensity = c.intensity;
            draw(lighting);
            EXPECT_TRUE(near(composed(lighting, path, 3, 1), c.colour))
                << std::hex << composed(lighting, path, 3, 1);
            ASSERT_EQ(lighting.light_source_entries().size(), 1u);
            EXPECT_EQ(lighting.light_source_entries()[0].intensity, c.intensity);
        }
    // Off, the entry's light is 0 and the darkening is whole again.
    ring->set_lighting_is_on(false);
    intensity = 1.0f;
    draw(lighting);
    EXPECT_EQ(lighting.light_source_entries()[0].intensity, 0.0f);
    EXPECT_PRED3(lumo_test::near_pixel, composed(lighting, Path::mesh, 3, 1), grey(0x60), 1);
}

TEST_F(LightingTest, AMirroredLightStartsFromItsLastColumnInTheSoftwareCut) {
    // The light's left half is white, its right half black: mirrored, the right of the field is
    // cleared.
    put_level_darkening();
    std::vector<std::uint32_t> halves;
    for (int y = 0; y < k_height; ++y)
        for (int x = 0; x < k_width; ++x)
            halves.push_back(x < k_width / 2 ? 0xFFFFFFFFu : 0xFF000000u);
    put_picture("Data/gui/lightings/halves", k_width, k_height, halves);
    gui::GameDesktop& field = desktop();
    gui::Lighting& lighting = field.lighting();
    const std::shared_ptr<logic::MaterialObj> ring = light_source(field, "halves");
    lighting.set_light_readings([](const logic::MaterialObj&) { return 1.0f; },
                                [](const logic::MaterialObj&) { return -1; });
    set_path(lighting, Path::software);
    lighting.set_level_lighting(dark_level());
    lighting.update_light_source(ring);
    draw(lighting);
    EXPECT_PRED3(lumo_test::near_pixel, composed(lighting, Path::software, 0, 0), 0u, 1);
    EXPECT_PRED3(lumo_test::near_pixel, composed(lighting, Path::software, 7, 0), 0xC8u, 1);

    logic::Position mirrored = ring->position();
    mirrored.m_drawing_params.m_reflected_hor = true;
    ring->set_position(mirrored);
    lighting.update_light_source(ring);
    draw(lighting);
    EXPECT_PRED3(lumo_test::near_pixel, composed(lighting, Path::software, 0, 0), 0xC8u, 1);
    EXPECT_PRED3(lumo_test::near_pixel, composed(lighting, Path::software, 7, 0), 0u, 1);
}

TEST_F(LightingTest, ALitLightSourceWithoutItsPictureIsComposedOnce) {
    put_level_darkening();
    gui::GameDesktop& field = desktop();
    gui::Lighting& lighting = field.lighting();
    const std::shared_ptr<logic::MaterialObj> ring = light_source(field, "missing");
    lighting.set_light_readings([](const logic::MaterialObj&) { return 1.0f; },
                                [](const logic::MaterialObj&) { return -1; });
    set_path(lighting, Path::image);
    lighting.set_level_lighting(dark_level());
    lighting.update_light_source(ring);
    draw(lighting);
    const unsigned once = lighting.compositions();
    for (int i = 0; i < 3; ++i)
        draw(lighting);
    EXPECT_EQ(lighting.compositions(), once);
    EXPECT_EQ(lighting.light_source_entries()[0].intensity, 1.0f);
}

TEST_F(LightingTest, WithoutADarkeningNothingIsDrawnEvenWithLightSources) {
    put_field_picture("Data/gui/lightings/lamp", 0xFFFFFFFFu);
    gui::GameDesktop& field = desktop();
    gui::Lighting& lighting = field.lighting();
    lighting.update_light_source(light_source(field, "lamp"));
    lighting.add_light_point({2, 2});
    for (Path path : {Path::software, Path::image, Path::mesh}) {
        set_path(lighting, path);
        EXPECT_EQ(draw(lighting).GetBits()[0], 0xFFFFFFFFu);
    }
    EXPECT_FALSE(lighting.has_lighting());
    EXPECT_EQ(lighting.compositions(), 0u);
    EXPECT_EQ(lighting.base_image(), nullptr);
}

TEST_F(LightingTest, TheDisableSwitchAndTheDeveloperKeyStopAllWork) {
    put_level_darkening();
    put_picture("Data/gui/images/LightSource", 2, 2, {0xFFFFFFFFu});
    gui::GameDesktop& field = desktop();
    gui::Lighting& lighting = field.lighting();
    set_path(lighting, Path::software);
    lighting.set_level_lighting(dark_level());

    // Pixel (7, 0) lies under the darkening and away from every light (the field's campaign
    // holds the torch, whose light falls round the mouse at the corner).
    const int dark = 7;
    set_config("debug/@darkening_disable", "1");
    EXPECT_EQ(draw(lighting).GetBits()[dark], 0xFFFFFFFFu);
    EXPECT_EQ(lighting.compositions(), 0u);
    EXPECT_EQ(lighting.base_image(), nullptr) << "no work at all";
    set_config("debug/@darkening_disable", "0");
    Lumo::g_app->m_display->m_is_3d = false; // as the configuration's pass left it
    EXPECT_NE(draw(lighting).GetBits()[dark], 0xFFFFFFFFu);
    EXPECT_EQ(lighting.compositions(), 1u);

    EXPECT_FALSE(gui::Lighting::on_key_press(68)) << "only while cheating";
    set_config("debug/@cheating", "1");
    Lumo::g_app->m_display->m_is_3d = false;
    EXPECT_FALSE(gui::Lighting::on_key_press(69));
    EXPECT_TRUE(gui::Lighting::on_key_press(68));
    EXPECT_FALSE(gui::Lighting::switched_on());
    lighting.add_light_point({6, 2});
    EXPECT_EQ(draw(lighting).GetBits()[dark], 0xFFFFFFFFu);
    EXPECT_EQ(lighting.compositions(), 1u);
    // On again: what changed while off is composed now; then the same images again.
    EXPECT_TRUE(gui::Lighting::on_key_press(68));
    draw(lighting);
    EXPECT_EQ(lighting.compositions(), 2u);
    EXPECT_EQ(m_frame.GetBits()[1 * k_width + 5], 0xFFFFFFFFu) << "the light point's hole";
    EXPECT_NE(m_frame.GetBits()[dark], 0xFFFFFFFFu);
    draw(lighting);
    EXPECT_EQ(lighting.compositions(), 2u);
    EXPECT_NE(m_frame.GetBits()[dark], 0xFFFFFFFFu);
}

TEST_F(LightingTest, TheTorchFollowsTheMouseOverACopyOfTheBase) {
    // A 64 × 48 field: a chequer under the software darkening, the torch's light a white disc of
    // 16 pixels, a light point in the top-left corner. For a look.
    start();
    gui::GameDesktop& field = pushed_level("0;0");
    constexpr int w = 64;
    constexpr int h = 48;
    field.set_dimensions({w, h});
    m_kept_3d = Lumo::g_app->m_display->m_is_3d;
    put_picture("data/gui/Lightings/dark", w, h, {0xFF606060u});
    put_picture("data/Gui/Images/darkening_software", w, h, {0xD0000010u});
    std::vector<std::uint32_t> disc;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            disc.push_back((x - 7.5) * (x - 7.5) + (y - 7.5) * (y - 7.5) <= 64 ? 0xFFFFFFFFu
                                                                               : 0xFF000000u);
    put_picture("Data/gui/images/LightSource", 16, 16, disc);
    gui::Lighting& lighting = field.lighting();
    set_path(lighting, Path::software);
    lighting.set_level_lighting(dark_level());
    lighting.add_light_point({8, 8});
    field.game().campaign_add_obj(zorva::BasicStrDup("torch"));
    move_mouse(40, 30);
    run_one_step();

    auto frame_over_chequer = [&] {
        lumo_test::fill_chequer(m_frame, w, h, 8, 0xFFE0C040u, 0xFF40A0E0u);
        Lumo::Graphics g(&m_frame);
        lighting.draw(g);
    };
    frame_over_chequer();
    EXPECT_TRUE(lumo_test::write_picture("lighting_torch.png", m_frame));
    EXPECT_EQ(lighting.torch_rebuilds(), 1u);
    Lumo::MemoryImage& torch = *lighting.torch_composed_image();
    Lumo::MemoryImage& base = *lighting.base_image();
    auto alpha = [](Lumo::MemoryImage& image, int x, int y) {
        return image.GetBits()[y * image.get_width() + x] >> 24;
    };
    EXPECT_EQ(alpha(torch, 40, 30), 0u) << "the torch under the mouse";
    EXPECT_EQ(alpha(base, 40, 30), 0xD0u) << "the base never holds the torch";
    EXPECT_EQ(alpha(torch, 8, 8), 0u) << "the light point in both";
    EXPECT_EQ(alpha(base, 8, 8), 0u);
    EXPECT_EQ(alpha(torch, 60, 5), 0xD0u);
    // The frame shows the torch's copy: the chequer under the mouse, darkness beside it.
    const auto chequer_at = [](int x, int y) {
        return (x / 8 + y / 8) % 2 ? 0xFFE0C040u : 0xFF40A0E0u;
    };
    EXPECT_EQ(m_frame.GetBits()[30 * w + 40], chequer_at(40, 30));
    EXPECT_EQ(chequer_at(60, 5), 0xFFE0C040u);
    EXPECT_LT(m_frame.GetBits()[5 * w + 60] & 0xFFu, 0x30u) << "its blue 0x40 darkened";

    // The same mouse and nothing changed: no rebuild. The mouse moved, or the darkening
    // composed again: rebuilt. The torch rebuilt leaves the light point's picture as it was.
    frame_over_chequer();
    EXPECT_EQ(lighting.torch_rebuilds(), 1u);
    move_mouse(20, 30);
    run_one_step();
    frame_over_chequer();
    EXPECT_EQ(lighting.torch_rebuilds(), 2u);
    EXPECT_EQ(alpha(*lighting.torch_composed_image(), 20, 30), 0u);
    EXPECT_EQ(alpha(*lighting.torch_composed_image(), 40, 30), 0xD0u);
    lighting.add_light_point({56, 8});
    frame_over_chequer();
    EXPECT_EQ(lighting.torch_rebuilds(), 3u);
    EXPECT_EQ(alpha(*lighting.base_image(), 56, 8), 0u);
    EXPECT_EQ(alpha(*lighting.base_image(), 8, 8), 0u);
}

} // namespace lighting_test
