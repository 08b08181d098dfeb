// device: the engine-wide state the user interface hands down once and every
// game sees.
//
// The identity of the machine (id, model, OS version), the host's dark-theme
// flag with a counter of its changes, and whether the host draws the
// high-level screens itself. The state is process-wide and shared by all
// sessions; a new virtual machine takes properties() as system properties
// after its own defaults, so identity and host drawing reach games started
// afterwards, while the dark flag and its counter are read by running games
// at every session cycle.
//
// Concurrency: any thread. The identity sits behind a reader-writer lock; the
// flags and the counter are atomics. Changing the dark flag is an exchange
// followed by an increment, so a reader may see the new flag a moment before
// the counter moves.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zrv::device {

struct DeviceInfo {
    std::string id;
    std::string model;
    std::string os_version;
    bool operator==(const DeviceInfo&) const = default;
};

using Property = std::pair<std::string, std::string>;

// One copy of the engine-wide state. The engine uses the process-wide one
// through the free functions below; tests make their own.
class DeviceState {
public:
    // Trims white space from both ends of each text and replaces the whole record.
    void set_device_info(std::string_view id, std::string_view model, std::string_view os_version);
    std::optional<DeviceInfo> device_info() const;

    // The system properties for a new virtual machine, in the order they are set:
    // zrv.device.id, zrv.device.model, os.name, os.version, zrv.ui.native.
    // Empty texts count as absent; os.name is always there.
    std::vector<Property> properties() const;

    // Answers whether the flag changed; only a change advances the generation.
    bool set_ui_dark(bool dark);
    bool ui_dark() const { return m_ui_dark.load(); }
    std::uint64_t ui_generation() const { return m_ui_generation.load(); }

    void set_ui_native(bool native) { m_ui_native.store(native, std::memory_order_relaxed); }
    bool ui_native() const { return m_ui_native.load(std::memory_order_relaxed); }

private:
    mutable std::shared_mutex m_lock;
    std::optional<DeviceInfo> m_device;
    std::atomic<bool> m_ui_dark { false };
    std::atomic<std::uint64_t> m_ui_generation { 0 };
    std::atomic<bool> m_ui_native { false };
};

// The process-wide state, created on first use and never destroyed.
DeviceState& process();

inline void set_device_info(std::string_view id, std::string_view model, std::string_view os_version)
{
    process().set_device_info(id, model, os_version);
}
inline std::vector<Property> properties() { return process().properties(); }
inline bool set_ui_dark(bool dark) { return process().set_ui_dark(dark); }
inline bool ui_dark() { return process().ui_dark(); }
inline std::uint64_t ui_generation() { return process().ui_generation(); }
inline void set_ui_native(bool native) { process().set_ui_native(native); }
inline bool ui_native() { return process().ui_native(); }

// The text without the white space at its ends (Unicode White_Space, read as
// UTF-8; a byte that is not part of a valid sequence ends the trimming there).
std::string trim_white_space(std::string_view text);

} // namespace zrv::device
