// What the benchmark's rows share: the failure that ends the run, the check that a frame drew,
// the lines of a row and the game application over a sandboxed copy of the repository's data.
#pragma once

#include "common/sandbox_data.h"
#include "common/timed_runs.h"
#include "gui/app/GameApp.h"
#include "platform/testing/Sandbox.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace fx_bench {

[[noreturn]] inline void fail(const std::string& what) {
    std::fprintf(stderr, "fx_bench: %s\n", what.c_str());
    std::exit(1);
}

// Whether any of the n pixels has colour (black and clear count as nothing drawn).
inline bool any_colour(const std::uint32_t* bits, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (bits[i] & 0xFFFFFFu)
            return true;
    return false;
}

// Whether any of the n pixels is not fully clear.
inline bool any_alpha(const std::uint32_t* bits, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (bits[i] >> 24)
            return true;
    return false;
}

inline void print_row(const char* what, const lumo_tools::Spread& s) {
    std::printf("  %-50s median %7.3f  worst %7.3f\n", what, s.median, s.worst);
}

// The row's last line: our median over the other's ("peer" or "floor"), and the bound it keeps.
inline void print_ratio(const char* against, const lumo_tools::Spread& ours,
                        const lumo_tools::Spread& theirs, const char* bound) {
    std::printf("  ours / %s: %.2f (%s)\n", against,
                theirs.median > 0 ? ours.median / theirs.median : 0.0, bound);
}

// The game application, initialised over a copy of the repository's data in a sandbox, for as
// long as the row runs; gone before the sandbox is.
class SandboxedApp {
public:
    SandboxedApp() {
        lumo_tools::enter_data_copy(m_sandbox.program_folder(), LUMO_DATA_DIR);
        start_on_the_software_path_();
        m_app = std::make_unique<zorva::game::GameApp>();
        m_app->init();
    }
    ~SandboxedApp() { m_app.reset(); }
    SandboxedApp(const SandboxedApp&) = delete;
    SandboxedApp& operator=(const SandboxedApp&) = delete;

    zorva::game::GameApp& app() { return *m_app; }

private:
    // The rows measure the path without 3-D acceleration (a row that wants 3-D sets the display's
    // flag itself), whatever the demo's seeded configuration starts on.
    void start_on_the_software_path_() {
        lumo_tools::set_acceleration_3d(m_sandbox.program_folder() + "/config/config.cfg.xml",
                                        false);
    }

    win::testing::Sandbox m_sandbox;
    std::unique_ptr<zorva::game::GameApp> m_app;
};

} // namespace fx_bench
