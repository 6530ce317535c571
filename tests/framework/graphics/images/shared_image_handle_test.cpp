/*
 * Follows one SharedImageEntry's use count through handles: constructing from the record or
 * copying a handle adds a use, dropping one takes it away, and reaching zero raises the changed
 * flag in the installed services. A handle can also carry a plain image in m_unshared, which get()
 * prefers over the record's image. Release deletes that image when m_owns_unshared is set.
 */
#include "framework/graphics/images/MemoryImage.h"
#include "framework/graphics/images/SharedImageHandle.h"

#include "framework/graphics/images/test_services.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace Lumo {
namespace {

using testing::TestServices;

class SharedImageHandleTest : public ::testing::Test {
protected:
    SharedImageHandleTest() { m_entry.m_image = &m_shared_image; }

    // Declared first, so the services are installed before the images are constructed and are
    // removed only after these are destroyed.
    TestServices m_services;
    MemoryImage m_shared_image;
    MemoryImage m_plain_image;
    SharedImageEntry m_entry;
};

TEST_F(SharedImageHandleTest, CopiesRestoreTheCountAndFlagOnlyAtZero) {
    auto held = std::make_unique<SharedImageHandle>(&m_entry);
    EXPECT_EQ(m_entry.m_ref_count, 1);
    {
        SharedImageHandle a(*held);
        SharedImageHandle b(a);
        EXPECT_EQ(m_entry.m_ref_count, 3);
        EXPECT_EQ(b.get(), &m_shared_image);
    }
    EXPECT_EQ(m_entry.m_ref_count, 1);
    EXPECT_FALSE(m_services.shared_images_changed());
    held.reset();
    EXPECT_EQ(m_entry.m_ref_count, 0);
    EXPECT_TRUE(m_services.shared_images_changed());
}

TEST_F(SharedImageHandleTest, CopyTakesThePlainImageButAssignmentDoesNot) {
    SharedImageHandle plain;
    plain = &m_plain_image;
    EXPECT_EQ(plain.get(), &m_plain_image);
    EXPECT_EQ(plain.get_shared(), nullptr);

    SharedImageHandle copied(plain);
    EXPECT_EQ(copied.get(), &m_plain_image);

    SharedImageHandle assigned(&m_entry);
    assigned = plain;
    EXPECT_EQ(assigned.get(), nullptr); // the shared use is dropped, the plain image not taken
    EXPECT_EQ(m_entry.m_ref_count, 0);
    EXPECT_TRUE(m_services.shared_images_changed());
}

TEST_F(SharedImageHandleTest, PlainImageWinsOverTheRecord) {
    SharedImageHandle source(&m_entry);
    source.m_unshared = &m_plain_image;
    SharedImageHandle both(source);
    EXPECT_EQ(both.get(), &m_plain_image);
    EXPECT_EQ(both.get_shared(), &m_shared_image);
    EXPECT_EQ(m_entry.m_ref_count, 2);
    source.m_unshared = nullptr;
}

// Dropping the old use before taking the new one would run 1, 0, 1: the count would end right, but
// the flag would already be raised.
TEST_F(SharedImageHandleTest, AssigningTheSameRecordNeverPassesZero) {
    SharedImageHandle h(&m_entry);
    SharedImageHandle& alias = h;
    h = alias;
    EXPECT_EQ(h.get(), &m_shared_image);
    h = &m_entry;
    EXPECT_EQ(m_entry.m_ref_count, 1);
    EXPECT_FALSE(m_services.shared_images_changed());
}

TEST_F(SharedImageHandleTest, OwnedPlainImageIsDeletedOnRelease) {
    const std::size_t before = m_services.memory_image_count();
    SharedImageHandle h;
    h = new MemoryImage();
    h.m_owns_unshared = true;
    EXPECT_EQ(m_services.memory_image_count(), before + 1);
    h.release();
    EXPECT_EQ(m_services.memory_image_count(), before);
    EXPECT_EQ(h.get(), nullptr);
    // Release clears the image pointer but leaves the ownership setting as it was.
    EXPECT_TRUE(h.m_owns_unshared);
}

// Each pass adds uses by copy and by assignment and drops them at the closing brace. A lost update
// would leave a count other than 1, and held keeps the count from reaching zero meanwhile.
TEST_F(SharedImageHandleTest, CountsHoldAcrossThreads) {
    SharedImageHandle held(&m_entry);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&held] {
            for (int i = 0; i < 20000; ++i) {
                SharedImageHandle copy(held);
                SharedImageHandle other;
                other = copy;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(m_entry.m_ref_count, 1);
    EXPECT_FALSE(m_services.shared_images_changed());
}

} // namespace
} // namespace Lumo
