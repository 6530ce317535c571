// A "main.pak" made in the sandbox's current folder from a few named texts and registered as
// the process's archive while the object lives, for the tests of what the game asks the
// archive before the disk.
#pragma once

#include "framework/services/archive/PakInterface.h"
#include "framework/services/archive/pak.h"
#include "framework/services/archive/pak_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lib_test {

class SandboxArchive {
public:
    // Names with "\" between folders; the file is written at native_path and opened by its
    // name relative to the current folder.
    SandboxArchive(const std::string& native_path, const std::vector<std::string>& names) {
        std::vector<Lumo::PakWriteEntry> entries;
        for (const std::string& name : names)
            entries.push_back({name, "packed " + name, 0});
        std::string error;
        EXPECT_TRUE(Lumo::pak_write_archive(native_path, entries, &error)) << error;
        EXPECT_TRUE(m_pak.add_pak_file("main.pak"));
        EXPECT_EQ(GetPakPtr(), &m_pak);
    }

private:
    PakInterface m_pak; // registers itself while no other is registered
};

} // namespace lib_test
