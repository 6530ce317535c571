// A new texture's texels: zero wherever nothing wrote them, whichever way they are first reached,
// also when a lock that says it writes everything covers only part of the level; a lock of the
// whole level that writes everything keeps what it wrote.
#include "platform/d3d8/d3d8_control.h"
#include "platform/d3d8/texture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using namespace win;
using win::d3d8_detail::Texture;

class TextureTexelsTest : public ::testing::Test {
protected:
    void SetUp() override { reset_d3d8(); }
    void TearDown() override {
        EXPECT_EQ(d3d_live_objects(), 0);
        reset_d3d8();
    }
    // The level's texels as 32-bit words through a read-only lock.
    static std::vector<std::uint32_t> texels(Texture& texture) {
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(texture.LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        std::vector<std::uint32_t> words(texture.width() * texture.height());
        for (UINT y = 0; y < texture.height(); ++y)
            std::memcpy(words.data() + y * texture.width(),
                        static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch,
                        texture.width() * 4);
        EXPECT_EQ(texture.UnlockRect(0), D3D_OK);
        return words;
    }
};

TEST_F(TextureTexelsTest, TexelsNoLockWroteAreZero) {
    // A rectangle locked, with and without the promise to write it all: only its texels change.
    for (const DWORD flags : {DWORD{0}, D3DLOCK_DISCARD}) {
        auto* texture = new Texture(8, 4, D3DFMT_A8R8G8B8, 0, D3DPOOL_MANAGED);
        const RECT rect{2, 1, 5, 3};
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(0, &locked, &rect, flags), D3D_OK);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) +
                                                 y * locked.Pitch)[x] = 0xFF112233u;
        ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
        const std::vector<std::uint32_t> words = texels(*texture);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
                EXPECT_EQ(words[y * 8 + x], inside ? 0xFF112233u : 0u) << x << "," << y;
            }
        // The zeros left around it are not opaque.
        EXPECT_FALSE(texture->opaque());
        texture->Release();
    }
}

TEST_F(TextureTexelsTest, EveryFirstReachSeesZeros) {
    // The sampled texels, a read-only lock (even one that says it discards), a whole-level lock
    // that does not, a render target's pixels: zero throughout.
    const std::vector<std::uint32_t> zeros(16 * 2, 0u);
    auto* sampled = new Texture(16, 2, D3DFMT_A8R8G8B8, 0, D3DPOOL_MANAGED);
    EXPECT_EQ(std::vector<std::uint32_t>(sampled->argb(), sampled->argb() + 32), zeros);
    sampled->Release();
    auto* read = new Texture(16, 2, D3DFMT_A8R8G8B8, 0, D3DPOOL_MANAGED);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(read->LockRect(0, &locked, nullptr, D3DLOCK_READONLY | D3DLOCK_DISCARD), D3D_OK);
    ASSERT_EQ(read->UnlockRect(0), D3D_OK);
    EXPECT_EQ(texels(*read), zeros);
    read->Release();
    auto* whole = new Texture(16, 2, D3DFMT_A8R8G8B8, 0, D3DPOOL_MANAGED);
    ASSERT_EQ(whole->LockRect(0, &locked, nullptr, 0), D3D_OK);
    ASSERT_EQ(whole->UnlockRect(0), D3D_OK);
    EXPECT_EQ(texels(*whole), zeros);
    whole->Release();
    auto* target = new Texture(16, 2, D3DFMT_A8R8G8B8, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT);
    EXPECT_EQ(std::vector<std::uint32_t>(target->target_pixels(), target->target_pixels() + 32),
              zeros);
    target->Release();
    // The 16-bit formats the same, through their widened copy.
    auto* narrow = new Texture(3, 3, D3DFMT_A4R4G4B4, 0, D3DPOOL_MANAGED);
    EXPECT_EQ(std::vector<std::uint32_t>(narrow->argb(), narrow->argb() + 9),
              std::vector<std::uint32_t>(9, 0u));
    narrow->Release();
}

TEST_F(TextureTexelsTest, AWholeLevelWrittenAtOnceKeepsItsTexels) {
    auto* texture = new Texture(5, 3, D3DFMT_A8R8G8B8, 0, D3DPOOL_MANAGED);
    D3DLOCKED_RECT locked{};
    const RECT whole{0, 0, 5, 3};
    ASSERT_EQ(texture->LockRect(0, &locked, &whole, D3DLOCK_DISCARD), D3D_OK);
    std::vector<std::uint32_t> written(15);
    for (std::uint32_t i = 0; i < 15; ++i)
        written[i] = 0xFF000000u | i * 0x010203u;
    for (int y = 0; y < 3; ++y)
        std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch,
                    written.data() + y * 5, 5 * 4);
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    EXPECT_EQ(texels(*texture), written);
    EXPECT_TRUE(texture->opaque());
    // A texel under 255 written afterwards is seen.
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    static_cast<std::uint32_t*>(locked.pBits)[14] = 0xFE000000u;
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    EXPECT_FALSE(texture->opaque());
    texture->Release();
}

} // namespace
