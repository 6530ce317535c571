// The scalar reference rows and the choice of the level in use.
#include "framework/graphics/images/kernels/pixel_kernels.h"

#include "framework/graphics/images/kernels/scalar_pixels.h"

namespace Lumo::pixel_kernels {

namespace {

// Each pixel is worked out from d[i] and s[i] alone and written back in place, so a row may be cut
// anywhere and give the same bytes. An n of 0 or less writes nothing.
void blend_opaque_row(std::uint32_t* d, const std::uint32_t* s, std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i)
        d[i] = scalar::blend_opaque(d[i], s[i]);
}

void blend_row(std::uint32_t* d, const std::uint32_t* s, std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i)
        d[i] = scalar::blend(d[i], s[i]);
}

void tint_row(std::uint32_t* d, const std::uint32_t* s, std::int32_t n, const Tint& t) {
    for (std::int32_t i = 0; i < n; ++i)
        d[i] = scalar::tint(d[i], s[i], t);
}

void add_row(std::uint32_t* d, const std::uint32_t* s, std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i)
        d[i] = scalar::add(d[i], s[i]);
}

void add_alpha_row(std::uint32_t* d, const std::uint32_t* s, std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i)
        d[i] = scalar::add_alpha(d[i], s[i]);
}

void add_tint_row(std::uint32_t* d, const std::uint32_t* s, std::int32_t n,
                  const std::uint32_t* k) {
    for (std::int32_t i = 0; i < n; ++i)
        d[i] = scalar::add_tint(d[i], s[i], k);
}

void add_tint_alpha_row(std::uint32_t* d, const std::uint32_t* s, std::int32_t n,
                        const std::uint32_t* k) {
    for (std::int32_t i = 0; i < n; ++i)
        d[i] = scalar::add_tint_alpha(d[i], s[i], k);
}

void fill_row(std::uint32_t* d, std::int32_t n, std::uint32_t word, std::uint32_t a) {
    for (std::int32_t i = 0; i < n; ++i)
        d[i] = scalar::fill(d[i], word, a);
}

// Cell i fills the four halves from to + 4 * i, so to needs room for 4 * n of them. The indices
// count pixels of row and may be equal.
void weigh_pairs_row(std::uint16_t* to, const std::uint32_t* row, const std::int32_t* first,
                     const std::int32_t* second, const std::uint32_t* weights, std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i)
        scalar::weigh_pair(to + 4 * i, row[first[i]], row[second[i]], weights[i]);
}

// The entries meet the members of Kernels by position alone. Neighbours often share a function
// type, as add and add_alpha do, so two swapped entries would still compile and blend wrongly:
// keep the order of the struct.
const Kernels k_scalar_kernels{
    blend_opaque_row,
    blend_row,
    tint_row,
    add_row,
    add_alpha_row,
    add_tint_row,
    add_tint_alpha_row,
    fill_row,
    weigh_pairs_row,
    scalar::smooth_row,
    scalar::rotated_row,
    scalar::shifted_row,
    scalar::surface_row<scalar::surface_blend>,
    scalar::surface_row<scalar::surface_blend_plain>,
    scalar::surface_row<scalar::surface_tint>,
    scalar::surface_row<scalar::surface_tint_copy>,
    scalar::surface_row<scalar::surface_add>,
    scalar::surface_row<scalar::surface_add_tint>,
    scalar::surface_fill_row,
    scalar::surface_rotated_row,
    scalar::surface_shifted_row,
    scalar::surface_smooth_row,
    scalar::surface_row<scalar::surface_volatile>,
    scalar::store_words_row,
    scalar::store_halves_row,
    {scalar::surface16_row<scalar::surface16_blend>,
     scalar::surface16_row<scalar::surface16_blend_masks>,
     scalar::surface16_row<scalar::surface16_tint>,
     scalar::surface16_row<scalar::surface16_tint_copy>, scalar::surface16_row<scalar::surface_add>,
     scalar::surface16_row<scalar::surface_add_tint>, scalar::surface16_fill_row,
     scalar::surface16_rotated_row<surface_pixels::Format::k_565>,
     scalar::surface16_rotated_row<surface_pixels::Format::k_555>,
     scalar::surface16_shifted_row<surface_pixels::Format::k_565>,
     scalar::surface16_shifted_row<surface_pixels::Format::k_555>,
     scalar::surface16_row<scalar::surface16_volatile_565>,
     scalar::surface16_row<scalar::surface16_volatile_555>,
     scalar::surface16_row<scalar::surface_copy>},
    scalar::colour_and_grey_row,
    scalar::colour_over_grey_row};

// Borrowed, so the table must live for as long as it is planted. The pointer is plain: changing it
// while another thread calls kernels() is a data race.
const Kernels* g_override = nullptr;

// Null stands for a level without a table in this build or on this processor; a value outside the
// enumerators gets the same answer.
const Kernels* table_of(KernelLevel level) {
    switch (level) {
    case KernelLevel::k_scalar:
        return &k_scalar_kernels;
    case KernelLevel::k_sse2:
        return sse2_kernels();
    case KernelLevel::k_avx2:
        return avx2_kernels();
    }
    return nullptr;
}

} // namespace

const Kernels& scalar_kernels() {
    return k_scalar_kernels;
}

// The level is looked up at each call, so a new level or override shows from the next call on,
// while a reference taken earlier still names the old table.
const Kernels& kernels() {
    if (g_override)
        return *g_override;
    // A level the platform reports supported has its table here too.
    const Kernels* table = table_of(win::simd::vector_level());
    return table ? *table : k_scalar_kernels;
}

// Reports the platform's level even while an override is planted or kernels() has fallen back to
// the scalar table.
KernelLevel kernel_level() {
    return win::simd::vector_level();
}

bool level_supported(KernelLevel level) {
    return table_of(level) != nullptr;
}

bool set_kernel_level(KernelLevel level) {
    // The table is looked for first: the platform's level is shared with the software Direct3D
    // spans, so it must stay as it is when there are no rows here for the level asked for.
    return table_of(level) != nullptr && win::simd::set_vector_level(level);
}

void set_kernel_override(const Kernels* table) {
    g_override = table;
}

const char* level_name(KernelLevel level) {
    return win::simd::vector_level_name(level);
}

} // namespace Lumo::pixel_kernels
