#include "zorva/io/object_types.h"

#include "zorva/errors/Exception.h"
#include "zorva/factory/Factory.h"
#include "zorva/refs/CloneMap.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace zorva::testing {

// Pointer members copied through the current map; a value of -1 refuses to be copied.
struct Link : io::Object, Counted {
    int value = 0;
    Link* left = nullptr;  // not owned
    Link* right = nullptr; // not owned
    RefHandle<Link> one;
    RefHandle<Link> two;
    bool saw_map = false; // a map was current while this copy was built

    Link() = default;
    Link(const Link& other)
        : Counted(other), value(other.value), left(copy_pointer_member(other.left)),
          right(copy_pointer_member(other.right)), one(copy_handle_member(other.one)),
          two(copy_handle_member(other.two)), saw_map(CloneMap::current() != nullptr) {
        if (value == -1)
            throw std::runtime_error("no copy");
    }
    void write(io::OStream&) const override {}
    void read(io::IStream&) override {}
};

// A class without a factory.
struct Orphan : Link {};

} // namespace zorva::testing

ZORVA_STREAM_NAME(zorva::testing::Link, "struct zorva::testing::Link");

namespace {

using zorva::CloneMap;
using zorva::RefHandle;
using zorva::testing::Counted;
using zorva::testing::Link;

class CloneMapTest : public ::testing::Test {
protected:
    void SetUp() override { m_alive = Counted::alive; }
    void TearDown() override {
        EXPECT_EQ(Counted::alive, m_alive);
        EXPECT_EQ(CloneMap::current(), nullptr);
    }

    zorva::Factory<Link, 3> m_links;
    int m_alive = 0;
};

TEST_F(CloneMapTest, SharedMembersGiveOneCopyAndCyclesStayCycles) {
    Link shared;
    shared.value = 2;
    Link root;
    root.value = 1;
    root.left = &shared;
    root.right = &shared;
    shared.left = &root; // back to the root: a cycle
    Link* copy = zorva::clone(&root);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &root);
    EXPECT_EQ(copy->value, 1);
    EXPECT_TRUE(copy->saw_map);
    ASSERT_NE(copy->left, &shared);
    EXPECT_EQ(copy->left, copy->right);
    EXPECT_EQ(copy->left->value, 2);
    EXPECT_EQ(copy->left->left, copy);
    delete copy->left;
    delete copy;
}

TEST_F(CloneMapTest, HandlesToOneObjectShareOneCopiedBlock) {
    Link root;
    root.one = RefHandle<Link>(new Link);
    root.one->value = 3;
    root.two = root.one;
    {
        Link copy(root); // no map current: each member gets a deep copy of its own
        EXPECT_NE(copy.one.get(), copy.two.get());
    }
    Link* copy = zorva::clone(&root);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->one.get(), root.one.get());
    EXPECT_EQ(copy->one.get(), copy->two.get());
    EXPECT_EQ(copy->one.use_count(), 2);
    EXPECT_EQ(copy->one->value, 3);
    delete copy;
}

TEST_F(CloneMapTest, FailuresRaiseAndLeaveNothingBehind) {
    zorva::testing::Orphan orphan;
    const Link* source = &orphan;
    EXPECT_THROW(zorva::clone(source), zorva::FactoryExc);

    Link refuses;
    refuses.value = -1;
    EXPECT_THROW(zorva::clone(&refuses), std::runtime_error);
    Link holder;
    holder.one = RefHandle<Link>(new Link);
    holder.one->value = -1;
    EXPECT_THROW(zorva::clone(&holder), std::runtime_error);
}

// Each thread has its own current map, so copies on a loading thread never see the main one.
TEST_F(CloneMapTest, CurrentMapIsPerThread) {
    CloneMap outer;
    EXPECT_EQ(CloneMap::current(), &outer);
    CloneMap* seen = &outer;
    std::thread other([&] { seen = CloneMap::current(); });
    other.join();
    EXPECT_EQ(seen, nullptr);
    {
        CloneMap inner;
        EXPECT_EQ(CloneMap::current(), &inner);
    }
    EXPECT_EQ(CloneMap::current(), &outer);
}

} // namespace
