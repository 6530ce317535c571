// The leak checker's suppressions, built into every test program and fuzz program, so that they
// hold however the program is started.
//
// libvorbisidec: when ov_open_callbacks fails while it fetches the first link's headers (a
// damaged Ogg Vorbis stream, tests/fixtures/music/ogg_open_leak.ogg), the library drops the list
// of serial numbers it allocated for that link (4 bytes, one entry) and clears the file itself;
// the list never reaches the caller, and ov_clear after the failure does not free it either. Our
// decoders follow the library's contract (no ov_clear after a failed open). The library ships no
// debug symbols here, so its one frame can only be named by its module; every other leak is
// still reported.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libvorbisidec.so\n";
}
