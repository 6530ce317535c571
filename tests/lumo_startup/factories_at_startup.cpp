// A program that links the lumo library and names none of its a3d classes: the a3d factories
// must still be registered before main runs, as they are for the game, whose files name them
// only in their streams.
#include "lumo/a3d/registered_names.h"

#include "zorva/factory/AbstractFactory.h"

#include <cstdio>

int main() {
    int missing = 0;
    for (const char* name : a3d_test::k_registered_names) {
        if (!zorva::find_factory(name)) {
            std::printf("no factory at start-up: %s\n", name);
            ++missing;
        }
    }
    if (missing)
        return 1;
    std::printf("%zu a3d factories registered at start-up\n",
                std::size(a3d_test::k_registered_names));
    return 0;
}
