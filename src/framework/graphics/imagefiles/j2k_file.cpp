#include "framework/graphics/imagefiles/j2k_file.h"

#include "framework/graphics/imagefiles/reading.h"
#include "platform/codecs/j2k_codec.h"
#include "platform/core/module.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <mutex>

namespace ImageLib {

namespace {

constexpr std::int32_t k_min_version = 0x120000;

// One load of the library: its handle and the entry points its first read binds.
struct J2KBinding {
    win::HMODULE module = nullptr;
    std::once_flag first_use;
    bool usable = false; // every entry point found and the version recent enough
    win::J2K_getVersion get_version = nullptr;
    win::J2K_OpenCustom open_custom = nullptr;
    win::J2K_OpenFile open_file = nullptr;
    win::J2K_Close close = nullptr;
    win::J2K_GetInfo get_info = nullptr;
    win::J2K_GetResolutionDimensions get_resolution_dimensions = nullptr;
    win::J2K_Decode decode = nullptr;
    win::J2K_getLastError get_last_error = nullptr;
    win::J2K_getErrorStr get_error_str = nullptr;
};

std::mutex g_lock;                     // guards g_binding itself, not what it points to
std::shared_ptr<J2KBinding> g_binding; // null when the library is not loaded or was released

std::shared_ptr<J2KBinding> current_() {
    std::lock_guard<std::mutex> guard(g_lock);
    return g_binding;
}

template <typename F>
bool bind_(win::HMODULE module, const char* name, F& function) {
    function = reinterpret_cast<F>(reinterpret_cast<void (*)()>(win::GetProcAddress(module, name)));
    return function != nullptr;
}

void bind_entry_points_(J2KBinding& b) {
    const win::HMODULE module = b.module;
    const bool all =
        bind_(module, "_J2K_getVersion@0", b.get_version) &&
        bind_(module, "_J2K_OpenCustom@8", b.open_custom) &&
        bind_(module, "_J2K_OpenFile@4", b.open_file) && bind_(module, "_J2K_Close@4", b.close) &&
        bind_(module, "_J2K_GetInfo@16", b.get_info) &&
        bind_(module, "_J2K_GetResolutionDimensions@16", b.get_resolution_dimensions) &&
        bind_(module, "_J2K_Decode@20", b.decode) &&
        bind_(module, "_J2K_getLastError@0", b.get_last_error) &&
        bind_(module, "_J2K_getErrorStr@4", b.get_error_str);
    b.usable = all && b.get_version() >= k_min_version;
}

int j2k_seek_(void* stream, std::int32_t offset) {
    return pak_fseek(static_cast<PakFileHandle*>(stream), offset, SEEK_SET);
}

std::int32_t j2k_read_(void* buffer, std::int32_t count, void* stream) {
    if (count <= 0)
        return 0;
    return static_cast<std::int32_t>(
        pak_fread(buffer, 1, static_cast<std::size_t>(count), static_cast<PakFileHandle*>(stream)));
}

void j2k_close_(void*) {}

} // namespace

void load_j2k_codec() {
    std::lock_guard<std::mutex> guard(g_lock);
    if (g_binding)
        return;
    const win::HMODULE module = win::LoadLibraryA("j2k-codec.dll");
    if (!module)
        return;
    g_binding = std::make_shared<J2KBinding>();
    g_binding->module = module;
}

int free_j2k_codec() {
    std::shared_ptr<J2KBinding> binding;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        binding.swap(g_binding);
    }
    if (!binding)
        return 0;
    return win::FreeLibrary(binding->module);
}

std::unique_ptr<Image> read_j2k(const std::string& path) {
    const std::shared_ptr<J2KBinding> binding = current_();
    if (!binding)
        return nullptr;
    PakFilePtr file(pak_fopen(path.c_str(), "rb"));
    if (!file)
        return nullptr;
    std::call_once(binding->first_use, bind_entry_points_, std::ref(*binding));
    if (!binding->usable) {
        // The library is of no use: release it, unless another thread already did.
        std::lock_guard<std::mutex> guard(g_lock);
        if (g_binding == binding) {
            g_binding.reset();
            win::FreeLibrary(binding->module);
        }
        return nullptr;
    }
    const J2KBinding& b = *binding;
    static const win::J2K_Callbacks k_callbacks = {j2k_seek_, j2k_read_, j2k_close_};
    void* j2k = b.open_custom(file.get(), &k_callbacks);
    if (!j2k)
        return nullptr;
    std::int32_t width = 0, height = 0, components = 0;
    if (b.get_info(j2k, &width, &height, &components) != 0) {
        b.close(j2k);
        return nullptr;
    }
    b.get_resolution_dimensions(j2k, 0, &width, &height);
    // The codec's buffer size is 32-bit; the decode writes every pixel it answers success for.
    // While decoding, the codec holds every component as 32-bit samples: those stay within the
    // memory one image may take, so a header alone cannot ask for gigabytes.
    std::unique_ptr<Image> image;
    const std::int64_t pixels = std::int64_t{width} * height;
    if (pixels * 4 <= INT32_MAX && components > 0 && pixels * components <= Image::k_max_pixels)
        image = Image::create_unfilled(width, height);
    if (!image) {
        b.close(j2k);
        return nullptr;
    }
    auto* buffer = reinterpret_cast<std::uint8_t*>(image->m_bits.get());
    std::int32_t size = static_cast<std::int32_t>(image->pixel_count() * 4);
    std::int32_t pitch = width * 4;
    if (b.decode(j2k, &buffer, &size, "bpp=4,rl=0", &pitch) != 0) {
        b.close(j2k);
        return nullptr;
    }
    b.close(j2k);
    for (std::int64_t i = 0; i < image->pixel_count(); ++i)
        image->m_bits[i] |= 0xFF000000u;
    return image;
}

} // namespace ImageLib
