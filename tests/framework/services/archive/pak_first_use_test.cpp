// The archive interface's slot reached for the first time by two threads at once.
#include "framework/services/archive/PakInterface.h"
#include "framework/services/archive/pak.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace {

TEST(PakSlotDeathTest, TwoThreadsFirstUsingItAtOnceShareOneSlot) {
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process: the slot is not set up
    EXPECT_EXIT(
        {
            std::atomic<int> ready{0};
            PakInterfaceBase* seen_by_reader = nullptr;
            PakInterface* made = nullptr;
            auto wait_for_both = [&] {
                ++ready;
                while (ready.load() < 2) {
                }
            };
            std::thread maker([&] {
                wait_for_both();
                made = new PakInterface; // registers itself in the slot
            });
            std::thread reader([&] {
                wait_for_both();
                GetPakPtr();
            });
            maker.join();
            reader.join();
            std::thread([&] { seen_by_reader = GetPakPtr(); }).join();
            bool shared = made && seen_by_reader == made && GetPakPtr() == made;
            delete made;
            std::exit(shared && GetPakPtr() == nullptr ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
