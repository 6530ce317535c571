// The services of the neighbouring libraries that the level marking and its fillings call, each
// under the name it is built with (a change of any of them breaks this program before it breaks
// the marking), and the forms of their answers that the marking relies on.
#include "framework/services/archive/pak.h"
#include "lib/containers/IndexedFlags.h"
#include "lib/converters/key_values.h"
#include "lib/converters/vector_strings.h"
#include "logic/game/game/Game.h"
#include "logic/game/task_elements/title_elements_from_keys.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/level/BonusParams.h"
#include "logic/objdata/objects/DynamicObjData.h"
#include "logic/objdata/objects/ObjData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/KeysHolder.h"
#include "logic/objects/placement/Place.h"
#include "logic/objects/placement/Position.h"
#include "logic/objects/placement/ShapeQuad.h"
#include "logic/objects/records/NecessaryActionData.h"
#include "logic/objects/records/ObjCreationData.h"
#include "logic/tasks/elements/TaskElementBase.h"
#include "logic/tasks/lists/TaskListTitles.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/resources/PakIFStream.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "lumo/xml/XmlNodeReader.h"
#include "platform/crt/stdlib.h"
#include "platform/win32/message_box.h"
#include "zorva/errors/raise.h"
#include "zorva/factory/Factory.h"
#include "zorva/factory/RefsIoFactory.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/ref_streams.h"
#include "zorva/io/streams/string_vector.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"
#include "zorva/text/BasicStrDup.h"
#include "zorva/text/text_helpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

namespace {

using namespace zorva::game::logic;

template <class... T>
void keep(T...) {}

TEST(MarkingServices, ExistUnderTheirBuiltNamesAndAnswerInTheFormsTheMarkingUses) {
    // The foundation.
    keep(&zorva::raise_runtime_error, &zorva::raise_exception, &zorva::io::read_string_vector,
         &zorva::io::read_vector_count, &zorva::to_narrow_string);
    static_assert(std::is_constructible_v<zorva::ProfileScope, const char*>);
    static_assert(std::is_base_of_v<std::exception, zorva::io::Failure>);
    // The shared-pointer forms stand for read_shared_ptr and write_shared_ptr.
    static_assert(std::is_invocable_v<
                  decltype([](zorva::io::OStream& out,
                              const std::shared_ptr<TaskElementBase>& element) { out << element; }),
                  zorva::io::OStream&, const std::shared_ptr<TaskElementBase>&>);
    static_assert(std::is_same_v<decltype(zorva::log_error), zorva::LogChannel>);

    // The application layer and the archive.
    keep(&GetPakPtr, &pak_file_exists, &zorva::lumo::xml::find_attribute,
         &zorva::lumo::xml::value_by_path);
    static_assert(std::is_constructible_v<zorva::lumo::PakIFStream, const std::string&>);
    static_assert(std::is_constructible_v<zorva::lumo::ConfigValueReadOnly<std::string>,
                                          std::string, std::string>);
    keep(&zorva::lumo::XmlAttributesReader::exist, &zorva::lumo::xml::XmlNodeReader::find_node,
         &zorva::lumo::xml::XmlNodeReader::set_value);

    // Objects, object data and tasks. ObjPosition is Position, its shown flag m_placed;
    // set_parent_and_positions is set_parent; NecessaryAction is NecessaryActionData.
    keep(&KeysHolder::contains_all, &ObjCreationData::set_parent, &ShapeQuad::set_box,
         &Place::obj_everpresent, &Place::set_obj_everpresent, &Place::score_group,
         &Place::set_score_group);
    static_assert(std::is_same_v<decltype(Position::m_placed), bool>);
    static_assert(std::is_same_v<decltype(Place::m_obj_creation_data), ObjCreationData>);
    keep(&ObjsDataManager::exist, &ObjsDataManager::obj_data, &ObjsDataManager::presentation_exists,
         &ObjsDataManager::presentation_data, &ObjsDataManager::objs_data,
         &ObjsDataManager::objs_data_with_keys, &ObjsDataManager::objs_data_with_presentation,
         &ObjsDataManager::objs_data_with_title_key, &ObjData::presentations_names,
         &DynamicObjData::add_extra_presentation);
    static_assert(std::is_same_v<decltype(PresentationData::title_key), zorva::BasicStrDup>);
    keep(&BonusGroupParams::read_xml, &BonusGoodClicksParams::read_xml,
         &BonusWithoutTipsParams::read_xml, &read_necessary_action);
    keep(&create_task_element_from_xml, &title_elements_from_keys, &TaskListTitles::add_element,
         &TaskList::set_output_group_size, &TaskList::set_necessary_action);

    // The level game and the game library.
    keep(&Game::campaign_data, &Game::objs_data_manager,
         static_cast<PlayParams& (Game::*)()>(&Game::play_params));
    keep(&zorva::game::lib::float_by_key, &zorva::game::lib::vector2i_from_string, &win::rand,
         &win::srand, &win::MessageBoxA, &win::set_message_box_sink);
    static_assert(std::is_constructible_v<zorva::game::lib::IndexedFlags, std::size_t, bool>);

    // The fillings walk free places by index: a cleared flag moves its index to the other set.
    zorva::game::lib::IndexedFlags used(4, false);
    used.set(2, true);
    used.set(2, true);
    EXPECT_EQ(used.indexes(true), zorva::game::lib::IndexedFlags::Indexes{2});
    EXPECT_EQ(used.indexes(false), (zorva::game::lib::IndexedFlags::Indexes{0, 1, 3}));
    // A place's score group is its creation record's; the everpresent flag is its own.
    Place place(7, Position());
    place.set_score_group(3);
    place.set_obj_everpresent(true);
    EXPECT_EQ(place.m_obj_creation_data.score_group(), 3);
    EXPECT_TRUE(place.obj_everpresent());
    EXPECT_FALSE(Position().m_placed) << "a place starts unshown";
    // An object suits a place when it holds every key the place asks for, none asked included.
    KeysHolder object;
    object.insert("metal");
    object.insert("small");
    KeysHolder asked;
    EXPECT_TRUE(object.contains_all(asked));
    asked.insert("small");
    EXPECT_TRUE(object.contains_all(asked));
    asked.insert("glass");
    EXPECT_FALSE(object.contains_all(asked));
    // Window and plane pairs come as "x;y"; a wide name is narrowed for the messages.
    const auto pair = zorva::game::lib::vector2i_from_string("3;-4", false);
    EXPECT_EQ(pair.x, 3);
    EXPECT_EQ(pair.y, -4);
    EXPECT_EQ(zorva::to_narrow_string(L"place_12"), "place_12");
}

} // namespace
