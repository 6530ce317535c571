// The dynamic objects of a level description, the binding of the marking's places to them, the
// choice between the saved and the described ones, and the checks of a loaded marking: the doors
// level (tests/fixtures/logic/marking/doors.*) and variants of it.
#include "logic/marking/marking_fixture.h"

#include "lib/containers/IndexedFlags.h"
#include "logic/game/game/Game.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/marking/presentation_lookups.h"
#include "logic/objdata/objects/DynamicObjData.h"
#include "logic/tasks/lists/TaskListTitles.h"
#include "platform/core/codepage.h"
#include "zorva/io/files/safe_files.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <tuple>

namespace {

using namespace zorva::game::logic;
using logic_test::k_marking_fixtures;
using logic_test::MarkingGameTest;
using zorva::BasicStrDup;

using Call = std::tuple<std::string, std::string, std::string>;
using Notice = std::pair<std::string, std::string>; // caption and text, in UTF-8

// The whole log line, with the 8 characters of "EXPECT: " in front and a newline at the end. Tests
// cut it to what they compare: without the last character it is a line as expect_lines() gives it,
// and substr(8, size - 9) leaves the bare notice text.
const std::string k_bind_line =
    "EXPECT: Точке разметки с place_id = 2 будут изменены позиции в соответствии с привязанным "
    "DynamicObj в level.xml. Проверьте корректность новых позиций и сохраните разметку\n";
// Bare text with neither prefix nor newline, since it is compared with the text of a notice; the
// log variant is put together where it is needed.
const std::string k_recreated = "DynObjs изменились в xml и будут пересозданы. Проверьте "
                                "корректность объектов в редакторе и сохраните разметку";

// Binary mode keeps the bytes of a .dat file as they are. A file that cannot be opened gives an
// empty string and no error, so the caller has to check.
std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Replaces the first occurrence only. When `from` is absent the test is marked as failed and the
// text comes back unchanged, so a variant that no longer matches the fixture is noticed instead of
// quietly testing the original description.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// A place with one position on plane 0. Tests mostly vary the id, the object and the level; the
// point and the window matter only to the window check.
Place dyn_place(std::int32_t id, const char* obj_name, std::int32_t level,
                const zorva::math::Point2<float>& point = {10.0f, 20.0f}, std::int32_t window = 0) {
    Place result(id, Position(window, 0, point, level, true));
    result.m_obj_creation_data.obj_name = BasicStrDup(obj_name);
    return result;
}

// Keeps order and repeats, so a comparison also shows an object that was read once per window.
std::vector<std::string> ids_of(const std::vector<DynObjInfo>& infos) {
    std::vector<std::string> ids;
    for (const DynObjInfo& info : infos)
        ids.push_back(info.id);
    return ids;
}

// Throws for an unknown id, which ends the test with the id in the message. The result is a
// reference, so the marking has to outlive its use.
const Place& place_of(const LevelMarkingData& marking, std::int32_t id) {
    for (const Place& p : marking.places())
        if (p.m_id == id)
            return p;
    throw std::runtime_error("no place " + std::to_string(id));
}

// A description's start: one set, one window, one plane.
const std::string k_head =
    "<root><level prize=\"0\"><results-default result_default=\"0\" result_default_delta=\"0\"/>"
    "<window0 position=\"0;0\" dimensions=\"1024;768\"/><plane0 dimensions=\"1024;768\"/>"
    "<play_params play_mode=\"by_title\" not_everpresent_objects_percentage=\"0\">"
    "<necessary_objects num=\"1\" output_group=\"0\" obj0=\"objects/cup\"/></play_params>";
// Closes the two elements that k_head leaves open. Joined directly, the two make a description
// without dynamic objects; a dyn_obj element goes between them.
const std::string k_tail = "</level></root>";

// The filling kind that notes the places it is offered.
class OfferedPlaces : public NecessaryObjects {
public:
    // Accepts any marking, so that the outcome depends only on what generate_objs() is handed.
    bool check_marking(Game&, const std::vector<Place>&) const override { return true; }
    // Creates no objects and only records the call. The ids are appended without clearing, so one
    // instance serves one generation.
    void generate_objs(GeneratedLevelObjs& result, Game&, const std::vector<Place>& places,
                       const zorva::game::lib::IndexedFlags& taken, float, float) const override {
        for (const Place& p : places)
            m_ids.push_back(p.m_id);
        // The number of flags is noted, not how many are set: it should match the number of places
        // offered.
        m_flags = taken.size();
        // The result leaves with a task list object, though an empty one, and not with a null
        // pointer.
        result.task_list = std::make_shared<TaskListTitles>();
    }
    bool is_data_correct(const ObjsDataManager&) const override { return true; }

    // Mutable because generate_objs() is const in the interface and still has to record.
    mutable std::vector<std::int32_t> m_ids;
    mutable std::size_t m_flags = 0;
};

// Loads markings from files that a test composes. SetUp() registers the objects' data and reads
// the doors files, level() and doors() write a variant into the sandbox, and load_data() makes the
// load parameters whose callbacks write back into m_presentation_calls and m_notices.
class DynObjsTest : public MarkingGameTest {
protected:
    void SetUp() override {
        MarkingGameTest::SetUp();
        // These names are the ones the read_dyn_obj_data callback builds from the ids "door" and
        // "box", so the name it returns leads to an object that the manager holds.
        for (const char* name : {"door_data", "box_data"}) {
            auto data = std::make_shared<DynamicObjData>();
            data->name = BasicStrDup(name);
            m_manager->data()->objs[data->name] = data;
        }
        m_doors_xml = file_bytes(k_marking_fixtures + "/doors.xml");
        m_doors_dat = file_bytes(k_marking_fixtures + "/doors.dat");
        // level() treats an empty marking as "write no .dat file", so an unread fixture would
        // otherwise turn every doors test into a test without a marking.
        ASSERT_FALSE(m_doors_dat.empty());
    }
    // The configuration belongs to the application and not to the fixture, so a key left on would
    // reach the tests that run afterwards.
    void TearDown() override {
        set_config("debug/@cheating", false);
        set_config("debug/@check_empty_places", false);
        set_config("debug/@check_places_in_window", false);
        MarkingGameTest::TearDown();
    }
    // Changes the key and syncs at once. Tests call it before the load that should see the new
    // value.
    static void set_config(const char* key, bool on) {
        zorva::lumo::app_config().set(key, on);
        zorva::lumo::app_config().sync_values();
    }

    // The callbacks capture this fixture, so the parameters must not outlive the test. The path
    // goes without extension: the description is path + ".xml" and the marking path + ".dat".
    LevelMarkingLoadData load_data(const std::string& level_path, bool with_notices = true) {
        LevelMarkingLoadData data;
        data.level_file_path_without_ext = level_path;
        // A plain pointer; the fixture's m_manager keeps the ownership.
        data.objs_data_manager = m_manager.get();
        // The dynamic object's data by its id, as the object-data reader would name it.
        data.read_dyn_obj_data = [](const std::string& path, const std::string& node) {
            zorva::lumo::XmlAttributesReader reader;
            EXPECT_TRUE(reader.load(path));
            // An id of "door" gives "door_data". A node without an id would give just "_data",
            // which SetUp() does not register.
            return reader.value_or_empty(node + "/@id") + "_data";
        };
        // Notes each request, so a test can tell which states asked for a presentation. The answer
        // matches no expected name: a state named "door_open.png" therefore did not get its name
        // from here.
        data.read_dyn_obj_presentation = [this](const std::string& obj, const std::string& path,
                                                const std::string& node) {
            m_presentation_calls.emplace_back(obj, path, node);
            return std::string("ignored");
        };
        // One size for every image, so no picture file is needed. The first test builds its
        // expected box from the same 80 by 120.
        data.image_params = [](const BasicStrDup&) {
            return ObjDrawingImageParams{80.0f, 120.0f, 0.0f, 0.0f};
        };
        // Without the callable the notices take the other way, into the log.
        if (with_notices)
            data.designer_message = [this](const std::string& caption, const std::string& text) {
                // The notices arrive in cp1251 while the expected texts in this file are UTF-8, so
                // both parts are converted before they are stored.
                m_notices.emplace_back(win::cp1251_to_utf8(caption), win::cp1251_to_utf8(text));
            };
        return data;
    }
    // The level "levels/<name>" with the description given and, unless empty, the marking.
    std::string level(const std::string& name, const std::string& xml,
                      const std::string& dat = std::string()) {
        // The description is written every time, the marking only when given: with an empty `dat`
        // a .dat file already there under that name stays.
        put("levels/" + name + ".xml", xml);
        if (!dat.empty())
            put("levels/" + name + ".dat", dat);
        return "levels/" + name;
    }
    // Puts the fixture's marking back on every call, which also overwrites a marking saved under
    // levels/doors earlier in the test. To load a saved one, pass "levels/doors" to load_data()
    // directly.
    std::string doors(const std::string& xml) { return level("doors", xml, m_doors_dat); }
    // A marking file of the places and the two lists, as the editor would have saved it.
    std::string marking_bytes(const std::list<Place>& places, const std::vector<DynObjInfo>& in_use,
                              const std::vector<DynObjInfo>& described, std::int32_t next_id) {
        // The bytes go through a scratch file because save_object_file() writes to a path; get()
        // then reads the finished file, including anything that function adds around the body.
        const std::string scratch = "scratch.dat";
        EXPECT_TRUE(zorva::io::save_object_file(scratch.c_str(), [&](zorva::io::OStream& out) {
            // The order is fixed by the reader: the leading byte, the number of places, the
            // places, the list in use, the list from the description, and the next id. The count
            // is cast to 32 bits because the width of size_t depends on the platform.
            out << std::uint8_t(4) << static_cast<std::int32_t>(places.size());
            for (const Place& p : places)
                p.write(out);
            write_dyn_obj_infos(out, in_use);
            write_dyn_obj_infos(out, described);
            out << next_id;
        }));
        return get(scratch);
    }
    // Keeps only lines that begin with the prefix: rfind with position 0 can match nowhere else.
    // getline removes the newline, so expected lines are written without one, and indented further
    // lines of a message are left out.
    std::vector<std::string> expect_lines() const {
        std::vector<std::string> lines;
        std::istringstream text(m_log.messages());
        for (std::string line; std::getline(text, line);)
            if (line.rfind("EXPECT: ", 0) == 0)
                lines.push_back(line);
        return lines;
    }
    // Searches on from one character after each hit, so overlapping hits count too: "aa" occurs
    // twice in "aaa".
    std::size_t count_of(const std::string& text) const {
        std::size_t count = 0;
        const std::string all = m_log.messages();
        for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
            ++count;
        return count;
    }
    // The object belongs to the manager and not to a marking, so what one load adds is still there
    // at the next load in the same test.
    std::vector<BasicStrDup> door_presentations() const {
        return std::dynamic_pointer_cast<DynamicObjData>(obj("door_data"))->extra_presentations();
    }

    std::string m_doors_xml;
    std::string m_doors_dat;
    // Arguments of the presentation callback in call order: object name, description path, node.
    std::vector<Call> m_presentation_calls;
    // Grows over all loads of a test; clear it before a load whose notices are checked alone.
    std::vector<Notice> m_notices;
};

// Looks at dyn_objs_xml(), the list as described, before any re-levelling. The door has one state
// tied to a place of the marking and one with its own picture; the box is tied to a place and
// carries the lock and the mini game.
TEST_F(DynObjsTest, TheDoorsDescriptionReadsItsTwoDynamicObjects) {
    LevelMarkingData marking;
    const std::string path = k_marking_fixtures + "/doors";
    marking.load(load_data(path));
    const std::vector<DynObjInfo>& read = marking.dyn_objs_xml();
    ASSERT_EQ(ids_of(read), (std::vector<std::string>{"door", "box"}));

    const DynObjInfo& door = read[0];
    EXPECT_EQ(door.obj_name, BasicStrDup("door_data"));
    ASSERT_EQ(door.states.size(), 2u);
    EXPECT_EQ(door.states[0].place_id, 1);
    // Checked against the object and against the literal name, so that a change in the fixture
    // object does not move both sides together.
    EXPECT_EQ(door.states[0].presentation_name, first_presentation_name(*obj("door_closed")));
    EXPECT_EQ(door.states[0].presentation_name, BasicStrDup("door_closed"));
    EXPECT_EQ(door.states[0].position, Position(0, 0, {300.0f, 200.0f}, 0, true));
    const DynObjState& open = door.states[1];
    // A state with its own picture has no place in the marking, and -1 says so.
    EXPECT_EQ(open.place_id, -1);
    EXPECT_EQ(open.presentation_name, BasicStrDup("door_open.png"));
    // Compared field by field, because the drawing parameters come from the image size and are
    // checked separately below.
    EXPECT_EQ(open.position.m_window, 0);
    EXPECT_EQ(open.position.m_plane, 0);
    EXPECT_EQ(open.position.m_point, (zorva::math::Point2<float>{300.0f, 200.0f}));
    // The level written in the description; in dyn_objs() the same state ends up at 2.
    EXPECT_EQ(open.position.m_level, 4);
    EXPECT_TRUE(open.position.m_placed);
    ShapeQuad sized;
    sized.set_box({80.0f, 120.0f}, {0.0f, 0.0f});
    EXPECT_EQ(open.position.m_drawing_params, sized);
    // Shows that the comparison above means something: a quad that was never sized would differ.
    EXPECT_NE(open.position.m_drawing_params, ShapeQuad());

    const DynObjInfo& box = read[1];
    EXPECT_EQ(box.obj_name, BasicStrDup("box_data"));
    EXPECT_TRUE(box.locked);
    EXPECT_EQ(box.key_name, "key");
    EXPECT_EQ(box.mini_game_type, "gears");
    EXPECT_EQ(box.mini_game_id, "g1");
    // The fixture's mini_game element gives only a type and an id, so the sound path stays empty.
    EXPECT_EQ(box.mini_game_start_sound_file_path, "");
    ASSERT_EQ(box.states.size(), 1u);
    EXPECT_EQ(box.states[0].place_id, 3);

    // One call for three states: only state 1 of the door has a presentation node. States tied to
    // a place take the presentation of the object standing there.
    EXPECT_EQ(m_presentation_calls, (std::vector<Call>{{"door_data", path + ".xml",
                                                        "level/dyn_obj0/state1/presentation"}}));
    EXPECT_EQ(door_presentations(), (std::vector<BasicStrDup>{BasicStrDup("door_closed")}));
    EXPECT_TRUE(std::dynamic_pointer_cast<DynamicObjData>(obj("box_data"))->extra_presentations() ==
                (std::vector<BasicStrDup>{BasicStrDup("box_obj")}));
}

// The key is a child of the door's second state. Its place must then hold one position for each
// state of the door, with the index of the position equal to the index of the state.
TEST_F(DynObjsTest, AChildsPlaceTakesOnePositionPerState) {
    LevelMarkingData marking;
    marking.load(load_data(doors(m_doors_xml)));
    const Place& key = place_of(marking, 2);
    EXPECT_EQ(key.m_obj_creation_data.parent_id, "door");
    ASSERT_EQ(key.m_obj_creation_data.positions.size(), 2u);
    // In state 0 the key is not shown, so position 0 is not placed, yet it keeps the point 500;400
    // from the marking.
    EXPECT_FALSE(key.m_obj_creation_data.positions[0].m_placed);
    EXPECT_TRUE(key.m_obj_creation_data.positions[1].m_placed);
    EXPECT_EQ(key.m_obj_creation_data.positions[0].m_point,
              (zorva::math::Point2<float>{500.0f, 400.0f}));
    // The log gets the line whether or not the designer is asked.
    EXPECT_EQ(count_of(k_bind_line), 1u);
    // Without "debug/@cheating" the designer is not asked; the other notice is the re-creation.
    EXPECT_EQ(m_notices, (std::vector<Notice>{{"Warning", k_recreated}}));

    set_config("debug/@cheating", true);
    m_notices.clear();
    LevelMarkingData cheating;
    cheating.load(load_data(doors(m_doors_xml)));
    // Drops the 8 characters of the prefix and the final newline, 9 in all. The prefix is plain
    // ASCII, so cutting by bytes does not split a UTF-8 letter.
    const std::string bind_text = k_bind_line.substr(8, k_bind_line.size() - 9);
    EXPECT_EQ(m_notices, (std::vector<Notice>{{"Warning", bind_text}, {"Warning", k_recreated}}));

    // Saved, the marking loads quietly: the binding, the lists and the levels are as saved.
    ASSERT_TRUE(cheating.save_user_marking());
    // A fresh capture leaves behind what the two loads above logged.
    m_log = zorva::testing::LogCapture();
    m_notices.clear();
    LevelMarkingData again;
    // The path is given directly: doors() would overwrite the marking just saved with the
    // fixture's.
    again.load(load_data("levels/doors"));
    EXPECT_EQ(expect_lines(), (std::vector<std::string>{}));
    EXPECT_TRUE(m_notices.empty());
    EXPECT_EQ(again.dyn_objs(), cheating.dyn_objs());
    EXPECT_EQ(again.places(), cheating.places());
}

// Each case changes one piece of the doors description and loads it with the same marking. What is
// invalid is dropped on its own: a bad state leaves its object, and an object without states
// leaves the others.
TEST_F(DynObjsTest, VariantsOfTheDescription) {
    const std::string plum =
        "EXPECT: Не найден объект - child (obj_data_id = \"plum\") для DynamicObj (id = \"door\")";
    struct Case {
        const char* what;
        // The fragment of the doors description to replace, and below it the replacement; an empty
        // replacement removes it.
        std::string from;
        std::string to;
        std::vector<std::string> ids;
        // Number of states for each entry of `ids`, in the same order.
        std::vector<std::size_t> state_counts;
        std::vector<std::string> lines; // the EXPECT lines, in order, besides the levels' two
        std::size_t key_positions;      // of place 2 after the load
    };
    // The key's place has 2 positions when it was bound to the two-state door and 1 when it was
    // not: no door was read, the state holding the child was dropped, or the child was not found.
    // With two windows each object is read twice, and the second door finds the key already bound.
    const Case cases[] = {
        {"no windows", "<window0 position=\"0;0\" dimensions=\"1024;768\"/>", "", {}, {}, {}, 1},
        {"two windows",
         "<plane0",
         "<window1 position=\"0;0\" dimensions=\"512;384\"/><plane0",
         {"door", "box", "door", "box"},
         {2, 1, 2, 1},
         {k_bind_line.substr(0, k_bind_line.size() - 1),
          "EXPECT: Ошибка привязки объекта к DynamicObj с id = door в level.xml: объект с "
          "obj_name = key уже привязан в level.xml к DynamicObj c id = door"},
         2},
        {"a state whose object has no place",
         "<state1 plane_index=\"0\" position=\"300;200\" level=\"4\">",
         "<state1 obj_name=\"vase\">",
         {"door", "box"},
         {1, 1},
         {"EXPECT: place_it != m_places.end()"},
         1},
        {"a picture state without level", " level=\"4\"", "", {"door", "box"}, {1, 1}, {}, 1},
        {"a record without states",
         "<state0 obj_name=\"box_obj\"/>",
         "",
         {"door"},
         {2},
         {k_bind_line.substr(0, k_bind_line.size() - 1), "EXPECT: !dyn_obj_info.states.empty()"},
         2},
        {"an unknown child",
         "<child obj_name=\"key\"/>",
         "<child obj_name=\"plum\"/>",
         {"door", "box"},
         {2, 1},
         {plum},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // expect_lines() reads everything captured, so each case starts with an empty log.
        m_log = zorva::testing::LogCapture();
        LevelMarkingData marking;
        marking.load(load_data(doors(replaced(m_doors_xml, c.from, c.to))));
        EXPECT_EQ(ids_of(marking.dyn_objs_xml()), c.ids);
        std::vector<std::size_t> counts;
        for (const DynObjInfo& info : marking.dyn_objs_xml())
            counts.push_back(info.states.size());
        EXPECT_EQ(counts, c.state_counts);
        std::vector<std::string> lines;
        // The two messages about levels depend on the numbers in each variant and have their own
        // test, DrawingLevels, so they are taken out by a part of their text.
        for (const std::string& line : expect_lines())
            if (line.find("Есть позиции") == std::string::npos &&
                line.find("Уровни позиций") == std::string::npos)
                lines.push_back(line);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(place_of(marking, 2).m_obj_creation_data.positions.size(), c.key_positions);
        // One entry whatever the windows and the loads.
        if (!c.ids.empty()) {
            // The objects' data outlives each marking, so a name added once per load or per window
            // would show here as a size above one. Without windows no dynamic object is read, and
            // the case is skipped.
            EXPECT_EQ(door_presentations().size(), 1u);
        }
    }
}

// The id is required for the mini game: without it the type and the sound path, though given, are
// not taken either.
TEST_F(DynObjsTest, AMiniGameWithoutIdLeavesItsStringsEmpty) {
    LevelMarkingData marking;
    marking.load(
        load_data(doors(replaced(m_doors_xml, "<mini_game type=\"gears\" id=\"g1\"/>",
                                 "<mini_game type=\"gears\" start_sound_file_path=\"a.wav\"/>"))));
    ASSERT_EQ(marking.dyn_objs_xml().size(), 2u);
    const DynObjInfo& box = marking.dyn_objs_xml()[1];
    // The joined string is empty only if all three parts are.
    EXPECT_EQ(box.mini_game_type + box.mini_game_id + box.mini_game_start_sound_file_path, "");
}

// The box's state now names the cup, which stands at places 4, 5 and 6.
TEST_F(DynObjsTest, OfSeveralPlacesOfOneObjectTheLastIsUsed) {
    const std::string xml =
        replaced(m_doors_xml, "<state0 obj_name=\"box_obj\"/>", "<state0 obj_name=\"cup\"/>");
    // Both lists are empty, so the dynamic objects must come from the description; the next id is
    // one above the highest place.
    const std::string dat =
        marking_bytes({dyn_place(1, "door_closed", 0), dyn_place(2, "key", 1),
                       dyn_place(4, "cup", 2), dyn_place(5, "cup", 3), dyn_place(6, "cup", 4)},
                      {}, {}, 7);
    LevelMarkingData marking;
    marking.load(load_data(level("cups", xml, dat)));
    ASSERT_EQ(marking.dyn_objs_xml().size(), 2u);
    // The highest of the three ids is also the last in the list; the three places give two
    // warnings.
    EXPECT_EQ(marking.dyn_objs_xml()[1].states.at(0).place_id, 6);
    EXPECT_EQ(count_of("EXPECT: Несколько точек с obj_name = cup\n"), 2u);
}

// Goes from a place to the state it belongs to, then checks that such places are not offered for
// filling.
TEST_F(DynObjsTest, ThePlacesOfDynamicObjectStates) {
    LevelMarkingData marking;
    marking.load(load_data(k_marking_fixtures + "/doors"));
    EXPECT_EQ(marking.dyn_obj_of_place(1), (LevelMarkingData::DynObjOfPlace{"door", 0}));
    EXPECT_EQ(marking.dyn_obj_of_place(3), (LevelMarkingData::DynObjOfPlace{"box", 0}));
    // Place 2 holds the key, which is a child and not a state; place 4 belongs to no dynamic
    // object; -1 is the place_id of the door's picture state and must not lead to the door.
    for (std::int32_t id : {2, 4, -1}) {
        EXPECT_EQ(marking.dyn_obj_of_place(id).id, "");
        EXPECT_FALSE(marking.is_place_of_dyn_obj(id));
    }
    EXPECT_TRUE(marking.is_place_of_dyn_obj(1));
    ASSERT_NE(marking.dyn_obj_info("box"), nullptr);
    EXPECT_EQ(marking.dyn_obj_info("box")->key_name, "key");
    // Ids are compared with regard to case.
    EXPECT_EQ(marking.dyn_obj_info("Box"), nullptr);

    // Takes the place of the level's filling kind, so the generation reports what it would have
    // filled: 2 and 4 remain, as 1 and 3 are held by the door and the box.
    auto kind = std::make_shared<OfferedPlaces>();
    m_game->play_params().necessary_objects = kind;
    marking.generate_objs(*m_game);
    EXPECT_EQ(kind->m_ids, (std::vector<std::int32_t>{2, 4}));
    // Sized for the two offered places, not for all places of the marking.
    EXPECT_EQ(kind->m_flags, 2u);
}

// Every position on the plane gets a level of its own, running from 0 to 5: first the dynamic
// objects' states, then the positions of the places.
TEST_F(DynObjsTest, TheDoorsMarkingIsReLevelledAndChecked) {
    LevelMarkingData marking;
    marking.load(load_data(k_marking_fixtures + "/doors"));
    // Its saved lists are empty: the description's are taken, with one notice.
    EXPECT_EQ(m_notices, (std::vector<Notice>{{"Warning", k_recreated}}));
    ASSERT_EQ(marking.dyn_objs().size(), 2u);
    const auto& door = marking.dyn_objs()[0].states;
    EXPECT_EQ(door[0].position.m_level, 0);
    EXPECT_EQ(marking.dyn_objs()[1].states[0].position.m_level, 1);
    // Described at level 4, the open door comes third among the states, after the closed door at 0
    // and the box at 1.
    EXPECT_EQ(door[1].position.m_level, 2);
    const Positions& key = place_of(marking, 2).m_obj_creation_data.positions;
    ASSERT_EQ(key.size(), 2u);
    // Both positions of the key are numbered, including the one that is not placed.
    EXPECT_EQ(key[0].m_level, 3);
    EXPECT_EQ(key[1].m_level, 4);
    EXPECT_EQ(place_of(marking, 4).m_obj_creation_data.positions[0].m_level, 5);
}

// The saved list is used when the saved description equals the one just read and the saved list
// has the same shape. Otherwise the objects are taken from the description again.
TEST_F(DynObjsTest, TheSavedDynamicObjectsServeWhileTheDescriptionIsUnchanged) {
    LevelMarkingData first;
    first.load(load_data(k_marking_fixtures + "/doors"));
    const std::vector<DynObjInfo> described = first.dyn_objs_xml();
    const std::list<Place> places = first.places();
    // The description says "key", so a box with "gold" reveals that the saved list is in use.
    std::vector<DynObjInfo> gold = first.dyn_objs(); // re-levelled and checked
    std::vector<DynObjInfo> gold_described = described;
    // A saved description that differs from the file, as if the file had been edited after the
    // marking was saved.
    gold_described[1].key_name = "gold";
    gold[1].key_name = "gold";

    struct Case {
        const char* what;
        std::string xml;
        std::vector<DynObjInfo> in_use;
        std::vector<DynObjInfo> saved_described;
        bool saved_in_use;
        std::vector<Notice> notices;
    };
    // Gives the box two states where the description has one. The saved description is left equal,
    // so only the shape can rule the list out.
    std::vector<DynObjInfo> two_states = first.dyn_objs();
    two_states[1].states.push_back(two_states[1].states[0]);
    // Takes away the door's picture state, leaving only states tied to places. The objects are
    // still created again, but no notice is expected. The fragment has to match the fixture down
    // to its line breaks.
    const std::string marked_only = replaced(
        m_doors_xml,
        "<state1 plane_index=\"0\" position=\"300;200\" level=\"4\">\n        <presentation "
        "file_name=\"door_open.png\"/>\n        <child obj_name=\"key\"/>\n      </state1>",
        "");
    const Case cases[] = {
        {"unchanged", m_doors_xml, gold, described, true, {}},
        {"a changed key name",
         m_doors_xml,
         gold,
         gold_described,
         false,
         {{"Warning", k_recreated}}},
        {"a change with marked states only", marked_only, gold, gold_described, false, {}},
        {"a saved list of another shape",
         m_doors_xml,
         two_states,
         described,
         false,
         {{"Warning", k_recreated}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_notices.clear();
        LevelMarkingData marking;
        // Both files of "saved" are written anew for each case, so no case sees the marking of the
        // one before.
        marking.load(load_data(
            level("saved", c.xml, marking_bytes(places, c.in_use, c.saved_described, 5))));
        // The description's, re-levelled when a notice went out.
        if (c.saved_in_use) {
            EXPECT_EQ(marking.dyn_objs(), c.in_use);
        } else {
            EXPECT_EQ(ids_of(marking.dyn_objs()), ids_of(marking.dyn_objs_xml()));
        }
        // The box is last in both lists, and its key name tells which list was chosen.
        EXPECT_EQ(marking.dyn_objs().back().key_name, c.saved_in_use ? "gold" : "key");
        // One state in every case, so the list with the doubled state was not taken.
        EXPECT_EQ(marking.dyn_objs().back().states.size(), 1u);
        EXPECT_EQ(m_notices, c.notices);
        EXPECT_FALSE(marking.is_place_of_dyn_obj(99));
        // Place lookup works on whichever list was chosen.
        EXPECT_EQ(marking.dyn_obj_of_place(3).id, "box");
    }
}

// Levels on one plane are settled in two ways: re-created objects are numbered together with the
// places, while a saved list is only checked for repeated levels.
TEST_F(DynObjsTest, DrawingLevels) {
    // A single picture state that needs no place; the word LEVEL is replaced by a number for each
    // load.
    const std::string lamp = k_head +
                             "<dyn_obj0 id=\"lamp\"><state0 plane_index=\"0\" position=\"5;5\" "
                             "level=\"LEVEL\"><presentation file_name=\"lamp.png\"/></state0>"
                             "</dyn_obj0>" +
                             k_tail;
    const std::string same_levels =
        "EXPECT: Есть позиции у объектов одной плоскости с одинаковым уровнем";
    const std::string levels_changed =
        "EXPECT: Уровни позиций скорректированы. Проверьте и сохраните разметку";

    // Re-created dynamic objects come first on the plane; the places keep their order after.
    LevelMarkingData relevelled;
    // The lamp goes from 4 to 0, and the places move up by one behind it: the cup from 0 to 1, the
    // vase from 2 to 3. The gap between them stays.
    relevelled.load(load_data(
        level("lamp", replaced(lamp, "LEVEL", "4"),
              marking_bytes({dyn_place(1, "cup", 0), dyn_place(2, "vase", 2)}, {}, {}, 3))));
    ASSERT_EQ(relevelled.dyn_objs().size(), 1u);
    EXPECT_EQ(relevelled.dyn_objs()[0].states[0].position.m_level, 0);
    EXPECT_EQ(place_of(relevelled, 1).m_obj_creation_data.positions[0].m_level, 1);
    EXPECT_EQ(place_of(relevelled, 2).m_obj_creation_data.positions[0].m_level, 3);
    EXPECT_EQ(expect_lines(), (std::vector<std::string>{}));

    // With the saved lists in use nothing is re-levelled, and the check renumbers a repeat.
    LevelMarkingData saved;
    saved.load(load_data(level("lamp5", replaced(lamp, "LEVEL", "5"))));
    // Puts the cup on level 5, the one the lamp already has, to make the repeat that the next load
    // must find.
    saved.set_places({dyn_place(1, "cup", 5)});
    ASSERT_TRUE(saved.save_user_marking());
    // Two loads, one notice: it comes from "lamp", which had a marking file, while "lamp5" had
    // only its description.
    EXPECT_EQ(m_notices, (std::vector<Notice>{{"Warning", k_recreated}}));
    m_notices.clear();
    m_log = zorva::testing::LogCapture();
    LevelMarkingData checked;
    checked.load(load_data("levels/lamp5"));
    ASSERT_EQ(checked.dyn_objs().size(), 1u);
    // Both were saved at 5; the dynamic object is numbered first, then the place.
    EXPECT_EQ(checked.dyn_objs()[0].states[0].position.m_level, 0);
    EXPECT_EQ(place_of(checked, 1).m_obj_creation_data.positions[0].m_level, 1);
    // The repeat is reported first, the correction after it; both go to the log and neither
    // becomes a notice.
    EXPECT_EQ(expect_lines(), (std::vector<std::string>{same_levels, levels_changed}));
    EXPECT_TRUE(m_notices.empty());
}

// The description has no dynamic objects, so only the places decide what is logged.
TEST_F(DynObjsTest, TheOtherChecks) {
    const std::string bare = k_head + k_tail;
    // Each place tries one case against a window of 1024 by 768: an unknown object, no object, a
    // point on the right edge, one just inside the far corner, one slightly left of the window,
    // and one in window 3, which the description does not have.
    const std::string dat = marking_bytes(
        {dyn_place(1, "unknown", 0), dyn_place(2, "", 1), dyn_place(3, "cup", 2, {1024.0f, 100.0f}),
         dyn_place(4, "vase", 3, {1023.9f, 767.9f}), dyn_place(5, "key", 4, {-0.5f, 0.0f}),
         dyn_place(6, "key", 5, {10.0f, 10.0f}, 3)},
        {}, {}, 7);
    const std::string path = level("checks", bare, dat);
    struct Case {
        const char* what;
        bool empty_places;
        bool in_window;
        std::vector<std::string> lines;
    };
    // A point at x = 1024 is already outside, while 1023.9; 767.9 passes. The point 10; 10 would
    // fit by its numbers and is reported for its window.
    const Case cases[] = {
        {"both off", false, false, {}},
        {"empty places", true, false, {"EXPECT: Пустых точек разметки: 2"}}, // one was unknown
        {"places in window",
         false,
         true,
         {"EXPECT: Точка разметки вне окна: 1024; 100", "EXPECT: Точка разметки вне окна: 10; 10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both keys are set in every case, so nothing carries over from the one before.
        set_config("debug/@check_empty_places", c.empty_places);
        set_config("debug/@check_places_in_window", c.in_window);
        m_log = zorva::testing::LogCapture();
        LevelMarkingData marking;
        marking.load(load_data(path));
        EXPECT_EQ(expect_lines(), c.lines);
        // The unknown object is cleared without a word.
        EXPECT_TRUE(place_of(marking, 1).m_obj_creation_data.obj_name.empty());
        // Only the unknown name is cleared; a known one stays.
        EXPECT_EQ(place_of(marking, 4).m_obj_creation_data.obj_name, BasicStrDup("vase"));
    }
}

// The same two notices are sent twice, once with the callable set and once without. Neither way
// may open a message box.
TEST_F(DynObjsTest, NoticesGoToTheCallableOrTheLog) {
    set_config("debug/@cheating", true);
    const std::string bind_text = k_bind_line.substr(8, k_bind_line.size() - 9);
    LevelMarkingData marking;
    marking.load(load_data(doors(m_doors_xml)));
    EXPECT_EQ(m_notices, (std::vector<Notice>{{"Warning", bind_text}, {"Warning", k_recreated}}));
    EXPECT_TRUE(boxes().empty());

    m_log = zorva::testing::LogCapture();
    LevelMarkingData quiet;
    // False leaves designer_message unset. doors() has also put the original marking back, so the
    // same notices are due again.
    quiet.load(load_data(doors(m_doors_xml), false));
    EXPECT_TRUE(boxes().empty());
    // In the log a notice is the caption, a colon and the text on one line.
    EXPECT_EQ(count_of("Warning: " + bind_text + "\n"), 1u);
    EXPECT_EQ(count_of("Warning: " + k_recreated + "\n"), 1u);
}

// The lists in use and of the description go into the file and come back as the saved ones.
TEST_F(DynObjsTest, TheWrittenListsReadBackAsTheSavedOnes) {
    LevelMarkingData marking;
    marking.load(load_data(k_marking_fixtures + "/doors"));
    // With equal lists the test could not tell whether the two had been swapped in writing or
    // reading.
    ASSERT_NE(marking.dyn_objs(), marking.dyn_objs_xml()); // re-levelled: two different lists
    zorva::io::MemBuf buffer;
    {
        // The stream lives in a block of its own, so it is finished with the buffer before the
        // reader starts on it.
        zorva::io::OStream out(&buffer);
        marking.write_user_marking(out);
    }
    LevelMarkingData back;
    zorva::io::IStream in(&buffer);
    ASSERT_TRUE(back.load_user_marking(in));
    ASSERT_TRUE(in.good());
    EXPECT_EQ(back.places(), marking.places());
    EXPECT_EQ(back.next_id(), 5);
    // Reading alone fills only the saved lists; choosing between them and the description is part
    // of load().
    EXPECT_EQ(back.saved_dyn_objs(), marking.dyn_objs());
    EXPECT_EQ(back.saved_dyn_objs_xml(), marking.dyn_objs_xml());
}

// With two windows the door is read twice in each load, four times in all, and its data must still
// hold a single name.
TEST_F(DynObjsTest, TheStatePresentationsAreSetOnce) {
    const std::string two_windows = replaced(
        m_doors_xml, "<plane0", "<window1 position=\"0;0\" dimensions=\"512;384\"/><plane0");
    const std::string path = doors(two_windows);
    for (int load = 0; load < 2; ++load) {
        LevelMarkingData marking;
        marking.load(load_data(path));
        EXPECT_EQ(door_presentations(), (std::vector<BasicStrDup>{BasicStrDup("door_closed")}));
    }
}

} // namespace
