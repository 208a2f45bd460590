// What a program may tell its system about its own memory. A backend
// implements letGoOfPages, or does nothing where its system cannot.
#pragma once

#include <cstddef>

namespace platform {

// Tells the system that the read-only bytes here are not needed for a while:
// it may take their pages out of memory and read them in again from the
// program's file when they are next touched. The bytes never change. Whole
// pages inside the range only; a system that cannot do it does nothing.
void letGoOfPages(const void* bytes, std::size_t size) noexcept;

} // namespace platform
