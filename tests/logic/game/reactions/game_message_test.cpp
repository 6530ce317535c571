/*
 * Pins how a GameMessage is filled from an XML node and from a byte record, and what its defaults
 * are. Problems in the input do not stop a read: the tests look for them among the reported
 * expectations, while the message still gets usable values. One further test covers the defaults
 * of a light-source record.
 */
#include "logic/tasks/tasks_fixture.h"

#include "logic/game/reactions/GameMessage.h"
#include "logic/objdata/presentations/presentation_data.h"

#include <gtest/gtest.h>

namespace {

using tasks_test::Record;
using zorva::game::logic::GameMessage;
using Lines = std::vector<std::string>;
using IntPoint = zorva::math::Point2<int>;

class GameMessageTest : public tasks_test::TasksTest {};

TEST_F(GameMessageTest, ReadFromANode) {
    GameMessage message;
    message.read_xml(*fixture("completion_message.xml"));
    EXPECT_EQ(message.obj_for_image_id.str(), "lamp");
    EXPECT_EQ(message.image_file_path, "images/lamp.png");
    EXPECT_EQ(message.image_shift, IntPoint(12, -5));
    EXPECT_EQ(message.text_skin_path, "messages/lamp");
    EXPECT_TRUE(expects().empty());

    // Every field is replaced, also by its default.
    message.read_xml(*node("<message/>"));
    // The message still held the lamp's values, so equality with a fresh one shows that nothing is
    // left over from the first read.
    EXPECT_EQ(message, GameMessage());
    EXPECT_EQ(expects(), Lines{"!obj_for_image_id.empty() || !image_file_path.empty()"});

    message.read_xml(*node("<message image_file_path=\"a.png\" image_shift=\"7\"/>"));
    // A shift with one number keeps it as x and takes 0 for y, besides being reported.
    EXPECT_EQ(message.image_shift, IntPoint(7, 0));
    EXPECT_EQ(expects_after(1), Lines{"incorrect string for Vector2I: 7"});
}

TEST_F(GameMessageTest, RecordAndXmlWriting) {
    GameMessage message;
    message.read_xml(*fixture("completion_message.xml"));
    const std::string bytes = Record()
                                  .byte(0)
                                  .str("lamp")
                                  .str("images/lamp.png")
                                  .i32(12)
                                  .i32(-5)
                                  .str("messages/lamp")
                                  .bytes();
    EXPECT_EQ(body(message), bytes);
    // The version byte does not steer the reader: 0, 1 and 200 give the same message.
    for (std::uint8_t version : {0, 1, 200}) {
        GameMessage back;
        std::string versioned = bytes;
        versioned[0] = static_cast<char>(version);
        ASSERT_TRUE(read_body(back, versioned));
        EXPECT_EQ(back, message);
    }

    zorva::lumo::xml::Node node;
    // Writing to XML leaves the node empty and makes one report.
    message.write_xml(node);
    EXPECT_TRUE(node.attributes.empty());
    EXPECT_TRUE(node.children.empty());
    EXPECT_EQ(expects(), Lines{"false"});
}

// The presentation's light-source record, as a fresh one holds it before its reader fills it.
TEST_F(GameMessageTest, AFreshLightSourceRecordHoldsItsDefaults) {
    // Nothing is assigned after construction, so these are the values a reader leaves in place for
    // what it does not set.
    const zorva::game::logic::presentation_data::LightSource light;
    EXPECT_TRUE(light.presentation_id.empty());
    EXPECT_EQ(light.fire_point, (zorva::math::Point2<float>(0, 0)));
    EXPECT_EQ(static_cast<int>(light.draw_order), 1);
    EXPECT_TRUE(light.turn_on_obj_key.empty());
    EXPECT_FALSE(light.turn_off_available);
}

} // namespace
