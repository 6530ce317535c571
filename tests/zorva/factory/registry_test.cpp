/*
 * Checks the bytes in which two registries write an object's identity and class, and what they
 * make of such bytes when reading. Registry2 handles a whole object header: an object key, then,
 * unless the key alone tells the object, a class id, with the class name after an id of 0.
 * Registry1 gets the class part only, which it writes differently. Writers and readers number
 * classes from 1 in the order of their first appearance, so both sides must go through the stream
 * in the same order. Class names lead to the Factory objects alive at that moment, which the tests
 * create as locals.
 */
#include "zorva/io/stream_bytes.h"
#include "zorva/log_capture.h"

#include "zorva/errors/Exception.h"
#include "zorva/factory/Factory.h"
#include "zorva/factory/Registry1.h"
#include "zorva/factory/Registry2.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace registry_tests {
struct A {};
struct B {};
} // namespace registry_tests

// This text stands for the class in the stream and finds its factory on reading, so it must equal
// k_a and k_b below.
ZORVA_STREAM_NAME(registry_tests::A, "struct registry_tests::A");
ZORVA_STREAM_NAME(registry_tests::B, "struct registry_tests::B");

namespace {

using zorva::AbstractFactory;
using zorva::io::IStream;
using zorva::io::MemBuf;
using zorva::io::ObjectHolder;
using zorva::io::OStream;
using zorva::io::Registry1;
using zorva::io::Registry2;
using zorva::io::Stream;
using zorva::testing::Bytes;
using zorva::testing::LogCapture;

const std::string k_a = "struct registry_tests::A";
const std::string k_b = "struct registry_tests::B";

using zorva::testing::contents;
using zorva::testing::failure_text;
using zorva::testing::fill;

TEST(Registry2, IdentitiesSpellNewClassesAndReuseIds) {
    MemBuf buffer;
    OStream out(&buffer);
    Registry2 registry;
    int a1 = 0, b1 = 0, a2 = 0;
    // Object keys start at 2, because 0 stands for null and 1 for an object written by value. True
    // means that class data was written, false that the key said it all.
    EXPECT_TRUE(registry.write_object_header(out, &a1, k_a, false));
    EXPECT_TRUE(registry.write_object_header(out, &b1, k_b, false));
    // A second object of a known class gets a new key, 4, but its class is now the id 1 instead of
    // the name.
    EXPECT_TRUE(registry.write_object_header(out, &a2, k_a, false));
    // Known objects and null give only their key; by value always spells the class.
    EXPECT_FALSE(registry.write_object_header(out, &a1, k_a, false));
    EXPECT_FALSE(registry.write_object_header(out, nullptr, k_a, false));
    // The key is 1 even though b1 is already known under 3, and its class follows as id 2.
    EXPECT_TRUE(registry.write_object_header(out, &b1, k_b, true));
    EXPECT_EQ(contents(buffer), Bytes()
                                    .u32(2)
                                    .u32(0)
                                    .name(k_a)
                                    .u32(3)
                                    .u32(0)
                                    .name(k_b)
                                    .u32(4)
                                    .u32(1)
                                    .u32(2)
                                    .u32(0)
                                    .u32(1)
                                    .u32(2)
                                    .str());
}

TEST(Registry2, ReadsIdentitiesAndBackReferences) {
    zorva::Factory<registry_tests::A, 3> factory_a;
    zorva::Factory<registry_tests::B, 3> factory_b;
    MemBuf buffer;
    fill(buffer,
         Bytes().u32(2).u32(0).name(k_a).u32(3).u32(0).name(k_b).u32(4).u32(1).u32(2).u32(0).str());
    IStream in(&buffer);
    Registry2 registry;
    int first_object = 0;
    AbstractFactory* seen[3] = {};
    // The headers must be read in turn: the names give A id 1 and B id 2, and the third header, 4
    // then 1, relies on that to find factory_a.
    for (AbstractFactory*& factory : seen) {
        ObjectHolder holder;
        std::uint32_t key = 0;
        EXPECT_TRUE(registry.read_object_header(in, holder, key));
        factory = holder.factory;
        // The registry can't know where the caller puts the object, so the caller has to tell it,
        // under the key it got, before a back reference to that key is read.
        if (key == 2)
            registry.remember_object(&first_object, key);
    }
    EXPECT_EQ(seen[0], &factory_a);
    EXPECT_EQ(seen[1], &factory_b);
    EXPECT_EQ(seen[2], &factory_a);
    ObjectHolder back;
    std::uint32_t key = 0;
    // Key 2 again has no class part: the answer is false and the holder gets the remembered
    // address.
    EXPECT_FALSE(registry.read_object_header(in, back, key));
    EXPECT_EQ(key, 2u);
    EXPECT_EQ(back.object, &first_object);
    ObjectHolder null;
    EXPECT_FALSE(registry.read_object_header(in, null, key));
    EXPECT_EQ(key, 0u);
    EXPECT_TRUE(in.good());
}

TEST(Registry2, IdUpToTheTableSizeIsAcceptedOneMoreIsInvalid) {
    zorva::Factory<registry_tests::B, 3> factory_b;
    MemBuf buffer;
    fill(buffer, Bytes().u32(0).name(k_a).u32(0).name(k_b).u32(2).u32(3).str());
    IStream in(&buffer);
    Registry2 registry;
    // A has no factory here, so the result is null, yet its name still takes id 1 and B gets 2.
    EXPECT_EQ(registry.read_factory(in, false), nullptr);
    EXPECT_EQ(registry.read_factory(in, false), &factory_b);
    EXPECT_EQ(registry.read_factory(in, true), &factory_b);
    LogCapture log;
    // Two classes are known, so 2 is the last valid id and 3 raises. The exception says "at this
    // time" and the log "at the time", so the two texts are compared separately.
    EXPECT_EQ(failure_text([&] { registry.read_factory(in, true); }),
              "Invalid factory id (3) while loading object. There are 2 factories loaded at this "
              "time. ('zorva::io::MemBuf')");
    EXPECT_TRUE(in.fail());
    EXPECT_NE(log.text().find("[zorva.io] error: Invalid factory id (3) while loading object. "
                              "There are 2 factories loaded at the time.\n"),
              std::string::npos)
        << log.text();
}

TEST(Registry2, NameLengthsFrom1To4096) {
    struct Row {
        std::uint32_t length;
        bool accepted;
    };
    for (Row row : {Row{4096, true}, Row{1, true}, Row{0, false}, Row{4097, false}}) {
        MemBuf buffer;
        fill(buffer, Bytes().u32(0).u32(row.length).text(std::string(row.length, 'n')).str());
        IStream in(&buffer);
        // With an empty mask a refused length shows in the state instead of raising, so the loop
        // can go on to its checks.
        in.exceptions(0);
        Registry2 registry;
        LogCapture log;
        registry.read_factory(in, false);
        EXPECT_EQ(in.good(), row.accepted) << row.length;
        EXPECT_EQ(registry.class_count(), row.accepted ? 1u : 0u);
        if (!row.accepted) {
            // Rejected before any name byte is read.
            EXPECT_EQ(in.rdstate(), Stream::k_failure);
            in.clear();
            // Eight bytes are used up: the id 0 and the length, four each.
            EXPECT_EQ(in.tellg(), 8);
            std::string line = "[zorva.io] error: Invalid factory name length (" +
                               std::to_string(row.length) + ").\n";
            EXPECT_NE(log.text().find(line), std::string::npos) << log.text();
        }
    }
    MemBuf buffer;
    fill(buffer, Bytes().u32(0).u32(4097).str());
    IStream in(&buffer);
    // A new stream keeps its default mask, under which the same bad length raises.
    Registry2 registry;
    EXPECT_EQ(failure_text([&] { registry.read_factory(in, false); }),
              "Invalid factory name length (4097). ('zorva::io::MemBuf')");
}

TEST(Registry2, MissingFactoryIsReportedOnlyWhenTheCallerGaveNone) {
    zorva::Factory<registry_tests::A, 3> factory_a;
    const std::string unknown = "class registry_tests::Unknown";
    MemBuf buffer;
    // The second name has a 2 appended, so the warning found below can only come from the second
    // read.
    fill(buffer, Bytes().u32(2).u32(0).name(unknown).u32(3).u32(0).name(unknown + "2").str());
    IStream in(&buffer);
    Registry2 registry;
    LogCapture log;
    ObjectHolder given;
    // With the factory set beforehand the unknown name does no harm, and the holder keeps what it
    // was given.
    given.factory = &factory_a;
    std::uint32_t key = 0;
    EXPECT_TRUE(registry.read_object_header(in, given, key));
    EXPECT_EQ(given.factory, &factory_a);
    EXPECT_EQ(log.text().find("factory not found"), std::string::npos);
    ObjectHolder none;
    EXPECT_TRUE(registry.read_object_header(in, none, key));
    EXPECT_EQ(none.factory, nullptr);
    EXPECT_NE(log.text().find("[zorva.io] warning: `" + unknown + "2' factory not found.\n"),
              std::string::npos)
        << log.text();
    // Both names took their ids.
    EXPECT_EQ(registry.class_count(), 2u);
}

TEST(Registry, EmptyClassNameRaisesWithoutTouchingTheStream) {
    MemBuf buffer;
    OStream out(&buffer);
    Registry2 current;
    LogCapture log;
    // The Failure handler comes first, so that a stream failure cannot pass for the general
    // exception expected from Registry2. Registry1 below raises Failure itself, with the same
    // text.
    try {
        current.write_factory(out, "");
        FAIL() << "no exception";
    } catch (const zorva::io::Failure&) {
        FAIL() << "the current form raises the general exception";
    } catch (const zorva::Exception& error) {
        EXPECT_STREQ(error.what(), "Invalid attempt to store empty factory name.");
    }
    Registry1 legacy;
    try {
        legacy.write_factory(out, "");
        FAIL() << "no exception";
    } catch (const zorva::io::Failure& error) {
        EXPECT_STREQ(error.what(), "Invalid attempt to store empty factory name.");
    }
    // Neither refusal may leave a partial entry: not even a length or an id has reached the
    // buffer.
    EXPECT_EQ(buffer.data_size(), 0u);
    EXPECT_TRUE(out.good());
    for (const char* position :
         {"..\\src\\zorva\\Registry2(45) : zorva::io::Registry2::write_factory",
          "..\\src\\zorva\\Registry1(43) : zorva::io::Registry1::write_factory"})
        EXPECT_NE(log.text().find(position), std::string::npos) << position;
}

TEST(Registry1, LegacyIdentities) {
    MemBuf buffer;
    OStream out(&buffer);
    Registry1 writer;
    EXPECT_TRUE(writer.write_factory(out, k_a));
    EXPECT_TRUE(writer.write_factory(out, k_b));
    EXPECT_TRUE(writer.write_factory(out, k_a));
    // A new class is just its name, whose length comes first and is not 0; a known one is a 0 in
    // the place of that length, then its id.
    EXPECT_EQ(contents(buffer), Bytes().name(k_a).name(k_b).u32(0).u32(1).str());

    zorva::Factory<registry_tests::A, 3> factory_a;
    IStream in(&buffer);
    Registry1 reader;
    EXPECT_EQ(reader.read_factory(in, true), &factory_a);
    // Null for B, which has no factory here, is no failure: the stream stays good and the last
    // entry, 0 then 1, still leads to A.
    EXPECT_EQ(reader.read_factory(in, true), nullptr);
    EXPECT_EQ(reader.read_factory(in, true), &factory_a);
    EXPECT_TRUE(in.good());
}

TEST(Registry1, ZeroAndTooLargeIdsAreInvalid) {
    // With one class read, 1 is the only valid id: 0 lies below the range and 2 above it.
    for (std::uint32_t id : {0u, 2u}) {
        MemBuf buffer;
        fill(buffer, Bytes().name(k_a).u32(0).u32(id).str());
        IStream in(&buffer);
        Registry1 reader;
        reader.read_factory(in, false);
        EXPECT_EQ(failure_text([&] { reader.read_factory(in, false); }),
                  "Invalid factory id (" + std::to_string(id) +
                      ") while loading object. There are 1 factories loaded at this time. "
                      "('zorva::io::MemBuf')");
    }
}

TEST(Registry, WriteFailuresOnlyLogAndAnswerFalse) {
    class Full : public std::streambuf {
    protected:
        // No put area is set, so each character comes here and is refused at once.
        int_type overflow(int_type) override { return traits_type::eof(); }
    } full;
    OStream out(&full);
    // With the mask empty, the failure comes back as false and in the state, not as an exception.
    out.exceptions(0);
    Registry2 registry;
    LogCapture log;
    EXPECT_FALSE(registry.write_factory(out, k_a));
    EXPECT_TRUE(out.fail());
    EXPECT_NE(log.text().find("[zorva.io] error: Failed to write factory name.\n"),
              std::string::npos);
}

} // namespace
