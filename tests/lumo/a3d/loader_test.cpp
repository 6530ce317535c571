// Loading a3d files with their textures and sound lists, on the committed fixtures copied into
// the sandbox's current folder, with a sound manager that loads what lies on disk and refuses
// WAV files that are no RIFF data.
#include "lumo/sound_fixture.h"

#include "lumo/a3d/a3d_streams.h"

#include "framework/display/directdraw/DDImage.h"
#include "lumo/a3d/Animation.h"
#include "lumo/a3d/loader.h"
#include "lumo/a3d/outside_services.h"
#include "lumo/a3d/textures/TextureCache.h"
#include "zorva/io/files/FStream.h"
#include "zorva/log_capture.h"

#include <algorithm>
#include <random>

namespace lumo_test {
namespace {

using a3d_test::a3d_fixture;
using zorva::lumo::a3d::Animation;
using zorva::lumo::a3d::load_animation;

class DecodingSoundManager : public FakeSoundManager {
public:
    int load_sound_file(const std::string& path) override {
        std::string native = path;
        std::replace(native.begin(), native.end(), '\\', '/');
        std::ifstream wav(native + ".wav", std::ios::binary);
        char magic[4] = {};
        if (wav && (!wav.read(magic, 4) || std::string(magic, 4) != "RIFF")) {
            m_asked.push_back(path);
            return -1;
        }
        return FakeSoundManager::load_sound_file(path);
    }
};

class LoaderTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        m_app->m_sound_manager = &m_decoding;
        zorva::lumo::a3d::TextureCache::clear_for_testing();
        m_previous_images = zorva::lumo::a3d::set_shared_image_source(
            [this](zorva::lumo::Skin*, const std::string& path) -> std::shared_ptr<Lumo::DDImage> {
                m_images_asked.push_back(path);
                if (!has(path + ".png"))
                    return nullptr;
                return std::make_shared<Lumo::DDImage>(nullptr);
            });
    }
    void TearDown() override {
        zorva::lumo::a3d::set_shared_image_source(m_previous_images);
        zorva::lumo::a3d::TextureCache::clear_for_testing();
        SoundTest::TearDown();
    }

    // The door animation and its sound files in the folder ("" or ending in "/").
    void put_door(const std::string& folder, const std::string& list = "door.snd") {
        put(folder + "door.a3d", a3d_fixture("anim_v4.a3d"));
        put(folder + "quad.png", a3d_fixture("quad.png")); // the second map's "b.png" is missing
        if (!list.empty())
            put(folder + "door.snd", a3d_fixture(list));
        put(folder + "step_0.ogg", ""); // the probe only asks whether it exists
        put_wav(folder + "step_1.wav");
        put_wav(folder + "gap_0.wav");
        put_wav(folder + "gap_2.wav"); // past the missing number 1: never asked
        put_wav(folder + "plain.wav");
        put_wav(folder + "Bird_LOOP.wav");
        put(folder + "bad.wav", "not a sound");
        put(folder + "bad2.wav", "not a sound either");
    }
    static std::vector<std::string> names(const Animation& animation) {
        std::vector<std::string> all;
        for (const auto& sound : animation.sounds())
            all.push_back(sound->name);
        return all;
    }

    DecodingSoundManager m_decoding;
    std::vector<std::string> m_images_asked;

private:
    zorva::lumo::a3d::SharedImageSource m_previous_images;
};

TEST_F(LoaderTest, TexturesAndSoundsComeFromTheFileFolder) {
    put_door("anims/");
    std::shared_ptr<Animation> animation;
    {
        zorva::testing::LogCapture log;
        animation = load_animation("anims/door.a3d", 0);
        ASSERT_TRUE(animation);
        // The two unfit names are dropped before anything is probed or written.
        std::string text = log.text();
        EXPECT_NE(text.find("EXPECT: a3d sound name unfit for a path: \"\""), std::string::npos);
        EXPECT_NE(text.find("EXPECT: a3d sound name unfit for a path: \"../../x\""),
                  std::string::npos);
        EXPECT_NE(text.find("[animationA3d] File :anims/b not found!"), std::string::npos);
    }
    EXPECT_EQ(m_images_asked, (std::vector<std::string>{"anims/quad", "anims/b"}));
    EXPECT_EQ(zorva::lumo::a3d::TextureCache::count("anims/quad"), 1);
    EXPECT_TRUE(animation->meshes()[0].material.diffuse_map().current_texture());
    EXPECT_FALSE(animation->meshes()[0].material.second_map().current_texture());

    // "bad" and "bad2" cannot be decoded and stay undecodable: the silent-file writer leaves
    // them, so they go, and the entries after them are not skipped.
    ASSERT_EQ(names(*animation), (std::vector<std::string>{"step", "gap", "plain", "Bird_LOOP"}));
    const auto& sounds = animation->sounds();
    EXPECT_EQ(sounds[0]->sound_ids.size(), 2u);
    EXPECT_EQ(sounds[1]->sound_ids.size(), 1u);
    EXPECT_EQ(sounds[2]->sound_ids.size(), 1u);
    EXPECT_FALSE(sounds[0]->looped);
    EXPECT_TRUE(sounds[3]->looped);
    EXPECT_TRUE(sounds[3]->fade_in);
    EXPECT_TRUE(animation->cyclic());
    EXPECT_EQ(get("anims/bad.wav"), "not a sound");
    for (std::string made : {"anims/.wav", "anims/_0.wav", "x.wav", "../x.wav"})
        EXPECT_FALSE(has(made)) << made;
    EXPECT_EQ(std::count(m_decoding.m_asked.begin(), m_decoding.m_asked.end(), "anims\\gap_2"), 0);

    // Each id goes back once: the manager's table is empty again.
    animation.reset();
    EXPECT_EQ(m_decoding.get_num_sounds(), 0);
    EXPECT_EQ(zorva::lumo::a3d::TextureCache::count("anims/quad"), 0);
}

TEST_F(LoaderTest, TheFilesAreReadAloneAndTheTexturesAndSoundsMadeAfter) {
    put_door("anims/");
    std::shared_ptr<Animation> animation = zorva::lumo::a3d::read_animation("anims/door.a3d");
    ASSERT_TRUE(animation);
    EXPECT_TRUE(m_images_asked.empty()) << "no texture asked for";
    EXPECT_FALSE(animation->meshes()[0].material.diffuse_map().current_texture());
    EXPECT_EQ(m_decoding.get_num_sounds(), 0) << "no sound loaded";
    EXPECT_FALSE(animation->sounds().empty()) << "the list is read";
    for (const auto& sound : animation->sounds())
        EXPECT_TRUE(sound->sound_ids.empty());

    zorva::testing::LogCapture log;
    zorva::lumo::a3d::finish_animation(*animation, "anims/door.a3d", 0);
    EXPECT_EQ(m_images_asked, (std::vector<std::string>{"anims/quad", "anims/b"}));
    EXPECT_TRUE(animation->meshes()[0].material.diffuse_map().current_texture());
    ASSERT_EQ(names(*animation), (std::vector<std::string>{"step", "gap", "plain", "Bird_LOOP"}))
        << "as load_animation makes it";
    EXPECT_EQ(animation->sounds()[0]->sound_ids.size(), 2u);
    EXPECT_FALSE(zorva::lumo::a3d::read_animation("anims/none.a3d"));
}

TEST_F(LoaderTest, APathWithoutFolderFindsItsListAndSounds) {
    put_door("");
    std::shared_ptr<Animation> animation = load_animation("door.a3d", 2);
    ASSERT_TRUE(animation);
    EXPECT_EQ(m_images_asked, (std::vector<std::string>{"quad", "b"}));
    ASSERT_EQ(names(*animation), (std::vector<std::string>{"step", "gap", "plain", "Bird_LOOP"}));
    EXPECT_EQ(animation->sounds()[0]->sound_ids.size(), 2u);
}

TEST_F(LoaderTest, ANameWithAControlCharacterIsDroppedBeforeAnyProbe) {
    put_door("n/", "");
    Animation list;
    list.sounds() = {std::make_shared<Animation::SoundInfo>()};
    list.sounds()[0]->name = std::string("\0step", 5); // cut at the NUL, the probe saw "n/"
    {
        zorva::io::OFStream file;
        ASSERT_TRUE(file.open("n/door.snd", 0x12, 13));
        list.write_sound_list(file);
    }
    zorva::testing::LogCapture log;
    std::shared_ptr<Animation> animation = load_animation("n/door.a3d", 0);
    ASSERT_TRUE(animation);
    EXPECT_TRUE(animation->sounds().empty());
    EXPECT_NE(log.text().find("EXPECT: a3d sound name unfit for a path"), std::string::npos);
}

TEST_F(LoaderTest, MissingDamagedAndHeaderlessFiles) {
    {
        zorva::testing::LogCapture log;
        EXPECT_FALSE(load_animation("anims/none.a3d", 0));
        EXPECT_EQ(log.text(), "");
    }
    put("anims/cut.a3d", a3d_fixture("anim_v4_cut.a3d"));
    put("anims/plain.a3d", a3d_fixture("no_header.a3d"));
    for (std::string path : {"anims/cut.a3d", "anims/plain.a3d"}) {
        SCOPED_TRACE(path);
        zorva::testing::LogCapture log;
        EXPECT_FALSE(load_animation(path, 0));
        std::string text = log.text();
        std::string line = "a3d animation cannot be read: " + path;
        EXPECT_NE(text.find(line), std::string::npos) << text;
        EXPECT_EQ(text.find(line), text.rfind(line)) << text;
    }
    // Nothing the unread animation named stays in the texture cache.
    EXPECT_EQ(zorva::lumo::a3d::TextureCache::count("anims/quad"), 0);
}

// Every cut of the file, and bytes changed at random, end in an empty animation or a complete
// one: never a crash, never a read past the data. (An object whose body failed after reading
// objects of its own was once destroyed through the storage of the last of those.)
TEST_F(LoaderTest, BrokenFilesNeverCrash) {
    const std::string whole = a3d_fixture("anim_v4.a3d");
    for (std::size_t size = 0; size < whole.size(); ++size) {
        put("broken.a3d", whole.substr(0, size));
        EXPECT_FALSE(load_animation("broken.a3d", 2)) << size;
    }
    std::mt19937 random(7);
    for (std::string name : {"anim_v0.a3d", "anim_v1.a3d", "anim_v2.a3d", "anim_v3.a3d"}) {
        const std::string file = a3d_fixture(name);
        for (int round = 0; round < 100; ++round) {
            std::string bytes = round % 2 ? file : whole;
            for (int i = 0; i < 4; ++i)
                bytes[random() % bytes.size()] = static_cast<char>(random());
            put("broken.a3d", bytes);
            load_animation("broken.a3d", 2);
        }
    }
}

TEST_F(LoaderTest, AMissingOrDamagedSoundListKeepsTheAnimation) {
    put_door("anims/", "");
    std::shared_ptr<Animation> animation = load_animation("anims/door.a3d", 2);
    ASSERT_TRUE(animation);
    EXPECT_TRUE(animation->sounds().empty());
    EXPECT_FALSE(animation->cyclic());

    // The cut list loses its last entry and its cyclic byte.
    put("anims/door.snd", a3d_fixture("sounds_v3_cut.snd"));
    zorva::testing::LogCapture log;
    animation = load_animation("anims/door.a3d", 2);
    ASSERT_TRUE(animation);
    EXPECT_EQ(names(*animation), std::vector<std::string>{"step"});
    EXPECT_FALSE(animation->cyclic());
    EXPECT_NE(log.text().find("anims/door.snd"), std::string::npos);
}

} // namespace
} // namespace lumo_test
