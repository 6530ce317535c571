// Writes the particle-description fixture of the application layer's tests, field by field and
// little-endian, so that the checked-in file never has to be edited by hand:
//     make_particle_fixture tests/fixtures/particles/sparks.psi
// Every field holds a value of its own, so a reader that mixes two fields up is caught.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

class Writer {
public:
    void word(std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
    void real(float value) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        word(bits);
    }
    void byte(unsigned char value) { m_bytes.push_back(value); }
    const std::vector<unsigned char>& bytes() const { return m_bytes; }

private:
    std::vector<unsigned char> m_bytes;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_particle_fixture OUTPUT\n");
        return 2;
    }
    Writer out;
    out.word(0xDEADBEEF); // the image slot: read and dropped
    out.word(120);        // emission
    out.real(2.5f);       // lifetime
    out.real(0.5f);       // particle_life_min
    out.real(1.25f);      // particle_life_max
    out.real(0.75f);      // direction
    out.real(0.5f);       // spread
    out.byte(1);          // relative
    out.byte(0xAA);       // three unused bytes
    out.byte(0xBB);
    out.byte(0xCC);
    const float scaled[] = {150, 250, 30, 40, -10, 20, -5, 5}; // speeds and accelerations x 100
    for (float value : scaled)
        out.real(value);
    const float rest[] = {8, 2, 0.25f, 1, 3, 0.5f}; // size start/end/var, spin start/end/var
    for (float value : rest)
        out.real(value);
    const float colours[] = {1, 0.75f, 0.25f, 1, 0.5f, 0.125f, 0, 0}; // start, end (RGBA)
    for (float value : colours)
        out.real(value);
    out.real(0.2f);  // color_var
    out.real(0.35f); // alpha_var
    if (out.bytes().size() != 128) {
        std::fprintf(stderr, "make_particle_fixture: wrote %zu bytes, not 128\n",
                     out.bytes().size());
        return 1;
    }
    std::FILE* file = std::fopen(argv[1], "wb");
    if (!file ||
        std::fwrite(out.bytes().data(), 1, out.bytes().size(), file) != out.bytes().size() ||
        std::fclose(file) != 0) {
        std::fprintf(stderr, "make_particle_fixture: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
