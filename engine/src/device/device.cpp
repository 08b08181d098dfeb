// device: engine-wide identity, theme and host-drawing state.
#include "device/device.h"

#include "common/utf8.h"

#include <mutex>

namespace zrv::device {

namespace {

// Tests for the Unicode White_Space property; the zero-width space U+200B lacks it and so stays in
// the text.
bool is_white_space(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680
        || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

} // namespace

std::string trim_white_space(std::string_view text)
{
    size_t begin = 0;
    while (begin < text.size()) {
        // The decoder moves its index even past an ill-formed sequence, so it gets a copy and
        // begin passes only white space.
        size_t next = begin;
        std::optional<char32_t> c = decode_utf8(text, next);
        if (!c || !is_white_space(*c))
            break;
        begin = next;
    }
    size_t end = text.size();
    while (end > begin) {
        // The last sequence starts at most three continuation bytes back.
        size_t start = end - 1;
        // For "a" followed by U+3000 (E3 80 80), end is 4 and start steps from 3 back to 1, the
        // lead byte; end then becomes 1.
        while (start > begin && end - start < 4 && is_utf8_continuation(text[start]))
            --start;
        size_t next = start;
        std::optional<char32_t> c = decode_utf8(text, next);
        // The decoded sequence must reach end exactly: in "a", 0x20, 0x80 the space decodes but
        // stops one byte short, so the stray byte and the space before it are kept.
        if (!c || next != end || !is_white_space(*c))
            break;
        end = start;
    }
    return std::string(text.substr(begin, end - begin));
}

void DeviceState::set_device_info(std::string_view id, std::string_view model, std::string_view os_version)
{
    // Trimmed before the exclusive lock is taken, so readers wait only for the move.
    DeviceInfo info { trim_white_space(id), trim_white_space(model), trim_white_space(os_version) };
    std::unique_lock lock(m_lock);
    m_device = std::move(info);
}

std::optional<DeviceInfo> DeviceState::device_info() const
{
    std::shared_lock lock(m_lock);
    return m_device;
}

std::vector<Property> DeviceState::properties() const
{
    std::vector<Property> out;
    {
        std::shared_lock lock(m_lock);
        if (m_device && !m_device->id.empty())
            out.emplace_back("zrv.device.id", m_device->id);
        if (m_device && !m_device->model.empty())
            out.emplace_back("zrv.device.model", m_device->model);
        // Games and the service know the player by this platform name.
        out.emplace_back("os.name", "Mac OS X");
        if (m_device && !m_device->os_version.empty())
            out.emplace_back("os.version", m_device->os_version);
    }
    if (ui_native())
        out.emplace_back("zrv.ui.native", "1");
    return out;
}

bool DeviceState::set_ui_dark(bool dark)
{
    // The exchange compares and sets in one step, so a repeated value leaves the generation alone.
    if (m_ui_dark.exchange(dark) == dark)
        return false;
    m_ui_generation.fetch_add(1);
    return true;
}

DeviceState& process()
{
    // Never deleted, so the state stays usable while static objects are destroyed at exit.
    static DeviceState* state = new DeviceState();
    return *state;
}

} // namespace zrv::device
