// The profiles tests' world: the progress tests' sandbox, campaign and common skin, the
// profiles file at "saves\profiles.dat" below the current folder, and a profile part of the
// tests' own whose write can kill the process, to stand for a crash in the middle of a save.
#pragma once

#include "Core/progress/progress_fixture.h"
#include "zorva/log_count.h"

#include "Core/profiles/CampaignPlayer.h"
#include "Core/profiles/Profile.h"
#include "Core/profiles/ProfilesList.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace core_test {

class KillingProperty : public zorva::game::core::ProfileProperty {
public:
    void write(zorva::io::OStream& stream) const override {
        stream << std::int32_t(7);
        if (kill_on_write)
            std::raise(SIGKILL);
    }
    void read(zorva::io::IStream& stream) override {
        std::int32_t ignored = 0;
        stream >> ignored;
    }

    bool kill_on_write = false; // not stored
};

inline const char k_profiles_path[] = "saves\\profiles.dat";
inline const char k_profiles_native[] = "saves/profiles.dat";

// Bytes as an object stream writes them: its header first when asked.
inline std::string stream_bytes(const std::function<void(zorva::io::OStream&)>& body,
                                bool header = false) {
    zorva::io::MemBuf buffer;
    {
        zorva::io::OStream out(&buffer);
        if (header)
            out.write_header();
        body(out);
    }
    return buffer_bytes(buffer);
}

inline std::string u32_bytes(std::uint32_t value) {
    return stream_bytes([value](zorva::io::OStream& out) { out << value; });
}

inline std::shared_ptr<zorva::game::core::Profile> profile_named(const char* name) {
    return std::make_shared<zorva::game::core::Profile>(name);
}

class ProfilesTest : public ProgressTest {
protected:
    // A list opened on the test's profiles file.
    std::unique_ptr<zorva::game::core::ProfilesList> open_list() const {
        auto list = std::make_unique<zorva::game::core::ProfilesList>();
        list->open(k_profiles_path);
        return list;
    }
};

} // namespace core_test

ZORVA_STREAM_NAME(core_test::KillingProperty, "class core_test::KillingProperty");
