// The level marking data: loading a level description, the play-parameter sets and their draw,
// the first window's size, the marking check against every set and the filling through the
// game's copy of the drawn set.
#include "logic/marking/marking_fixture.h"

#include "lib/containers/IndexedFlags.h"
#include "logic/game/CampaignProgressData.h"
#include "logic/game/game/Game.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/marking/NecessaryObjectsTitles.h"
#include "logic/objdata/objects/StaticObjData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/tasks/lists/TaskListTitles.h"
#include "platform/core/codepage.h"
#include "platform/crt/stdlib.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

using namespace zorva::game::logic;
using logic_test::error_text;
using logic_test::k_marking_fixtures;
using logic_test::k_more;
using logic_test::MarkingGameTest;
using logic_test::MarkingTest;
using logic_test::place;
using logic_test::set_play_mode_prefer;
using zorva::BasicStrDup;
using Window = LevelMarkingData::WindowRect;

// A by-title set at the path with the percentages and the title keys as "obj" attributes.
std::string titles_set(const std::string& name, int percentage,
                       const std::vector<std::string>& keys = {}, const std::string& body = "") {
    // The keys become attributes numbered from 0 without gaps: {"objects/plum"} gives
    // obj0="objects/plum", and a second key would be obj1.
    std::string attributes;
    for (std::size_t i = 0; i < keys.size(); ++i)
        attributes += " obj" + std::to_string(i) + "=\"" + keys[i] + "\"";
    // The percentage doubles as a mark: tests give each set a different one and read
    // random_filling_percentage back to tell which set was loaded or drawn. The body lands inside
    // necessary_objects, where the score group elements belong.
    return "<" + name + " play_mode=\"by_title\" random_filling_percentage=\"" +
           std::to_string(percentage) +
           "\" not_everpresent_objects_percentage=\"0\"><necessary_objects num=\"-1\" "
           "output_group=\"0\"" +
           attributes + ">" + body + "</necessary_objects></" + name + ">";
}

class LevelMarkingDataTest : public MarkingGameTest {
protected:
    LevelMarkingLoadData load_data(const std::string& level_path) {
        // The manager is passed as a bare pointer, so the fixture's m_manager stays the owner and
        // has to live through the load.
        LevelMarkingLoadData data;
        data.level_file_path_without_ext = level_path;
        data.objs_data_manager = m_manager.get();
        return data;
    }
    // The level "levels/<name>" with the body inside its "level" element.
    std::string level(const std::string& name, const std::string& attributes,
                      const std::string& body) {
        // The file is written with ".xml", but the path is returned without it, because load adds
        // the extension itself.
        put("levels/" + name + ".xml",
            "<root><level " + attributes + ">" + body + "</level></root>");
        return "levels/" + name;
    }
    void load(LevelMarkingData& marking, const std::string& level_path) {
        marking.load(load_data(level_path));
    }
    // A non-randomable object of the title: it passes the sets' data check, and only a place
    // holding it satisfies the marking check.
    void add_plum() {
        // The title is reached in two steps: the object's state names the presentation "plum", and
        // that presentation carries the title key "objects/plum". Both records are therefore
        // needed, each stored under its own id or name.
        auto presentation = std::make_shared<PresentationData>();
        presentation->id = BasicStrDup("plum");
        presentation->title_key = BasicStrDup("objects/plum");
        m_manager->data()->presentations[presentation->id] = presentation;
        auto plum = std::make_shared<StaticObjData>();
        plum->name = BasicStrDup("plum");
        plum->states.push_back({presentation->id, {}});
        m_manager->data()->objs[plum->name] = plum;
    }

    const std::string m_park = k_marking_fixtures + "/park";
};

TEST_F(LevelMarkingDataTest, ParkLoads) {
    LevelMarkingData marking;
    load(marking, m_park);
    // The unnumbered set comes first and play_params0 second. Each set keeps the path of the node
    // it was read from, so xml_path shows the order directly.
    ASSERT_EQ(marking.play_params().size(), 2u);
    EXPECT_EQ(marking.play_params()[0].play_mode, play_mode_by_title);
    EXPECT_EQ(marking.play_params()[0].xml_path, "level/play_params");
    EXPECT_EQ(marking.play_params()[1].play_mode, play_mode_search_pairs);
    EXPECT_EQ(marking.play_params()[1].xml_path, "level/play_params0");
    EXPECT_EQ(marking.windows(), (std::vector<Window>{{0, 0, 1024, 768}, {0, 0, 512, 384}}));
    EXPECT_EQ(marking.planes(),
              (std::vector<zorva::game::lib::Vector2I>{{1024, 768}, {2048, 768}}));
    EXPECT_EQ(marking.music_playlist(), "data/music/park.txt");
    EXPECT_EQ(marking.ambient_sounds_file(), "data/sound/game/amb/park.xml");
    EXPECT_EQ(marking.prize(), 100);
    EXPECT_EQ(marking.result_default(), 1000);
    EXPECT_EQ(marking.result_default_delta(), -50);
    EXPECT_EQ(marking.dialogs().start_dialog_id, "intro");
    EXPECT_EQ(marking.dialogs().complete_dialog_id, "");
    EXPECT_EQ(marking.dialogs().a3d_play_time_min_before_level_complete, 1.5f);
    EXPECT_EQ(marking.level_file_path_without_ext(), m_park);
    // Nothing has taken an id yet, so the counter is still at its start.
    EXPECT_EQ(marking.next_id(), 0);
    // The score group of the cup finds no place: the marking has none yet.
    EXPECT_EQ(m_log.messages(),
              "EXPECT: При выставлении score_group из level.xml не найдена точка разметки с "
              "объектом с title_key = objects/cup. Надо по-другому выставлять чтоб он "
              "выставился объекту после автогенерации\n");

    // A second load starts afresh.
    load(marking, level("other", "prize=\"1\"", titles_set("play_params0", 10)));
    // One set, not three: the lists are replaced and not appended to. Park's windows and dialog id
    // are gone too, though the new description says nothing about either. The only set here is
    // play_params0, so the unnumbered one may be missing.
    EXPECT_EQ(marking.play_params().size(), 1u);
    EXPECT_TRUE(marking.windows().empty());
    EXPECT_EQ(marking.dialogs().start_dialog_id, "");
    // No playlist is given, so the name is made from the last part of the path: "levels/other"
    // gives "data/music/other.txt".
    EXPECT_EQ(marking.music_playlist(), "data/music/other.txt");
}

TEST_F(LevelMarkingDataTest, TheSetsRunFromTheUnnumberedOneToTheFirstGap) {
    struct Case {
        const char* what;
        std::string body;
        std::vector<float> percentages;
    };
    // In the last case the unnumbered set and play_params0 are read, play_params1 is missing and
    // ends the search, so play_params2 with its percentage 4 is not reached. A missing unnumbered
    // set is no such gap, as the second case shows.
    const Case cases[] = {
        {"only the unnumbered", titles_set("play_params", 1), {1}},
        {"0 and 1", titles_set("play_params0", 2) + titles_set("play_params1", 3), {2, 3}},
        {"unnumbered, 0 and 2",
         titles_set("play_params", 1) + titles_set("play_params0", 2) +
             titles_set("play_params2", 4),
         {1, 2}},
    };
    // Every case writes the same levels/sets.xml, so each one has to be loaded before the next is
    // built.
    for (const Case& c : cases) {
        LevelMarkingData marking;
        load(marking, level("sets", "", c.body));
        std::vector<float> percentages;
        for (const PlayParams& params : marking.play_params())
            percentages.push_back(params.random_filling_percentage);
        EXPECT_EQ(percentages, c.percentages) << c.what;
    }
}

// The first set is given the unnumbered set's node and then set 0's: each node's score groups
// look for a place once per set given it.
TEST_F(LevelMarkingDataTest, TheFirstSetAppliesScoreGroupsOfBothFirstNodes) {
    LevelMarkingData marking;
    // The prize and both default results are given because the whole log is compared below, and a
    // missing one would add its own report.
    load(marking, level("groups", "prize=\"1\"",
                        "<results-default result_default=\"1\" result_default_delta=\"1\"/>" +
                            titles_set("play_params", 1, {},
                                       "<obj title_key=\"objects/cup\" score_group=\"1\"/>") +
                            titles_set("play_params0", 2, {},
                                       "<obj title_key=\"objects/vase\" score_group=\"2\"/>")));
    const std::string head = "EXPECT: При выставлении score_group из level.xml не найдена точка "
                             "разметки с объектом с title_key = ";
    const std::string tail =
        ". Надо по-другому выставлять чтоб он выставился объекту после автогенерации\n";
    // Set 0 (the unnumbered) with its node, then with play_params0's; set 1 (play_params0)
    // with play_params1's, which is missing.
    EXPECT_EQ(m_log.messages(), head + "objects/cup" + tail + head + "objects/vase" + tail);
}

TEST_F(LevelMarkingDataTest, DescriptionVariants) {
    LevelMarkingData marking;
    // A playlist attribute that is present but empty wins over the name made from the path. With
    // the prize and the results also there, the load reports nothing.
    load(marking, level("quiet", "prize=\"1\"",
                        "<music playlist=\"\"/>"
                        "<results-default result_default=\"1\" result_default_delta=\"1\"/>" +
                            titles_set("play_params", 1)));
    EXPECT_EQ(marking.music_playlist(), "");
    EXPECT_EQ(m_log.messages(), "");

    // A path without a directory is used whole as the base name: "solo" gives
    // "data/music/solo.txt" and "data/sound/game/amb/solo.xml".
    put("solo.xml", "<root><level prize=\"1\"><results-default result_default=\"1\" "
                    "result_default_delta=\"1\"/>" +
                        titles_set("play_params", 1) + "</level></root>");
    load(marking, "solo");
    EXPECT_EQ(marking.music_playlist(), "data/music/solo.txt");
    EXPECT_EQ(marking.ambient_sounds_file(), "data/sound/game/amb/solo.xml");

    // The prize first, then the two results, each missing one reported in that order.
    m_log = zorva::testing::LogCapture();
    // A missing prize or result doesn't stop the load: each is reported and the prize and result
    // read as 0 afterwards.
    load(marking, level("poor", "", titles_set("play_params", 1)));
    EXPECT_EQ(marking.prize(), 0);
    EXPECT_EQ(marking.result_default(), 0);
    EXPECT_EQ(m_log.messages(),
              "EXPECT: level_reader.exists(\"level/@prize\")\n"
              "EXPECT: level_reader.exists(\"level/results-default/@result_default\")\n"
              "EXPECT: level_reader.exists(\"level/results-default/@result_default_delta\")\n");
}

TEST_F(LevelMarkingDataTest, WithoutSetsTheDrawRaises) {
    LevelMarkingData marking;
    // With the prize and the results in place, the lack of sets is the one thing left to report.
    // The load itself still succeeds; the failure comes only when a set is asked for.
    load(marking, level("empty", "prize=\"1\"",
                        "<results-default result_default=\"1\" result_default_delta=\"1\"/>"));
    EXPECT_TRUE(marking.play_params().empty());
    EXPECT_EQ(m_log.messages(),
              "EXPECT: В level.xml не прописаны или прописаны некорректно play_params\n");
    m_log = zorva::testing::LogCapture();
    // The draw returns a reference into the marking's own list, so with an empty list there is
    // nothing to refer to and it raises instead.
    EXPECT_EQ(error_text([&] { marking.play_params_rand(); }),
              "LevelMarkingData::m_play_params.empty()");
    // The raised text is the bare message; the log also gets the source position and the function
    // name, which is why the two are checked separately.
    EXPECT_TRUE(logged(".\\logic\\LevelMarkingData(698) : "
                       "zorva::game::logic::LevelMarkingData::play_params_rand : "));

    // A description that can't be opened makes load raise, unlike level_data_files and
    // window_size, which report it and return empty values.
    EXPECT_EQ(error_text([&] { load(marking, "levels/missing"); }),
              "Could not open: levels/missing.xml");
    EXPECT_TRUE(logged(".\\logic\\LevelMarkingData(981) : "
                       "zorva::game::logic::LevelMarkingData::load_level_xml : "));
}

TEST_F(LevelMarkingDataTest, TheFirstWindowsSize) {
    // This takes the file name with its extension, unlike load, and needs no loaded marking. Park
    // has two windows, 1024 by 768 and 512 by 384, and the first is the one returned.
    EXPECT_EQ(LevelMarkingData::window_size(m_park + ".xml"),
              zorva::game::lib::Vector2I(1024, 768));
    EXPECT_EQ(m_log.messages(), "");
    // An unreadable file gives a size of 0 by 0 and one report, so a caller has to handle a zero
    // size before dividing by it or creating a window.
    EXPECT_EQ(LevelMarkingData::window_size("levels/none.xml"), zorva::game::lib::Vector2I(0, 0));
    EXPECT_EQ(m_log.messages(), "EXPECT: Could not load window_size for level = levels/none.xml\n");
}

TEST_F(LevelMarkingDataTest, TheDrawPrefersTheSettingsModeElseDrawsAtRandom) {
    LevelMarkingData three;
    load(three, level("three", "",
                      titles_set("play_params0", 0) + titles_set("play_params1", 1) +
                          titles_set("play_params2", 2)));
    // The first draws after srand(1) are 41, 18467, 6334: 41 mod 3 picks the third.
    win::srand(1);
    // Each set's percentage equals its index, so the value read is the index drawn: 41 mod 3 = 2.
    EXPECT_EQ(three.play_params_rand().random_filling_percentage, 2.0f);

    LevelMarkingData park;
    load(park, m_park);
    set_play_mode_prefer("search_pairs");
    // Addresses are compared to show that the draw hands back the marking's own set and not a
    // copy. Only the second set has the preferred mode, so no seed is needed.
    EXPECT_EQ(&park.play_params_rand(), &park.play_params()[1]);
    // No set of that mode: the random draw, 41 mod 2.
    set_play_mode_prefer("by_keys");
    // The generator is seeded again so that the next draw is 41 once more, and 41 mod 2 = 1 gives
    // the second set.
    win::srand(1);
    EXPECT_EQ(&park.play_params_rand(), &park.play_params()[1]);
    // A valid mode that no set has falls back to the random draw, but a name that is no mode at
    // all raises. The setting is read at each draw, so changing it needs no reload.
    set_play_mode_prefer("bogus");
    EXPECT_EQ(error_text([&] { park.play_params_rand(); }), "Wrong play_mode: bogus");
}

TEST_F(LevelMarkingDataTest, TheMarkingCheckAsksEverySetAndShowsOneBox) {
    add_plum();
    LevelMarkingData marking;
    // Both sets ask for the plum, which exists in the object data but stands on no place, so both
    // must fail for the same reason.
    const std::string path = level("plums", "",
                                   titles_set("play_params0", 0, {"objects/plum"}) +
                                       titles_set("play_params1", 1, {"objects/plum"}));
    load(marking, path);
    // The level gives no prize or results, so loading it has already filled the log; a fresh
    // capture leaves only what the check writes.
    m_log = zorva::testing::LogCapture();
    EXPECT_FALSE(marking.check_marking(*m_game));
    // Each set's availability check finds no plum first, then its own check says why.
    const std::string unavailable =
        "EXPECT: Для элемента задания не найдено нужное кол-во расставленных объектов, а "
        "автозаполнение пустых неподдержано\n"
        "EXPECT: Проверка элементов задания" +
        k_more +
        "Не найдены свободные объекты для task_element: id = \"\"  type = "
        "\"obj_by_title\"  title_key = \"objects/plum\"" +
        k_more +
        "после того как были выбраны объекты для всех возможных предшествующих элементов "
        "задания\n";
    const std::string line = unavailable +
                             "EXPECT: В разметке не найдена свободная точка с объектом для "
                             "task_element_obj_by_title с title_key = objects/plum" +
                             k_more +
                             "При попытке выставить подходящий объект в пустую точку возникла "
                             "ошибка:" +
                             k_more + "Нет ObjData: randomable, !item, title_key = objects/plum\n";
    // The same lines twice, once per set: the second set is still asked after the first has
    // failed, so one run reports every set that doesn't fit.
    EXPECT_EQ(m_log.messages(), line + line);
    // The sets' failures are gathered into a single box shown once, however many sets failed.
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].caption, "Error");
    EXPECT_EQ(boxes()[0].owner, nullptr);
    EXPECT_EQ(boxes()[0].type, win::MB_OK);
    // The box text is in code page 1251, while the literals here are UTF-8, so it is converted
    // before the comparison.
    EXPECT_EQ(win::cp1251_to_utf8(boxes()[0].text),
              "Алгоритм авторазметки не всегда сможет заполнить уровень в соответствии с "
              "заданием (m_level_file_path_without_ext = " +
                  path + ")");

    // A place holding the plum makes both sets fit.
    marking.set_places({place(1, "plum")});
    EXPECT_TRUE(marking.check_marking(*m_game));
    // The boxes add up over the test, so a count still at 1 means that the passing check showed
    // none.
    EXPECT_EQ(boxes().size(), 1u);

    LevelMarkingData cups;
    load(cups, level("cups", "",
                     titles_set("play_params0", 0, {"objects/cup"}) +
                         titles_set("play_params1", 1, {"objects/cup"})));
    // The places are set after the load, since the description brings none of its own.
    cups.set_places({place(1, "cup")});
    EXPECT_TRUE(cups.check_marking(*m_game));
    EXPECT_EQ(boxes().size(), 1u);
}

// Records what the filling was given and answers a titles list.
class RecordingKind : public NecessaryObjects {
public:
    bool check_marking(Game&, const std::vector<Place>&) const override { return true; }
    void generate_objs(GeneratedLevelObjs& result, Game&, const std::vector<Place>& places,
                       const zorva::game::lib::IndexedFlags& taken, float random_percentage,
                       float not_everpresent_percentage) const override {
        // Names and flags are appended and never cleared, so a second filling through the same
        // object would double them; use a new one for each filling. The percentages are
        // overwritten instead.
        for (const Place& p : places)
            m_names.push_back(p.m_obj_creation_data.obj_name.str());
        for (std::size_t i = 0; i < taken.size(); ++i)
            m_taken.push_back(taken.get(i));
        m_percentages = {random_percentage, not_everpresent_percentage};
        // The filling has to leave a task list in the result, because the marking then puts the
        // set's necessary action on it.
        result.task_list = std::make_shared<TaskListTitles>();
    }
    bool is_data_correct(const ObjsDataManager&) const override { return true; }

    // The recorders are mutable because generate_objs is const in the interface.
    mutable std::vector<std::string> m_names;
    mutable std::vector<bool> m_taken;
    mutable std::vector<float> m_percentages;
};

TEST_F(LevelMarkingDataTest, TheFillingGoesThroughTheGamesSet) {
    auto kind = std::make_shared<RecordingKind>();
    // Taken by reference: the assignments below must reach the game's own set, since that is the
    // one the filling reads. The marking here is never loaded and has no sets of its own.
    PlayParams& params = m_game->play_params();
    params.necessary_objects = kind;
    params.random_filling_percentage = 25.0f;
    params.not_everpresent_objects_percentage = 50.0f;
    params.necessary_action = {"door_key", "door"};

    LevelMarkingData marking;
    marking.set_places({place(1, "apple"), place(2, "leaf"), place(3, "pear")});
    const GeneratedLevelObjs result = marking.generate_objs(*m_game);
    EXPECT_EQ(kind->m_names, (std::vector<std::string>{"apple", "leaf", "pear"}));
    // One flag per place, in the order of the places, and none set because the campaign has taken
    // nothing.
    EXPECT_EQ(kind->m_taken, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(kind->m_percentages, (std::vector<float>{25.0f, 50.0f}));
    ASSERT_TRUE(result.task_list);
    // The recording kind makes a list without an action, so the key and door found here were put
    // there by the marking after the kind returned.
    EXPECT_EQ(result.task_list->necessary_action(), (NecessaryActionData{"door_key", "door"}));
    // The game's copy and the marking's set would hold the same kind.
    EXPECT_EQ(kind.use_count(), 2);
}

TEST_F(LevelMarkingDataTest, PlacesWhoseObjectsTheCampaignTookAreFlagged) {
    auto kind = std::make_shared<RecordingKind>();
    LevelMarkingData marking;
    marking.set_places({place(1, "apple"), place(2, "leaf", 5.0f), place(3, "pear", 7.0f)});
    // The pear's place as it stands, and the apple at another point: only the pear is taken.
    TakenObjInfo pear;
    // A place counts as taken only when both the name and the position match a taken object. The
    // pear is recorded at x = 7, where its place stands; the apple shares just its name with a
    // place.
    pear.name = BasicStrDup("pear");
    pear.positions.emplace_back(Position(0, 0, {7.0f, 0.0f}, 0, true));
    TakenObjInfo apple_elsewhere;
    apple_elsewhere.name = BasicStrDup("apple");
    apple_elsewhere.positions.emplace_back(Position(0, 0, {1.0f, 0.0f}, 0, true));
    // The apple is added first and the pear second, but the flags follow the places: the pear is
    // third there, so the result is {false, false, true}.
    m_creator->progress().add_taken_obj(apple_elsewhere);
    m_creator->progress().add_taken_obj(pear);

    m_game->play_params().necessary_objects = kind;
    marking.generate_objs(*m_game);
    EXPECT_EQ(kind->m_taken, (std::vector<bool>{false, false, true}));

    // Without a campaign nothing counts as taken, after the one report.
    struct NoCampaignCreator : logic_test::TestGameCreator {
        using TestGameCreator::TestGameCreator;
        // This stands for a game played outside a campaign. The creator is declared before the
        // game made from it, so it is destroyed after the game.
        CampaignProgressData* campaign_data() override { return nullptr; }
    } no_campaign(m_manager);
    auto game = logic_test::make_test_game(no_campaign);
    // A new recorder, because the first one already holds three flags.
    auto alone = std::make_shared<RecordingKind>();
    game->play_params().necessary_objects = alone;
    m_log = zorva::testing::LogCapture();
    marking.generate_objs(*game);
    EXPECT_EQ(alone->m_taken, (std::vector<bool>{false, false, false}));
    // One report for the whole filling and not one for each of the three places.
    EXPECT_EQ(m_log.count("EXPECT: m_campaign_data"), 1u);
}

TEST_F(LevelMarkingDataTest, ACopyOutlivesItsOriginal) {
    auto original = std::make_unique<LevelMarkingData>();
    load(*original, m_park);
    const LevelMarkingData copy = *original;
    // Destroying the original before the checks means that anything the copy still borrowed from
    // it would now be dangling.
    original.reset();
    EXPECT_EQ(copy.dialogs().start_dialog_id, "intro");
    EXPECT_EQ(copy.play_params().size(), 2u);
    // The copies share their sets' kinds: the copy keeps them alive.
    EXPECT_EQ(copy.play_params()[0].necessary_objects.use_count(), 1);
}

TEST_F(LevelMarkingDataTest, SetPlacesAndNextIds) {
    LevelMarkingData marking;
    const std::list<Place> places = {place(4, "cup"), place(9, "")};
    marking.set_places(places);
    // The marking is handed its own list by reference, so set_places must not empty its places
    // before it has read the argument. Both places have to survive, still in order.
    marking.set_places(marking.places());
    ASSERT_EQ(marking.places().size(), 2u);
    EXPECT_EQ(marking.places().back().m_id, 9);
    // Setting places leaves the counter alone: with ids 4 and 9 in the list it still starts at 0.
    // Each take returns the current value and then moves on, giving 0 and 1, while next_id reads 2
    // without using it up.
    EXPECT_EQ(marking.take_next_id(), 0);
    EXPECT_EQ(marking.take_next_id(), 1);
    EXPECT_EQ(marking.next_id(), 2);
}

} // namespace
