// Writes the a3d test files into tests/fixtures/a3d (or the folder given).
#include "make_a3d_fixtures/a3d_fixture_writer.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    std::string folder = argc > 1 ? argv[1] : "tests/fixtures/a3d";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!a3d_fixtures::write_a3d_fixtures(folder)) {
        std::fprintf(stderr, "make_a3d_fixtures: could not write into %s\n", folder.c_str());
        return 1;
    }
    std::printf("a3d fixtures written into %s\n", folder.c_str());
    return 0;
}
