/*
 * Drives ProfilesList against a real file in the sandbox: adding, finding and removing profiles,
 * the bytes they are stored as, and what happens when the file is damaged, cannot be set aside or
 * cannot be written. Several tests write a file, change its bytes, open it with a new list and
 * compare the names and the files left behind. An opened list also saves when it is destroyed, so
 * the scopes here decide when the file is written, and each check on the file has to stand on the
 * right side of them.
 */
#include "Core/profiles/profiles_fixture.h"

#include "Core/campaign/CampaignGraph.h"
#include "Core/progress/CampaignGraphProgress.h"
#include "Core/session/SavesService.h"
#include "zorva/factory/Factory.h"
#include "zorva/io/streams/Stream.h"
#include "zorva/io/streams/ref_streams.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using core_test::k_profiles_native;
using core_test::k_profiles_path;
using core_test::profile_named;
using zorva::game::campaign_player_of;
using zorva::game::core::CampaignGraph;
using zorva::game::core::CampaignGraphProgress;
using zorva::game::core::CampaignPlayer;
using zorva::game::core::Profile;
using zorva::game::core::ProfilesList;

zorva::Factory<core_test::KillingProperty, 3> g_killing_property_factory;

// The list's own data starts behind the stream header: a zero word first, then the count at
// k_header + 4.
constexpr std::size_t k_header = zorva::io::Stream::k_header_size;

std::vector<std::string> names_in(const ProfilesList& list) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < list.count(); ++i)
        names.push_back(list.profile(i)->name());
    return names;
}

using ProfilesListTest = core_test::ProfilesTest;

TEST_F(ProfilesListTest, AddFindAndRemove) {
    struct Case {
        const char* what;
        std::vector<const char*> added;
        int removed; // -1: none
        std::vector<std::string> names;
    };
    // Names compare exactly, so Ann and ann are two profiles, but a second Ann is not added.
    // Removing fills the hole with the last profile instead of shifting: A, B, C without index 0
    // becomes C, B.
    const Case cases[] = {
        {"letter case differs", {"Ann", "ann", "Ann"}, -1, {"Ann", "ann"}},
        {"the last moves into the hole", {"A", "B", "C"}, 0, {"C", "B"}},
        {"removing the last", {"A", "B", "C"}, 2, {"A", "B"}},
        {"an index beyond the list", {"A"}, 5, {"A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProfilesList list;
        for (const char* name : c.added)
            list.add(profile_named(name));
        if (c.removed >= 0)
            list.remove(static_cast<std::size_t>(c.removed));
        EXPECT_EQ(names_in(list), c.names);
        // A name that is not found gives the index count(), and profile() gives null for that
        // index, so the one result can be passed to the other.
        EXPECT_EQ(list.profile(list.count()), nullptr);
        EXPECT_EQ(list.index_of("x"), list.count());
        EXPECT_FALSE(list.exists("x"));
        EXPECT_EQ(list.profile_by_name("x"), nullptr);
        EXPECT_EQ(list.profile_by_name(c.names[0]), list.profile(0));
    }
    // A list that was never opened has no path: save reports success and makes no folder.
    ProfilesList never_opened;
    never_opened.add(profile_named("A"));
    EXPECT_TRUE(never_opened.save());
    EXPECT_FALSE(has("saves"));
}

TEST_F(ProfilesListTest, AProfileWithoutPartsIsItsNameInFifteenBytes) {
    {
        // The block ends before the bytes are read, because the list's destructor saves once more.
        auto list = open_list();
        list->add(profile_named("Ann"));
        ASSERT_TRUE(list->save());
    }
    const std::string bytes = get(k_profiles_native);
    ASSERT_GT(bytes.size(), k_header + 8);
    EXPECT_EQ(bytes.substr(k_header, 8), core_test::u32_bytes(0) + core_test::u32_bytes(1));
    // The name as length and text between two zero words, 4 + 4 + 3 + 4 = 15 bytes. The test
    // searches for it behind the count and so leaves open what the stream puts in front of it.
    const std::string body =
        core_test::u32_bytes(0) + core_test::u32_bytes(3) + "Ann" + core_test::u32_bytes(0);
    ASSERT_EQ(body.size(), 15u);
    EXPECT_NE(bytes.find(body, k_header + 8), std::string::npos);

    auto read = open_list();
    ASSERT_EQ(read->count(), 1u);
    EXPECT_EQ(read->profile(0)->name(), "Ann");
    EXPECT_TRUE(read->profile(0)->properties().empty());
    EXPECT_EQ(campaign_player_of(*read->profile(0)), nullptr);
    EXPECT_FALSE(has("saves/profiles.dat.bad"));
}

TEST_F(ProfilesListTest, PlayersAndTheirProgressComeBackAsWritten) {
    CampaignGraphProgress& progress = start_graph("graph.xml");
    const zorva::BasicStrDup level("0;0");
    progress.level_info(level).complete = true;
    auto player = std::make_shared<CampaignPlayer>();
    player->set_packet_sender(&m_sender);
    player->new_campaign(m_campaign.get());
    // new_campaign gave the player a progress of its own, apart from the one start_graph returned,
    // so the level is marked in this one too.
    player->progress()->level_info(level).complete = true;
    player->add_done_key("met the keeper");
    player->set_lesson_shown(2);
    player->add_trophy({1, 2, 3});
    const std::string id = player->save_id();
    {
        auto list = open_list();
        auto with_player = profile_named("Ann");
        with_player->set_property(player);
        list->add(with_player);
        list->add(profile_named("Bob"));
        ASSERT_TRUE(list->save());
    }
    const std::string written = get(k_profiles_native);

    auto read = open_list();
    ASSERT_EQ(names_in(*read), (std::vector<std::string>{"Ann", "Bob"}));
    auto back = campaign_player_of(*read->profile(0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(campaign_player_of(*read->profile(1)), nullptr);
    EXPECT_EQ(back->stored_save_id(), id);
    EXPECT_EQ(back->done_keys(), player->done_keys());
    EXPECT_EQ(back->tutor_lessons(), player->tutor_lessons());
    EXPECT_EQ(back->trophies(), player->trophies());
    auto* graph = dynamic_cast<CampaignGraphProgress*>(back->progress().get());
    ASSERT_NE(graph, nullptr);
    // A progress that was just read has no campaign yet, so it is bound before its level is asked
    // for. The stored forms compared below show that binding changes nothing that is stored.
    EXPECT_TRUE(graph->bind(m_campaign.get(), &m_sender));
    EXPECT_TRUE(graph->level_info(level).complete);
    EXPECT_EQ(graph->items(1), player->progress()->items(1));
    EXPECT_EQ(core_test::stored_form(*back), core_test::stored_form(*player));

    ASSERT_TRUE(read->save());
    EXPECT_EQ(get(k_profiles_native), written);
}

// The written file of three profiles A, B, C, and the offset where the second one begins.
struct ThreeProfiles {
    std::string bytes;
    std::size_t second_at;
};

ThreeProfiles write_three() {
    ProfilesList list;
    list.open(k_profiles_path);
    list.add(profile_named("A"));
    EXPECT_TRUE(list.save());
    ThreeProfiles made;
    std::ifstream one(k_profiles_native, std::ios::binary);
    // The size of the file with A alone is where B will begin, since the header and the count keep
    // their width and A is again written first.
    made.second_at = std::string(std::istreambuf_iterator<char>(one), {}).size();
    list.add(profile_named("B"));
    list.add(profile_named("C"));
    EXPECT_TRUE(list.save());
    std::ifstream all(k_profiles_native, std::ios::binary);
    made.bytes.assign(std::istreambuf_iterator<char>(all), {});
    return made;
}

TEST_F(ProfilesListTest, CountWordsAsOtherWritersLeaveThem) {
    const ThreeProfiles three = write_three();
    struct Case {
        const char* what;
        std::string count_bytes;
        std::vector<std::string> names;
        bool damaged;
    };
    // Behind the -2 a count of 2 reads A and B, and the unread C is not damage. 0x7FFFFFFF reads
    // the three profiles there are and then runs out of data. 0xFFFFFFF0 is -16 as a signed number
    // and reads none.
    const Case cases[] = {
        {"-2 and the real count",
         core_test::u32_bytes(0xFFFFFFFE) + core_test::u32_bytes(2),
         {"A", "B"},
         false},
        {"a count beyond the file", core_test::u32_bytes(0x7FFFFFFF), {"A", "B", "C"}, true},
        {"a negative count", core_test::u32_bytes(0xFFFFFFF0), {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = three.bytes;
        bytes.replace(k_header + 4, 4, c.count_bytes);
        put(k_profiles_native, bytes);
        // With .bad taken, the copy has to go to .bad.1. The one a previous case left is removed
        // first; remove does nothing if there is none.
        m_sandbox->write_file(native("saves/profiles.dat.bad"), "older");
        std::filesystem::remove(native("saves/profiles.dat.bad.1"));
        auto list = open_list();
        EXPECT_EQ(names_in(*list), c.names);
        // Checked while the list is alive: opening moved the damaged file away, and the destructor
        // will write a new one.
        EXPECT_EQ(has(k_profiles_native), !c.damaged);
        EXPECT_EQ(get("saves/profiles.dat.bad"), "older") << "an earlier copy is never replaced";
        EXPECT_EQ(has("saves/profiles.dat.bad.1"), c.damaged);
        if (c.damaged) {
            EXPECT_EQ(get("saves/profiles.dat.bad.1"), bytes);
        }
    }
}

TEST_F(ProfilesListTest, AnEmptyEntryIsNoProfile) {
    put(k_profiles_native, core_test::stream_bytes(
                               [](zorva::io::OStream& out) {
                                   out << std::uint32_t(0) << std::uint32_t(2)
                                       << std::shared_ptr<Profile>() << profile_named("A");
                               },
                               true));
    auto list = open_list();
    EXPECT_EQ(names_in(*list), (std::vector<std::string>{"A"}));
    EXPECT_FALSE(has("saves/profiles.dat.bad"));
}

TEST_F(ProfilesListTest, ADamagedFileIsKeptAsideBeforeAnythingSavesOverIt) {
    const ThreeProfiles three = write_three();
    // A is whole and B stops after six bytes, so one profile can be read before the data runs out.
    const std::string cut = three.bytes.substr(0, three.second_at + 6);
    put(k_profiles_native, cut);
    const zorva::testing::LogCapture log;
    {
        auto list = open_list();
        EXPECT_EQ(names_in(*list), (std::vector<std::string>{"A"}));
        EXPECT_EQ(get("saves/profiles.dat.bad"), cut);
        EXPECT_EQ(zorva::testing::count_logged(log, "saves\\profiles.dat is damaged; it is kept "
                                                    "as saves\\profiles.dat.bad"),
                  1u);
    }
    // The destructor saved what was read, and the damaged file stayed where it was put.
    EXPECT_EQ(names_in(*open_list()), (std::vector<std::string>{"A"}));
    EXPECT_EQ(get("saves/profiles.dat.bad"), cut);
}

// Each damage in a row keeps its own copy: the first for good, the later ones numbered, the
// oldest numbered one going once they are all taken.
TEST_F(ProfilesListTest, DamagedFilesInARowEachLeaveTheirOwnCopy) {
    const ThreeProfiles three = write_three();
    std::vector<std::string> damaged;
    // Each round cuts one byte later, so the copies can be told apart. Round 0 fills .bad and
    // rounds 1 to 3 fill .bad.1 to .bad.3. In round 4 the names are all taken: round 1's copy
    // goes, the next two move down a number, and the newest becomes .bad.3.
    for (int n = 0; n < 5; ++n) {
        damaged.push_back(three.bytes.substr(0, three.second_at + 6 + static_cast<std::size_t>(n)));
        put(k_profiles_native, damaged.back());
        // The temporary list dies at the end of the statement, so its closing save is over before
        // the next put.
        open_list();
    }
    EXPECT_EQ(get("saves/profiles.dat.bad"), damaged[0]);
    EXPECT_EQ(get("saves/profiles.dat.bad.1"), damaged[2]) << "the oldest numbered one went";
    EXPECT_EQ(get("saves/profiles.dat.bad.2"), damaged[3]);
    EXPECT_EQ(get("saves/profiles.dat.bad.3"), damaged[4]);
    EXPECT_FALSE(has("saves/profiles.dat.bad.4"));
}

// A damaged file that cannot be set aside (every copy's name is taken by a folder here) is never
// written over: neither the list's save nor its destructor's.
TEST_F(ProfilesListTest, ADamagedFileThatCannotBeKeptIsNeverWrittenOver) {
    // Resets the saves service when the test ends, even after a failed ASSERT, so that its state
    // does not reach the next test. Being declared first, it runs after the list and the log are
    // gone.
    struct Forget {
        ~Forget() { zorva::game::core::saves_service().reset_for_tests(); }
    } forget;
    const ThreeProfiles three = write_three();
    const std::string cut = three.bytes.substr(0, three.second_at + 6);
    put(k_profiles_native, cut);
    for (const char* copy : {".bad", ".bad.1", ".bad.2", ".bad.3"})
        std::filesystem::create_directories(native(std::string("saves/profiles.dat") + copy));
    const zorva::testing::LogCapture log;
    {
        auto list = open_list();
        EXPECT_EQ(names_in(*list), (std::vector<std::string>{"A"}));
        list->add(profile_named("D"));
        EXPECT_FALSE(list->save());
        EXPECT_EQ(get(k_profiles_native), cut);
    }
    EXPECT_EQ(get(k_profiles_native), cut) << "the destructor's save was refused too";
    // Two saves were refused, the explicit one and the destructor's, but they log a single line
    // between them.
    EXPECT_EQ(zorva::testing::count_logged(log, "Not saved over the damaged file"), 1u);
}

TEST_F(ProfilesListTest, AnInterruptedSaveLeavesTheOldFile) {
    auto list = open_list();
    list->add(profile_named("A"));
    ASSERT_TRUE(list->save());
    const std::string before = get(k_profiles_native);
    auto killer = std::make_shared<core_test::KillingProperty>();
    killer->kill_on_write = true;
    auto doomed = profile_named("B");
    doomed->set_property(killer);
    list->add(doomed);

    // The save runs in a child process, so SIGKILL ends that process and not the test. The
    // property raises it after writing its first value, in the middle of the save. Reaching
    // std::exit would mean that save returned, and the check would fail.
    EXPECT_EXIT(
        {
            (void)list->save();
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(get(k_profiles_native), before);
    // The list in this process still holds the killing part. It has to go before the list is
    // destroyed, or the destructor's save would kill the test itself.
    list->remove(1);
    EXPECT_EQ(names_in(*open_list()), (std::vector<std::string>{"A"}));
}

TEST_F(ProfilesListTest, SavingAtExitIntoAReadOnlyFolderIsLoggedOnce) {
    // Writing a file makes the folder exist, so that it can be made read-only before the list
    // tries to save there.
    m_sandbox->write_file(native("saves/keep"), "");
    m_sandbox->set_writable(native("saves"), false);
    const zorva::testing::LogCapture log;
    EXPECT_NO_THROW({
        auto list = open_list();
        list->add(profile_named("A"));
        list.reset();
    });
    m_sandbox->set_writable(native("saves"), true);
    // The saver's own line tells it; the stream's raise before it is the stream's.
    EXPECT_EQ(zorva::testing::count_logged(log, "Failed to save saves\\profiles.dat"), 1u);
    EXPECT_EQ(log.count("[Core.Profiles]"), 0u);
    EXPECT_FALSE(has(k_profiles_native));
}

} // namespace
