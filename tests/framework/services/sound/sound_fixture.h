// A sound test: a sandbox with the current folder for sound files and the application-data
// folder for the cache, our DirectSound as "dsound.dll", and helpers that build sound files
// byte by byte and read back what a sound id holds.
#pragma once

#include "framework/app/LumoAppBase.h"
#include "framework/services/files/folders.h"
#include "framework/services/sound/DSoundInstance.h"
#include "framework/services/sound/DSoundManager.h"
#include "platform/audio/mixer.h"
#include "platform/core/module.h"
#include "platform/dsound/dsound.h"
#include "platform/testing/Sandbox.h"
#include "support/bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace lumo_test {

inline void put32be(Bytes& b, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(static_cast<std::uint8_t>(v >> shift));
}
inline void put_text(Bytes& b, const std::string& text) {
    b.insert(b.end(), text.begin(), text.end());
}

// "RIFF", a size, "WAVE", then the chunks as given.
inline Bytes riff(const Bytes& chunks) {
    Bytes b;
    put_text(b, "RIFF");
    put32(b, static_cast<std::uint32_t>(chunks.size() + 4));
    put_text(b, "WAVE");
    b.insert(b.end(), chunks.begin(), chunks.end());
    return b;
}
inline Bytes chunk(const std::string& tag, const Bytes& body) {
    Bytes b;
    put_text(b, tag);
    put32(b, static_cast<std::uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}
inline Bytes fmt_body(int tag, int channels, int rate, int bits) {
    Bytes b;
    put16(b, tag);
    put16(b, channels);
    put32(b, rate);
    put32(b, rate * channels * bits / 8);
    put16(b, channels * bits / 8);
    put16(b, bits);
    return b;
}
inline Bytes wav(int channels, int rate, int bits, const Bytes& data) {
    Bytes chunks = chunk("fmt ", fmt_body(1, channels, rate, bits));
    Bytes d = chunk("data", data);
    chunks.insert(chunks.end(), d.begin(), d.end());
    return riff(chunks);
}
// A Sun audio file: ".snd", offset 24, size, encoding, rate, channels, then the data.
inline Bytes au(std::uint32_t encoding, std::uint32_t rate, std::uint32_t channels,
                const Bytes& data) {
    Bytes b;
    put_text(b, ".snd");
    put32be(b, 24);
    put32be(b, static_cast<std::uint32_t>(data.size()));
    put32be(b, encoding);
    put32be(b, rate);
    put32be(b, channels);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_sandbox = std::make_unique<win::testing::Sandbox>();
        Lumo::set_app_data_folder(m_sandbox->app_data_folder() + "/");
        win::reset_dsound();
        Lumo::g_dsound_module = win::LoadLibraryA("dsound.dll");
    }
    void TearDown() override {
        m_manager.reset();
        if (Lumo::g_dsound_module)
            win::FreeLibrary(Lumo::g_dsound_module);
        Lumo::g_dsound_module = nullptr;
        win::restore_modules();
        win::reset_dsound();
        Lumo::set_app_data_folder("");
        m_sandbox.reset();
    }

    // Any window will do: DirectSound only keeps it.
    static win::HWND window() { return reinterpret_cast<win::HWND>(0x1234); }

    Lumo::DSoundManager& manager() {
        if (!m_manager)
            m_manager = std::make_unique<Lumo::DSoundManager>(window(), false);
        return *m_manager;
    }

    // A file in the current folder, under the name the system gives it.
    void write(const std::string& name, const Bytes& bytes) const {
        m_sandbox->write_file(m_sandbox->current_folder() + "/" + name,
                              std::string(bytes.begin(), bytes.end()));
    }
    std::string native(const std::string& name) const {
        return m_sandbox->current_folder() + "/" + name;
    }
    Bytes read(const std::string& native_path) const {
        std::string text = m_sandbox->read_file(native_path);
        return Bytes(text.begin(), text.end());
    }

    // The samples an id holds.
    Bytes samples_of(int id) {
        win::IDirectSoundBuffer* buffer = manager().sound_buffer(id);
        if (!buffer)
            return {};
        void* data = nullptr;
        win::DWORD size = 0;
        std::uint32_t total = manager().data_size(id);
        EXPECT_GE(buffer->Lock(0, total, &data, &size, nullptr, nullptr, 0), 0);
        Bytes out(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        buffer->Unlock(data, size, nullptr, 0);
        return out;
    }
    win::WAVEFORMATEX format_of(int id) {
        win::WAVEFORMATEX format;
        manager().sound_buffer(id)->GetFormat(&format, sizeof format, nullptr);
        return format;
    }

    // Mixes as the audio device would.
    static std::vector<std::int16_t> pull(std::size_t frames) {
        std::vector<std::int16_t> out(frames * 2);
        win::audio::mix(out.data(), frames);
        return out;
    }

    std::unique_ptr<win::testing::Sandbox> m_sandbox;
    std::unique_ptr<Lumo::DSoundManager> m_manager;
};

} // namespace lumo_test
