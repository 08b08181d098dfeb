// common/log: the engine's diagnostic records.
//
// A record has a level, the area of the engine that wrote it ("api",
// "session", ...) and one line of text. Warnings and errors always go to
// standard error as one line each; once the host has set the engine up
// (install_os_log), records of every level also go to the operating system's
// log under the name "vantorelle-engine". Any thread; never throws.
#pragma once

#include <cstdint>
#include <string_view>

namespace zrv::log {

enum class Level : std::uint8_t { Trace, Debug, Info, Warn, Error };

void write(Level level, std::string_view area, std::string_view text) noexcept;

inline void debug(std::string_view area, std::string_view text) noexcept
{
    write(Level::Debug, area, text);
}
inline void warn(std::string_view area, std::string_view text) noexcept
{
    write(Level::Warn, area, text);
}
inline void error(std::string_view area, std::string_view text) noexcept
{
    write(Level::Error, area, text);
}

// Passes every later record, from trace up, to the system log. Once per
// process; later calls change nothing.
void install_os_log() noexcept;
bool os_log_installed() noexcept;

} // namespace zrv::log
