/*
 * Checks that generated identifiers are distinct and carry the version 4 marks, and that a test
 * can queue fixed ones. Queued values come out in order, then generation resumes.
 */
#include "platform/core/com.h"
#include "platform/core/dxerror.h"
#include "platform/testing/guid_source.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace {

using win::GUID;

// Gives std::set an ordered key. It leaves out the last seven bytes, so identifiers differing only
// there would count as duplicates.
std::tuple<unsigned, unsigned, unsigned, unsigned> guid_fields(const GUID& guid) {
    return {guid.Data1, guid.Data2, guid.Data3, guid.Data4[0]};
}

TEST(CoCreateGuid, MakesDistinctVersion4Identifiers) {
    std::set<std::tuple<unsigned, unsigned, unsigned, unsigned>> seen;
    for (int i = 0; i < 64; ++i) {
        GUID guid{};
        ASSERT_EQ(win::CoCreateGuid(&guid), win::S_OK);
        // The top four bits hold the version, 4; the top two bits of Data4[0] hold the variant,
        // binary 10.
        EXPECT_EQ(guid.Data3 & 0xF000, 0x4000);
        EXPECT_EQ(guid.Data4[0] & 0xC0, 0x80);
        seen.insert(guid_fields(guid));
    }
    EXPECT_EQ(seen.size(), 64u);
    EXPECT_EQ(win::CoCreateGuid(nullptr), win::E_POINTER);
}

TEST(CoCreateGuid, TheTestSourceFixesTheNextIdentifiersOnly) {
    const GUID first{0x03020100, 0x0504, 0x0706, {8, 9, 10, 11, 12, 13, 14, 15}};
    const GUID second{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    win::testing::set_guid_source({first, second});
    GUID got{};
    ASSERT_EQ(win::CoCreateGuid(&got), win::S_OK);
    EXPECT_EQ(got, first);
    ASSERT_EQ(win::CoCreateGuid(&got), win::S_OK);
    EXPECT_EQ(got, second);
    ASSERT_EQ(win::CoCreateGuid(&got), win::S_OK);
    EXPECT_FALSE(got == first || got == second);
    EXPECT_EQ(got.Data3 & 0xF000, 0x4000);

    // An empty list drops what is still queued, so first must not come out here.
    win::testing::set_guid_source({first});
    win::testing::set_guid_source({});
    ASSERT_EQ(win::CoCreateGuid(&got), win::S_OK);
    EXPECT_FALSE(got == first);
}

} // namespace
