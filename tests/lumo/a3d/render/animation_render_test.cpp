// A playing instance: its time, placement, box and pixels over animations built here, the
// sounds it starts and stops through a recording sound side (and once through the application's
// own), and the two null-safe image draws.
#include "lumo/sound_fixture.h"

#include "framework/rasterizer/triangle_drawers.h"
#include "lumo/a3d/animation_scenes.h"
#include "lumo/a3d/recording_target.h"
#include "lumo/picture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/drawing/recording_image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/images/MemoryImage.h"
#include "lumo/a3d/Animation.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/a3d/render/image_drawing.h"
#include "platform/crt/stdlib.h"

#include <algorithm>
#include <map>
#include <set>

namespace lumo_test {
namespace {

using a3d_test::animation_of_length;
using zorva::lumo::a3d::Animation;
using zorva::lumo::a3d::AnimationRender;
using zorva::math::Box2;
using zorva::math::Point2;

TEST(AnimationRenderTest, WithoutAnAnimationEverythingIsHarmless) {
    AnimationRender render;
    EXPECT_FALSE(render.has_animation());
    EXPECT_EQ(render.time(), 0);
    EXPECT_EQ(render.position(), Point2<float>(0, 0));
    EXPECT_EQ(render.scale(), 1.0f);
    EXPECT_EQ(render.material_filter(), -1);
    EXPECT_EQ(render.color(), Lumo::Color(255, 255, 255, 255));
    render.update(0.5f);
    EXPECT_EQ(render.time(), 0.5f);
    EXPECT_EQ(render.length(), 0);
    EXPECT_TRUE(render.finished());
    EXPECT_FALSE(render.is_animated());
    EXPECT_EQ(render.pixel({1, 1}), 0u);
    EXPECT_EQ(render.out_box(), Box2<float>(0, 0, 0, 0));
    a3d_test::RecordingTarget screen(100, 100);
    Lumo::Graphics graphics(&screen);
    render.draw(graphics);
    EXPECT_TRUE(screen.calls.empty());
}

TEST(AnimationRenderTest, LengthPlacementBoxAndDrawing) {
    AnimationRender render;
    render.set_animation(animation_of_length(2));
    EXPECT_EQ(render.length(), 2);
    render.update(2.0f);
    EXPECT_FALSE(render.finished()); // at the end, not past it
    render.update(0.25f);
    EXPECT_EQ(render.time(), 2.25f); // never wrapped
    EXPECT_TRUE(render.finished());

    render.set_mirror(true);
    render.set_scale(2);
    render.set_position(100, 50);
    EXPECT_EQ(zorva::math::transform_point({1, 0, 0}, render.get_transformation()).x, 98);
    EXPECT_EQ(render.out_box(), Box2<float>(81, 49, 101, 69));

    render.set_color(10, 20, 30, 40);
    render.set_draw_mode(1);
    a3d_test::RecordingTarget screen(1024, 768);
    Lumo::Graphics graphics(&screen);
    render.draw(graphics);
    ASSERT_EQ(screen.calls.size(), 1u);
    EXPECT_EQ(screen.calls[0].color, Lumo::Color(10, 20, 30, 40));
    EXPECT_EQ(screen.calls[0].mode, 1);
    EXPECT_FLOAT_EQ(screen.calls[0].vertices[0].x, 101); // model x 0 at -0.5, mirrored and scaled
    render.set_material_filter(1);                       // the material is normal: nothing drawn
    screen.calls.clear();
    render.draw(graphics);
    EXPECT_TRUE(screen.calls.empty());
}

TEST(AnimationRenderTest, TheBlendValueOutranksTheDrawModeWhileSet) {
    AnimationRender render;
    render.set_animation(animation_of_length(1));
    EXPECT_EQ(render.blend_mode(), -1);
    EXPECT_EQ(render.draw_mode(), -1);
    render.set_draw_mode(0);
    EXPECT_EQ(render.draw_mode(), 0);
    a3d_test::RecordingTarget screen(100, 100);
    Lumo::Graphics graphics(&screen);
    struct Case {
        std::int32_t blend, draw, drawn;
    } const cases[] = {{1, 0, 1}, {0, 1, 0}, {-1, 0, 0}, {-1, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.blend << " over " << c.draw);
        render.set_blend_mode(c.blend);
        render.set_draw_mode(c.draw);
        EXPECT_EQ(render.blend_mode(), c.blend);
        EXPECT_EQ(render.draw_mode(), c.draw);
        screen.calls.clear();
        render.draw(graphics);
        ASSERT_EQ(screen.calls.size(), 1u);
        EXPECT_EQ(screen.calls[0].mode, c.drawn);
    }
}

TEST(AnimationRenderTest, ThePixelAtAScaledAndMirroredPoint) {
    Lumo::init_triangle_drawers();
    auto animation = animation_of_length(1, 0xFFFF0000);
    animation->meshes()[0].material.diffuse_map().current_texture()->GetBits()[1] = 0;
    AnimationRender render;
    render.set_animation(animation);
    render.set_position(500, 500); // the point is relative to it already
    // The model point (3, 3) is drawn filtered, its sample point half a pixel on at texel
    // (0.7, 0.35) of the 2 x 1 texture: the bilinear taps give the red texel the weight
    // 0.8 x 0.85, its alpha weight 173, and nothing to the transparent texel and the empty row
    // above. Blended over the pixel test's cleared image (alpha 0) the combined alpha is 173,
    // written as 172 (0xAC), and the premultiplied red 172 << 24 divided by 173 gives 254.
    constexpr std::uint32_t k_filtered_red = 0xACFE0000u;
    EXPECT_EQ(render.pixel({3, 3}), k_filtered_red);
    render.set_scale(2);
    EXPECT_EQ(render.pixel({6, 6}), k_filtered_red); // the model point (3, 3)
    EXPECT_EQ(render.pixel({16, 8}), 0u);            // (8, 4), over the transparent texel
    render.set_mirror(true);
    EXPECT_EQ(render.pixel({-6, 6}), k_filtered_red);
    render.set_scale(0);
    EXPECT_EQ(render.pixel({0, 0}), 0u);
}

TEST(AnimationRenderTest, NothingInFrontOfTheCameraHasNoBox) {
    AnimationRender render;
    auto animation = animation_of_length(1);
    a3d_test::add_camera(*animation, 0, -10, 0); // the square lies behind it
    render.set_animation(animation);
    render.set_position(10, 10);
    EXPECT_EQ(render.out_box(), Box2<float>(0, 0, 0, 0));
}

// The sound side of the tests: instances numbered from 1 and every call as a line.
class RecordingSounds : public zorva::lumo::a3d::PlaybackSounds {
public:
    RecordingSounds() : m_previous(zorva::lumo::a3d::set_playback_sounds(this)) {}
    ~RecordingSounds() override { zorva::lumo::a3d::set_playback_sounds(m_previous); }

    int play(int sound_id, bool looped) override {
        const int instance = m_no_instances ? 0 : m_next++;
        m_sound_of[instance] = sound_id;
        log("play " + std::to_string(sound_id) + (looped ? " looped" : "") + " #" +
            std::to_string(instance));
        return instance;
    }
    void stop(int instance) override {
        m_stopped.insert(instance);
        log("stop #" + std::to_string(instance));
    }
    void set_position(int instance, float seconds) override {
        log("position #" + std::to_string(instance) + " " + number(seconds));
    }
    void fade_in(int instance, double speed) override {
        log("fade_in #" + std::to_string(instance) + " " + number(speed));
    }
    void fade_out(int instance, double speed) override {
        log("fade_out #" + std::to_string(instance) + " " + number(speed));
    }
    double length(int sound_id) override { return m_lengths[sound_id]; }
    bool is_playing(int instance) override {
        return !m_all_finished && instance != 0 && !m_stopped.count(instance);
    }

    std::vector<std::string> take() { return std::exchange(m_calls, {}); }
    // The plays among the calls so far, kept.
    int count(const std::string& prefix) const {
        return static_cast<int>(std::count_if(m_calls.begin(), m_calls.end(), [&](const auto& c) {
            return c.rfind(prefix, 0) == 0;
        }));
    }

    std::map<int, double> m_lengths;
    std::map<int, int> m_sound_of; // instance to sound id
    bool m_all_finished = false;
    bool m_no_instances = false;

private:
    static std::string number(double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", value);
        return text;
    }
    void log(const std::string& line) { m_calls.push_back(line); }

    zorva::lumo::a3d::PlaybackSounds* m_previous;
    std::vector<std::string> m_calls;
    std::set<int> m_stopped;
    int m_next = 1;
};

class AnimationRenderSoundsTest : public ::testing::Test {
protected:
    std::shared_ptr<Animation::SoundInfo> add(int id, float start, float stop = 0,
                                              bool looped = false, bool fade_in = false) {
        auto sound = std::make_shared<Animation::SoundInfo>();
        sound->name = "s" + std::to_string(id);
        sound->start_time = start;
        sound->stop_time = stop;
        sound->looped = looped;
        sound->fade_in = fade_in;
        sound->sound_ids = {id};
        m_animation->sounds().push_back(sound);
        return sound;
    }
    void steps(AnimationRender& render, int count) {
        for (int i = 0; i < count; ++i)
            render.update(0.25f);
    }
    // The times at which the steps started instances, each step beginning at t.
    std::vector<float> start_steps(AnimationRender& render, int count) {
        std::vector<float> starts;
        for (int i = 0; i < count; ++i) {
            const float t = render.time();
            render.update(0.25f);
            for (const std::string& call : m_sounds.take())
                if (call.rfind("play", 0) == 0)
                    starts.push_back(t);
        }
        return starts;
    }

    RecordingSounds m_sounds;
    std::shared_ptr<Animation> m_animation = animation_of_length(10);
};

using Calls = std::vector<std::string>;

TEST_F(AnimationRenderSoundsTest, StepsStartAndStopWhatTheyPass) {
    add(1, 0);
    add(2, 0.5f, 1.0f, false, true);
    add(3, 0.5f, 0);
    AnimationRender render;
    render.set_animation(m_animation);
    render.set_time(0);
    render.update(0.25f); // [0, 0.25) holds 0
    EXPECT_EQ(m_sounds.take(), Calls{"play 1 #1"});
    render.update(0.25f);
    EXPECT_TRUE(m_sounds.take().empty());
    render.update(0.25f); // [0.5, 0.75): the fade-in flag fades in
    EXPECT_EQ(m_sounds.take(), (Calls{"play 2 #2", "fade_in #2 0.008", "play 3 #3"}));
    render.update(0.25f);
    render.update(0.25f); // [1.0, 1.25) holds the stop; a stop of 0 never stops
    EXPECT_EQ(m_sounds.take(), Calls{"stop #2"});
    steps(render, 20);
    EXPECT_TRUE(m_sounds.take().empty());
}

TEST_F(AnimationRenderSoundsTest, ACyclicAnimationRepeatsWhileTheTimeGrows) {
    m_animation = animation_of_length(2);
    m_animation->set_cyclic(true);
    add(1, 0.5f);
    add(2, 0.5f, 0, true);
    AnimationRender render;
    render.set_animation(m_animation);
    render.set_time(0);
    std::vector<float> starts = start_steps(render, 20);
    EXPECT_EQ(render.time(), 5.0f);
    // The one-shot in each cycle; the looped one once, while its instance plays.
    EXPECT_EQ(starts, (std::vector<float>{0.5f, 0.5f, 2.5f, 4.5f}));
}

TEST_F(AnimationRenderSoundsTest, ALoopedSoundWithAStopRestartsEachCycle) {
    m_animation = animation_of_length(2);
    m_animation->set_cyclic(true);
    add(1, 0.5f, 1.0f, true);
    AnimationRender render;
    render.set_animation(m_animation);
    render.set_time(0);
    steps(render, 22);
    EXPECT_EQ(m_sounds.take(), (Calls{"play 1 looped #1", "stop #1", "play 1 looped #2", "stop #2",
                                      "play 1 looped #3", "stop #3"}));
}

TEST_F(AnimationRenderSoundsTest, CyclicWithoutALengthPlaysOnce) {
    m_animation = animation_of_length(0);
    m_animation->set_cyclic(true);
    add(1, 0);
    AnimationRender render;
    render.set_animation(m_animation);
    render.set_time(0);
    steps(render, 12);
    EXPECT_EQ(m_sounds.take(), Calls{"play 1 #1"});
}

TEST_F(AnimationRenderSoundsTest, FinishedInstancesAreForgotten) {
    m_animation = animation_of_length(2);
    m_animation->set_cyclic(true);
    add(1, 0.3f);
    m_sounds.m_all_finished = true;
    AnimationRender render;
    render.set_animation(m_animation);
    render.set_time(0);
    std::size_t most = 0;
    for (int i = 0; i < 40; ++i) {
        render.update(0.25f);
        most = std::max(most, render.playing_count());
    }
    EXPECT_EQ(most, 1u);
    EXPECT_EQ(m_sounds.count("play"), 5);
    m_sounds.take();
}

TEST_F(AnimationRenderSoundsTest, AJumpStartsWhatPlaysAtTheTime) {
    add(1, 1.0f); // 1.5 s: over by 3.0
    add(2, 1.0f); // 2.5 s: at 2.0 into it
    add(3, 1.0f, 0, true);
    add(4, 0.5f, 1.0f, true); // stopped before 3.0
    add(5, 3.0f);             // not before the time
    m_sounds.m_lengths = {{1, 1.5}, {2, 2.5}, {3, 0.5}, {4, 0.5}, {5, 1}};
    AnimationRender render;
    render.set_animation(m_animation);
    render.set_time(0.5f);
    render.update(0.25f); // starts 4
    m_sounds.take();
    render.set_time(3.0f);
    EXPECT_EQ(m_sounds.take(), (Calls{"stop #1", "play 2 #2", "position #2 2", "fade_in #2 0.008",
                                      "play 3 looped #3", "position #3 2", "fade_in #3 0.008"}));
    render.update(0.25f);
    EXPECT_EQ(m_sounds.take(), Calls{"play 5 #4"});
}

TEST_F(AnimationRenderSoundsTest, VariantsDestructionAndMissingInstances) {
    auto sound = add(10, 0);
    sound->sound_ids = {10, 11, 12};
    auto played = [&] {
        AnimationRender render;
        render.set_animation(m_animation);
        std::vector<int> ids;
        for (int i = 0; i < 6; ++i) {
            render.set_time(0);
            render.update(0.25f);
        }
        for (const auto& [instance, id] : m_sounds.m_sound_of)
            ids.push_back(id);
        m_sounds.m_sound_of.clear();
        return ids;
    };
    win::srand(7);
    const std::vector<int> first = played();
    win::srand(7);
    EXPECT_EQ(played(), first);
    ASSERT_EQ(first.size(), 6u);
    for (int id : first)
        EXPECT_TRUE(id >= 10 && id <= 12) << id;
    m_sounds.take();

    // Going away fades out what plays, to its end.
    add(20, 0);
    {
        AnimationRender render;
        render.set_animation(m_animation);
        render.update(0.25f);
        m_sounds.take();
    }
    const Calls faded = m_sounds.take();
    ASSERT_EQ(faded.size(), 2u);
    EXPECT_EQ(faded[0].rfind("fade_out #", 0), 0u);
    EXPECT_NE(faded[0].find(" 0.008"), std::string::npos);

    // No instance from the sound side: nothing breaks.
    m_sounds.m_no_instances = true;
    AnimationRender render;
    render.set_animation(m_animation);
    render.update(0.25f);
    render.update(0.25f);
    render.set_time(0.1f);
    render.stop_sounds(true);
    EXPECT_EQ(render.playing_count(), 0u);
}

// Through the application's own sound helpers: the manager of the tests sees the instances.
class AnimationRenderAppSoundsTest : public SoundTest {};

TEST_F(AnimationRenderAppSoundsTest, TheDefaultSoundSideIsTheApplications) {
    put_wav("door.wav");
    auto animation = animation_of_length(10);
    auto sound = std::make_shared<Animation::SoundInfo>();
    sound->name = "door";
    sound->stop_time = 0.5f;
    sound->fade_in = true;
    sound->sound_ids = {zorva::lumo::load_sound("door", false)};
    animation->sounds().push_back(sound);
    {
        AnimationRender render;
        render.set_animation(animation);
        render.set_time(0);
        render.update(0.25f);
        ASSERT_EQ(m_sounds.m_instances.size(), 1u);
        EXPECT_EQ(m_sounds.m_instances[0]->m_calls,
                  (std::vector<std::string>{"play 0 0", "fade_in 0.008000"}));
        render.update(0.25f);
        render.update(0.25f); // [0.5, 0.75) holds the stop
        EXPECT_EQ(m_sounds.m_instances[0]->m_calls.back(), "stop");
    }
}

// A 100 x 80 screen that records its draws, and a 20 x 10 image named "img".
class ImageDrawingTest : public ::testing::Test {
protected:
    static void name(Lumo::Image& image, std::int32_t width, std::int32_t height,
                     const std::string& name) {
        image.m_width = width;
        image.m_height = height;
        image.m_file_path = name;
    }
    void SetUp() override { name(image, 20, 10, "img"); }

    Lumo::testing::RecordingImage screen{100, 80};
    Lumo::Image image;
    Lumo::Graphics graphics{&screen};
};

TEST_F(ImageDrawingTest, AtAPointOpaqueAndCutToTheClip) {
    graphics.set_color(Lumo::Color(1, 2, 3, 4));
    graphics.set_draw_mode(Lumo::GraphicsState::k_additive);
    graphics.translate_f(0.5f, -0.4f); // 10.5 and 4.6, rounded
    zorva::lumo::a3d::draw_image_at(&image, &graphics, 10, 5);
    graphics.set_clip_rect(15, 0, 100, 7); // the left 4 columns and lower 3 rows go
    zorva::lumo::a3d::draw_image_at(&image, &graphics, 10, 2);
    graphics.translate_f(-0.5f, 0.4f);
    zorva::lumo::a3d::draw_image_at(&image, &graphics, 90, -5); // past the destination's corner
    zorva::lumo::a3d::draw_image_at(&image, &graphics, 200, 5); // outside: nothing
    zorva::lumo::a3d::draw_image_at(nullptr, &graphics, 10, 5);
    zorva::lumo::a3d::draw_image_at(&image, nullptr, 10, 5);
    EXPECT_EQ(screen.take(), (std::vector<std::string>{
                                 "blit img at 11,5 from (0,0,20,10) c255.255.255.255 m0",
                                 "blit img at 15,2 from (4,0,16,5) c255.255.255.255 m0",
                                 "blit img at 90,0 from (0,5,10,5) c255.255.255.255 m0",
                             }));
    EXPECT_EQ(graphics.get_draw_mode(), Lumo::GraphicsState::k_additive);

    // A region of a shared texture is drawn from the texture.
    Lumo::Image atlas;
    name(atlas, 64, 64, "atlas");
    Lumo::Image region;
    name(region, 8, 8, "");
    region.m_parent = &atlas;
    region.m_region_x = 32;
    region.m_region_y = 16;
    graphics.clear_clip_rect();
    zorva::lumo::a3d::draw_image_at(&region, &graphics, 0, 0);
    region.m_parent = nullptr; // the region owns no use of the atlas here
    EXPECT_EQ(screen.take(),
              std::vector<std::string>{"blit atlas at 0,0 from (32,16,8,8) c255.255.255.255 m0"});
}

TEST_F(ImageDrawingTest, StretchedIntoARectangle) {
    zorva::lumo::a3d::draw_image_stretched_into(&image, &graphics, 5, 6, 40, 30);
    zorva::lumo::a3d::draw_image_stretched_into(&image, &graphics, 5, 6, 0, 30);
    zorva::lumo::a3d::draw_image_stretched_into(&image, &graphics, 5, 6, 40, 0);
    zorva::lumo::a3d::draw_image_stretched_into(nullptr, &graphics, 5, 6, 40, 30);
    zorva::lumo::a3d::draw_image_stretched_into(&image, nullptr, 5, 6, 40, 30);
    EXPECT_EQ(screen.take(),
              std::vector<std::string>{
                  "stretched img to (5,6,40,30) from (0,0,20,10) clip (0,0,100,80)"});
}

class ImageDrawingPictureTest : public LumoTest {};

// Written beside the test build: the animations' 4 x 4 texture stretched to 32 x 32, drawn at a
// point in spite of a red additive context, and cut by the clip at the bottom right.
TEST_F(ImageDrawingPictureTest, TheTextureStretchedAndAtPoints) {
    Lumo::LumoAppBase app;
    std::unique_ptr<ImageLib::Image> file =
        ImageLib::read_png(std::string(LUMO_FIXTURES_DIR) + "/a3d/quad.png");
    ASSERT_TRUE(file);
    Lumo::MemoryImage quad;
    quad.Create(4, 4);
    std::copy(file->m_bits.get(), file->m_bits.get() + 16, quad.GetBits());
    quad.bits_changed();
    Lumo::MemoryImage frame;
    frame.Create(48, 36);
    Lumo::Graphics g(&frame);
    g.set_color(Lumo::Color(40, 40, 60));
    g.fill_rect(0, 0, 48, 36);

    zorva::lumo::a3d::draw_image_stretched_into(&quad, &g, 0, 0, 32, 32);
    g.set_color(Lumo::Color(255, 0, 0, 128));
    g.set_colorize_images(true);
    g.set_draw_mode(Lumo::GraphicsState::k_additive);
    zorva::lumo::a3d::draw_image_at(&quad, &g, 36, 2);
    g.set_clip_rect(0, 0, 46, 34);
    zorva::lumo::a3d::draw_image_at(&quad, &g, 44, 32);

    // Red or white as the surface blits give them (a white modulation keeps 254 of 255).
    const std::uint32_t* pixels = frame.GetBits();
    auto at = [&](int x, int y) { return Lumo::Color(pixels[y * 48 + x]); };
    auto red = [](const Lumo::Color& c) { return c.m_red >= 254 && c.m_green < 16; };
    auto white = [](const Lumo::Color& c) { return c.m_red >= 254 && c.m_green >= 254; };
    EXPECT_TRUE(red(at(4, 4)));    // stretched: the red corner square
    EXPECT_TRUE(white(at(28, 4))); // and the white one beside it
    EXPECT_TRUE(red(at(36, 2)));   // at a point, neither tinted nor added
    EXPECT_TRUE(white(at(38, 3)));
    EXPECT_TRUE(red(at(45, 33))); // the one corner inside the clip
    EXPECT_EQ(at(46, 33), Lumo::Color(40, 40, 60));
    EXPECT_EQ(at(45, 34), Lumo::Color(40, 40, 60));
    EXPECT_TRUE(write_picture("a3d_image_draws.png", frame));
}

// Written beside the test build: a square mesh drawn through the software path, its front face
// red and, drawn after it over the same pixels, its back face blue. One-sided (left) the back
// face is culled as the renderer culls it, so the red front shows; two-sided (right) both are
// drawn and the blue one lands on top.
TEST_F(ImageDrawingPictureTest, TheSoftwarePathCullsTheBackFacesOfOneSidedMeshes) {
    Lumo::init_triangle_drawers();
    Lumo::LumoAppBase app;
    auto facing_square = [](bool two_sided) {
        auto animation = std::make_shared<Animation>();
        Animation::Mesh& mesh = a3d_test::add_mesh(*animation, a3d_test::make_texture(4, 4));
        mesh.material.set_two_sided(two_sided);
        auto& g = mesh.geometry;
        // Model y grows upwards: (0, 0), (20, 0), (20, -20) turn clockwise on the screen.
        const float corners[4][2] = {{0, 0}, {20, 0}, {20, -20}, {0, -20}};
        const struct {
            std::uint32_t colour;
            std::int32_t order[6];
        } faces[] = {{0xFFFF0000u, {0, 1, 2, 0, 2, 3}}, {0xFF0000FFu, {0, 2, 1, 0, 3, 2}}};
        for (const auto& face : faces) {
            const auto base = static_cast<std::int32_t>(g.vertices.size());
            for (const auto& c : corners)
                g.vertices.push_back(a3d_test::vertex(c[0], c[1], 0, 0.5f, 0.5f, face.colour));
            for (std::int32_t i : face.order)
                g.indices.push_back(base + i);
        }
        return animation;
    };
    Lumo::MemoryImage frame;
    frame.Create(80, 40);
    Lumo::Graphics g(&frame);
    g.set_color(Lumo::Color(40, 40, 60));
    g.fill_rect(0, 0, 80, 40);
    for (bool two_sided : {false, true}) {
        AnimationRender render;
        render.set_animation(facing_square(two_sided));
        render.set_position(two_sided ? 50 : 10, 10);
        render.draw(g);
    }
    EXPECT_TRUE(g.get_two_sided()); // the context's own flag is given back
    const std::uint32_t* pixels = frame.GetBits();
    auto at = [&](int x, int y) { return Lumo::Color(pixels[y * 80 + x]); };
    // Each modulation (material, vertex colour) may lose a few steps.
    auto red = [](const Lumo::Color& c) { return c.m_red >= 240 && c.m_blue < 16; };
    auto blue = [](const Lumo::Color& c) { return c.m_blue >= 240 && c.m_red < 16; };
    for (int y : {12, 20, 28})
        for (int x : {12, 20, 28}) {
            SCOPED_TRACE(testing::Message() << x << ", " << y);
            EXPECT_TRUE(red(at(x, y))) << std::hex << pixels[y * 80 + x];
            EXPECT_TRUE(blue(at(x + 40, y))) << std::hex << pixels[y * 80 + x + 40];
        }
    EXPECT_EQ(at(5, 5), Lumo::Color(40, 40, 60));
    EXPECT_TRUE(write_picture("a3d_one_sided_software.png", frame));
}

class PixelTestTargetTest : public LumoTest {};

TEST_F(PixelTestTargetTest, ReleasingEmptiesTheSharedHolder) {
    zorva::lumo::a3d::release_pixel_test_target(); // nothing held: nothing happens
    auto target = std::make_shared<Lumo::MemoryImage>();
    zorva::lumo::a3d::pixel_test_target() = target;
    zorva::lumo::a3d::release_pixel_test_target();
    EXPECT_FALSE(zorva::lumo::a3d::pixel_test_target());
    EXPECT_EQ(target.use_count(), 1);
}

} // namespace
} // namespace lumo_test
