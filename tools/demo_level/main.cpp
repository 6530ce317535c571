// The demo-level tool: makes the data files of the demo and test levels.
//     demo_level marking <places file> <output .dat>
#include "demo_level/marking_places.h"

#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "marking") == 0)
        return demo_level::write_marking(argv[2], argv[3], std::cerr);
    std::cerr << "usage: demo_level marking <places file> <output .dat>\n";
    return 2;
}
