// The manager over a real archive: the fixture folder, the sounds and a descriptor font packed
// into "main.pak" with the archive packer and every group loaded from it; and manifests broken
// at random, which must record an error and never bring the process down.
#include "framework/services/resources/resource_fixture.h"

#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/fonts/ImageFont.h"
#include "framework/graphics/fonts/SysFont.h"
#include "framework/graphics/imagefiles/get_image.h"
#include "framework/services/archive/PakInterface.h"
#include "framework/services/archive/pak.h"
#include "framework/services/archive/pak_writer.h"
#include "framework/services/files/folders.h"
#include "framework/services/sound/DSoundManager.h"
#include "platform/core/module.h"
#include "platform/dsound/dsound.h"

#include <filesystem>
#include <random>

namespace {

namespace fs = std::filesystem;
using lumo_test::ResourceTest;

// Runs the resource manager end to end, first over a packed archive and then over generated
// manifests. The archive test packs its files, opens the archive, installs a DirectSound manager
// on the host and only then reads the manifest, loads the groups, looks into the loaded objects
// and unloads them. The random test needs no archive: it writes loose files, puts a NotingSounds
// on the host and sends 200 manifests through read, load and unload. Both leave a sound manager on
// the host, which TearDown deletes.
class ResourceArchiveTest : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        // This setting outlives the test object, so TearDown sets it back to an empty string.
        Lumo::set_app_data_folder(m_sandbox->app_data_folder() + "/");
        // Our DirectSound afresh, bound again as the application bound it.
        win::reset_dsound();
        if (Lumo::g_dsound_module)
            win::FreeLibrary(Lumo::g_dsound_module);
        Lumo::g_dsound_module = win::LoadLibraryA("dsound.dll");
    }
    // The resource manager goes first, because its sound records release their ids through the
    // host's sound manager. The pointer is cleared after the delete so that later teardown finds
    // none. The base class resets m_manager again, which does nothing on an empty pointer.
    void TearDown() override {
        m_manager.reset();
        delete m_host->m_sound_manager;
        m_host->m_sound_manager = nullptr;
        win::reset_dsound();
        Lumo::set_app_data_folder("");
        ResourceTest::TearDown();
    }
    // The fixture folder with the sounds and the font beside it, packed into "main.pak" in the
    // current folder; the loose files are gone afterwards.
    void pack() {
        const fs::path folder = fs::path(m_sandbox->root()) / "pack";
        // Copies the contents of the folder, not the folder itself, so "resources.xml" lies at the
        // top of the archive and is found under its bare name.
        fs::copy(fs::path(LUMO_FIXTURES_DIR) / "resources", folder, fs::copy_options::recursive);
        fs::create_directories(folder / "sfx");
        // The two sounds take new names on the way in, and they differ in format, so the test
        // loads both a WAV and an Ogg file.
        fs::copy_file(fs::path(LUMO_FIXTURES_DIR) / "sounds/tone_stereo.wav",
                      folder / "sfx/hit.wav");
        fs::copy_file(fs::path(LUMO_FIXTURES_DIR) / "sounds/tone_mono.ogg",
                      folder / "sfx/step.ogg");
        fs::create_directories(folder / "fonts");
        for (const char* name : {"dejavu_sans_16.txt", "dejavu_sans_16.png"})
            fs::copy_file(fs::path(LUMO_DATA_DIR) / "fonts" / name, folder / "fonts" / name);
        std::string error;
        ASSERT_TRUE(Lumo::pak_pack_folder(folder.string(), native("main.pak"), &error)) << error;
        // With the staged files removed, a load that succeeds cannot have been served from this
        // folder.
        fs::remove_all(folder);
    }
};

TEST_F(ResourceArchiveTest, EveryGroupLoadsFromTheArchiveAndIsFreedAgain) {
    pack();
    PakInterface archive;
    ASSERT_TRUE(archive.add_pak_file("main.pak"));
    // File reads find the archive through this pointer, so the test stops here if another one, or
    // none, is registered.
    ASSERT_EQ(GetPakPtr(), &archive);
    // Must be on the host before "Sounds" is loaded: without a sound manager a sound record fails
    // for want of a free id. The window handle is a made-up value. The host holds a plain pointer,
    // and TearDown deletes the object.
    auto* sound_manager = new Lumo::DSoundManager(reinterpret_cast<win::HWND>(0x1234), false);
    m_host->m_sound_manager = sound_manager;

    ASSERT_TRUE(manager().parse_resources_file("resources.xml")) << manager().get_error_text();
    for (const char* group : {"Images", "Sounds", "Fonts"}) {
        SCOPED_TRACE(group);
        EXPECT_TRUE(manager().load_group(group)) << manager().get_error_text();
        EXPECT_TRUE(manager().is_group_loaded(group));
    }

    for (const char* id : {"IMG_plain", "IMG_masked", "IMG_walk", "IMG_few"})
        EXPECT_NE(manager().get_image(id).get(), nullptr) << id;
    Lumo::MemoryImage* masked = manager().get_image("IMG_masked").get();
    std::unique_ptr<ImageLib::Image> mask = ImageLib::get_image("gfx/masked_alpha.png", false);
    ASSERT_NE(mask, nullptr);
    // The alpha file gives its low byte to the top byte of the image: a mask pixel of 0xFFA0B005
    // would give alpha 5.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(masked->GetBits()[i] >> 24, mask->m_bits[i] & 0xFF) << i;
    Lumo::MemoryImage* walk = manager().get_image("IMG_walk").get();
    std::unique_ptr<ImageLib::Image> cel = ImageLib::get_image("gfx/walk_cel.png", false);
    ASSERT_NE(cel, nullptr);
    // One cel of 2 by 2 is repeated over the 6 by 4 image. At x 5, y 3 the image index is 3 * 6 +
    // 5 = 23 and the cel index is 1 * 2 + 1 = 3.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(walk->GetBits()[y * 6 + x] >> 24, cel->m_bits[y % 2 * 2 + x % 2] & 0xFF)
                << x << "," << y;
    ASSERT_NE(walk->m_animation, nullptr);
    EXPECT_EQ(walk->m_animation->m_type, Lumo::ImageAnimation::k_ping_pong);
    EXPECT_NE(manager().get_image("IMG_few").get()->m_palette, nullptr);

    // Ids are handed out from the lowest free one, so the first sound loaded gets 0 and the second
    // 1.
    const int hit = manager().get_sound("SFX_hit");
    const int step = manager().get_sound("SFX_step");
    EXPECT_EQ(hit, 0);
    EXPECT_EQ(step, 1);
    EXPECT_NE(sound_manager->sound_buffer(hit), nullptr);
    EXPECT_NE(sound_manager->sound_buffer(step), nullptr);

    auto* body = dynamic_cast<Lumo::ImageFont*>(manager().get_font("FONT_Body"));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->m_tags, (std::vector<std::wstring>{L"BIG"}));
    EXPECT_NE(dynamic_cast<Lumo::SysFont*>(manager().get_font("FONT_System")), nullptr);
    auto* copy = dynamic_cast<Lumo::ImageFont*>(manager().get_font("FONT_Copy"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_font_data, body->m_font_data);

    // Each group was loaded once, so a single call gives back its last use and unloads it.
    for (const char* group : {"Images", "Sounds", "Fonts"}) {
        manager().delete_resources(group);
        EXPECT_FALSE(manager().is_group_loaded(group));
    }
    EXPECT_EQ(manager().find_image("IMG_walk").get(), nullptr);
    EXPECT_EQ(manager().find_font("FONT_Body"), nullptr);
    EXPECT_EQ(sound_manager->sound_buffer(hit), nullptr);
    EXPECT_EQ(sound_manager->sound_buffer(step), nullptr);
    EXPECT_THROW(manager().get_sound("SFX_hit"), Lumo::ResourceManagerException);
    // Every shared image was let go.
    m_host->m_shared_images_changed = true;
    // The plain pointers masked and walk hold no share of their images, so only a record or font
    // that kept its image could leave an entry behind. They must not be used from here on.
    m_host->clean_shared_images();
    EXPECT_TRUE(m_host->m_shared_images.empty());
}

// Random values in the attributes of every kind and random damage to whole manifests: each
// read and each load either succeeds or records an error.
TEST_F(ResourceArchiveTest, BrokenManifestsAndRandomValuesRecordErrors) {
    // These two files exist under names that value() can pick, so some of the random records
    // really load and reach the alpha and cel code.
    write_opaque_image("pic.png", 6, 4);
    write_opaque_image("cel.png", 2, 2);
    sounds();
    // The seed is fixed and mt19937 gives the same sequence everywhere, so a failing round, named
    // by the trace, comes back on the next run.
    std::mt19937 random(20261215);
    auto pick = [&](std::initializer_list<const char*> texts) {
        return std::string(texts.begin()[random() % texts.size()]);
    };
    // Cases 0 to 3 have one chance in six each; 4 and 5 both fall to the default, so a third of
    // the values are random text.
    auto value = [&] {
        switch (random() % 6) {
        case 0:
            return std::to_string(static_cast<std::int32_t>(random()));
        case 1:
            return std::to_string(random() % 8);
        case 2:
            // Empty and half-numeric texts, numbers too large for 32 bits or for a double, and
            // animation names in mixed case.
            return pick({"", " 12ab", "ab", "-1", "0", "1,2,,3", "0x7fffffff", "99999999999",
                         "pingpong", "LOOP", "once", "none", "bounce", "1e999", "&amp;"});
        case 3:
            return pick({"pic.png", "cel.png", "gone.png", "!program", "!sys:Tahoma", "!ref:F",
                         "!ref:", "gfx\\", "\xC0\xFF"});
        default: {
            // Takes 0 to 11 characters from a set of 24. The set has no quote or angle bracket, so
            // the attribute stays closed, but a bare ampersand can turn up.
            std::string text;
            for (int i = random() % 12; i > 0; --i)
                text += static_cast<char>(" ,0123456789-abcxyz\\/!&\t"[random() % 24]);
            return text;
        }
        }
    };
    auto element = [&] {
        std::string text = "<" + pick({"Image", "Image", "Sound", "Font", "SetDefaults"});
        // The loop runs down to 0 inclusive, so an element has 1 to 6 attributes. They are drawn
        // independently: a name can come twice, and path can be absent.
        for (int i = random() % 6; i >= 0; --i) {
            text += " " + pick({"path",      "path",       "id",         "rows",
                                "cols",      "anim",       "framedelay", "perframedelay",
                                "framemap",  "begindelay", "enddelay",   "alphaimage",
                                "alphagrid", "alphacolor", "volume",     "pan",
                                "size",      "bold",       "tags",       "image",
                                "idprefix",  "nobits",     "ddsurface"});
            text += "=\"" + value() + "\"";
        }
        return text + "/>\n";
    };

    int failures = 0;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        std::string xml = "<ResourceManifest>\n<Resources id=\"G\">\n";
        for (int i = random() % 6; i >= 0; --i)
            xml += element();
        xml += "</Resources>\n</ResourceManifest>\n";
        // Every third manifest is damaged: cut short, or a byte changed.
        if (round % 3 == 1)
            xml.resize(random() % xml.size());
        else if (round % 3 == 2)
            xml[random() % xml.size()] = static_cast<char>(random());

        // A new manager each round starts without records or errors, so a result belongs to this
        // round's manifest alone. The host and its sound manager stay the same throughout.
        m_manager = std::make_unique<Lumo::ResourceManager>(m_host.get());
        // Both settings get their turn, since random ids can repeat within a manifest.
        m_manager->m_allow_redefinition = random() % 2;
        const bool parsed = parse(xml, "fuzz.xml");
        EXPECT_EQ(parsed, !manager().had_error());
        if (!parsed) {
            EXPECT_FALSE(manager().get_error_text().empty());
            // Counts failed reads only; a group that fails to load does not enter the number.
            ++failures;
        }
        if (!manager().load_group("G")) {
            EXPECT_FALSE(manager().get_error_text().empty());
        }
        // Called even when the read or load failed. The NotingSounds lives through all rounds with
        // only four ids, so sounds left loaded here would starve later rounds.
        manager().delete_resources("G");
    }
    // The damage was seen, and not every manifest failed.
    EXPECT_GT(failures, 20);
    EXPECT_LT(failures, 200);
}

} // namespace
