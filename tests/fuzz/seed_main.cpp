// Writes each target's seed inputs, made by the project's own writers, into a folder of its own:
//     fuzz_seeds <folder>    makes <folder>/<target>/seed_<n>
//     fuzz_seeds --list      prints the targets' names, one a line
#include "fuzz_target.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <folder> | --list\n");
        return 2;
    }
    const std::string argument = argv[1];
    if (argument == "--list") {
        for (const lumo_fuzz::Target& target : lumo_fuzz::targets())
            std::printf("%s\n", target.name);
        return 0;
    }
    int failures = 0;
    for (const lumo_fuzz::Target& target : lumo_fuzz::targets()) {
        const std::filesystem::path folder = std::filesystem::path(argument) / target.name;
        std::filesystem::create_directories(folder);
        int count = 0;
        for (const std::string& seed : target.seeds()) {
            std::ofstream out(folder / ("seed_" + std::to_string(count++)), std::ios::binary);
            out << seed;
            failures += (seed.empty() || !out) ? 1 : 0;
        }
        if (count == 0) {
            std::fprintf(stderr, "%s: no seeds\n", target.name);
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
