/*
 * Exercises the controller list that a Material inherits from ControlledObj: adding, updating,
 * removing, copying and the stream record. Most tests turn the list into a vector of ids and
 * compare that, so order, empty holders and lost entries all show in one check. New entries go in
 * at the front while reading appends at the back, which is why expected orders differ from the
 * order of the calls. Expected records are built by hand with Bytes. A live-object count is
 * checked after each test, so clones returned as raw pointers have to be deleted in the test body.
 */
#include "lumo/a3d/a3d_streams.h"
#include "lumo/a3d/recording_controller.h"

#include "lumo/a3d/Map.h"
#include "lumo/a3d/Material.h"
#include "lumo/a3d/g/ControlledObj.h"
#include "zorva/errors/Exception.h"
#include "zorva/factory/Factory.h"
#include "zorva/refs/CloneMap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using a3d_test::Bytes;
using a3d_test::RecordingController;
using zorva::RefHandle;
using zorva::g::ControlledObj;
using zorva::g::Controller;
using zorva::io::Stream;
using zorva::lumo::a3d::Material;

// Class name as it stands in a record, with its "struct" keyword. Reading looks up the factory by
// this string, and the round-trip test expects the writer to produce it unchanged.
constexpr const char* k_recording = "struct a3d_test::RecordingController";

class ControlledObjTest : public ::testing::Test {
protected:
    // Runs after the locals of the test body are gone, so a count above 0 means a controller
    // leaked and one below 0 means a double delete.
    void TearDown() override { EXPECT_EQ(RecordingController::alive, 0); }

    static RefHandle<Controller> make_(int id) {
        return RefHandle<Controller>(new RecordingController(id));
    }
    // Lists the ids from front to back, with -1 for an empty holder. The cast is unchecked, so the
    // list may hold RecordingController objects only.
    static std::vector<int> ids_(const ControlledObj& object) {
        std::vector<int> ids;
        for (const RefHandle<Controller>& entry : object.controllers())
            ids.push_back(entry ? static_cast<RecordingController*>(entry.get())->id : -1);
        return ids;
    }
    // The record of one recording controller with the given id, all defaults.
    static std::string controller_body_(int id) {
        // In order: version, enabled, removal, empty target slot, mode 1 (loop), start 0, open
        // end, offset 0, speed 1, then the id that RecordingController adds to the base record.
        return Bytes().u16(0xFF02).u8(1).u8(0).u32(0).i32(1).floats({0, k_open, 0, 1}).i32(id);
    }
    static constexpr float k_open = std::numeric_limits<float>::infinity();

    // Registered for as long as the fixture lives, so that the streams can create a
    // RecordingController from its class name.
    zorva::Factory<RecordingController, 3> m_factory;
};

TEST_F(ControlledObjTest, AddControllerInsertsAtTheFrontAndSetsTheTarget) {
    Material material;
    material.add_controller(make_(1));
    auto at = material.add_controller(make_(2));
    EXPECT_EQ(at, material.controllers().begin());
    material.add_controller({}); // an empty holder goes in too
    EXPECT_EQ(ids_(material), (std::vector<int>{-1, 2, 1}));
    EXPECT_EQ(material.controllers().back()->target(), &material);
    // Removal goes by the raw pointer. The back entry is controller 1, the first one added.
    material.remove_controller(material.controllers().back().get());
    EXPECT_EQ(ids_(material), (std::vector<int>{-1, 2}));
}

TEST_F(ControlledObjTest, UpdateSkipsEmptyHoldersAndDropsControllersMarkedForRemoval) {
    Material material;
    // The test keeps its own handles, so both controllers can still be inspected after update has
    // dropped one from the list.
    RefHandle<Controller> removed = make_(1);
    removed->set_to_remove(true);
    RefHandle<Controller> kept = make_(2);
    material.add_controller(kept);
    material.add_controller({});
    material.add_controller(removed);
    // Clears the target that add_controller set, so the recorded target below can only come from
    // update itself.
    kept->set_target(nullptr);
    material.update(0.5f);
    EXPECT_EQ(ids_(material), (std::vector<int>{-1, 2}));
    // A marked controller is dropped without being applied one last time.
    EXPECT_TRUE(static_cast<RecordingController*>(removed.get())->applied.empty());
    auto* applied = static_cast<RecordingController*>(kept.get());
    EXPECT_EQ(applied->applied, std::vector<float>{0.5f});
    EXPECT_EQ(applied->targets, std::vector<zorva::io::Object*>{&material}); // set again
}

TEST_F(ControlledObjTest, ListRecordRoundTripsAndReadingAppendsInStreamOrder) {
    Material written;
    written.add_controller(make_(3));
    written.add_controller({});
    written.add_controller(make_(1));
    a3d_test::Memory memory;
    written.write(*memory.out);
    // Front insertion has turned 3, empty, 1 into 1, empty, 3. The empty holder is a zero word,
    // and the second controller comes without its class name, which the stream already carries.
    const std::string expected = Bytes()
                                     .i32(3)
                                     .object(2, k_recording, controller_body_(1))
                                     .u32(0)
                                     .object_by_id(3, 1, controller_body_(3));
    EXPECT_EQ(memory.contents(), expected);

    Material read;
    // An entry present before the read shows that reading keeps the old list and appends behind
    // it.
    read.add_controller(make_(7));
    read.read(*memory.in);
    EXPECT_TRUE(memory.in->good());
    EXPECT_EQ(ids_(read), (std::vector<int>{7, 1, -1, 3}));
    EXPECT_EQ(read.controllers().back()->target(), nullptr); // set by the first update
}

TEST_F(ControlledObjTest, DeepCopyReversesTheOrderAndTargetsTheCopy) {
    Material source;
    // Front insertion turns the calls 3, 2, 1 into the list 1, 2, 3; the empty holder then goes
    // before them.
    for (int id : {3, 2, 1})
        source.add_controller(make_(id)); // A, B, C = 1, 2, 3
    source.add_controller({});
    // The caller owns the clone, and with it the controllers it holds; both clones are deleted at
    // the end.
    Material* copy = zorva::clone(&source);
    EXPECT_EQ(ids_(source), (std::vector<int>{-1, 1, 2, 3}));
    EXPECT_EQ(ids_(*copy), (std::vector<int>{3, 2, 1, -1}));
    for (const RefHandle<Controller>& entry : copy->controllers())
        EXPECT_TRUE(!entry || entry->target() == copy);
    // Each deep copy reverses the list, so copying twice gives the source order back.
    Material* copy_of_copy = zorva::clone(copy);
    EXPECT_EQ(ids_(*copy_of_copy), ids_(source));

    // The copy writes its controllers in its own order.
    a3d_test::Memory memory;
    copy->write(*memory.out);
    Material read;
    read.read(*memory.in);
    EXPECT_EQ(ids_(read), (std::vector<int>{3, 2, 1, -1}));
    delete copy;
    delete copy_of_copy;
}

TEST_F(ControlledObjTest, CopyOutsideADeepCopyMakesNoOwnerNobodyHolds) {
    Material source;
    source.add_controller(make_(1));
    source.add_controller(make_(2));
    // A plain copy constructor call with no CloneMap set up by the test. The controllers are still
    // duplicated, reversed and aimed at the copy.
    Material copy(source);
    EXPECT_EQ(ids_(copy), (std::vector<int>{1, 2}));
    for (const RefHandle<Controller>& entry : copy.controllers())
        EXPECT_EQ(entry->target(), &copy);
    // Two originals and two duplicates. A higher count would mean that copying had made a
    // controller outside both lists.
    EXPECT_EQ(RecordingController::alive, 4);
}

// One object written twice in a list comes back as one object with one block.
TEST_F(ControlledObjTest, BackReferenceInTheListSharesTheHolder) {
    // The word 2 in the second entry refers back to object 2, the controller just read.
    const std::string list = Bytes().i32(2).object(2, k_recording, controller_body_(5)).u32(2);
    Material material;
    {
        // The stream is destroyed before the counts are checked, so the use count of 2 comes from
        // the two list entries alone.
        a3d_test::Memory memory(list);
        material.read(*memory.in);
        EXPECT_TRUE(memory.in->good());
    }
    ASSERT_EQ(material.controllers().size(), 2u);
    const RefHandle<Controller>& first = material.controllers().front();
    const RefHandle<Controller>& second = material.controllers().back();
    EXPECT_EQ(first.get(), second.get());
    // Two count blocks for one object would each delete it, so sharing the block matters as much
    // as sharing the pointer.
    EXPECT_EQ(first.counts(), second.counts());
    EXPECT_EQ(first.use_count(), 2);
    EXPECT_EQ(RecordingController::alive, 1);
}

TEST_F(ControlledObjTest, ListEntriesThatAreNoControllersOfTheListFailTheStream) {
    const std::string material = Bytes().i32(0);
    struct Case {
        const char* what;
        std::string before; // read by the test with read_object_into, which it then owns
        std::string list;
    };
    for (const Case& c : {
             Case{"a material in the list", "",
                  Bytes().i32(1).object(2, "class zorva::lumo::a3d::Material", material)},
             Case{"a back-reference to a material",
                  Bytes().object(2, "class zorva::lumo::a3d::Material", material),
                  Bytes().i32(1).u32(2)},
             Case{"a back-reference to a controller owned elsewhere",
                  Bytes().object(2, k_recording, controller_body_(1)), Bytes().i32(1).u32(2)},
         }) {
        SCOPED_TRACE(c.what);
        a3d_test::Memory memory(c.before + c.list);
        // With the mask at 0 a failure is only recorded in the stream state, so the test can look
        // at the list afterwards.
        memory.in->exceptions(0);
        zorva::io::Object* owned =
            c.before.empty() ? nullptr : memory.in->read_object_into(nullptr);
        Material read;
        read.read(*memory.in);
        EXPECT_TRUE(memory.in->fail());
        EXPECT_TRUE(read.controllers().empty());
        // The rejected entry must leave the object with its first owner; had the list taken or
        // destroyed it, this would be a second delete.
        delete owned;
    }
}

TEST_F(ControlledObjTest, ControllerOfAnUnknownClass) {
    const std::string list = Bytes()
                                 .i32(2)
                                 .object(2, "class zorva::g::Unknown", controller_body_(1))
                                 .object(3, k_recording, controller_body_(2));
    {
        a3d_test::Memory memory(list); // the default mask raises on a lost object
        Material read;
        EXPECT_THROW(read.read(*memory.in), zorva::io::Failure);
    }
    a3d_test::Memory memory(list);
    // This mask leaves out the flag for a lost object. The unknown entry becomes an empty holder,
    // the stream does not count as failed, and the entry after it is still read correctly.
    memory.in->exceptions(Stream::k_no_buffer | Stream::k_failure);
    Material read;
    read.read(*memory.in);
    EXPECT_FALSE(memory.in->fail());
    EXPECT_EQ(ids_(read), (std::vector<int>{-1, 2}));
    read.update(1); // passes over the empty holder
}

TEST_F(ControlledObjTest, DamagedCountStopsAtTheFirstFailure) {
    // The count promises 2147483647 entries but one follows. Reading has to end at the first
    // failure instead of running through the count, and it keeps the entry it already has.
    const std::string list = Bytes().i32(0x7FFFFFFF).object(2, k_recording, controller_body_(1));
    a3d_test::Memory memory(list);
    memory.in->exceptions(0);
    Material read;
    read.read(*memory.in);
    EXPECT_TRUE(memory.in->fail());
    EXPECT_EQ(ids_(read), (std::vector<int>{1}));
}

} // namespace
