/*
 * Checks how a Controller turns the time it is given into local time, and how its record is read
 * in the versions 0xFF00 to 0xFF02. Time is scaled by speed, shifted by offset and then fitted
 * into the range from start to end by the mode: 0 clamps, 1 loops, 2 runs back and forth. The
 * result is remembered and is what a disabled controller goes on returning. RecordingController
 * supplies the concrete class and writes its id behind the base record, so some tests call the
 * base part alone.
 */
#include "lumo/a3d/a3d_streams.h"
#include "lumo/a3d/recording_controller.h"

#include "lumo/a3d/Material.h"
#include "zorva/factory/Factory.h"
#include "zorva/math/scalar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

using a3d_test::Bytes;
using a3d_test::RecordingController;
using zorva::g::Controller;

const float k_infinity = std::numeric_limits<float>::infinity();

TEST(ControllerTest, LocalTime) {
    // With u = (time - start) / (end - start), the loop case at time 5 in 2..4 has u = 1.5, and
    // the fraction 0.5 gives 2 + 0.5 * 2 = 3. Before the start, time 1 has u = -0.5; rounding down
    // gives cycle -1 and again the fraction 0.5, so 3. Odd cycles of mode 2 run backwards: 1.25 in
    // 0..1 becomes 1 - 0.25 = 0.75. An end at or below the start yields the start, and an open end
    // leaves nothing to wrap.
    struct Case {
        const char* what;
        int mode;
        float start, end, time, local;
    };
    for (const Case& c : {
             Case{"default, at 0", 1, 0, k_infinity, 0, 0},
             Case{"default, later", 1, 0, k_infinity, 2.5f, 2.5f},
             Case{"default, before 0", 1, 0, k_infinity, -1, 0},
             Case{"loop past the end", 1, 2, 4, 5, 3},
             Case{"loop, second cycle start", 1, 2, 4, 6, 2},
             Case{"loop before the start", 1, 2, 4, 1, 3},
             Case{"ping-pong back", 2, 0, 1, 1.25f, 0.75f},
             Case{"ping-pong forward again", 2, 0, 1, 2.25f, 0.25f},
             Case{"ping-pong, cycle -1 is odd", 2, 0, 1, -0.25f, 0.25f},
             Case{"loop with end at the start", 1, 2, 2, 7, 2},
             Case{"loop with end below the start", 1, 2, 1, 7, 2},
             Case{"open end loop clamps", 1, 1, k_infinity, 0.5f, 1},
             Case{"open end ping-pong clamps", 2, 1, k_infinity, 10, 10},
             Case{"clamp above", 0, 0, 1, 1.5f, 1},
             Case{"clamp below", 0, 0, 1, -1, 0},
             // u = 1e32 has no integer form; its parity comes from fmod.
             Case{"a huge cycle number", 2, 0, 1e-30f, 100, 0},
         }) {
        SCOPED_TRACE(c.what);
        RecordingController controller;
        controller.set_mode(c.mode);
        controller.set_start(c.start);
        controller.set_end(c.end);
        EXPECT_FLOAT_EQ(controller.local_time(c.time), c.local);
        // current() holds the result of the latest local_time call, so it is checked after that
        // call.
        EXPECT_FLOAT_EQ(controller.current(), c.local);
    }
}

TEST(ControllerTest, SpeedAndOffsetAndTheDisabledController) {
    RecordingController controller;
    controller.set_speed(2);
    controller.set_offset(1);
    // 1 * 2 + 1 = 3: the offset is added after scaling. Adding it first would give 4.
    EXPECT_FLOAT_EQ(controller.local_time(1), 3);

    RecordingController never_ran;
    never_ran.set_enabled(false);
    // Disabled before its first run, a controller has no earlier result, so it returns the initial
    // 0 and apply records nothing.
    EXPECT_FLOAT_EQ(never_ran.local_time(5), 0);
    never_ran.apply(5);
    EXPECT_TRUE(never_ran.applied.empty());

    RecordingController ran;
    ran.local_time(3);
    ran.set_enabled(false);
    // The 3 computed while enabled is kept; time 7 is ignored.
    EXPECT_FLOAT_EQ(ran.local_time(7), 3);
}

// u16 version, enabled, removal, the empty target slot, mode, start, end, offset, speed.
const std::string k_record_ff02 =
    Bytes().u16(0xFF02).u8(0).u8(1).u32(0).i32(2).floats({1, 5, 0.5f, 2});

TEST(ControllerTest, RecordIsTwentyEightBytesAndRoundTrips) {
    RecordingController written;
    written.set_enabled(false);
    written.set_to_remove(true);
    written.set_mode(2);
    written.set_start(1);
    written.set_end(5);
    written.set_offset(0.5f);
    written.set_speed(2);
    // The base reference still yields the id at the end, because writing goes through the virtual
    // method of the real class.
    const std::string bytes = a3d_test::record_of(static_cast<const Controller&>(written));
    EXPECT_EQ(bytes.size(), 28u + 4u); // the test class adds its id
    // 2 + 1 + 1 + 4 + 4 + 4 * 4 = 28 bytes for the base part. Code that computes offsets into
    // controller records relies on this size.
    EXPECT_EQ(bytes.substr(0, 28), k_record_ff02);

    RecordingController read;
    // The helper returns the stream state, so 0 means that no flag was raised.
    EXPECT_EQ(a3d_test::read_record(read, bytes), 0u);
    EXPECT_EQ(a3d_test::record_of(read), bytes);
    EXPECT_FALSE(read.enabled());
    EXPECT_TRUE(read.to_remove());
}

TEST(ControllerTest, OlderRecords) {
    struct Case {
        const char* what;
        std::string bytes;
        bool enabled, to_remove;
        int mode;
        float start, end, offset, speed;
    };
    // Each value differs from its default (mode 1, start 0, open end, offset 0, speed 1), so a
    // field that was not read would show.
    const std::string tail = Bytes().i32(0).floats({1, 2, 3, 4});
    // Version 0xFF00 holds just the flag, where a nonzero integer such as 7 counts as true, and
    // the target slot; the other fields keep their defaults. From 0xFF01 on the flag is one byte
    // and the tail follows.
    for (const Case& c : {
             Case{"0xFF00: an integer flag and the slot", Bytes().u16(0xFF00).i32(7).u32(0), true,
                  false, 1, 0, k_infinity, 0, 1},
             Case{"0xFF00 disabled", Bytes().u16(0xFF00).i32(0).u32(0), false, false, 1, 0,
                  k_infinity, 0, 1},
             Case{"0xFF01 has no removal byte", Bytes().u16(0xFF01).u8(1).u32(0).bytes(tail), true,
                  false, 0, 1, 2, 3, 4},
             Case{"0xFF02", Bytes().u16(0xFF02).u8(1).u8(1).u32(0).bytes(tail), true, true, 0, 1, 2,
                  3, 4},
             // The first two bytes, 0x0001, are no version: the record is read from its first
             // byte as version 0xFF00.
             Case{"no version word", Bytes().i32(1).u32(0), true, false, 1, 0, k_infinity, 0, 1},
         }) {
        SCOPED_TRACE(c.what);
        a3d_test::Memory memory(c.bytes);
        RecordingController controller;
        controller.set_to_remove(true); // a record without the byte reads it as false
        // The qualified call reads the base part alone, since these records carry no id.
        controller.Controller::read(*memory.in);
        EXPECT_TRUE(memory.in->good());
        // One further byte must fail to read, which proves that the reader stopped exactly at the
        // end of the record. The mask is cleared first so that this failure does not throw.
        std::uint8_t extra = 0;
        memory.in->exceptions(0);
        *memory.in >> extra;
        EXPECT_TRUE(memory.in->fail()) << "the whole record was read";
        EXPECT_EQ(controller.enabled(), c.enabled);
        EXPECT_EQ(controller.to_remove(), c.to_remove);
        EXPECT_EQ(controller.mode(), c.mode);
        EXPECT_FLOAT_EQ(controller.start(), c.start);
        EXPECT_FLOAT_EQ(controller.end(), c.end);
        EXPECT_FLOAT_EQ(controller.offset(), c.offset);
        EXPECT_FLOAT_EQ(controller.speed(), c.speed);
    }
}

// A damaged file with an object in the target slot: the object is destroyed, the target stays
// empty (the sanitizer reports the leak otherwise).
TEST(ControllerTest, ObjectInTheTargetSlotIsDestroyed) {
    // The slot holds a whole Material with an empty list. The id 9 at the very end comes out right
    // only if the reader consumed that object completely.
    const std::string record = Bytes()
                                   .u16(0xFF02)
                                   .u8(1)
                                   .u8(0)
                                   .object(2, "class zorva::lumo::a3d::Material", Bytes().i32(0))
                                   .i32(1)
                                   .floats({0, 1, 0, 1})
                                   .i32(9);
    RecordingController controller;
    EXPECT_EQ(a3d_test::read_record(controller, record), 0u);
    EXPECT_EQ(controller.target(), nullptr);
    EXPECT_EQ(controller.id, 9);

    // A back-reference there names an object that another owner holds: it is ignored.
    const std::string material =
        Bytes().object(2, "class zorva::lumo::a3d::Material", Bytes().i32(0));
    a3d_test::Memory memory(
        Bytes().bytes(material).u16(0xFF02).u8(1).u8(0).u32(2).i32(1).floats({0, 1, 0, 1}).i32(9));
    // Reading the Material first makes it object 2, which the slot then refers to. It belongs to
    // this pointer, so destroying it from the slot would delete it twice.
    std::unique_ptr<zorva::io::Object> owned(memory.in->read_object_into(nullptr));
    ASSERT_NE(owned, nullptr);
    RecordingController referring;
    referring.read(*memory.in);
    EXPECT_TRUE(memory.in->good());
    EXPECT_EQ(referring.target(), nullptr);
}

} // namespace
