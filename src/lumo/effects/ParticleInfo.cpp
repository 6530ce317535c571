/*
 * Turns a stored particle description into a record in three layers: the parser decodes the bytes,
 * the reader fetches them and checks their number, and the loader scales the result for use.
 * Callers of the reader, such as the emitter's path constructor, get the stored values without
 * that scaling.
 */
#include "lumo/effects/ParticleInfo.h"

#include "framework/services/archive/pak.h"
#include "zorva/log/LogChannel.h"

#include <bit>
#include <cstring>
#include <ostream>

namespace zorva::lumo {

namespace {

// Little-endian fields at increasing offsets.
class FieldReader_ {
public:
    // Keeps a reference, so the bytes must outlive the reader. Nothing checks the offset; the
    // parser's reads and skips add up to exactly 128.
    explicit FieldReader_(const std::array<std::uint8_t, ParticleInfo::k_file_size>& bytes)
        : m_bytes(bytes) {}

    std::uint32_t word() {
        std::uint32_t value = 0;
        // Starts from the highest byte, which makes the result independent of the machine's byte
        // order: 00 00 80 3F becomes 0x3F800000, read by real as 1.0.
        for (int i = 3; i >= 0; --i)
            value = value << 8 | m_bytes[m_at + static_cast<std::size_t>(i)];
        m_at += 4;
        return value;
    }
    float real() { return std::bit_cast<float>(word()); }
    std::int32_t integer() { return static_cast<std::int32_t>(word()); }
    std::uint8_t byte() { return m_bytes[m_at++]; }
    void skip(std::size_t count) { m_at += count; }

private:
    const std::array<std::uint8_t, ParticleInfo::k_file_size>& m_bytes;
    std::size_t m_at = 0;
};

} // namespace

ParticleInfo parse_particle_info(const std::array<std::uint8_t, ParticleInfo::k_file_size>& bytes) {
    FieldReader_ in(bytes);
    ParticleInfo info;
    in.skip(4); // the image slot
    info.emission = in.integer();
    info.lifetime = in.real();
    info.particle_life_min = in.real();
    info.particle_life_max = in.real();
    info.direction = in.real();
    info.spread = in.real();
    info.relative = in.byte() != 0;
    // The flag takes one byte of four; skipping the rest puts the next field at offset 32.
    in.skip(3);
    // The list follows the order in the file, so it must not be rearranged.
    for (float* field : {&info.speed_min, &info.speed_max, &info.gravity_min, &info.gravity_max,
                         &info.radial_accel_min, &info.radial_accel_max, &info.tangential_accel_min,
                         &info.tangential_accel_max, &info.size_start, &info.size_end,
                         &info.size_var, &info.spin_start, &info.spin_end, &info.spin_var})
        *field = in.real();
    for (float& channel : info.color_start)
        channel = in.real();
    for (float& channel : info.color_end)
        channel = in.real();
    info.color_var = in.real();
    info.alpha_var = in.real();
    return info;
}

bool read_particle_info(const char* path, ParticleInfo& info) {
    // Cleared first, so that both failures below leave a blank record.
    info = ParticleInfo{};
    std::array<std::uint8_t, ParticleInfo::k_file_size> bytes{};
    PakFileHandle* file = pak_fopen(path, "rb");
    if (!file) {
        log_error.message("Cannot open particle description ") << path << std::endl;
        return false;
    }
    const std::size_t read = pak_fread(bytes.data(), 1, bytes.size(), file);
    // Closed before the length is judged, so a short file releases its handle too.
    pak_fclose(file);
    if (read != bytes.size()) {
        log_error.message("Particle description ")
            << path << " holds " << read << " bytes of " << bytes.size() << std::endl;
        return false;
    }
    info = parse_particle_info(bytes);
    return true;
}

ParticleInfo load_particle_info(const char* path) {
    ParticleInfo info;
    read_particle_info(path, info);
    // A stored speed of 250 becomes 2.5; after a failed read the zeros stay zeros.
    for (float* field : {&info.speed_min, &info.speed_max, &info.gravity_min, &info.gravity_max,
                         &info.radial_accel_min, &info.radial_accel_max, &info.tangential_accel_min,
                         &info.tangential_accel_max})
        *field /= 100;
    return info;
}

ParticleInfo load_particle_info(const char* path, Lumo::Image* image) {
    ParticleInfo info = load_particle_info(path);
    info.image = image;
    return info;
}

} // namespace zorva::lumo
