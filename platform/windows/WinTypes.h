#pragma once
// The handful of Windows scalar types the system's interfaces are written in.
// Handles are opaque numbers handed out by our own tables, never pointers the
// caller could dereference.
#include <cstdint>

using UINT = std::uint32_t;
using DWORD = std::uint32_t;
using BOOL = std::int32_t;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using HWND = std::uintptr_t;
using HMODULE = std::uintptr_t;
using HINSTANCE = HMODULE;
using HICON = std::uintptr_t;
using HBITMAP = std::uintptr_t;
