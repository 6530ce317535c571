// The level's ambient sound schedule: the two forms of its file and what each skips, the flags
// and times read, and the playing on a clock of the test's: looped sounds for as long as the
// level runs, single sounds whenever they are due.
#include "lumo/sound_fixture.h"

#include "gui/effects/AmbientSoundSchedule.h"
#include "lib/images/ImagesCache.h"
#include "lumo/sound/sound_functions.h"
#include "platform/crt/stdlib.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

// Named, not anonymous: the test files of a folder are compiled as one unit.
namespace ambient_sounds_test {

namespace gui = zorva::game::gui;

// Schedules in these tests are given a lambda that returns m_now, so game time moves only when a
// test assigns it. No test has to wait, and a due time can be hit exactly.
class AmbientSounds : public lumo_test::SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        // A fixed seed makes whatever is drawn from this generator repeat from run to run. The
        // checks on drawn times still use ranges and not exact values.
        win::srand(1);
    }
    // The schedule file, and a WAV for each sound named, below "data/sound/game/amb/".
    std::string schedule(const std::string& xml, const std::vector<std::string>& sounds = {}) {
        // Each call rewrites the same file, so a schedule has to be read before the next one is
        // written. The loops over cases below depend on that order.
        put("data/sound/game/amb/level.xml", xml);
        // A sound that the XML names but this list leaves out gets no WAV. The tests use that for
        // sounds that cannot be loaded.
        for (const std::string& sound : sounds)
            put_wav("data/sound/game/amb/" + sound + ".wav");
        return "data/sound/game/amb/level.xml";
    }
    // The instance's sound id indexes the recorded paths, and the text after the last slash or
    // backslash is the name. Without a separator, npos + 1 wraps to 0 and the whole path comes
    // back.
    std::string played_name(const lumo_test::FakeSoundInstance& instance) const {
        const std::string& path = m_sounds.m_paths[instance.m_sound_id];
        return path.substr(path.find_last_of("\\/") + 1);
    }

    // The lambdas read this member through the captured this at each call, so an assignment takes
    // effect at the schedule's next look at the clock.
    float m_now = 0.0f; // the level's game time
};

// Holds just what comes from the file. The next_time and instance of an AmbientSound change while
// the schedule runs, so they stay out of the comparison.
struct Read {
    std::string file_name;
    bool looped;
    float interval_min, interval_max, start_min, start_max;
};

// Keeps the order of the sounds, so comparing the result also checks which form was read first. In
// both time pairs x is the minimum and y the maximum.
std::vector<Read> read_of(const std::vector<gui::AmbientSound>& sounds) {
    std::vector<Read> out;
    for (const gui::AmbientSound& s : sounds)
        out.push_back(
            {s.file_name, s.looped, s.interval.x, s.interval.y, s.start_time.x, s.start_time.y});
    return out;
}

// Comparing vectors of Read finds this operator by argument lookup, so it must stay in the
// namespace of Read. Exact float comparison works here because the expected times are small whole
// numbers.
bool operator==(const Read& a, const Read& b) {
    return a.file_name == b.file_name && a.looped == b.looped && a.interval_min == b.interval_min &&
           a.interval_max == b.interval_max && a.start_min == b.start_min &&
           a.start_max == b.start_max;
}

// GoogleTest finds this by argument lookup and uses it to print the entries when a comparison
// fails, instead of their raw bytes.
void PrintTo(const Read& r, std::ostream* out) {
    *out << r.file_name << " " << r.looped << " " << r.interval_min << ";" << r.interval_max << " "
         << r.start_min << ";" << r.start_max;
}

TEST_F(AmbientSounds, TheTwoFormsAreReadFlatFirstEachWithItsOwnSkippingRule) {
    struct Case {
        const char* name;
        const char* xml;
        std::vector<Read> sounds;
    };
    // Numbered tags make the flat form, plain sound tags the element form. An incomplete flat
    // entry ends the list, so "bell" in the second case is lost although it is complete. An
    // incomplete element is dropped alone, so "bell" in the fourth case survives. With no times
    // given both pairs are 60;60; with only an interval of 20;40 the start is 20;40 too.
    const Case cases[] = {
        {"flat form: the defaults and a start time of the interval's",
         "<root><sounds><sound0 fname=\"wind\" looped=\"true\"/>"
         "<sound1 fname=\"owl\" looped=\"0\" time_interval=\"20;40\"/>"
         "<sound2 fname=\"bell\" looped=\"false\" time_interval=\"5;6\" start_time=\"0;0\"/>"
         "</sounds></root>",
         {{"wind", true, 60, 60, 60, 60},
          {"owl", false, 20, 40, 20, 40},
          {"bell", false, 5, 6, 0, 0}}},
        {"flat form: a sound without looped ends the list",
         "<root><sounds><sound0 fname=\"wind\" looped=\"1\"/><sound1 fname=\"owl\"/>"
         "<sound2 fname=\"bell\" looped=\"1\"/></sounds></root>",
         {{"wind", true, 60, 60, 60, 60}}},
        {"flat form: a gap in the numbers ends the list",
         "<root><sounds><sound0 looped=\"1\"/><sound1 fname=\"owl\" looped=\"1\"/></sounds></root>",
         {}},
        {"element form: a sound without fname or looped is skipped, other tags too",
         "<root><sounds><sound fname=\"wind\" looped=\"true\"/><sound looped=\"1\"/>"
         "<other fname=\"x\" looped=\"1\"/><sound fname=\"owl\"/>"
         "<sound fname=\"bell\" looped=\"false\" time_interval=\"10;10\" start_time=\"0;0\"/>"
         "</sounds></root>",
         {{"wind", true, 60, 60, 60, 60}, {"bell", false, 10, 10, 0, 0}}},
        {"element form: without start_time the interval is the start",
         "<root><sounds><sound fname=\"owl\" looped=\"0\" "
         "time_interval=\"20;40\"/></sounds></root>",
         {{"owl", false, 20, 40, 20, 40}}},
        {"element form only under root/sounds",
         "<level><sounds><sound fname=\"wind\" looped=\"1\"/></sounds></level>",
         {}},
        {"both forms in one file: the flat sounds first",
         "<root><sounds><sound fname=\"wind\" looped=\"1\"/><sound0 fname=\"owl\" looped=\"1\"/>"
         "</sounds></root>",
         {{"owl", true, 60, 60, 60, 60}, {"wind", true, 60, 60, 60, 60}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read_of(gui::read_ambient_sounds(schedule(c.xml))), c.sounds);
    }
}

TEST_F(AmbientSounds, LoopedIsTrueForTrueAndOneInBothFormsAndFalseForOtherWords) {
    struct Case {
        const char* text;
        bool flat;    // "true" or "1", nothing else
        bool element; // "true", "false", else the leading integer
    };
    // The element form falls back to the leading integer, and nonzero means true: "2" and "7up"
    // loop there but not in the flat form. "yes" and "TRUE" have no leading digits and give 0, so
    // the words are case sensitive.
    const Case cases[] = {
        {"true", true, true}, {"1", true, true},     {"false", false, false},
        {"0", false, false},  {"yes", false, false}, {"TRUE", false, false},
        {"2", false, true},   {"7up", false, true},  {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string looped = std::string("looped=\"") + c.text + "\"";
        // One file carries the same text in both forms. Flat sounds come first, so index 0 is the
        // flat reading and index 1 the element one.
        const auto sounds = gui::read_ambient_sounds(schedule("<root><sounds><sound0 fname=\"a\" " +
                                                              looped + "/><sound fname=\"b\" " +
                                                              looped + "/></sounds></root>"));
        // Has to stop the test on failure, since both entries are indexed next. It also shows that
        // an unrecognised text still counts as a present attribute and skips nothing.
        ASSERT_EQ(sounds.size(), 2u);
        EXPECT_EQ(sounds[0].looped, c.flat);
        EXPECT_EQ(sounds[1].looped, c.element);
    }
}

TEST_F(AmbientSounds, ABadTimeTextIsReportedAndTheDefaultKept) {
    zorva::testing::LogCapture log;
    const auto sounds = gui::read_ambient_sounds(
        schedule("<root><sounds><sound0 fname=\"a\" looped=\"0\" time_interval=\"12\" "
                 "start_time=\"x\"/><sound fname=\"b\" looped=\"0\" time_interval=\"7;8\" "
                 "start_time=\"3\"/></sounds></root>"));
    // A pair needs two numbers, so "12" and "x" both fail and "a" keeps 60;60 throughout. For "b"
    // the interval 7;8 is good and the start "3" is not, so the start keeps the default taken from
    // the interval, 7;8.
    EXPECT_EQ(read_of(sounds),
              (std::vector<Read>{{"a", false, 60, 60, 60, 60}, {"b", false, 7, 8, 7, 8}}));
    EXPECT_NE(log.text().find("incorrect string for Vector2F: 12"), std::string::npos);
    EXPECT_NE(log.text().find("incorrect string for Vector2F: 3"), std::string::npos);
}

TEST_F(AmbientSounds, AFileThatCannotBeReadGivesNoSoundsAndTheScheduleStaysNew) {
    gui::AmbientSoundSchedule missing([this] { return m_now; });
    missing.load("data/sound/game/amb/nowhere.xml");
    EXPECT_TRUE(missing.sounds().empty());
    EXPECT_EQ(missing.state(), gui::AmbientSoundSchedule::k_new);
    missing.load("");
    EXPECT_EQ(missing.state(), gui::AmbientSoundSchedule::k_new);
    // Broken files read what they can and never crash.
    for (const std::string& broken : lumo_test::broken_xml_inputs()) {
        // A new schedule for each input, so nothing left from one broken file can hide the effect
        // of the next.
        gui::AmbientSoundSchedule schedule_of([this] { return m_now; });
        schedule_of.load(schedule(broken));
        schedule_of.update(true);
    }
    // The fixture keeps instances after their schedule is gone, so this one check covers the
    // missing file and every broken one.
    EXPECT_TRUE(m_sounds.m_instances.empty());
}

TEST_F(AmbientSounds, LoopedSoundsPlayWhileTheLevelRunsAndStartAgainFromTheirBeginning) {
    gui::AmbientSoundSchedule sounds([this] { return m_now; });
    sounds.load(schedule("<root><sounds><sound0 fname=\"wind\" looped=\"1\"/>"
                         "<sound fname=\"rain\" looped=\"true\"/></sounds></root>",
                         {"wind", "rain"}));
    // No update has run yet: load itself starts the looped sounds and sets the running state.
    EXPECT_EQ(sounds.state(), gui::AmbientSoundSchedule::k_running);
    ASSERT_EQ(m_sounds.m_instances.size(), 2u);
    for (const auto& instance : m_sounds.m_instances) {
        EXPECT_TRUE(instance->m_playing);
        EXPECT_TRUE(instance->m_looping);
    }
    EXPECT_EQ(played_name(*m_sounds.m_instances[0]), "wind");
    EXPECT_EQ(played_name(*m_sounds.m_instances[1]), "rain");

    // 100 is past the default interval of 60, so a loop wrongly handled as a timed sound would
    // play again here.
    m_now = 100.0f;
    sounds.update(true);
    EXPECT_EQ(m_sounds.m_instances.size(), 2u) << "a running schedule leaves its loops alone";

    sounds.update(false);
    EXPECT_EQ(sounds.state(), gui::AmbientSoundSchedule::k_stopped);
    for (const auto& instance : m_sounds.m_instances)
        EXPECT_FALSE(instance->m_playing);
    // A second update while stopped must change nothing.
    sounds.update(false);
    EXPECT_EQ(m_sounds.m_instances.size(), 2u);

    sounds.update(true);
    // Instances 0 and 1 are the stopped ones from the first run; 2 and 3 are the new wind and
    // rain.
    ASSERT_EQ(m_sounds.m_instances.size(), 4u) << "new instances play from the beginning";
    EXPECT_TRUE(m_sounds.m_instances[2]->m_playing);
    EXPECT_TRUE(m_sounds.m_instances[3]->m_looping);
}

TEST_F(AmbientSounds, ASingleSoundPlaysWhenDueOnTheClockAndNotWhileTheLevelIsStopped) {
    gui::AmbientSoundSchedule sounds([this] { return m_now; });
    sounds.load(schedule("<root><sounds><sound fname=\"bell\" looped=\"0\" "
                         "time_interval=\"10;10\" start_time=\"0;0\"/></sounds></root>",
                         {"bell"}));
    EXPECT_TRUE(m_sounds.m_instances.empty()) << "the start plays only looped sounds";
    struct Step {
        float time;
        bool running;
        std::size_t plays;
    };
    // The next play is counted from the time of the actual play, not from the time it was due. The
    // plays at 0 and 10 make 20 due; the update at 21 plays it late, so the next is due at 31, and
    // 30.5 stays silent. At 60 a play is overdue but the level is stopped. Running again at 61
    // gives one play, not one for each interval missed, and the next comes at 71.
    const Step steps[] = {
        {0.0f, true, 1},  {5.0f, true, 1},  {9.99f, true, 1}, {10.0f, true, 2},  {15.0f, true, 2},
        {21.0f, true, 3}, {30.5f, true, 3}, {31.0f, true, 4}, {40.0f, false, 4}, {60.0f, false, 4},
        {61.0f, true, 5}, {70.0f, true, 5}, {71.0f, true, 6},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.time);
        m_now = step.time;
        sounds.update(step.running);
        EXPECT_EQ(m_sounds.m_instances.size(), step.plays);
        // The first step already plays, so back() has an instance in every round.
        EXPECT_FALSE(m_sounds.m_instances.back()->m_looping);
    }
}

TEST_F(AmbientSounds, WithoutAStartTimeTheFirstPlayComesWithinTheInterval) {
    gui::AmbientSoundSchedule sounds([this] { return m_now; });
    // The clock is set before load because the first due time is the load time plus a draw from
    // the start range: 100 plus 20 to 40.
    m_now = 100.0f;
    sounds.load(schedule("<root><sounds><sound0 fname=\"owl\" looped=\"0\" "
                         "time_interval=\"20;40\"/></sounds></root>",
                         {"owl"}));
    ASSERT_EQ(sounds.sounds().size(), 1u);
    // A copy, because the update that plays the sound overwrites next_time. The drawn value is
    // unknown, so the clock is moved relative to it.
    const float due = sounds.sounds()[0].next_time;
    EXPECT_GE(due, 120.0f);
    EXPECT_LE(due, 140.0f);
    m_now = due - 0.01f;
    sounds.update(true);
    EXPECT_TRUE(m_sounds.m_instances.empty());
    // A sound is due at the exact moment, not only after it.
    m_now = due;
    sounds.update(true);
    EXPECT_EQ(m_sounds.m_instances.size(), 1u);
    EXPECT_GE(sounds.sounds()[0].next_time, due + 20.0f);
    EXPECT_LE(sounds.sounds()[0].next_time, due + 40.0f);
}

TEST_F(AmbientSounds, ASoundThatCannotPlayIsTriedAgainWhenNextDue) {
    gui::AmbientSoundSchedule sounds([this] { return m_now; });
    sounds.load(schedule("<root><sounds><sound fname=\"gone\" looped=\"0\" "
                         "time_interval=\"10;10\" start_time=\"0;0\"/></sounds></root>"));
    sounds.update(true);
    EXPECT_EQ(sounds.sounds()[0].instance, zorva::lumo::incorrect_sound_instance_id());
    // The failed try at time 0 still moves the due time on by the interval, 0 + 10, so the sound
    // is not tried again on every update.
    EXPECT_EQ(sounds.sounds()[0].next_time, 10.0f);
}

TEST_F(AmbientSounds, TheScheduleStopsItsSoundsWhenItGoes) {
    {
        gui::AmbientSoundSchedule sounds([this] { return m_now; });
        sounds.load(schedule("<root><sounds><sound fname=\"wind\" looped=\"1\"/></sounds></root>",
                             {"wind"}));
        ASSERT_EQ(m_sounds.m_instances.size(), 1u);
        EXPECT_TRUE(m_sounds.m_instances[0]->m_playing);
    }
    // Read after the schedule's scope has closed, so it is the destructor that stopped the loop.
    EXPECT_FALSE(m_sounds.m_instances[0]->m_playing);
}

TEST_F(AmbientSounds, PreloadingOnAnotherThreadLoadsEverySoundIntoTheCache) {
    const std::string path = schedule(
        "<root><sounds><sound0 fname=\"wind\" looped=\"1\"/><sound fname=\"owl\" looped=\"0\"/>"
        "<sound fname=\"gone\" looped=\"0\"/></sounds></root>",
        {"wind", "owl"});
    zorva::game::lib::ImagesCache cache;
    zorva::testing::LogCapture log;
    std::thread loader([&] { gui::preload_ambient_sounds(cache, path); });
    // The join comes before the cache and the log are read, so the two threads never use them at
    // once.
    loader.join();
    // Two of the three named sounds: "gone" has no WAV and leaves only the log message checked
    // below.
    EXPECT_EQ(cache.sounds_count(), 2u);
    // The path carries no extension, although the file on disk is owl.wav.
    EXPECT_EQ(gui::ambient_sound_path("owl"), "data/sound/game/amb/owl");
    EXPECT_NE(log.text().find("Could not load sound"), std::string::npos);
    cache.clear();
}

} // namespace ambient_sounds_test
