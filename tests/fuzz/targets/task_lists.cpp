// The task lists: a level's task-list node read element by element as the level filling reads
// it, and as a person's own lists of titles and of keys groups; each list is stored as an object
// stream stores it, then joins a game and fills its main group. The first byte chooses what the
// rest is: 0, the node's XML text; 1, a stored list as the saved game holds it. A stored list reads
// back to the same bytes.
#include "saved_files.h"

#include "logic/game/game/Game.h"
#include "logic/game_harness.h"
#include "logic/marking/task_list_node_readers.h"
#include "logic/tasks/elements/TaskElementBase.h"
#include "logic/tasks/lists/TaskList.h"
#include "logic/tasks/lists/TaskListTitles.h"
#include "logic/tasks/lists/TasksListGroups.h"
#include "lumo/xml/XmlNodeReader.h"
#include "platform/crt/stdlib.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/ref_streams.h"

#include <cwchar>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace logic = zorva::game::logic;

const char* const k_element_fixtures[] = {
    "change_obj_state.xml", "completion_message.xml", "compound_complete.xml",
    "conditions.xml",       "group_elements.xml",     "obj_by_image.xml",
    "obj_by_title.xml",     "objs_by_keys.xml",       "place_objects.xml"};

std::string tasks_fixture_(const char* name) {
    return lumo_fuzz::read_native_file(std::string(LUMO_FIXTURES_DIR) + "/logic/tasks/" + name);
}

std::string stored_list_(const std::shared_ptr<logic::TaskList>& list) {
    return lumo_fuzz::stream_bytes([&](zorva::io::OStream& out) { out << list; });
}

logic_test::TestGameCreator& task_creator_() {
    static logic_test::TestGameCreator& creator = *new logic_test::TestGameCreator;
    creator.added.clear();
    creator.removed.clear();
    return creator;
}

// The lists the node gives: its elements as the filling reads them, then a person's two lists.
std::vector<std::shared_ptr<logic::TaskList>> lists_of_node_(const zorva::lumo::xml::Node& node) {
    auto filled = std::make_shared<logic::TaskListTitles>();
    if (const std::wstring* size = zorva::lumo::xml::find_attribute(node, "output_group"))
        filled->set_output_group_size(
            static_cast<std::uint32_t>(std::wcstoul(size->c_str(), nullptr, 10) % 8));
    for (const zorva::lumo::xml::NodePtr& child : node.children)
        if (std::unique_ptr<logic::TaskElementBase> element =
                logic::create_task_element_from_xml(*child))
            filled->add_element(std::shared_ptr<logic::TaskElementBase>(std::move(element)));
    auto titles = std::make_shared<logic::TaskListTitles>();
    titles->set_elements(logic::read_title_elements(node));
    auto groups = std::make_shared<logic::TasksListGroups>();
    for (const logic::KeysGroup& group : logic::read_keys_groups(node))
        groups->add_group(group.group_title_key, group.keys, group.num_objs);
    return {filled, titles, groups};
}

std::vector<std::shared_ptr<logic::TaskList>> lists_of_text_(lumo_fuzz::Input text) {
    const std::string path = lumo_fuzz::write_scratch_file("fuzz_task_list.xml", text);
    zorva::lumo::xml::XmlNodeReader document;
    if (!document.load(path) || document.nodes().empty())
        return {};
    try {
        return lists_of_node_(*document.nodes().front());
    } catch (const std::exception&) {
        // A number that is none in an element's attribute: the level's load raises the same.
        return {};
    }
}

// A list stored and read back, then in a game as the level plays it. Only before it joins a game
// does a list stand alone in its stored form: in a game its elements' managers are the game's,
// which the saved game stores (the saved_game target).
void store_and_play_(const std::shared_ptr<logic::TaskList>& list) {
    const std::string stored = stored_list_(list);
    std::shared_ptr<logic::TaskList> back;
    bool whole = false;
    lumo_fuzz::read_stream(stored, [&](zorva::io::IStream& in) {
        in >> back;
        whole = in.good() && in.bytes_left() == 0;
    });
    lumo_fuzz::expect(whole && back, "a stored task list reads whole");
    lumo_fuzz::expect(!back || stored_list_(back) == stored,
                      "a stored task list reads back otherwise");
    const std::unique_ptr<logic::Game> game = logic_test::make_test_game(task_creator_());
    win::srand(1);
    game->set_task_list(list, false);
    list->fill_output_group();
    list->refresh_shown();
}

std::vector<std::string> task_list_seeds_() {
    std::vector<std::string> texts{tasks_fixture_("task_list.xml")};
    for (const char* name : k_element_fixtures)
        texts.push_back("<task_list output_group=\"2\">" + tasks_fixture_(name) + "</task_list>");
    texts.push_back("<task_list><group title_key=\"red\" num=\"2\" key0=\"red\" key1=\"round\"/>"
                    "<task_element title_key=\"t_apple\"/></task_list>");
    std::vector<std::string> seeds;
    for (const std::string& text : texts) {
        seeds.push_back('\0' + text);
        for (const auto& list : lists_of_text_(text))
            seeds.push_back('\1' + stored_list_(list));
    }
    return seeds;
}

} // namespace

LUMO_FUZZ_TARGET(task_lists, task_list_seeds_) {
    lumo_fuzz::InputReader fields(input);
    const bool stored = (fields.take(1) & 1) != 0;
    std::vector<std::shared_ptr<logic::TaskList>> lists;
    if (stored) {
        lumo_fuzz::read_stream(fields.rest(), [&](zorva::io::IStream& in) {
            std::shared_ptr<logic::TaskList> list;
            in >> list;
            if (in.good() && list)
                lists.push_back(list);
        });
    } else {
        lists = lists_of_text_(fields.rest());
    }
    for (const auto& list : lists)
        store_and_play_(list);
    lumo_fuzz::reset_process_state();
}
