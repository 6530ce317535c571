// Writes the demo data's pictures into a data folder:
//     make_demo_pictures data
#include "make_demo_pictures/demo_pictures.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demo_pictures <data folder>\n");
        return 2;
    }
    return demo_pictures::write_pictures(argv[1]) ? 0 : 1;
}
