// common/log: standard error for warnings, the system log for everything once installed.
#include "common/log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <syslog.h>

namespace zrv::log {

namespace {

std::atomic<bool> g_os_log { false };

const char* level_name(Level level)
{
    switch (level) {
    case Level::Trace:
        return "trace";
    case Level::Debug:
        return "debug";
    case Level::Info:
        return "info";
    case Level::Warn:
        return "warning";
    case Level::Error:
        return "error";
    }
    return "?";
}

int syslog_priority(Level level)
{
    switch (level) {
    case Level::Trace:
    case Level::Debug:
        return LOG_DEBUG;
    case Level::Info:
        return LOG_INFO;
    case Level::Warn:
        return LOG_WARNING;
    case Level::Error:
        return LOG_ERR;
    }
    return LOG_NOTICE;
}

} // namespace

void write(Level level, std::string_view area, std::string_view text) noexcept
{
    try {
        if (level >= Level::Warn) {
            // One write per line so that lines from several threads do not interleave.
            std::string line = "vantorelle engine ";
            line.append(area);
            line += ": ";
            line += level_name(level);
            line += ": ";
            line.append(text);
            line += '\n';
            std::fwrite(line.data(), 1, line.size(), stderr);
        }
        if (g_os_log.load(std::memory_order_acquire)) {
            std::string message(area);
            message += ": ";
            message.append(text);
            // The text is data, never a format.
            syslog(syslog_priority(level), "%s", message.c_str());
        }
    } catch (...) {
        // Out of memory for a log line: the record is lost, the engine goes on.
    }
}

void install_os_log() noexcept
{
    static std::once_flag once;
    try {
        std::call_once(once, [] {
            openlog("vantorelle-engine", LOG_PID, LOG_USER);
            g_os_log.store(true, std::memory_order_release);
        });
    } catch (...) {
    }
}

bool os_log_installed() noexcept
{
    return g_os_log.load(std::memory_order_acquire);
}

} // namespace zrv::log
