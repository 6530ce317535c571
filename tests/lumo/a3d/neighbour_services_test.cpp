// The graphics, archive and application-layer services the animation units call, each under its
// built name: a missing or renamed one fails to compile here. Where a service's behaviour is what
// the animations rely on (the colour packing, a cleared memory image, the archive before the
// disk, the sound ids), it is checked too.
#include "lumo/sound_fixture.h"

#include "lumo/a3d/a3d_streams.h"

#include "framework/app/LumoAppBase.h"
#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/geometry/TexVertex.h"
#include "framework/graphics/images/ImageServices.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/services/archive/PakInterface.h"
#include "framework/services/archive/pak.h"
#include "framework/services/archive/pak_writer.h"
#include "lumo/a3d/Animation.h"
#include "lumo/a3d/loader.h"
#include "lumo/a3d/outside_services.h"
#include "lumo/a3d/textures/TextureCache.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/resources/PakIFStream.h"
#include "platform/crt/stdlib.h"

#include <type_traits>

namespace lumo_test {
namespace {

using Lumo::Graphics;
using Lumo::Image;

class A3dNeighbourServicesTest : public SoundTest {};

TEST_F(A3dNeighbourServicesTest, GraphicsImagesAndColours) {
    // Colours: three components are opaque; packed with alpha on top, then red, green, blue.
    Lumo::Color colour(1, 2, 3);
    EXPECT_EQ(colour.m_alpha, 255);
    EXPECT_EQ(Lumo::Color(4, 3, 2, 1).to_argb(), 0x01040302u);
    EXPECT_EQ(Lumo::Color(0x01040302u), Lumo::Color(4, 3, 2, 1));

    // A memory image's pixels come cleared; it carries a has-alpha flag and hears of changes.
    Lumo::MemoryImage image(m_app.get());
    image.Create(2, 1);
    EXPECT_EQ(image.get_width(), 2);
    EXPECT_EQ(image.get_height(), 1);
    ASSERT_NE(image.GetBits(), nullptr);
    EXPECT_EQ(image.GetBits()[0] | image.GetBits()[1], 0u);
    static_assert(std::is_same_v<decltype(image.m_has_alpha), bool>);
    void (Lumo::MemoryImage::*changed)() = &Lumo::MemoryImage::bits_changed;
    (image.*changed)();

    // The drawing state and the calls the render chunks and blit functions make.
    Graphics graphics(&image);
    static_assert(std::is_same_v<decltype(graphics.m_trans_x), float>);
    static_assert(std::is_same_v<decltype(graphics.m_trans_y), float>);
    static_assert(std::is_same_v<decltype(graphics.m_clip_rect), Lumo::Rect>);
    static_assert(std::is_same_v<decltype(graphics.m_destination), Image*>);
    static_assert(std::is_same_v<decltype(graphics.m_second_texture), Image*>);
    void (Graphics::*set_color)(const Lumo::Color&) = &Graphics::set_color;
    void (Graphics::*set_draw_mode)(std::int32_t) = &Graphics::set_draw_mode;
    std::int32_t (Graphics::*get_draw_mode)() const = &Graphics::get_draw_mode;
    void (Graphics::*set_two_sided)(bool) = &Graphics::set_two_sided;
    bool (Graphics::*get_two_sided)() const = &Graphics::get_two_sided;
    void (Graphics::*set_colorize)(bool) = &Graphics::set_colorize_images;
    bool (Graphics::*get_colorize)() const = &Graphics::get_colorize_images;
    void (Graphics::*draw_part)(Image*, std::int32_t, std::int32_t, const Lumo::Rect&) =
        &Graphics::draw_image_part;
    void (Graphics::*stretched)(Image*, std::int32_t, std::int32_t, std::int32_t, std::int32_t) =
        &Graphics::draw_image_stretched;
    void (Graphics::*triangles)(Image*, const Lumo::TexVertex*, std::int32_t) =
        &Graphics::draw_triangles_tex;
    void (Graphics::*triangles_3d)(Image*, std::vector<Lumo::TexVertex>&, std::int32_t) =
        &Graphics::draw_triangles_3d;
    void (Graphics::*matrices[])(const float*) = {
        &Graphics::set_view_matrix, &Graphics::set_projection_matrix, &Graphics::set_world_matrix,
        &Graphics::set_texture_matrix_0, &Graphics::set_texture_matrix_1};
    (graphics.*set_color)(colour);
    (graphics.*set_draw_mode)(1);
    (graphics.*set_two_sided)(false);
    (graphics.*set_colorize)(true);
    EXPECT_EQ((graphics.*get_draw_mode)(), 1);
    EXPECT_FALSE((graphics.*get_two_sided)());
    EXPECT_TRUE((graphics.*get_colorize)());
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (auto set_matrix : matrices)
        (graphics.*set_matrix)(identity);
    graphics.set_second_texture(&image);
    EXPECT_EQ(graphics.get_second_texture(), &image);
    EXPECT_EQ(graphics.m_second_texture, &image);
    graphics.set_second_texture(nullptr);
    EXPECT_EQ(graphics.get_second_texture(), nullptr);
    (void)draw_part;
    (void)stretched;
    (void)triangles;
    (void)triangles_3d;

    // The vertex of both triangle calls: position, reciprocal w, two texture points, colour.
    Lumo::TexVertex vertex;
    vertex = {1, 2, 0, 1.0f, 0.5f, 0.5f, 0, 0, 0xFF000000u};
    EXPECT_EQ(vertex.color, 0xFF000000u);

    // The destination blits of the blit functions: part, rotated and stretched.
    void (Image::*blit)(Image*, std::int32_t, std::int32_t, const Lumo::Rect&, const Lumo::Color&,
                        std::int32_t) = &Image::blit;
    void (Image::*rotated)(Image*, float, float, const Lumo::Rect&, const Lumo::Rect&,
                           const Lumo::Color&, std::int32_t, double, float, float) =
        &Image::blit_rotated;
    void (Image::*stretch)(Image*, const Lumo::Rect&, const Lumo::Rect&, const Lumo::Rect&,
                           const Lumo::Color&, std::int32_t, bool) = &Image::blit_stretched;
    (void)blit;
    (void)rotated;
    (void)stretch;
}

// The existence test looks in the archive first, then on the disk; the loader reads an animation
// that only the archive holds.
TEST_F(A3dNeighbourServicesTest, TheArchiveComesBeforeTheDisk) {
    std::string error;
    ASSERT_TRUE(
        Lumo::pak_write_archive(native("main.pak"),
                                {{"packed\\door.a3d", a3d_test::a3d_fixture("anim_v4.a3d")},
                                 {"packed\\door.snd", a3d_test::a3d_fixture("sounds_v3.snd")}},
                                &error))
        << error;
    put("loose/only.txt", "on disk");
    put("packed/door.snd",
        a3d_test::a3d_fixture("sounds_v0.snd")); // names "a" and "b"; the archive's wins
    EXPECT_FALSE(pak_file_exists("packed/door.a3d"));
    PakInterface pak; // registers itself in the process's slot
    ASSERT_EQ(GetPakPtr(), &pak);
    ASSERT_TRUE(pak.add_pak_file("main.pak"));
    EXPECT_TRUE(pak_file_exists("packed/door.a3d"));
    EXPECT_TRUE(pak_file_exists("PACKED\\Door.a3d"));
    EXPECT_TRUE(pak_file_exists("loose/only.txt"));
    EXPECT_FALSE(pak_file_exists("packed/none.a3d"));

    zorva::lumo::PakIFStream stream("packed/door.snd");
    EXPECT_TRUE(stream.is_open());
    stream.close();
    EXPECT_FALSE(stream.is_open());

    auto previous = zorva::lumo::a3d::set_shared_image_source(
        [](zorva::lumo::Skin*, const std::string&) { return std::shared_ptr<Lumo::DDImage>(); });
    const DesignerRun designer; // the sounds' silent files
    std::shared_ptr<zorva::lumo::a3d::Animation> animation =
        zorva::lumo::a3d::load_animation("packed/door.a3d", 2);
    zorva::lumo::a3d::set_shared_image_source(previous);
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->meshes().size(), 1u);
    EXPECT_TRUE(animation->untransformed());
    // The list came from the archive too; its sounds were loaded (as silent files on disk).
    ASSERT_FALSE(animation->sounds().empty());
    EXPECT_EQ(animation->sounds()[0]->name, "step");
    animation.reset();
    zorva::lumo::a3d::TextureCache::clear_for_testing();
}

TEST_F(A3dNeighbourServicesTest, SoundIds) {
    int (*load)(const std::string&, bool) = &zorva::lumo::load_sound;
    void (*release)(int) = &zorva::lumo::release_sound;
    EXPECT_EQ(zorva::lumo::incorrect_sound_id(), -1);
    EXPECT_EQ(zorva::lumo::a3d::k_incorrect_sound_id, zorva::lumo::incorrect_sound_id());
    put_wav("s/one.wav");
    int id = load("s/one", false);
    EXPECT_NE(id, -1);
    release(id);
    EXPECT_EQ(m_sounds.m_released, std::vector<int>{id});
    EXPECT_EQ(load("s/none", false), -1);
}

// What a playing instance asks of the application: the renderer in use, and the instances of
// loaded sounds with their positions, fades and lengths.
TEST_F(A3dNeighbourServicesTest, RendererAndSoundInstances) {
    bool (Lumo::LumoAppBase::*accelerated)() const = &Lumo::LumoAppBase::is_3d_accelerated;
    EXPECT_EQ((m_app.get()->*accelerated)(), Lumo::image_services().is_3d_accelerated());

    int (*play)(int, bool) = &zorva::lumo::play_sound;
    void (*stop)(int) = &zorva::lumo::stop_sound;
    void (*fade_in)(int, double) = &zorva::lumo::fade_in_sound;
    void (*fade_out)(int, bool, double) = &zorva::lumo::fade_out_sound;
    void (*seek)(int, float) = &zorva::lumo::set_sound_position;
    double (*length)(int) = &zorva::lumo::sound_length;
    bool (*playing)(int) = &zorva::lumo::is_sound_playing;
    EXPECT_EQ(zorva::lumo::incorrect_sound_instance_id(), 0);
    put_wav("s/two.wav");
    int id = zorva::lumo::load_sound("s/two", false);
    int instance = play(id, true);
    EXPECT_NE(instance, 0);
    EXPECT_GT(length(id), 0);
    seek(instance, 0.5f);
    fade_in(instance, 0.008);
    EXPECT_TRUE(playing(instance));
    fade_out(instance, true, 0.008);
    stop(instance);
    EXPECT_FALSE(playing(instance));
    // An unknown instance is ignored everywhere.
    seek(0, 1);
    fade_in(0, 0.008);
    fade_out(0, true, 0.008);
    stop(0);
    win::srand(7);
    int first = win::rand();
    win::srand(7);
    EXPECT_EQ(win::rand(), first);
}

// The skins' side: the language skin, its shared images for the texture cache and its a3d cache
// over the loader.
static_assert(std::is_same_v<decltype(&zorva::lumo::skin), zorva::lumo::Skin& (*)()>);
static_assert(std::is_same_v<
              decltype(&zorva::lumo::Skin::shared_image),
              std::shared_ptr<Lumo::DDImage> (zorva::lumo::Skin::*)(const std::string&, bool)>);
static_assert(std::is_same_v<decltype(&zorva::lumo::Skin::get_a3d_animation),
                             std::shared_ptr<zorva::lumo::a3d::Animation> (zorva::lumo::Skin::*)(
                                 const std::string&, bool)>);

} // namespace
} // namespace lumo_test
