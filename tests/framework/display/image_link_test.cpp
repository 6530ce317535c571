// Image links: the link file's lines and rectangles, the texture path's "../" steps, one texture
// shared by many links and freed with the last, failures that keep the link, and random files.
#include "framework/display/ImageLinkCache.h"

#include "framework/app/app_fixture.h"
#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/imagefiles/image_test_files.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

using Lumo::ImageLinkCache;
using Lumo::Rect;

// One link file given as text, with the rectangle and texture name that parsing it must yield. A
// default `Rect()` or an empty name means the line was absent or refused.
struct ParseCase {
    const char* bytes;
    Rect rect;
    const char* texture;
};

// Each row pins one rule of the reader. Spaces after the commas are allowed, three numbers give no
// rectangle at all, and a repeated key takes its last line, so two rect lines end as (2, 2, 2, 2).
// The row without commas fixes a result that looks odd but is expected.
TEST(ImageLinkParse, LinesRectanglesAndTextureNames) {
    const ParseCase cases[] = {
        {"texture=atlas.png\r\nrect=10,20,64,32\r\n", Rect(10, 20, 64, 32), "atlas.png"},
        {"rect=10, 20, 64, 32", Rect(10, 20, 64, 32), ""},
        {"rect=10,20,64", Rect(), ""},
        {"rect=10 20 64 32", Rect(10, 0, 4, 2), ""},
        // LF-only lines lose their last character, the last line keeps it.
        {"texture=atlas.png\nrect=1,2,3,4", Rect(1, 2, 3, 4), "atlas.pn"},
        {"rect=1,2,3,4\ntexture=atlas.png", Rect(), "atlas.png"},
        {"texture=a.png\r\ntexture=b.png\r\nrect=1,1,1,1\r\nrect=2,2,2,2\r\n", Rect(2, 2, 2, 2),
         "b.png"},
        {"", Rect(), ""},
        {"\n\n\r\n", Rect(), ""},
    };
    for (const ParseCase& c : cases) {
        ImageLinkCache::Link link = ImageLinkCache::parse(c.bytes);
        EXPECT_EQ(link.m_rect, c.rect) << c.bytes;
        EXPECT_EQ(link.m_texture, c.texture) << c.bytes;
    }
    // The explicit length of 18 keeps the zero byte and the four bytes after it (13 + 1 + 4);
    // without it the string would end at 13 and the case would test nothing. The name must stop at
    // the zero byte. In the check after it, 1020 newlines leave room for just "rect" within the
    // limit, so the line is cut before its "=".
    EXPECT_EQ(ImageLinkCache::parse(std::string("texture=a.png\0junk", 18)).m_texture, "a.png");
    // Only the first 1024 bytes count.
    EXPECT_EQ(ImageLinkCache::parse(std::string(1020, '\n') + "rect=1,2,3,4").m_rect, Rect());
}

// Each leading "../" takes one folder off the end. With "images" and "../../atlas.png" the first
// step uses up "images" and the second, having nothing left to remove, stays in the path. An empty
// folder adds no slash.
TEST(ImageLinkParse, TexturePathStepsOverLeadingParentSteps) {
    const struct {
        const char* folder;
        const char* name;
        const char* path;
    } cases[] = {
        {"images/ui", "../atlas.png", "images/atlas.png"},
        {"images", "../atlas.png", "atlas.png"},
        {"images", "../../atlas.png", "../atlas.png"},
        {"images", "atlas.png", "images/atlas.png"},
        {"", "atlas.png", "atlas.png"},
        // A step inside the name is left as written, not cut three characters at a time.
        {"images", "sub/../x.png", "images/sub/../x.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImageLinkCache::texture_path(c.folder, c.name), c.path) << c.name;
}

TEST(ImageLinkParse, RandomFilesNeverFail) {
    // The fixed seed makes each run produce the same 2000 inputs, so a failure can be repeated.
    std::mt19937 random(1234);
    const std::string alphabet = "rect=texture,0123456789-+ \r\n\t./";
    for (int round = 0; round < 2000; ++round) {
        std::string bytes(random() % 80, ' ');
        // About a quarter of the bytes take any value, zero included; the rest come from the
        // characters of real link lines, so that keys, commas and line ends turn up often enough
        // to reach the number and name handling.
        for (char& c : bytes)
            c = random() % 4 == 0 ? char(random() % 256) : alphabet[random() % alphabet.size()];
        ImageLinkCache::Link link = ImageLinkCache::parse(bytes);
        EXPECT_LE(link.m_texture.size(), bytes.size());
    }
}

class ImageLinkTest : public lumo_test::AppTest {
protected:
    // The application is created after the base fixture is ready and, in `TearDown`, destroyed
    // before the base is taken down. Images held by a test body are locals, so they are gone
    // before either step.
    void SetUp() override {
        AppTest::SetUp();
        m_app = std::make_unique<Lumo::LumoAppBase>();
    }
    void TearDown() override {
        m_app.reset();
        AppTest::TearDown();
    }
    // A 4 x 2 texture, every pixel a different opaque colour.
    void write_texture(const std::string& name) const {
        std::vector<std::uint32_t> stored;
        // Eight pixels fill the 4 x 2 image. The index is repeated in the three colour bytes, so
        // pixel 5 is 0xFF050505, and the sum never reaches the alpha byte.
        for (std::uint32_t i = 0; i < 8; ++i)
            stored.push_back(0xFF000000u | (i * 0x101010u));
        lumo_test::write_bytes(path(name), lumo_test::make_tga({.width = 4, .height = 2}, stored));
    }
    std::unique_ptr<Lumo::LumoAppBase> m_app;
};

TEST_F(ImageLinkTest, NamesWithAndWithoutExtensionShareTheLinkAndTheTexture) {
    write_texture("images/atlas.tga");
    write_file("images/button.ilnk", "texture=atlas.tga\r\nrect=1,0,2,2\r\n");
    // The cache counts uses under the texture's full path, not under the link's name.
    const std::string texture = path("images/atlas.tga");
    std::unique_ptr<Lumo::DDImage> first(Lumo::load_image_link(path("images/button.png"), false));
    std::unique_ptr<Lumo::DDImage> second(Lumo::load_image_link(path("images/button"), false));
    ASSERT_TRUE(first && second);
    // Both names lead to button.ilnk, and the two images must point to the same parent object, not
    // to two copies of the texture.
    EXPECT_EQ(first->m_parent, second->m_parent);
    EXPECT_EQ(first->m_parent->m_file_path, texture);
    // Width and offset come from the link's rectangle (1, 0, 2, 2), not from the texture, which is
    // 4 wide.
    EXPECT_EQ(first->get_width(), 2);
    EXPECT_EQ(first->m_region_x, 1);
    EXPECT_EQ(Lumo::image_link_cache().use_count(texture), 2);
    // Destroying a linked image gives back its use of the texture, so the count falls from 2 to 1
    // and then to 0.
    first.reset();
    EXPECT_EQ(Lumo::image_link_cache().use_count(texture), 1);
    second.reset();
    EXPECT_EQ(Lumo::image_link_cache().use_count(texture), 0);
    // After the count has reached 0 the same link must load again and start counting from 1.
    std::unique_ptr<Lumo::DDImage> third(Lumo::load_image_link(path("images/button.png"), false));
    ASSERT_TRUE(third);
    EXPECT_EQ(Lumo::image_link_cache().use_count(texture), 1);
}

TEST_F(ImageLinkTest, AMissingTextureGivesNullKeepsTheLinkAndIsTriedAgain) {
    std::filesystem::create_directories(path("images"));
    write_file("images/icon.ilnk", "texture=later.tga\r\nrect=0,0,4,2\r\n");
    EXPECT_EQ(Lumo::load_image_link(path("images/icon.png"), false), nullptr);
    // The link was read once: a changed file is not read again.
    write_file("images/icon.ilnk", "texture=other.tga\r\n");
    // The rewritten link names other.tga, which is never created. Success here therefore proves
    // that the remembered link, naming later.tga, was used, and that the earlier failure was not
    // remembered.
    write_texture("images/later.tga");
    std::unique_ptr<Lumo::DDImage> image(Lumo::load_image_link(path("images/icon.png"), false));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->m_parent->m_file_path, path("images/later.tga"));
    EXPECT_EQ(image->get_height(), 2);
}

TEST_F(ImageLinkTest, NoLinkFileGivesNullAndUnknownTexturesAreIgnored) {
    EXPECT_EQ(Lumo::load_image_link(path("images/none.png"), false), nullptr);
    // This image lives on the stack and was never handed out by the cache, so the release calls
    // must not delete it.
    Lumo::DDImage stranger;
    Lumo::release_shared_texture(&stranger);
    m_app->release_shared_texture(&stranger);
    m_app->add_shared_texture_use(&stranger);
    EXPECT_EQ(Lumo::image_link_cache().use_count(path("images/none.png")), 0);
}

TEST_F(ImageLinkTest, TheApplicationAsksTheLinkFirstThenReadsTheFile) {
    write_texture("pics/atlas.tga");
    write_texture("pics/plain.tga");
    write_file("pics/plain.ilnk", "texture=atlas.tga\r\nrect=0,1,3,1\r\n");
    // Both plain.tga and plain.ilnk exist. The width of 3 and the parent show that the link won,
    // since the file itself is 4 wide.
    std::unique_ptr<Lumo::DDImage> linked(m_app->get_image(path("pics/plain.tga"), false));
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked->get_width(), 3);
    EXPECT_TRUE(linked->m_parent);
    // No link stands beside atlas.tga, so it is read as an image of its own without a parent, even
    // while `linked` still uses the same file as its texture.
    std::unique_ptr<Lumo::DDImage> file(m_app->get_image(path("pics/atlas.tga"), false));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->m_parent, nullptr);
    EXPECT_EQ(file->m_file_path, path("pics/atlas.tga"));
    EXPECT_EQ(file->get_width(), 4);
    EXPECT_EQ(m_app->get_image(path("pics/missing.tga"), false), nullptr);
}

} // namespace
