/*
 * Checks the registry that finds factories by stream name, the factory that makes counts blocks
 * around an existing object, and the chain of allocators. A Factory registers itself when
 * constructed and leaves when destroyed; a newer one under the same name shadows the older.
 * Allocators form a similar chain, whose head serves the static allocate and deallocate. Registry
 * and chain outlive a single test, so each test lets its factories and allocators go before the
 * next one looks.
 */
#include "zorva/log_capture.h"

#include "zorva/errors/Exception.h"
#include "zorva/factory/AbstractFactory.h"
#include "zorva/factory/Allocator.h"
#include "zorva/factory/Factory.h"
#include "zorva/factory/RefsIoFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>

namespace factory_tests {

// The defaults tell a freshly made object from a copy, and the string makes real construction and
// destruction necessary.
struct Thing {
    int value = 7;
    std::string text = "default";
};

struct Image {
    int width = 0;
};

// Counts living objects. The implicit copy constructor does not add to the count, so it is right
// only for objects that are not copied.
struct Tally {
    static inline int alive = 0;
    Tally() { ++alive; }
    ~Tally() { --alive; }
};

} // namespace factory_tests

ZORVA_STREAM_NAME(factory_tests::Thing, "struct factory_tests::Thing");
// The registered name need not match the C++ type: this one has the short namespace form that a
// lookup by the long form must reach.
ZORVA_STREAM_NAME(factory_tests::Image, "class g::Image");

namespace {

using factory_tests::Image;
using factory_tests::Tally;
using factory_tests::Thing;
using ThingFactory = zorva::Factory<Thing, 3>;

TEST(Factory, RegistersUnderItsStreamNameAndMakesCopiesDestroys) {
    ThingFactory factory;
    EXPECT_EQ(factory.name(), "struct factory_tests::Thing");
    EXPECT_EQ(zorva::find_factory("struct factory_tests::Thing"), &factory);

    auto* made = static_cast<Thing*>(factory.create_obj());
    EXPECT_EQ(made->value, 7);
    made->text = "changed";
    // Raw memory without an object in it; uninitialized_copy constructs the copy there and returns
    // the same address.
    void* memory = factory.allocate();
    ASSERT_NE(memory, nullptr);
    auto* copy = static_cast<Thing*>(factory.uninitialized_copy(memory, made));
    EXPECT_EQ(copy, memory);
    EXPECT_EQ(copy->text, "changed");
    // Null is accepted and does nothing.
    factory.destroy(nullptr);
    factory.destroy(made);
    factory.destroy(copy);
}

TEST(Factory, UnregisteredWhenGone) {
    { ThingFactory factory; }
    EXPECT_EQ(zorva::find_factory("struct factory_tests::Thing"), nullptr);
    // find_factory would also return null for an entry left behind empty, so the map itself is
    // checked.
    EXPECT_EQ(zorva::factory_map().count("struct factory_tests::Thing"), 0u);
}

TEST(Factory, ShadowingAndRestoringInReverseOrder) {
    auto first = std::make_unique<ThingFactory>();
    {
        ThingFactory second;
        // The newer factory remembers the one it shadows, which is how the older can come back
        // when it goes.
        EXPECT_EQ(second.previous(), first.get());
        EXPECT_EQ(zorva::find_factory("struct factory_tests::Thing"), &second);
    }
    EXPECT_EQ(zorva::find_factory("struct factory_tests::Thing"), first.get());
    first.reset();
    EXPECT_EQ(zorva::factory_map().count("struct factory_tests::Thing"), 0u);
}

// Shadowing factories that go in any order leave the newest survivor registered.
TEST(Factory, ShadowingFactoriesGoInAnyOrder) {
    const std::string name = "struct factory_tests::Thing";
    struct Case {
        const char* label;
        int order[3]; // indexes of first, second, third in the order they are destroyed
    };
    const Case cases[] = {
        {"middle first", {1, 2, 0}},
        {"oldest first", {0, 2, 1}},
        {"oldest, then middle", {0, 1, 2}},
        {"reverse", {2, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<ThingFactory> factories[3];
        for (auto& factory : factories)
            factory = std::make_unique<ThingFactory>();
        for (int step = 0; step < 3; ++step) {
            // With the order 1, 2, 0 the third factory is found after the first step, the first
            // one after the second step, and none after the last.
            factories[c.order[step]].reset();
            ThingFactory* expected = nullptr;
            // Searches from the newest down, so the expected factory is the youngest still alive,
            // or null when all are gone.
            for (int i = 2; i >= 0 && !expected; --i)
                expected = factories[i].get();
            EXPECT_EQ(zorva::find_factory(name), expected) << "after step " << step;
        }
        EXPECT_EQ(zorva::factory_map().count(name), 0u);
    }
}

TEST(Factory, NameNormalisation) {
    struct Row {
        const char* given;
        const char* normalised;
        bool changed;
    };
    // Long namespaces are shortened wherever they occur, several in one name included: "class
    // windows::graphics::Surface" becomes "class win::g::Surface". The flag says whether the text
    // was altered.
    const Row rows[] = {
        {"class windows::Window", "class win::Window", true},
        {"class graphics::Image", "class g::Image", true},
        {"struct mathematics::Vector", "struct math::Vector", true},
        {"class scene_graph::Node", "class sg::Node", true},
        {"class direct3d::Device", "class d3d::Device", true},
        {"class windows::graphics::Surface", "class win::g::Surface", true},
        {"class x<graphics::A,graphics::B>", "class x<g::A,g::B>", true},
        {"class zorva::game::core::Profile", "class zorva::game::core::Profile", false},
        {"class win::Window", "class win::Window", false},
        {"", "", false},
    };
    for (const Row& row : rows) {
        std::string text = row.given;
        EXPECT_EQ(zorva::normalize_factory_name(text), row.changed) << row.given;
        EXPECT_EQ(text, row.normalised) << row.given;
    }
}

TEST(Factory, LongNamespaceFormFindsTheShortRegistration) {
    zorva::Factory<Image, 3> factory;
    // The lookup shortens the name it is given before comparing; the registration holds only the
    // short form.
    EXPECT_EQ(zorva::find_factory("class graphics::Image"), &factory);
    EXPECT_EQ(zorva::find_factory("class g::Image"), &factory);
    EXPECT_EQ(zorva::find_factory("class graphics::Other"), nullptr);
    // The namespace is part of the key, so the bare type name finds nothing.
    EXPECT_EQ(zorva::find_factory("class Image"), nullptr);
}

TEST(Factory, ThrowFactoryExceptionCarriesTheNameAndItsPosition) {
    zorva::testing::LogCapture log;
    try {
        // The overloads for std::string and for const char* log positions of their own, 302 and
        // 297, so both are called before the log is searched.
        zorva::throw_factory_exception(std::string("class Missing"));
        FAIL() << "no exception";
    } catch (const zorva::FactoryExc& error) {
        EXPECT_EQ(error.factory_name(), "class Missing");
        EXPECT_EQ(error.code(), 0);
        EXPECT_STREQ(error.what(), "Factory<class Missing> not found");
    }
    EXPECT_THROW(zorva::throw_factory_exception("class Other"), zorva::FactoryExc);
    std::string text = log.text();
    EXPECT_NE(text.find("..\\src\\zorva\\AbstractFactory(302) : zorva::throw_factory_exception"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("..\\src\\zorva\\AbstractFactory(297) : zorva::throw_factory_exception"),
              std::string::npos)
        << text;
}

TEST(RefsIoFactory, MakesCountsBlocksAroundItsTarget) {
    auto* target = new Tally;
    zorva::RefsIoFactory<Tally> factory(target);
    EXPECT_TRUE(factory.name().empty());
    EXPECT_EQ(zorva::find_factory(""), nullptr);

    // create_obj returns the address of the block's use count, not of the block, and destroy takes
    // that same address back. The block itself is reached through created().
    auto* use_count = static_cast<int*>(factory.create_obj());
    ASSERT_NE(factory.created(), nullptr);
    EXPECT_EQ(use_count, factory.created()->use_count_address());
    EXPECT_EQ(factory.created()->object(), target);
    // A new block has no holders yet; whoever takes it must add the first reference.
    EXPECT_EQ(factory.created()->use_count(), 0);
    EXPECT_EQ(factory.created()->total_count(), 0);

    // A block that is given up leaves the object to the reader that still holds it.
    factory.destroy(use_count);
    EXPECT_EQ(factory.created(), nullptr);
    EXPECT_EQ(Tally::alive, 1);

    // A block taken by a holder owns the object from then on.
    factory.create_obj();
    zorva::PtrRefs* block = factory.created();
    block->add_ref();
    // The last reference goes, and the target goes with it; the test must not delete it as well.
    EXPECT_EQ(block->release(), 0);
    EXPECT_EQ(Tally::alive, 0);
}

TEST(RefsIoFactory, RefusesCopies) {
    // An object on the stack will do, because no block is created here that could come to own it.
    int target = 0;
    zorva::RefsIoFactory<int> factory(&target);
    try {
        factory.uninitialized_copy(nullptr, &target);
        FAIL() << "no exception";
    } catch (const zorva::FactoryExc& error) {
        EXPECT_STREQ(error.what(), "Factory<z::Factory::uninitialized_copy(): The factory does not "
                                   "support this method.> not found");
    }
}

class NullAllocator : public zorva::Allocator {
protected:
    void* do_allocate(std::size_t) override { return nullptr; }
};

// Counts the calls and passes them on to the base class, which does the real work.
class CountingAllocator : public zorva::Allocator {
public:
    int allocations = 0;
    int deallocations = 0;

protected:
    void* do_allocate(std::size_t n) override {
        ++allocations;
        // The qualified name calls the base version directly; a plain do_allocate would come back
        // here without end.
        return Allocator::do_allocate(n);
    }
    void do_deallocate(void* memory) override {
        ++deallocations;
        Allocator::do_deallocate(memory);
    }
};

TEST(Allocator, HeadOfTheChainServes) {
    zorva::Allocator& base = zorva::Allocator::head();
    {
        CountingAllocator counting;
        EXPECT_EQ(&zorva::Allocator::head(), &counting);
        void* memory = zorva::Allocator::allocate(16);
        ASSERT_NE(memory, nullptr);
        // Must happen while counting is still the head, or its second counter would stay at 0.
        zorva::Allocator::deallocate(memory);
        EXPECT_EQ(counting.allocations, 1);
        EXPECT_EQ(counting.deallocations, 1);
    }
    EXPECT_EQ(&zorva::Allocator::head(), &base);
}

TEST(Allocator, ChainSurvivesNonNestedDestruction) {
    zorva::Allocator& base = zorva::Allocator::head();
    auto lower = std::make_unique<CountingAllocator>();
    auto upper = std::make_unique<CountingAllocator>();
    // The lower allocator leaves from the middle of the chain. The upper one must then be linked
    // to the base, or the last check would find a destroyed head.
    lower.reset();
    EXPECT_EQ(&zorva::Allocator::head(), upper.get());
    upper.reset();
    EXPECT_EQ(&zorva::Allocator::head(), &base);
}

TEST(Allocator, NullFromTheHeadRaises) {
    zorva::testing::LogCapture log;
    // Heads the chain until the test ends, so allocations through the chain fail for that long.
    NullAllocator null;
    try {
        zorva::Allocator::allocate(8);
        FAIL() << "no exception";
    } catch (const zorva::Exception& error) {
        EXPECT_STREQ(error.what(), "Allocator: Memory allocation failed.");
    }
    // The failure is logged with its position as well as thrown.
    EXPECT_NE(log.text().find("..\\src\\zorva\\Allocator(25) : zorva::Allocator::allocate"),
              std::string::npos);
}

} // namespace
