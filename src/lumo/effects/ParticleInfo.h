// The 128-byte particle description that skins name with the attribute "psi": emission, life,
// direction, speeds, accelerations, size, spin and colour ranges of one particle emitter. The
// file is little-endian and read field by field; its 4-byte image slot is read and dropped, the
// image given at run time lives beside the record.
#pragma once

#include <array>
#include <cstdint>

namespace Lumo {
class Image;
}

namespace zorva::lumo {

struct ParticleInfo {
    static constexpr std::size_t k_file_size = 128;

    Lumo::Image* image = nullptr; // of every particle; not owned
    std::int32_t emission = 0;    // particles per second
    float lifetime = 0;           // seconds of emission after a start; -1 endless
    float particle_life_min = 0;  // seconds
    float particle_life_max = 0;
    float direction = 0;   // radians, 0 up
    float spread = 0;      // radians, centred on the direction
    bool relative = false; // the direction turns with the emitter's movement
    float speed_min = 0;   // distance per step
    float speed_max = 0;
    float gravity_min = 0; // vertical acceleration
    float gravity_max = 0;
    float radial_accel_min = 0; // away from the emitter
    float radial_accel_max = 0;
    float tangential_accel_min = 0; // at right angles to the radial one
    float tangential_accel_max = 0;
    float size_start = 0;
    float size_end = 0;
    float size_var = 0; // 0 to 1
    float spin_start = 0;
    float spin_end = 0;
    float spin_var = 0;
    float color_start[4] = {}; // red, green, blue, alpha, each 0 to 1
    float color_end[4] = {};
    float color_var = 0; // red, green and blue
    float alpha_var = 0;
};

// The record of the file's bytes as they are stored (speeds and accelerations times 100).
ParticleInfo parse_particle_info(const std::array<std::uint8_t, ParticleInfo::k_file_size>& bytes);
// The stored record, or false (the record all zeros, the error logged) when the file cannot be
// opened or is shorter than a record. Archive first, then the disk.
bool read_particle_info(const char* path, ParticleInfo& info);

// The description with the eight speeds and accelerations divided by 100; all zeros when the
// file cannot be read.
ParticleInfo load_particle_info(const char* path);
ParticleInfo load_particle_info(const char* path, Lumo::Image* image);

} // namespace zorva::lumo
