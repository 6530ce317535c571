// The process's archive interface exists before the entry point runs, so every file the game
// opens is looked up in "main.pak" first once initialisation has registered it.
#include "framework/services/archive/PakInterface.h"

namespace {

PakInterface g_archive; // publishes itself as the process's archive interface

} // namespace
