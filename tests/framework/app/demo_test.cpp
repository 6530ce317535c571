/*
 * Checks how application input and outside data are recorded into a packed bit stream, saved as a
 * demo file, and fed back in replay. Some tests compare the stream or file byte for byte, which
 * fixes the format; others let one TestApp record, hand its m_demo_buffer to a second through
 * replay(), and repeat the same calls there. Records carry no names or paths to look up, so a
 * replaying application has to make its calls in the recorded order. Damaged files and streams are
 * built by hand, with le() for file fields and write_bits for bit fields.
 */
#include "framework/app/app_fixture.h"
#include "zorva/log_capture.h"

#include "framework/services/archive/PakInterface.h"
#include "framework/services/archive/pak.h"
#include "framework/services/archive/pak_writer.h"

#include <cstring>

namespace {

using lumo_test::AppTest;
using lumo_test::hex_of;
using lumo_test::TestApp;
using zorva::testing::LogCapture;

// Searched for inside the captured log, so other lines may surround it, but this text has to match
// character for character, prefix included.
const char k_ran_out[] = "[] error: Demo: the recording ends inside a record; playback ends here.";

// The bytes of a demo file, field by field.
std::string le(std::uint32_t value, int bytes) {
    // Lowest byte first: le(300, 2) gives 2C 01. The bytes are appended one at a time, so zero
    // bytes survive, which they would not in a string literal converted to std::string. The count
    // may be at most 4, since shifting a 32-bit value by 32 or more is undefined.
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>(value >> (8 * i));
    return out;
}

// The file and registry helpers the tests call without an object, such as write_file and path,
// come from the base fixture; this class adds only the step from recording to playback.
class DemoTest : public AppTest {
protected:
    // An application replaying the record stream of another.
    static void replay(TestApp& player, const Lumo::Buffer& recorded) {
        player.m_playing_demo = true;
        player.m_demo_buffer = recorded;
        // Writing has left the position at the end of the stream, so without this the player would
        // find nothing to read.
        player.m_demo_buffer.seek_front();
    }
};

// The update delta of a record has 4 bits and cannot pass 15. A gap of 20 is therefore split into
// a filler with delta 15 and the real record with delta 5.
TEST_F(DemoTest, ALongPauseBecomesFillersOfFifteenUpdates) {
    TestApp app;
    app.m_update_count = 20;
    app.begin_demo_record();
    Lumo::write_demo_key(app.m_demo_buffer, true, 0x41);
    // Bits fill each byte from the lowest up. In order they read: delta 15, long-form flag 0, kind
    // 31 in 5 bits; then delta 5, flag 0, kind 3, and the key 0x41 in 8 bits. That makes 10 + 18 =
    // 28 bits, or 4 bytes.
    EXPECT_EQ(hex_of(app.m_demo_buffer), "EF 97 11 04");
    EXPECT_EQ(app.m_demo_record_update, 20);

    TestApp player;
    replay(player, app.m_demo_buffer);
    player.m_update_count = 20;
    EXPECT_FALSE(player.read_demo_header()); // the filler, due at 15
    EXPECT_EQ(player.m_demo_command, 31);
    // Asks for another header; the filler has no payload, so the next header follows it directly
    // in the stream.
    player.m_demo_need_header = true;
    EXPECT_TRUE(player.read_demo_header());
    EXPECT_FALSE(player.m_demo_short_record);
    EXPECT_EQ(player.m_demo_command, 3);
    // read_demo_input takes only the payload, so the form and kind found by the header have to be
    // passed in. Here they are the long form and kind 3.
    EXPECT_EQ(Lumo::read_demo_input(player.m_demo_buffer, false, 3).a, 0x41);
}

// Every record kind as its bytes, written at update 0 (a zero delta field first).
TEST_F(DemoTest, EveryRecordKindHasItsLayout) {
    using Lumo::Buffer;
    using Lumo::DemoCommand;
    struct Case {
        const char* name;
        void (*write)(Buffer&);
        const char* bytes;
    };
    // A set first bit marks the short form: one more bit picks move (two signed 6-bit steps) or
    // button (a press bit and a signed 3-bit number). A clear first bit is followed by a 5-bit
    // kind. For "50 FF 01", after the zero delta come 1, 0, then 61, which is -3 in 6 bits, then
    // 31. Absolute coordinates have 12 bits each, so 5000 is clamped to 4095 and -20 to 0.
    const Case cases[] = {
        {"relative move", [](Buffer& b) { Lumo::write_demo_relative_move(b, -3, 31); }, "50 FF 01"},
        {"right press", [](Buffer& b) { Lumo::write_demo_mouse_button(b, true, -1); }, "F0 03"},
        {"left double release", [](Buffer& b) { Lumo::write_demo_mouse_button(b, false, 2); },
         "30 01"},
        {"absolute", [](Buffer& b) { Lumo::write_demo_absolute_mouse(b, 1000, 700); },
         "00 A0 0F AF 00"},
        {"absolute clamped", [](Buffer& b) { Lumo::write_demo_absolute_mouse(b, 5000, -20); },
         "00 FC 3F 00 00"},
        {"active", [](Buffer& b) { Lumo::write_demo_active(b, true); }, "20 04"},
        {"minimised", [](Buffer& b) { Lumo::write_demo_minimised(b, true); }, "40 04 00"},
        {"key down", [](Buffer& b) { Lumo::write_demo_key(b, true, 0x41); }, "60 04 01"},
        {"key up", [](Buffer& b) { Lumo::write_demo_key(b, false, 0x1B); }, "80 6C 00"},
        {"character", [](Buffer& b) { Lumo::write_demo_character(b, 0x416); }, "A0 B4 20 00"},
        {"close", [](Buffer& b) { Lumo::write_demo_empty(b, DemoCommand::close); }, "C0 00"},
        {"mouse enter", [](Buffer& b) { Lumo::write_demo_empty(b, DemoCommand::mouse_enter); },
         "E0 00"},
        {"mouse leave", [](Buffer& b) { Lumo::write_demo_empty(b, DemoCommand::mouse_leave); },
         "00 01"},
        {"loading completed",
         [](Buffer& b) { Lumo::write_demo_empty(b, DemoCommand::loading_completed); }, "20 01"},
        {"wheel", [](Buffer& b) { Lumo::write_demo_mouse_wheel(b, -2); }, "A0 FA 03"},
        {"display mode", [](Buffer& b) { Lumo::write_demo_display_mode(b, true, 60); },
         "E0 06 F0 00"},
        {"filler", [](Buffer& b) { Lumo::write_demo_empty(b, DemoCommand::filler); }, "E0 03"},
    };
    for (const Case& c : cases) {
        Buffer buffer;
        // The write functions start at the form flag and leave the delta to begin_demo_record, so
        // the test supplies the 4 delta bits itself. They also shift every field by half a byte in
        // the expected text.
        buffer.write_bits(0, 4);
        c.write(buffer);
        EXPECT_EQ(hex_of(buffer), c.bytes) << c.name;
    }
}

TEST_F(DemoTest, DataRecordsHaveTheirLayout) {
    TestApp app;
    app.m_recording_demo = true;
    app.m_registry_key = "Maker";
    write_file("two.bin", "hi");
    Lumo::Buffer file;
    ASSERT_TRUE(app.read_file_to_buffer(path("two.bin"), file, false));
    // The payload is not aligned to a byte: 4 + 6 + 1 + 32 = 43 bits come before "hi", so its
    // first letter is spread over the bytes 40 and 4B.
    EXPECT_EQ(hex_of(app.m_demo_buffer), "E0 15 00 00 00 40 4B 03"); // kind 15, 1, size 2, "hi"
    // Emptying the stream between calls lets each expected text begin with its own record's delta.
    app.m_demo_buffer.clear();
    EXPECT_FALSE(app.read_file_to_buffer(path("none.bin"), file, false));
    // A failed read stores neither size nor bytes, so the record ends after 11 bits.
    EXPECT_EQ(hex_of(app.m_demo_buffer), "E0 01"); // kind 15, result 0
    app.m_demo_buffer.clear();
    ASSERT_TRUE(app.reg_write_integer("V", 5));
    // Only the outcome of a registry write is recorded, not the name or the value.
    EXPECT_EQ(hex_of(app.m_demo_buffer), "80 05"); // kind 12, result 1
    app.m_demo_buffer.clear();
    int value = 0;
    ASSERT_TRUE(app.reg_read_integer("V", &value));
    // kind 11, result 1, type 4, size 4, the bytes 05 00 00 00
    EXPECT_EQ(hex_of(app.m_demo_buffer), "60 25 00 00 00 20 00 00 00 28 00 00 00 00");
    app.m_demo_buffer.clear();
    Lumo::Buffer block;
    block.write_byte(0xAB);
    app.sync_demo_buffer(block);
    // This kind has no result bit: the 32-bit size follows the kind at once.
    EXPECT_EQ(hex_of(app.m_demo_buffer), "40 06 00 00 00 AC 02"); // kind 18, size 1, AB
}

TEST_F(DemoTest, MouseMovesOfUpTo31AreRelativeAndFartherOnesAbsolute) {
    Lumo::Buffer relative, absolute, none;
    // The steps are +31 and -31, the largest the relative form is used for. The next call moves by
    // 32 on one axis, which is enough to switch the whole move to the absolute form.
    Lumo::write_demo_mouse_move(relative, 100, 100, 131, 69);
    Lumo::write_demo_mouse_move(absolute, 100, 100, 132, 100);
    Lumo::write_demo_mouse_move(none, 100, 100, 100, 100);
    EXPECT_EQ(relative.get_data_len(), 2); // 14 bits
    EXPECT_EQ(absolute.get_data_len(), 4); // 30 bits
    EXPECT_EQ(none.get_data_len(), 0);
    EXPECT_TRUE(Lumo::demo_mouse_move_needed(1, 1, 1, 2));
    EXPECT_FALSE(Lumo::demo_mouse_move_needed(1, 1, 1, 1));
    // Skips the form flag and the move/button bit, which a header read would normally consume. The
    // payload is then 12 bits, two steps of 6.
    relative.read_bits(2, false);
    Lumo::DemoInput move = Lumo::read_demo_input(relative, true, 0);
    EXPECT_EQ(move.a, 31);
    EXPECT_EQ(move.b, -31);
}

TEST_F(DemoTest, SignedFieldsAndBothCharacterWidthsDecode) {
    Lumo::Buffer buffer;
    Lumo::write_demo_mouse_button(buffer, true, -2);
    Lumo::write_demo_mouse_wheel(buffer, -128);
    Lumo::write_demo_character(buffer, 0xFFFF);
    Lumo::write_demo_kind(buffer, Lumo::DemoCommand::character);
    buffer.write_bits(0, 1); // the 8-bit form, which the writer never uses
    buffer.write_bits('z', 8);
    // The records are read back in the order written, each after its lead bits are skipped: 2 for
    // the short form, 6 for the long form with its 5-bit kind. A wrong payload width in any reader
    // would put all later values out of place.
    buffer.read_bits(2, false);
    Lumo::DemoInput button = Lumo::read_demo_input(buffer, true, 1);
    EXPECT_EQ(button.a, 1);
    EXPECT_EQ(button.b, -2);
    buffer.read_bits(6, false);
    // -128 is the lowest value of the signed 8-bit field. The character below has to stay unsigned
    // instead: 0xFFFF must not come back as -1.
    EXPECT_EQ(Lumo::read_demo_input(buffer, false, 21).a, -128);
    buffer.read_bits(6, false);
    EXPECT_EQ(Lumo::read_demo_input(buffer, false, 5).a, 0xFFFF);
    buffer.read_bits(6, false);
    EXPECT_EQ(Lumo::read_demo_input(buffer, false, 5).a, 'z');
}

TEST_F(DemoTest, AHandMadeFileLoadsFieldByField) {
    // One marker: the count 1, a 2-byte name length, the name, and the position 7. That is 4 + 2 +
    // 4 + 4 = 14 bytes, the number written in front of the block.
    std::string markers = le(1, 4) + le(4, 2) + "jump" + le(7, 4);
    write_file("hand.dmo", le(0x42BEEF78, 4) + le(2, 4) + le(1234, 4) + le(3, 2) + "1.0" +
                               le(static_cast<std::uint32_t>(markers.size()), 4) + markers +
                               le(99, 4) + "\xEF\x97");
    TestApp app;
    app.m_product_version = "1.0";
    app.m_demo_file_name = path("hand.dmo");
    std::string error;
    ASSERT_TRUE(app.read_demo_file(&error)) << error;
    EXPECT_EQ(app.m_random_seed, 1234u);
    EXPECT_EQ(app.m_demo_length, 99);
    ASSERT_EQ(app.m_demo_markers.size(), 1u);
    EXPECT_EQ(app.m_demo_markers.front(), std::make_pair(std::string("jump"), 7));
    EXPECT_EQ(hex_of(app.m_demo_buffer), "EF 97");
    // The stream is positioned at its start after loading: the first 4 bits of EF are the delta
    // 15.
    EXPECT_EQ(app.m_demo_buffer.read_bits(4, false), 15);
}

TEST_F(DemoTest, BrokenFilesAreRefusedWithTheirTexts) {
    // A valid start of 17 bytes: signature, format version 2, random seed, then the program
    // version with its 2-byte length. The length of the marker block counts what follows it, so an
    // empty block has length 4 for its zero count.
    const std::string head = le(0x42BEEF78, 4) + le(2, 4) + le(1, 4) + le(3, 2) + "1.0";
    const std::string empty_markers = le(4, 4) + le(0, 4);
    struct Case {
        const char* name;
        std::string bytes;
        std::string error;
    };
    // Each entry is meant to break one rule. Nine bytes follow the length 13, so that block cannot
    // fit. 0xFFFFFFFF added to the position after it, 21, would wrap to 20 in 32-bit arithmetic
    // and look valid. The length 11 fits its single marker exactly, but the count claims 2. The
    // last entry has every field and no stream, which is refused too.
    const Case cases[] = {
        {"bad signature", le(0x42BEEF77, 4) + head.substr(4) + empty_markers + le(1, 4) + "x",
         "Invalid demo file."},
        {"short signature", "\x78\xEF", "Invalid demo file."},
        {"other version",
         le(0x42BEEF78, 4) + le(2, 4) + le(1, 4) + le(5, 2) + "0.9 b" + empty_markers + le(1, 4) +
             "x",
         "This demo file appears to be for '0.9 b'"},
        {"marker block reaching the end", head + le(13, 4) + le(0, 4) + le(1, 4) + "x",
         "Invalid demo file."},
        {"marker block past the end", head + le(0xFFFFFFFF, 4) + le(0, 4), "Invalid demo file."},
        {"more markers counted than present",
         head + le(11, 4) + le(2, 4) + le(1, 2) + "a" + le(3, 4) + le(1, 4) + "x",
         "Invalid demo file."},
        {"ends after the length", head + empty_markers + le(1, 4), "Invalid demo file."},
    };
    for (const Case& c : cases) {
        write_file("broken.dmo", c.bytes);
        TestApp app;
        app.m_product_version = "1.0";
        app.m_demo_file_name = path("broken.dmo");
        std::string error;
        EXPECT_FALSE(app.read_demo_file(&error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
    // A file that cannot be found gets its own message with the path, apart from the one for bad
    // contents.
    TestApp app;
    app.m_demo_file_name = path("missing.dmo");
    std::string error;
    EXPECT_FALSE(app.read_demo_file(&error));
    EXPECT_EQ(error, "Demo file not found: " + path("missing.dmo"));
}

TEST_F(DemoTest, AVersionOneFileHasNoMarkerBlock) {
    // In format version 1 the demo length, 12, follows the program version directly. Read as
    // version 2, that 12 would be taken for the length of a marker block.
    write_file("old.dmo", le(0x42BEEF78, 4) + le(1, 4) + le(5, 4) + le(0, 2) + le(12, 4) + "\x01");
    TestApp app;
    app.m_product_version = "";
    app.m_demo_file_name = path("old.dmo");
    std::string error;
    ASSERT_TRUE(app.read_demo_file(&error)) << error;
    EXPECT_EQ(app.m_demo_length, 12);
    EXPECT_EQ(hex_of(app.m_demo_buffer), "01");
}

TEST_F(DemoTest, AWrittenFileReadsBack) {
    // Declared outside the block because the recording application has to be destroyed before its
    // file can be read, and its buffer goes with it.
    Lumo::Buffer stream;
    {
        TestApp app;
        app.m_recording_demo = true;
        app.m_product_version = "2.5.1";
        app.m_random_seed = 0xC0FFEE;
        app.m_demo_file_name = path("run.dmo");
        app.begin_demo_record();
        Lumo::write_demo_display_mode(app.m_demo_buffer, true, 60);
        // 42 updates after the first record, so this one needs two fillers of 15 before its own
        // delta of 12. The same 42 becomes the demo length in the file.
        app.m_update_count = 42;
        app.begin_demo_record();
        Lumo::write_demo_key(app.m_demo_buffer, true, 0x20);
        stream = app.m_demo_buffer;
    } // written at destruction
    std::string bytes = read_file("run.dmo");
    // 4 + 4 + 4 + 2 + 5 = 19 bytes up to the end of the version text.
    EXPECT_EQ(bytes.substr(0, 19),
              le(0x42BEEF78, 4) + le(2, 4) + le(0xC0FFEE, 4) + le(5, 2) + "2.5.1");
    // The empty marker block: length 4, count 0; then the demo length.
    EXPECT_EQ(bytes.substr(19, 12), le(4, 4) + le(0, 4) + le(42, 4));

    TestApp player;
    player.m_product_version = "2.5.1";
    player.m_demo_file_name = path("run.dmo");
    std::string error;
    ASSERT_TRUE(player.read_demo_file(&error)) << error;
    EXPECT_EQ(player.m_random_seed, 0xC0FFEEu);
    EXPECT_EQ(player.m_demo_length, 42);
    EXPECT_TRUE(player.m_demo_markers.empty());
    EXPECT_EQ(hex_of(player.m_demo_buffer), hex_of(stream));
}

TEST_F(DemoTest, ALongProgramVersionIsCutTo255BytesAndStillLoads) {
    std::string version(300, 'v');
    {
        TestApp app;
        app.m_recording_demo = true;
        app.m_product_version = version;
        app.m_demo_file_name = path("long.dmo");
        app.m_update_count = 1;
        app.begin_demo_record();
        Lumo::write_demo_empty(app.m_demo_buffer, Lumo::DemoCommand::close);
    }
    // The 2-byte length of the program version sits at offset 12, after signature, format version
    // and seed.
    EXPECT_EQ(read_file("long.dmo").substr(12, 2), le(255, 2));
    TestApp player;
    // The reader holds the full 300 bytes while the file has 255, so the cut has to be allowed for
    // when the two are compared.
    player.m_product_version = version;
    player.m_demo_file_name = path("long.dmo");
    std::string error;
    EXPECT_TRUE(player.read_demo_file(&error)) << error;
    EXPECT_EQ(player.m_demo_length, 1);

    // A file that holds the whole text keeps the reader in its place.
    write_file("older.dmo", le(0x42BEEF78, 4) + le(2, 4) + le(0, 4) + le(300, 2) + version +
                                le(4, 4) + le(0, 4) + le(8, 4) + "\x05");
    player.m_demo_file_name = path("older.dmo");
    ASSERT_TRUE(player.read_demo_file(&error)) << error;
    // The 8 is found only if all 300 bytes of the version were stepped over; stopping after 255
    // would take the marker length from the middle of the text.
    EXPECT_EQ(player.m_demo_length, 8);
}

TEST_F(DemoTest, ARegistryReadTooLargeForTheCallerFailsAndKeepsTheStreamInStep) {
    TestApp recorder;
    recorder.m_recording_demo = true;
    recorder.m_registry_key = "Maker";
    ASSERT_TRUE(recorder.reg_write_string("Text", "eight by"));
    win::DWORD type = 0;
    win::BYTE data[16];
    // In and out: the room in data before the call, the number of bytes received after it. It has
    // to be set again before a call that needs the full room.
    win::DWORD size = sizeof data;
    recorder.m_update_count = 3;
    ASSERT_TRUE(recorder.reg_read_value("Text", &type, data, &size));
    recorder.m_update_count = 4;
    ASSERT_FALSE(recorder.reg_read_value("Missing", &type, data, &size));
    ASSERT_TRUE(recorder.reg_write_integer("After", 1));

    win::clear_registry(); // the replay must not need the machine's registry
    TestApp player;
    player.m_registry_key = "Maker";
    replay(player, recorder.m_demo_buffer);
    // Consumes the first record, so it cannot be left out although its text differs: replay takes
    // the outcome from the stream and does not compare the value.
    EXPECT_TRUE(player.reg_write_string("Text", "ignored"));
    win::BYTE small[4] = {1, 2, 3, 4};
    size = sizeof small;
    type = 99;
    // The recorded value has 8 bytes and the caller room for 4. The call fails without touching
    // type or small, yet still has to read past the whole value, or the next header would be
    // decoded from the middle of it.
    EXPECT_FALSE(player.reg_read_value("Text", &type, small, &size));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(small), 4), "\x01\x02\x03\x04");
    EXPECT_EQ(type, 99u);
    // Shows that the record's header was read. The player's own update count is never moved to 3
    // or 4, so these reads follow the order of calls, not the clock.
    EXPECT_EQ(player.m_demo_record_update, 3);
    EXPECT_FALSE(player.reg_read_value("Missing", &type, small, &size));
    EXPECT_EQ(player.m_demo_record_update, 4);
    EXPECT_TRUE(player.reg_write_integer("After", 1));
    EXPECT_TRUE(player.m_demo_buffer.at_end());

    // With room enough the recorded value comes back.
    TestApp again;
    again.m_registry_key = "Maker";
    // replay() starts from the front again, so the recorder's stream can serve a second player.
    replay(again, recorder.m_demo_buffer);
    again.reg_write_string("Text", "");
    size = sizeof data;
    ASSERT_TRUE(again.reg_read_value("Text", &type, data, &size));
    EXPECT_EQ(type, win::REG_SZ);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), "eight by");
}

TEST_F(DemoTest, AfterAWindowCloseReplayedReadsFailAndWritesSucceedWithoutReading) {
    TestApp recorder;
    recorder.m_recording_demo = true;
    recorder.m_registry_key = "Maker";
    // Leaves one record in the stream; with an empty one the at_end check below would prove
    // nothing.
    recorder.reg_write_integer("V", 1);
    TestApp player;
    player.m_registry_key = "Maker";
    replay(player, recorder.m_demo_buffer);
    // From here replayed reads report failure and leave the caller's value as it was: 5, the byte
    // 07 and "kept" all survive.
    player.m_closed_by_window = true;
    int value = 5;
    EXPECT_FALSE(player.reg_read_integer("V", &value));
    EXPECT_EQ(value, 5);
    Lumo::Buffer file;
    file.write_byte(7);
    EXPECT_FALSE(player.read_file_to_buffer(path("x"), file, false));
    EXPECT_EQ(hex_of(file), "07");
    std::string text = "kept";
    player.sync_demo_string(text);
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(player.reg_write_integer("V", 2));
    EXPECT_TRUE(player.m_demo_need_header);
    EXPECT_FALSE(player.m_demo_buffer.at_end()); // nothing was read
}

TEST_F(DemoTest, FileReadsAreRecordedReplayedOrSkipped) {
    write_file("data.txt", "payload");
    TestApp recorder;
    recorder.m_recording_demo = true;
    Lumo::Buffer file;
    ASSERT_TRUE(recorder.read_file_to_buffer(path("data.txt"), file, false));
    EXPECT_EQ(hex_of(file), "70 61 79 6C 6F 61 64");
    EXPECT_FALSE(recorder.read_file_to_buffer(path("none.txt"), file, false));
    int recorded_length = recorder.m_demo_buffer.get_data_len();
    // The last argument true keeps the read out of the recording. Such a read has to be made with
    // true in replay as well, or it would take a record belonging to another call.
    ASSERT_TRUE(recorder.read_file_to_buffer(path("data.txt"), file, true));
    EXPECT_EQ(recorder.m_demo_buffer.get_data_len(), recorded_length); // skipped: no record
    std::string clipboard = "clip";
    recorder.sync_demo_string(clipboard);

    // The disk is changed so that the source of each replayed result shows: 7 bytes come from the
    // recording, 13 from the file.
    write_file("data.txt", "changed since");
    TestApp player;
    replay(player, recorder.m_demo_buffer);
    Lumo::Buffer replayed;
    ASSERT_TRUE(player.read_file_to_buffer(path("data.txt"), replayed, false));
    EXPECT_EQ(hex_of(replayed), "70 61 79 6C 6F 61 64");
    write_file("none.txt", "exists now");
    // The recorded failure wins although the file now exists.
    EXPECT_FALSE(player.read_file_to_buffer(path("none.txt"), replayed, false));
    ASSERT_TRUE(player.read_file_to_buffer(path("data.txt"), replayed, true)); // from the disk
    EXPECT_EQ(replayed.get_data_len(), 13);
    std::string pasted = "other";
    player.sync_demo_string(pasted);
    EXPECT_EQ(pasted, "clip");
    EXPECT_TRUE(player.m_demo_buffer.at_end());
}

TEST_F(DemoTest, ARecordThatClaimsMoreBytesThanTheStreamHoldsStopsAtItsEnd) {
    Lumo::Buffer stream;
    stream.write_bits(0, 4);
    Lumo::write_demo_kind(stream, Lumo::DemoCommand::file_read);
    stream.write_bits(1, 1);
    // Claims 2,147,483,647 bytes where one follows. The replay has to stop at the end of the
    // stream, and still reports success with what it got.
    stream.write_long(0x7FFFFFFF);
    stream.write_byte('a');
    TestApp player;
    replay(player, stream);
    Lumo::Buffer replayed;
    EXPECT_TRUE(player.read_file_to_buffer("any", replayed, false));
    // 4 + 6 + 1 + 32 + 8 = 51 bits were written. The 5 unused bits of the seventh byte must not be
    // returned as a second byte.
    EXPECT_EQ(replayed.get_data_len(), 1);
}

// A stream that ends inside a record, a few bits short of a byte: the replayed reads take what
// is there, log the end of playback and stop, whatever length the record claims.
TEST_F(DemoTest, ARecordCutShortEndsPlaybackWithALoggedError) {
    // Builds a record whose fields are whole but whose payload stops early: one byte and 3 more
    // bits, against a claimed size of 0xFFFFFFFF. with_type adds the registry type, which stands
    // before the size.
    auto cut_record = [](Lumo::DemoCommand kind, bool with_type) {
        Lumo::Buffer stream;
        stream.write_bits(0, 4);
        Lumo::write_demo_kind(stream, kind);
        // Data records have no result bit; writing one would shift the size by a bit.
        if (kind != Lumo::DemoCommand::data)
            stream.write_bits(1, 1);
        if (with_type)
            stream.write_long(win::REG_BINARY);
        stream.write_long(0xFFFFFFFFu);
        stream.write_byte('a');
        // The 3 bits left over, 101, come back as a last byte of their own, 05.
        stream.write_bits(5, 3);
        return stream;
    };
    {
        TestApp player;
        replay(player, cut_record(Lumo::DemoCommand::file_read, false));
        // Capturing begins before the read, since the message is logged during it.
        LogCapture log;
        Lumo::Buffer replayed;
        EXPECT_TRUE(player.read_file_to_buffer("any", replayed, false));
        EXPECT_EQ(hex_of(replayed), "61 05");
        EXPECT_TRUE(player.m_demo_buffer.at_end());
        EXPECT_NE(log.text().find(k_ran_out), std::string::npos);
    }
    {
        TestApp player;
        replay(player, cut_record(Lumo::DemoCommand::data, false));
        LogCapture log;
        std::string text = "kept";
        player.sync_demo_string(text);
        EXPECT_TRUE(player.m_demo_buffer.at_end());
        EXPECT_NE(log.text().find(k_ran_out), std::string::npos);
    }
    {
        TestApp player;
        player.m_registry_key = "Maker";
        replay(player, cut_record(Lumo::DemoCommand::registry_read, true));
        LogCapture log;
        win::DWORD type = 0;
        win::BYTE data[4];
        win::DWORD size = sizeof data;
        // Unlike the file read above, a registry value that is cut short counts as a failure.
        EXPECT_FALSE(player.reg_read_value("Text", &type, data, &size));
        EXPECT_TRUE(player.m_demo_buffer.at_end());
        EXPECT_NE(log.text().find(k_ran_out), std::string::npos);
    }
}

TEST_F(DemoTest, WholeFilesAreReadFromTheArchiveFirst) {
    std::string error;
    // The entry is stored with a backslash and requested below with a forward slash, so the lookup
    // has to treat both as the same path.
    ASSERT_TRUE(Lumo::pak_write_archive(m_sandbox->current_folder() + "/main.pak",
                                        {{"data\\level.xml", "<archived/>", 0}}, &error))
        << error;
    // The same path with different text on disk, so the contents show which source was used.
    m_sandbox->write_file(m_sandbox->current_folder() + "/data/level.xml", "<on disk/>");
    PakInterface archive;
    ASSERT_TRUE(archive.add_pak_file("main.pak"));
    // The archive object has become the one that GetPakPtr returns, though the test never passes
    // it to the application. It has to stay alive through the read below.
    ASSERT_EQ(GetPakPtr(), &archive);
    TestApp app;
    Lumo::Buffer file;
    bool read = app.read_file_to_buffer("data/level.xml", file, true);
    ASSERT_TRUE(read);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.get_data()), file.get_data_len()),
              "<archived/>");
}

} // namespace
