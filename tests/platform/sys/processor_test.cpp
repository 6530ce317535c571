#include "platform/backend/backend.h"
#include "platform/sys/processor.h"

#include <gtest/gtest.h>

namespace {

TEST(Processor, CounterReadsAsAbsentUnderTheHeadlessBackend) {
    win::ULONGLONG value = 0;
    EXPECT_FALSE(win::read_time_stamp_counter(&value));
}

#if defined(__x86_64__)
TEST(Processor, IdentificationAndCounterOnX86) {
    ASSERT_TRUE(win::cpuid_available());
    win::DWORD leaf0[4] = {};
    win::cpuid(0, leaf0);
    EXPECT_GE(leaf0[0], 1u); // highest standard leaf
    win::DWORD leaf1[4] = {};
    win::cpuid(1, leaf1);
    if (!(leaf1[3] & (1u << 4)))
        GTEST_SKIP() << "no time-stamp counter";

    win::use_backend(&win::sdl_backend());
    win::ULONGLONG first = 0;
    win::ULONGLONG second = 0;
    bool read = win::read_time_stamp_counter(&first) && win::read_time_stamp_counter(&second);
    win::use_backend(nullptr);
    ASSERT_TRUE(read);
    EXPECT_GT(second, first);
    // Back on the virtual clock, the counter is absent again: the backend's answer is not kept
    // from the replacement.
    EXPECT_FALSE(win::read_time_stamp_counter(&first));
}
#endif

} // namespace
