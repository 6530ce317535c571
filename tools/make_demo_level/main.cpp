// Writes the demo level's data into a data folder, or a level's marking from a places list:
//     make_demo_level data
//     make_demo_level marking <places file> <output .dat>
#include "make_demo_level/demo_level.h"
#include "make_demo_level/marking_places.h"

#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
    if (argc == 2)
        return demo_level::write_demo_level(argv[1], std::cerr) ? 0 : 1;
    if (argc == 4 && std::strcmp(argv[1], "marking") == 0)
        return demo_level::write_marking(argv[2], argv[3], std::cerr);
    std::cerr << "usage: make_demo_level <data folder>\n"
                 "       make_demo_level marking <places file> <output .dat>\n";
    return 2;
}
