/*
 * Checks the class registrations through the factories that the stored names lead to. Each name
 * must find a factory, whose objects then go through creation, writing, reading, copying and
 * destruction. The streams are held in memory, so one pass's bytes can be fed to the next.
 */
#include "lumo/a3d/a3d_streams.h"
#include "lumo/a3d/registered_names.h"

#include "lumo/a3d/g/Interpolator.h"
#include "zorva/factory/AbstractFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using a3d_test::Bytes;

TEST(RegistrationsTest, TheFactoryMapHoldsEveryNameAsStored) {
    // A comma lost between two names would still compile, as one joined name; the count exposes
    // it.
    ASSERT_EQ(std::size(a3d_test::k_registered_names), 22u);
    for (const char* name : a3d_test::k_registered_names) {
        zorva::AbstractFactory* factory = zorva::find_factory(name);
        ASSERT_NE(factory, nullptr) << name;
        EXPECT_EQ(factory->name(), name);
    }
}

// Each object is written under its name and read back through the factory found by the name.
// Reading fits a controller's track to its keys, so the object read is written once more: the
// second reading gives the same bytes again.
TEST(RegistrationsTest, EveryClassRoundTripsThroughItsName) {
    // Returns the object read together with the bytes it gives when written again, this time
    // without passing a name. A failed read gives a null object.
    auto read_back = [](const std::string& bytes) {
        a3d_test::Memory memory(bytes);
        std::unique_ptr<zorva::io::Object> read(memory.in->read_object_into(nullptr));
        EXPECT_TRUE(memory.in->good());
        a3d_test::Memory again;
        if (read)
            again.out->write_object(read.get());
        return std::pair{again.contents(), std::move(read)};
    };
    for (const char* name : a3d_test::k_registered_names) {
        SCOPED_TRACE(name);
        zorva::AbstractFactory* factory = zorva::find_factory(name);
        ASSERT_NE(factory, nullptr);
        void* made = factory->create_obj();
        // The untyped pointer is kept beside the converted one, because copying and destroying
        // take the pointer the factory made.
        zorva::io::Object* object = factory->to_object(made);
        ASSERT_NE(object, nullptr);
        a3d_test::Memory memory;
        memory.out->write_object(object, name);
        auto [first_bytes, first] = read_back(memory.contents());
        ASSERT_NE(first, nullptr);
        // Dereferencing compares the dynamic types, so a reader that built another class fails
        // here.
        EXPECT_EQ(typeid(*first), typeid(*object));
        auto [second_bytes, second] = read_back(first_bytes);
        EXPECT_EQ(second_bytes, first_bytes);

        void* copy = factory->uninitialized_copy(factory->allocate(), made);
        EXPECT_EQ(a3d_test::record_of(*factory->to_object(copy)), a3d_test::record_of(*object));
        factory->destroy(copy);
        factory->destroy(made);
    }
}

TEST(RegistrationsTest, LongNamespaceFormsAndNullArguments) {
    const std::string body = Bytes().u32(0xFFFFFF01).floats({0, 0}).i32(1).floats({3, 0});
    // This spelling has zorva::graphics where the list has zorva::g, yet it must give the same
    // interpolator class.
    a3d_test::Memory memory(Bytes().object(2,
                                           "class zorva::graphics::LinearInterpolator<struct "
                                           "zorva::graphics::LinearKey<float> >",
                                           body));
    std::unique_ptr<zorva::io::Object> read(memory.in->read_object_into(nullptr));
    // The cast gives null for a failed read as well as for another class, so one check covers
    // both.
    auto* track = dynamic_cast<zorva::g::LinearFloatInterpolator*>(read.get());
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->value_at(0), 3);

    for (const char* name : a3d_test::k_registered_names) {
        zorva::AbstractFactory* factory = zorva::find_factory(name);
        factory->destroy(nullptr);
        void* source = factory->create_obj();
        // Null storage must give null back, with the source left intact for the destroy below.
        EXPECT_EQ(factory->uninitialized_copy(nullptr, source), nullptr) << name;
        factory->destroy(source);
    }
}

} // namespace
