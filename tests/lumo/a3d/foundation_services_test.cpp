// The foundation services the animation units call, each under its built name; a missing or
// renamed one fails to compile here. Shared-pointer and handle reads go through read_handle and
// the stream operators of zorva/io/streams/ref_streams.h, factories create with create_obj and copy
// with uninitialized_copy, single bytes and 4-byte words are plain values.
#include "lumo/a3d/a3d_streams.h"
#include "lumo/lumo_fixture.h"

#include "lumo/a3d/g/Interpolator.h"
#include "zorva/errors/Exception.h"
#include "zorva/errors/SourcePosition.h"
#include "zorva/errors/raise.h"
#include "zorva/factory/AbstractFactory.h"
#include "zorva/factory/Factory.h"
#include "zorva/factory/RefsIoFactory.h"
#include "zorva/io/files/FStream.h"
#include "zorva/io/paths/paths.h"
#include "zorva/io/streams/BoostRegistry.h"
#include "zorva/io/streams/RefCountSuspend.h"
#include "zorva/io/streams/ref_streams.h"
#include "zorva/io/streams/string_vector.h"
#include "zorva/log/LogChannel.h"
#include "zorva/math/scalar.h"
#include "zorva/profile/ProfileScope.h"
#include "zorva/refs/CloneMap.h"
#include "zorva/refs/PtrRefs.h"
#include "zorva/refs/RefHandle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using a3d_test::Bytes;
using zorva::g::LinearFloatInterpolator;

class A3dFoundationServicesTest : public lumo_test::LumoTest {};

TEST_F(A3dFoundationServicesTest, StreamsOfValuesStringsAndObjects) {
    // Everything is written to one stream and read back below in the same order. The reads depend
    // on that order, so a new write needs its read at the matching place.
    a3d_test::Memory memory;
    zorva::io::OStream& out = *memory.out;
    out << std::uint8_t{1} << std::uint32_t{2};
    EXPECT_TRUE(out.write("ab", 2));
    EXPECT_TRUE(out.write_string("text"));
    zorva::io::write_string_vector(out, {"x"});
    auto track = std::make_shared<LinearFloatInterpolator>();
    out << track;
    zorva::RefHandle<LinearFloatInterpolator> handle(new LinearFloatInterpolator);
    out << handle;
    // A null object still needs a type, so the pointer is cast and the class name is passed along.
    // It is read back as an empty record.
    out.write_object(static_cast<const zorva::io::Object*>(nullptr),
                     zorva::stream_name<LinearFloatInterpolator>());
    const int held = handle.use_count();
    {
        // While the suspend object lives, the count reads 0, and that is the value write_field
        // stores. Leaving the scope restores the real count, so the field has to be written inside
        // it.
        zorva::io::RefCountSuspend suspend(handle.counts());
        EXPECT_EQ(handle.use_count(), 0);
        out.write_field(handle.counts()->use_count_address(), 4, zorva::io::k_counts_type_name);
    }
    EXPECT_EQ(handle.use_count(), held);
    // Writing the shared pointer has registered its count block under the raw object address, so a
    // second pointer to the same object could find it.
    EXPECT_NE(out.boost_registry().find_refs<LinearFloatInterpolator>(track.get()).get(), nullptr);

    zorva::io::IStream& in = *memory.in;
    std::uint8_t byte = 0;
    std::uint32_t word = 0;
    in >> byte >> word;
    // Goes back over the 4-byte word and reads it again. The sum checked below holds only if both
    // the step and the second read are right.
    in.step_back(4);
    in >> word;
    char raw[2];
    EXPECT_TRUE(in.read(raw, 2));
    std::string text;
    EXPECT_TRUE(in.read_string(text));
    std::vector<std::string> strings;
    EXPECT_TRUE(zorva::io::read_string_vector(in, strings));
    std::shared_ptr<LinearFloatInterpolator> shared;
    in >> shared;
    // The reading side keeps its own registry: the raw address leads back to the same shared
    // pointer.
    EXPECT_EQ(in.boost_registry().find_shared<LinearFloatInterpolator>(shared.get()), shared);
    zorva::RefHandle<LinearFloatInterpolator> read_back;
    zorva::io::read_handle(in, read_back, false);
    EXPECT_EQ(in.read_object_into(nullptr), nullptr); // the empty object record
    zorva::RefsIoFactory<LinearFloatInterpolator> factory(read_back.get());
    // Reads the count field written under the suspend object. The factory is given the object the
    // block is to manage, so the handle must have been read before.
    EXPECT_NE(in.load_object(&factory, sizeof(int)), nullptr);
    EXPECT_TRUE(in.good());
    // 1 + 2 + 4 + 1: the byte, the word, the length of "text" and the one string in the vector.
    EXPECT_EQ(byte + word + text.size() + strings.size(), 1u + 2u + 4u + 1u);
    EXPECT_TRUE(shared && read_back);
    // The state is checked first, because the next read runs past the last record and is meant to
    // fail. With the default mask that failure is thrown.
    in.exceptions(zorva::io::Stream::k_default_exceptions);
    EXPECT_THROW(in >> word, zorva::io::Failure);
    // A handler for zorva::Exception therefore catches stream failures too.
    EXPECT_TRUE((std::is_base_of_v<zorva::Exception, zorva::io::Failure>));

    zorva::io::OFStream file;
    EXPECT_TRUE(file.open("anim.dat", 0x12, 13));
}

TEST_F(A3dFoundationServicesTest, FactoriesCountsBlocksAndDeepCopies) {
    // The factory registered latest under a name is the one found, for as long as it lives.
    zorva::Factory<LinearFloatInterpolator, 3> shadow; // shadows the registered one meanwhile
    EXPECT_EQ(zorva::find_factory(zorva::stream_name<LinearFloatInterpolator>()), &shadow);
    EXPECT_THROW(zorva::throw_factory_exception("class Missing"), zorva::FactoryExc);
    std::string name = "class zorva::graphics::X";
    // The string is changed in place, so it has to be a modifiable variable and not a literal.
    EXPECT_TRUE(zorva::normalize_factory_name(name));
    EXPECT_EQ(name, "class zorva::g::X");

    auto* block = new zorva::PtrRefsImpl<LinearFloatInterpolator*,
                                         zorva::CheckedDeleter<LinearFloatInterpolator>>(
        new LinearFloatInterpolator, 0, 0);
    // Takes the one reference that the next line drops. Nothing here deletes the block or its
    // interpolator; that is left to release, and block must not be used after it.
    block->add_ref();
    block->release();

    zorva::RefHandle<LinearFloatInterpolator> handle(new LinearFloatInterpolator);
    // Constructing the map makes it the current one, so it has to exist before the handle is
    // copied.
    zorva::CloneMap map;
    EXPECT_EQ(zorva::CloneMap::current(), &map);
    // The copy goes through the current map, which records original and copy as a pair. That
    // record is how a later handle to the same original can get the same copy.
    zorva::RefHandle<LinearFloatInterpolator> copy = zorva::copy_handle_member(handle);
    EXPECT_EQ(map.find(handle.get()), copy.get());
}

TEST_F(A3dFoundationServicesTest, ErrorsLogsProfilesPathsAndInfinity) {
    // The helper throws instead of returning; the position tells where the error was raised.
    EXPECT_THROW(zorva::raise_runtime_error(zorva::SourcePosition{"a3d", 1, "test"}, "broken"),
                 std::runtime_error);
    zorva::LogChannel channel("animationA3d", 4, 0);
    channel.message("loaded") << std::endl;
    // The condition holds, so the message is not logged.
    ZORVA_EXPECT_MSG(true, "never written");
    {
        // The scopes nest and end in reverse order at the closing brace.
        zorva::ProfileScope scope("a3d::Animation::set_time");
        zorva::ProfileScope global("Animation::get_pixel() [global]", false, true);
    }
    EXPECT_TRUE(zorva::create_directories("a3d/cache/file"));
    // A backslash is accepted as a separator, and the extension keeps its dot.
    EXPECT_EQ(zorva::split_path("a3d\\scene.a3d").extension, ".a3d");
    EXPECT_TRUE(std::isinf(zorva::math::infinity()));
}

} // namespace
