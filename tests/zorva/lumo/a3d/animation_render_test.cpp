// A playing instance over a test animation whose length, pixels and drawing the tests set: its
// time, placement and colour, the sounds it starts and stops, and the two null-safe image draws.
#include "zorva/lumo/sound_fixture.h"

#include "framework/display/RTImage.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/drawing/recording_image.h"
#include "platform/crt/stdlib.h"
#include "zorva/lumo/a3d/Animation.h"
#include "zorva/lumo/a3d/AnimationRender.h"
#include "zorva/lumo/a3d/image_drawing.h"

#include <map>

namespace lumo_test {
namespace {

using zorva::lumo::a3d::Animation;
using zorva::lumo::a3d::AnimationPlayback;
using zorva::lumo::a3d::AnimationRender;
using zorva::math::Point2;

// Stands behind the playback for the animations of one test.
class TestAnimation {
public:
    explicit TestAnimation(float length) : m_length(length) {
        AnimationPlayback playback;
        playback.length = [this](const Animation&) { return m_length; };
        playback.pixel = [this](const Animation&, Point2<float> point, float time) {
            m_asked.push_back({point, time});
            auto found = m_pixels.find({point.x, point.y});
            return found == m_pixels.end() ? 0u : found->second;
        };
        playback.draw = [this](const Animation&, Lumo::Graphics&,
                               const zorva::math::Matrix4& placement, float time,
                               const Lumo::Color& color) {
            m_drawn.push_back({placement(3, 0), placement(3, 1), time, color});
        };
        m_previous = zorva::lumo::a3d::set_animation_playback(std::move(playback));
    }
    ~TestAnimation() { zorva::lumo::a3d::set_animation_playback(m_previous); }

    struct Drawn {
        float x, y, time;
        Lumo::Color color;
    };
    float m_length;
    std::map<std::pair<float, float>, std::uint32_t> m_pixels;
    std::vector<std::pair<Point2<float>, float>> m_asked;
    std::vector<Drawn> m_drawn;

private:
    AnimationPlayback m_previous;
};

TEST(AnimationRenderTest, WithoutAnAnimationEverythingIsHarmless) {
    TestAnimation test(5);
    AnimationRender render;
    EXPECT_FALSE(render.has_animation());
    EXPECT_EQ(render.time(), 0);
    EXPECT_EQ(render.position(), Point2<float>(0, 0));
    EXPECT_EQ(render.color(), Lumo::Color(255, 255, 255, 255));
    render.update(0.5f);
    EXPECT_EQ(render.time(), 0.5f);
    EXPECT_EQ(render.length(), 0);
    EXPECT_TRUE(render.finished());
    EXPECT_EQ(render.pixel({1, 1}), 0u);
    Lumo::testing::RecordingImage screen(10, 10);
    Lumo::Graphics graphics(&screen);
    render.draw(graphics);
    EXPECT_TRUE(test.m_drawn.empty());
    EXPECT_TRUE(test.m_asked.empty());
}

TEST(AnimationRenderTest, TimeLengthPixelsAndDrawing) {
    TestAnimation test(2);
    test.m_pixels[{3, 4}] = 0xFF102030;
    AnimationRender render;
    render.set_animation(std::make_shared<Animation>());
    ASSERT_TRUE(render.has_animation());
    EXPECT_EQ(render.length(), 2);
    render.update(1.5f);
    EXPECT_FALSE(render.finished());
    render.update(0.5f);
    EXPECT_FALSE(render.finished()); // at the end, not past it
    render.update(0.25f);
    EXPECT_EQ(render.time(), 2.25f); // never wrapped
    EXPECT_TRUE(render.finished());

    // The point is relative to the position: the position takes no part in it.
    render.set_position(100, 50);
    EXPECT_EQ(render.pixel({3, 4}), 0xFF102030u);
    EXPECT_EQ(render.pixel({4, 3}), 0u);
    ASSERT_EQ(test.m_asked.size(), 2u);
    EXPECT_EQ(test.m_asked[0].second, 2.25f);

    render.set_color(10, 20, 30, 40);
    render.set_time(1);
    Lumo::testing::RecordingImage screen(10, 10);
    Lumo::Graphics graphics(&screen);
    render.draw(graphics);
    ASSERT_EQ(test.m_drawn.size(), 1u);
    EXPECT_EQ(test.m_drawn[0].x, 100);
    EXPECT_EQ(test.m_drawn[0].y, 50);
    EXPECT_EQ(test.m_drawn[0].time, 1);
    EXPECT_EQ(test.m_drawn[0].color, Lumo::Color(10, 20, 30, 40));
}

// Sound entries as the loader leaves them, with the manager's ids of files on disk.
class AnimationRenderSoundTest : public SoundTest {
protected:
    std::shared_ptr<Animation::SoundInfo> add(const std::string& name, float start, float stop,
                                              bool looped, bool fade_in) {
        put_wav(name + ".wav");
        auto sound = std::make_shared<Animation::SoundInfo>();
        sound->name = name;
        sound->start_time = start;
        sound->stop_time = stop;
        sound->looped = looped;
        sound->fade_in = fade_in;
        sound->sound_ids = {zorva::lumo::load_sound(name, false)};
        m_animation->sounds().push_back(sound);
        return sound;
    }
    // The calls each instance made so far, in the order the instances were made.
    std::vector<std::vector<std::string>> calls() const {
        std::vector<std::vector<std::string>> all;
        for (const auto& instance : m_sounds.m_instances)
            all.push_back(instance->m_calls);
        return all;
    }
    using Calls = std::vector<std::vector<std::string>>;

    std::shared_ptr<Animation> m_animation = std::make_shared<Animation>();
};

TEST_F(AnimationRenderSoundTest, StepsStartAndStopTheSoundsTheyPass) {
    TestAnimation test(10);
    add("door", 0, 1.0f, false, true);
    add("wind", 0.5f, 0, false, false);
    {
        AnimationRender render;
        render.set_animation(m_animation);
        render.set_time(0);
        render.update(0.25f); // [0, 0.25) holds the door's start
        EXPECT_EQ(calls(), (Calls{{"play 0 0", "fade_in 0.008000"}}));
        render.update(0.25f); // [0.25, 0.5): the wind at 0.5 is not in yet
        EXPECT_EQ(calls().size(), 1u);
        render.update(0.5f); // [0.5, 1.0)
        ASSERT_EQ(calls().size(), 2u);
        EXPECT_EQ(calls()[1], std::vector<std::string>{"play 0 0"});
        render.update(0.5f); // [1.0, 1.5) holds the door's stop; a stop of 0 never stops
        EXPECT_EQ(calls()[0].back(), "stop");
        EXPECT_EQ(calls()[1].size(), 1u);
    }
    // Going away fades what is still playing out instead of cutting it.
    EXPECT_EQ(calls()[1].back().rfind("fade_out 1 0.008", 0), 0u);
}

TEST_F(AnimationRenderSoundTest, ACyclicAnimationRepeatsItsSoundsWhileTheTimeGrows) {
    TestAnimation test(2);
    add("bell", 0.5f, 0, false, false);
    add("hum", 0.5f, 0, true, false);
    m_animation->set_cyclic(true);
    AnimationRender render;
    render.set_animation(m_animation);
    render.set_time(0);
    for (int step = 0; step < 6; ++step)
        render.update(0.5f); // up to 3.0: crosses 0.5 and 2.5
    EXPECT_EQ(render.time(), 3.0f);
    std::size_t bells = 0;
    std::size_t hums = 0;
    for (const auto& instance : m_sounds.m_instances)
        (instance->m_looping ? hums : bells) += 1;
    EXPECT_EQ(bells, 2u);
    EXPECT_EQ(hums, 1u); // still in the playing list: not started again
}

TEST_F(AnimationRenderSoundTest, AJumpStartsTheSoundsThatPlayAtTheTime) {
    TestAnimation test(10);
    add("long", 1.0f, 0, false, false); // 2.25 seconds on the test manager
    add("short", 0.25f, 0, false, false);
    add("loop", 0.5f, 0, true, false);
    add("later", 5.0f, 0, false, false);
    AnimationRender render;
    render.set_animation(m_animation);
    render.set_time(3.0f);
    // "short" ended at 2.5; a looped sound plays whenever; every start fades in.
    EXPECT_EQ(calls(), (Calls{{"play 0 0", "position 2.000000", "fade_in 0.008000"},
                              {"play 1 0", "position 2.500000", "fade_in 0.008000"}}));
    // A second jump stops them at once.
    render.set_time(0);
    EXPECT_EQ(calls()[0].back(), "stop");
    EXPECT_EQ(calls()[1].back(), "stop");
}

TEST_F(AnimationRenderSoundTest, TheVariantComesFromTheGameGenerator) {
    TestAnimation test(10);
    auto sound = add("hit", 0, 0, false, false);
    put_wav("hit_1.wav");
    sound->sound_ids.push_back(zorva::lumo::load_sound("hit_1", false));
    for (unsigned seed = 1; seed <= 6; ++seed) {
        win::srand(seed);
        int expected = sound->sound_ids[static_cast<std::size_t>(win::rand()) % 2];
        win::srand(seed);
        AnimationRender render;
        render.set_animation(m_animation);
        render.update(0.1f);
        EXPECT_EQ(m_sounds.last().m_sound_id, expected) << seed;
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

class PixelTestTargetTest : public LumoTest {};

TEST_F(PixelTestTargetTest, ReleasingEmptiesTheSharedHolder) {
    zorva::lumo::a3d::release_pixel_test_target(); // nothing held: nothing happens
    TestApp app; // a render target needs the application's renderer
    auto target = std::make_shared<Lumo::RTImage>();
    zorva::lumo::a3d::pixel_test_target() = target;
    zorva::lumo::a3d::release_pixel_test_target();
    EXPECT_FALSE(zorva::lumo::a3d::pixel_test_target());
    EXPECT_EQ(target.use_count(), 1);
}

} // namespace
} // namespace lumo_test
