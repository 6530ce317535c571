// The results tests' world: the sandbox's current folder, where "saves\results.bin" lands, the
// log captured, and a level result of a class of the tests' own, which the manager must keep
// but never take for a score. Its write can kill the process, to stand for a crash mid-save.
#pragma once

#include "lumo/lumo_fixture.h"
#include "zorva/log_count.h"

#include "Core/results/PlayResults.h"
#include "Core/results/ResultsManager.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

namespace core_test {

class OtherLevelResult : public zorva::game::core::LevelResultBase {
public:
    OtherLevelResult() = default;
    OtherLevelResult(const char* player, const char* level, bool kill_on_write = false)
        : LevelResultBase(zorva::BasicStrDup(player), zorva::BasicStrDup(level)),
          m_kill_on_write(kill_on_write) {}

    void write(zorva::io::OStream& stream) const override {
        LevelResultBase::write(stream);
        if (m_kill_on_write)
            std::raise(SIGKILL);
    }
    bool equals(const PlayResultI&) const override { return false; }
    bool less(const PlayResultI&) const override { return false; }

private:
    bool m_kill_on_write = false; // not stored
};

inline const char k_results_path[] = "saves\\results.bin";
inline const char k_results_native[] = "saves/results.bin";

class ResultsTest : public lumo_test::LumoTest {
protected:
    std::vector<std::string> expects() const { return zorva::testing::soft_checks(m_log); }

    zorva::testing::LogCapture m_log; // what the test logged
};

// The bytes a stream wrote into a memory buffer.
inline std::string bytes_of(const zorva::io::MemBuf& buffer) {
    return std::string(buffer.block() ? buffer.block() : "", buffer.data_size());
}

} // namespace core_test

ZORVA_STREAM_NAME(core_test::OtherLevelResult, "class core_test::OtherLevelResult");
