// The access helpers every file-reading unit calls: they reach the registered PakInterfaceBase
// through the process's shared slot "gPakInterfaceP_<pid>", and behave as the C runtime on disk
// files while none is registered.
#pragma once

#include "framework/services/archive/PakInterfaceBase.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The registered instance, or null.
PakInterfaceBase* GetPakPtr();
// Makes the instance the registered one when the slot is empty; true when it did.
bool pak_register(PakInterfaceBase* instance);
// Empties the slot when it holds this instance.
void pak_unregister(PakInterfaceBase* instance);

PakFileHandle* pak_fopen(const char* path, const char* mode);
int pak_fclose(PakFileHandle* handle);
int pak_fseek(PakFileHandle* handle, std::int32_t offset, int origin);
std::int32_t pak_ftell(PakFileHandle* handle);
std::size_t pak_fread(void* buffer, std::size_t size, std::size_t count, PakFileHandle* handle);
int pak_fgetc(PakFileHandle* handle);
std::uint16_t pak_fgetwc(PakFileHandle* handle);
int pak_ungetc(int character, PakFileHandle* handle);
char* pak_fgets(char* buffer, int size, PakFileHandle* handle);
int pak_feof(PakFileHandle* handle);
bool pak_file_exists(const char* path);
bool pak_any_ext_exists(const std::string& path);

// The wide read of a disk file: two bytes little-endian; 0xFFFF at the end.
std::uint16_t pak_disk_fgetwc(std::FILE* file);
