// A program that links the core library and names none of the logic's or the core's classes:
// their start-up registrations must still be there before main runs, as they are for the game,
// whose saved files name the classes only in their streams.
#include "logic_startup/registered_names.h"

#include "lumo/config/ConfigStore.h"
#include "zorva/factory/AbstractFactory.h"
#include "zorva/log/LogLevels.h"

#include <cstdio>

int main() {
    zorva::lumo::ConfigStore& config = zorva::lumo::app_config();
    config.sync_values();
    int missing = 0;
    for (const char* key : logic_startup::k_config_keys)
        if (!config.exists(key)) {
            std::printf("no setting at start-up: %s\n", key);
            ++missing;
        }
    for (const char* channel : logic_startup::k_log_channels)
        if (!zorva::find_log_levels(channel)) {
            std::printf("no log channel at start-up: %s\n", channel);
            ++missing;
        }
    for (const char* name : logic_startup::k_factories)
        if (!zorva::find_factory(name)) {
            std::printf("no factory at start-up: %s\n", name);
            ++missing;
        }
    if (missing)
        return 1;
    std::printf("%zu settings, %zu log channels and %zu factories registered at start-up\n",
                logic_startup::k_config_keys.size(), logic_startup::k_log_channels.size(),
                logic_startup::k_factories.size());
    return 0;
}
