// Groups: use counts, loading a record at a time, unloading, and the counts of records.
#include "framework/services/resources/resource_fixture.h"

namespace {

using lumo_test::ResourceTest;

// Follows groups through loading, repeated use and unloading. SetUp reads one manifest with the
// groups "Main" and "Other", which only defines the records; the tests then load them whole or
// step by step. The calls noted by NotingSounds show what was really loaded or released, and the
// ids in the records show what they hold now. "Main" has a program record between its two sounds,
// so each walk has something to pass over.
class ResourceGroupsTest : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        write_opaque_image("pic.png", 4, 2);
        ASSERT_TRUE(parse("<ResourceManifest>\n<Resources id=\"Main\">\n"
                          "<Sound path=\"a.wav\"/>\n<Sound path=\"!program\" id=\"p\"/>\n"
                          "<Sound path=\"b.wav\"/>\n<Image path=\"pic.png\"/>\n</Resources>\n"
                          "<Resources id=\"Other\">\n<Sound path=\"other.wav\"/>\n</Resources>\n"
                          "</ResourceManifest>\n"))
            << manager().get_error_text();
        // Puts the noting sound manager on the host before any load; reading the manifest did not
        // need it.
        sounds();
    }
    // Works only while "pic" is defined, since the record is not checked for null.
    bool image_loaded() { return image_res("pic")->m_image.get() != nullptr; }
};

TEST_F(ResourceGroupsTest, CountsLeaveProgramRecordsOutOfGroups) {
    // The empty name counts every record, the program one included: four sounds and one image.
    // "Main" alone leaves out "p" and comes to 3.
    EXPECT_EQ(manager().get_num_resources(""), 5);
    EXPECT_EQ(manager().get_num_sounds(""), 4);
    EXPECT_EQ(manager().get_num_resources("Main"), 3);
    EXPECT_EQ(manager().get_num_sounds("Main"), 2);
    EXPECT_EQ(manager().get_num_images("Main"), 1);
    EXPECT_EQ(manager().get_num_fonts("Main"), 0);
    EXPECT_EQ(manager().get_num_resources("Other"), 1);
    EXPECT_EQ(manager().get_num_resources("Nowhere"), 0);
}

TEST_F(ResourceGroupsTest, AGroupStaysLoadedUntilItsLastUseIsGivenBack) {
    EXPECT_TRUE(manager().load_group("Main"));
    EXPECT_TRUE(manager().is_group_loaded("Main"));
    // The program sound makes no call and takes no id, so "b" gets 1.
    EXPECT_EQ(sounds().m_calls, (std::vector<std::string>{"load 0 a.wav", "load 1 b.wav"}));
    EXPECT_TRUE(image_loaded());

    // Loaded already: nothing is loaded again, but the use counts.
    EXPECT_TRUE(manager().load_group("Main"));
    EXPECT_EQ(sounds().m_calls.size(), 2u);
    EXPECT_EQ(manager().m_group_use_counts.at("Main"), 2);

    // The use count falls from 2 to 1, so nothing is released yet.
    manager().delete_resources("Main");
    EXPECT_TRUE(manager().is_group_loaded("Main"));
    EXPECT_EQ(sound_res("a")->m_sound_id, 0);
    EXPECT_EQ(sounds().m_calls.size(), 2u);

    // The count reaches 0 and the records let go in the order they were loaded.
    manager().delete_resources("Main");
    EXPECT_FALSE(manager().is_group_loaded("Main"));
    EXPECT_EQ(sounds().m_calls,
              (std::vector<std::string>{"load 0 a.wav", "load 1 b.wav", "release 0", "release 1"}));
    EXPECT_EQ(sound_res("a")->m_sound_id, -1);
    EXPECT_FALSE(image_loaded());
    // The records stay defined and load again.
    EXPECT_EQ(manager().get_num_resources(""), 5);
    EXPECT_TRUE(manager().load_group("Main"));
    // Ids 0 and 1 were free again, so "b" gets its former id back.
    EXPECT_EQ(sound_res("b")->m_sound_id, 1);
    EXPECT_TRUE(image_loaded());
    // Another group's records were never touched.
    EXPECT_EQ(sound_res("other")->m_sound_id, -1);
}

TEST_F(ResourceGroupsTest, LoadNextTakesOneRecordAtATimeAndPassesOverTheRest) {
    EXPECT_FALSE(manager().load_next()); // nothing started
    // The answer is the group's use count: starting counts as a use, just as load_group does.
    EXPECT_EQ(manager().start_load_resources("Main"), 1);
    EXPECT_TRUE(manager().load_next());
    EXPECT_EQ(sound_res("a")->m_sound_id, 0);
    EXPECT_EQ(sound_res("b")->m_sound_id, -1);
    // The program record is passed over.
    EXPECT_TRUE(manager().load_next());
    EXPECT_EQ(sound_res("b")->m_sound_id, 1);
    EXPECT_EQ(sound_res("p")->m_sound_id, -1);
    EXPECT_TRUE(manager().load_next());
    EXPECT_TRUE(image_loaded());
    EXPECT_FALSE(manager().load_next());
    // Walking to the end does not mark the group as loaded; the caller has to do so.
    EXPECT_FALSE(manager().is_group_loaded("Main"));
    manager().set_group_loaded("Main");
    EXPECT_TRUE(manager().is_group_loaded("Main"));

    // A second start walks again and passes over what is loaded.
    sound_res("b")->delete_resource();
    EXPECT_EQ(manager().start_load_resources("Main"), 2);
    // "a" still holds its sound and "p" is a program record, so the first thing left to load is
    // "b". The image is still loaded too, and the next call finds nothing.
    EXPECT_TRUE(manager().load_next());
    EXPECT_EQ(sound_res("b")->m_sound_id, 1);
    EXPECT_FALSE(manager().load_next());
    EXPECT_EQ(sounds().m_calls.back(), "load 1 b.wav");
    // Two loads, the release of "b" and its second load.
    EXPECT_EQ(sounds().m_calls.size(), 4u);
}

TEST_F(ResourceGroupsTest, AFailedLoadAnswersFalseAndItsErrorStopsTheWalk) {
    // A new manager has no records from SetUp, whose "b" would otherwise share its id with the one
    // defined here.
    m_manager = std::make_unique<Lumo::ResourceManager>(m_host.get());
    ASSERT_TRUE(parse(group("<Sound path=\"missing.wav\"/>\n<Sound path=\"b.wav\"/>", "Shaky")));
    manager().start_load_resources("Shaky");
    EXPECT_FALSE(manager().load_next());
    EXPECT_EQ(manager().get_error_text(), "Failed to load sound: missing.wav");
    // The recorded error ends the walk although "b" has not been tried.
    EXPECT_FALSE(manager().load_next());
    EXPECT_EQ(sound_res("b")->m_sound_id, -1);

    EXPECT_FALSE(manager().load_group("Shaky"));
    EXPECT_FALSE(manager().is_group_loaded("Shaky"));
    EXPECT_EQ(sound_res("b")->m_sound_id, -1);
    // A later start clears the error and walks from the first record again.
    manager().start_load_resources("Shaky");
    // The path is read when the record is loaded, so a change made after the start still takes
    // effect.
    sound_res("missing")->m_path = "fixed.wav";
    EXPECT_TRUE(manager().load_next());
    EXPECT_TRUE(manager().load_next());
    EXPECT_EQ(sound_res("b")->m_sound_id, 1);
}

TEST_F(ResourceGroupsTest, DeletingAGroupNeverStartedUnloadsItAndEmptyNamesMeanEveryRecord) {
    ASSERT_TRUE(manager().load_group("Main"));
    ASSERT_TRUE(manager().load_group("Other"));
    // "Main" is held once, but its records go with an unload of every record.
    manager().delete_map(&manager().m_sounds, "");
    EXPECT_EQ(sound_res("a")->m_sound_id, -1);
    EXPECT_EQ(sound_res("other")->m_sound_id, -1);
    EXPECT_TRUE(image_loaded());

    ASSERT_TRUE(manager().load_group("Other")); // loaded already: nothing loads
    // The group is still marked as loaded although its sound is gone, so load_group trusts the
    // mark and leaves the record empty.
    EXPECT_EQ(sound_res("other")->m_sound_id, -1);
    manager().delete_resources("Never");
    // The count of a group never started is entered as 0 and does not fall below it; at() would
    // throw if there were no entry.
    EXPECT_EQ(manager().m_group_use_counts.at("Never"), 0);
    EXPECT_FALSE(manager().is_group_loaded("Never"));
}

} // namespace
