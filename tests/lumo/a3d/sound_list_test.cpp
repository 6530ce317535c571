/*
 * Checks an animation's sound list against its byte form: stored files of versions 0 to 3, lists
 * built by hand, a round trip and damaged data. Bytes go in through read_list, which wraps them in
 * a memory stream and hands back the stream's state. The animation holds its sounds by shared
 * pointer, so entries copies them out by value and the lists compare by content. Writing goes into
 * an empty Memory, whose contents are then compared or read again.
 */
#include "lumo/a3d/a3d_streams.h"

#include "lumo/a3d/Animation.h"
#include "make_a3d_fixtures/a3d_fixture_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using zorva::lumo::a3d::Animation;
using Sound = Animation::SoundInfo;

Sound sound(const std::string& name, float start, bool looped = false, bool fade_in = false,
            float stop = 0) {
    Sound info;
    info.name = name;
    info.start_time = start;
    info.looped = looped;
    info.fade_in = fade_in;
    info.stop_time = stop;
    return info;
}

std::vector<Sound> entries(const Animation& animation) {
    std::vector<Sound> list;
    for (const auto& entry : animation.sounds())
        list.push_back(*entry);
    return list;
}

// The state after reading the list from the bytes; header first when there is one.
std::uint32_t read_list(Animation& animation, const std::string& bytes, bool header) {
    a3d_test::Memory memory(bytes);
    // With no exceptions enabled a failed read stays in the stream's state, which is what the
    // broken lists are checked by.
    memory.in->exceptions(0);
    if (header)
        memory.in->read_header();
    animation.read_sound_list(*memory.in);
    return memory.in->rdstate();
}

std::string fixture(const std::string& name) {
    // Binary mode keeps the bytes unchanged on every platform. A file that cannot be opened gives
    // an empty string and no error here; the failure shows later, in the test that reads it.
    std::ifstream in(std::string(LUMO_FIXTURES_DIR) + "/a3d/" + name, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

TEST(SoundListTest, Versions) {
    struct Case {
        const char* file;
        std::vector<Sound> sounds;
        bool cyclic;
    };
    const Case cases[] = {
        {"sounds_v0.snd", {sound("a", 0.5f), sound("b", 2.0f)}, true},
        {"sounds_v1.snd", {sound("a", 1.0f)}, false},
        {"sounds_v2.snd", {sound("step", 1.5f, true, true)}, true},
        {"sounds_v3.snd", {sound("step", 0.25f, true, true, 3), sound("Bird_LOOP", 1)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Animation animation;
        EXPECT_EQ(read_list(animation, fixture(c.file), true), 0u);
        EXPECT_EQ(entries(animation), c.sounds);
        EXPECT_EQ(animation.cyclic(), c.cyclic);
    }
}

TEST(SoundListTest, HandMadeNewestListAndOlderRecordsInIt) {
    // The version-3 record of "door", then a version-1 record that holds its name only.
    const std::string door = a3d_test::Bytes().i32(3).name("door").f32(0.5f).u8(1).u8(0).f32(2);
    // The list opens with its version and its count, every record then starts with a version of
    // its own, and the last byte is the cyclic flag. The old record has no start time or flags, so
    // those fields keep their defaults.
    const std::string bytes =
        a3d_test::Bytes().i32(3).i32(2).bytes(door).i32(1).name("old").u8(1).str();
    Animation animation;
    EXPECT_EQ(read_list(animation, bytes, false), 0u);
    EXPECT_EQ(entries(animation),
              (std::vector<Sound>{sound("door", 0.5f, true, false, 2), sound("old", 0)}));
    EXPECT_TRUE(animation.cyclic());

    // The other direction: writing the same sound must give exactly the record bytes that were
    // read above, in a version 3 list.
    a3d_test::Memory out;
    Animation copy;
    copy.sounds() = {std::make_shared<Sound>(sound("door", 0.5f, true, false, 2))};
    copy.set_cyclic(true);
    copy.write_sound_list(*out.out);
    EXPECT_EQ(out.contents(), a3d_test::Bytes().i32(3).i32(1).bytes(door).u8(1).str());
}

TEST(SoundListTest, WrittenListReadsBackEqual) {
    Animation written;
    written.sounds() = {std::make_shared<Sound>(sound("x", 1, true, false, 5)),
                        std::make_shared<Sound>(sound("y", 2))};
    a3d_test::Memory memory;
    written.write_sound_list(*memory.out);
    Animation read;
    EXPECT_EQ(read_list(read, memory.contents(), false), 0u);
    EXPECT_EQ(entries(read), entries(written));
    EXPECT_FALSE(read.cyclic());
}

// Only the v2 vector knows the -2 count; a damaged list keeps the entries read whole.
TEST(SoundListTest, BrokenLists) {
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t kept;
    };
    // These cases are read without a header, so the cut file loses its first 21 bytes to begin at
    // the list itself. Its first record is whole and is kept; the second breaks off.
    const Case cases[] = {
        {"v0 map with -2", a3d_test::Bytes().i32(0).i32(-2).i32(1), 0},
        {"v3 count -2", a3d_test::Bytes().i32(3).i32(-2).i32(1), 0},
        {"v3 cut", fixture("sounds_v3_cut.snd").substr(21), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Animation animation;
        // Tests the failure bit alone, since the state may carry other bits as well.
        EXPECT_NE(read_list(animation, c.bytes, false) & zorva::io::Stream::k_failure, 0u);
        EXPECT_EQ(animation.sounds().size(), c.kept);
        // The flag comes after the records, so a list that breaks off never gets to it and the
        // default stays.
        EXPECT_FALSE(animation.cyclic());
    }
}

} // namespace
