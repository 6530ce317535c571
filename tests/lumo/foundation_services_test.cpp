// The foundation services the application layer calls, each under the name of the part of the
// system that specifies it; a missing or renamed one fails to compile here.
#include "lumo/lumo_fixture.h"
#include "support/blocked_thread.h"
#include "zorva/log_capture.h"

#include "lumo/app/CriticalSection.h"
#include "lumo/gui/ImageRef.h"
#include "zorva/errors/SourcePosition.h"
#include "zorva/errors/raise.h"
#include "zorva/io/files/DirectoryScan.h"
#include "zorva/io/files/FStream.h"
#include "zorva/io/files/file_functions.h"
#include "zorva/io/paths/paths.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"
#include "zorva/properties/Properties.h"
#include "zorva/properties/Property.h"
#include "zorva/properties/PropertyHolder.h"
#include "zorva/properties/PropertyManager.h"
#include "zorva/properties/PropertyManagerEvents.h"
#include "zorva/screens/Screen.h"
#include "zorva/screens/ScreenSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

class FoundationServicesTest : public lumo_test::LumoTest {};

TEST_F(FoundationServicesTest, FilesAndPaths) {
    // Only the folders are made. The last part is taken as a file name, which is why a file can be
    // written under it next.
    EXPECT_TRUE(zorva::create_directories("a/b/file.txt"));
    put("a/b/file.txt", "x");
    EXPECT_TRUE(zorva::file_exists("a/b/file.txt"));
    // A folder counts as existing too, so a true answer does not prove that the path is a file.
    EXPECT_TRUE(zorva::file_exists("a/b"));
    EXPECT_TRUE(zorva::move_file_to("a/b/file.txt", "c/d/moved.txt")); // the folders are made
    EXPECT_TRUE(zorva::delete_file("c/d/moved.txt"));
    EXPECT_FALSE(zorva::file_exists("c/d/moved.txt"));
    put("scan/one.txt", "1");
    zorva::DirectoryScan scan("scan/*.*", zorva::DirectoryScan::k_other);
    EXPECT_TRUE(scan.begin() != scan.end());
    zorva::PathBuffer module;
    // The return value is the length of the path written into the buffer, so the two have to
    // agree.
    const std::size_t length = zorva::get_module_path(module);
    EXPECT_EQ(length, module.length());
    EXPECT_EQ(module.str(), m_sandbox->program_path());
    // The split is at the last separator and the last dot. The folder loses its trailing slash,
    // the extension keeps its dot, and an earlier dot stays in the name: name.tar.gz gives
    // name.tar and .gz.
    zorva::PathParts parts = zorva::split_path("dir\\sub/name.tar.gz");
    EXPECT_EQ(parts.folder, "dir\\sub");
    EXPECT_EQ(parts.name, "name.tar");
    EXPECT_EQ(parts.extension, ".gz");
}

TEST_F(FoundationServicesTest, StreamsReadAndWriteRawValuesBehindTheHeader) {
    {
        // The inner block destroys the stream before the file is read back, so what was written
        // has reached the disk.
        zorva::io::OFStream out("s.dat", 0x12, zorva::io::Stream::k_default_exceptions);
        out << std::uint8_t{1} << std::uint32_t{2} << 3.0;
        struct Sixteen {
            std::uint64_t low, high;
        } sixteen{4, 5};
        out.write(&sixteen, sizeof sixteen);
    }
    const std::string bytes = get("s.dat");
    // The header takes 21 bytes, the 17 characters of the text below and 4 more. The values follow
    // with no padding or type marks between them, 50 bytes in total, so a reader must ask for the
    // same types in the same order.
    ASSERT_EQ(bytes.size(), 21u + 1 + 4 + 8 + 16);
    EXPECT_EQ(bytes.substr(0, 17), "zorva::io::Stream");
    // The last argument stands where the writer passed k_default_exceptions. With 0 there, the
    // short read further down shows up in good() and does not throw.
    zorva::io::IFStream in("s.dat", 1, 0);
    std::uint8_t one = 0;
    std::uint32_t four = 0;
    double eight = 0;
    std::uint64_t sixteen[2] = {};
    in >> one >> four >> eight;
    EXPECT_TRUE(in.read(sixteen, sizeof sixteen));
    // The values written were 1, 2, 3, 4 and 5, so a correct reading adds up to 15.
    EXPECT_EQ(one + four + eight + sixteen[0] + sixteen[1], 15.0);
    EXPECT_TRUE(in.good());
    std::uint32_t extra = 0;
    in >> extra; // one value too many: a short read fails the stream
    EXPECT_FALSE(in.good());
    // Once the stream has failed, a further read leaves its target as it was. Callers have to
    // check good(), because the old value looks like a result.
    std::uint32_t kept = 9;
    in >> kept;
    EXPECT_EQ(kept, 9u);
}

TEST_F(FoundationServicesTest, LoggingErrorsAndProfiling) {
    // The capture has to exist before the message is written, or there would be nothing to search.
    zorva::testing::LogCapture log;
    zorva::LogChannel channel("LumoWrapper.ContractCheck", 4, 0);
    channel.message("line ") << 42 << std::endl;
    EXPECT_NE(log.text().find("line 42"), std::string::npos);
    const zorva::SourcePosition here{"src/lumo/x", 7, "f"};
    // Each helper throws its own standard type, so callers can catch a logic error apart from a
    // runtime error. The last one takes no source position and throws the project's own exception.
    EXPECT_THROW(zorva::raise_runtime_error(here, "r"), std::runtime_error);
    EXPECT_THROW(zorva::raise_logic_error(here, "l"), std::logic_error);
    EXPECT_THROW(zorva::raise_domain_error(here, "d"), std::domain_error);
    EXPECT_THROW(zorva::raise_exception("e"), zorva::Exception);
    zorva::ProfileScope scope("App_Impl_::tick()");
}

// Pushing a screen only queues a command: the change is announced at once, but it is calculate()
// that carries it out and reports it through on_command_done(). Suspending makes the active screen
// inactive without removing it, so resume() can activate it again.
TEST_F(FoundationServicesTest, TheScreenStackUnderItsOwnNames) {
    struct Owner : zorva::screens::ScreenSystem {
        void on_command_done() override { ++commands_run; }
        int commands_run = 0;
    } owner;
    // Declared after the owner it refers to, so it is destroyed first.
    zorva::screens::Screen screen(owner);
    owner.push_screen(&screen);
    EXPECT_TRUE(owner.will_change_base_screen()); // has_screen_change
    owner.calculate();
    EXPECT_EQ(owner.commands_run, 1);
    EXPECT_TRUE(screen.is_active());
    owner.suspend(); // hold
    EXPECT_FALSE(screen.is_active());
    owner.resume(); // release_hold
    EXPECT_TRUE(screen.is_active());
}

TEST_F(FoundationServicesTest, ThePropertyStoreUnderItsOwnNames) {
    // One count only grows, with the property sets added; the other rises and falls with the
    // holders, so it shows how many exist at the moment.
    struct Listener : zorva::properties::PropertyManagerEvents {
        void on_properties_added(zorva::properties::Properties*) override { ++added; }
        void on_holder_created(zorva::properties::PropertyHolder*) override { ++bound; }
        void on_holder_destroyed(zorva::properties::PropertyHolder*) override { --bound; }
        int added = 0, bound = 0;
    } listener;
    zorva::properties::PropertyManager manager;
    manager.add_listener(&listener);
    zorva::properties::Properties* set = manager.create_properties("s"); // create_holder
    EXPECT_EQ(manager.find_properties("s"), set);                        // find_holder
    {
        // The holder finds its set by name. The block ends its life early so that the destroyed
        // event can be seen.
        zorva::properties::PropertyHolder holder(&manager, "s");
        EXPECT_EQ(listener.bound, 1);
        // The set has no properties yet, so these getters return the default given by the caller.
        EXPECT_EQ(holder.get_value("t", "x", {}), "x"); // property_value
        EXPECT_TRUE(holder.get_bool("b", true));        // bool_value
        EXPECT_EQ(holder.get_int("i", 3), 3);           // int_value
        EXPECT_FLOAT_EQ(holder.get_float("f", 0.5f), 0.5f);
    }
    EXPECT_EQ(listener.bound, 0);
    set->set_transient(true); // the exclusion flag
    EXPECT_TRUE(set->is_transient());
    manager.add_properties(std::make_shared<zorva::properties::Properties>("other"));
    // Both ways of adding a set raise the event: create_properties() made the first and this call
    // the second.
    EXPECT_EQ(listener.added, 2);
    manager.remove_properties("other"); // remove_holder
    EXPECT_EQ(manager.find_properties("other"), nullptr);
    manager.remove_listener(&listener);
}

// The first half shows that leaving an inner lock does not release the section while an outer one
// remains. The second shows that an ImageRef made from a shared pointer shares ownership of the
// image.
TEST_F(FoundationServicesTest, TheLockIsRecursiveAndImageRefsOwnTheirImage) {
    zorva::CriticalSection section;
    std::atomic<int> entered{0};
    std::atomic<pid_t> other_id{0};
    // Declared outside the block so that it can be joined after the outer lock is gone. Joining
    // while the lock is held would never finish, because the thread is waiting for that lock.
    std::thread other;
    {
        zorva::CriticalSectionLock outer(section);
        {
            zorva::CriticalSectionLock inner(section); // the holder may enter again
        }
        other = std::thread([&] {
            // The id is published before the thread tries to lock, since the main thread needs it
            // to see that this one is blocked.
            other_id = lumo_test::current_thread_id();
            zorva::CriticalSectionLock lock(section);
            entered = 1;
        });
        // Without this wait, a zero in entered might only mean that the thread had not got that
        // far.
        EXPECT_TRUE(lumo_test::wait_until_blocked(other_id));
        EXPECT_EQ(entered.load(), 0); // still held once: the other thread waits
    }
    other.join();
    EXPECT_EQ(entered.load(), 1);

    zorva::game::ImageRef empty;
    EXPECT_FALSE(empty);
    auto image = std::make_shared<Lumo::MemoryImage>();
    zorva::game::ImageRef ref(image);
    EXPECT_EQ(ref.image, image.get());
    // One count is the local pointer and the other is held by the reference, so the image stays
    // alive as long as either does.
    EXPECT_EQ(image.use_count(), 2);
}

} // namespace
