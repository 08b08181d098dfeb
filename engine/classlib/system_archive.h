#pragma once

#include <cstdint>
#include <span>

namespace zrv {

// The built-in class library: a ZIP archive of class files (version 52), one
// entry "<binary name>.class" per class, built into the engine library. The
// bytes are read-only and live as long as the process.
std::span<const std::uint8_t> system_archive();

}
