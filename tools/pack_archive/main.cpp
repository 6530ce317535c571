// Packs a data folder into a resource archive: pack_archive <folder> [<archive>], the archive
// being "main.pak" in the current folder when not given.
#include "framework/services/archive/pak_writer.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: pack_archive <folder> [<archive>]\n");
        return 2;
    }
    std::string output = argc == 3 ? argv[2] : "main.pak";
    std::string error;
    if (!Lumo::pak_pack_folder(argv[1], output, &error)) {
        std::fprintf(stderr, "pack_archive: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
