// device: engine-wide identity, theme and host-drawing state.
#include "device/device.h"

#include <mutex>

namespace zrv::device {

namespace {

bool is_white_space(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680
        || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The code point of the well-formed UTF-8 sequence of exactly text.size()
// bytes, or none.
std::optional<char32_t> decode_one(std::string_view text)
{
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    size_t n = text.size();
    if (n == 0)
        return std::nullopt;
    unsigned char lead = byte(0);
    size_t expected = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (expected != n)
        return std::nullopt;
    char32_t c = expected == 1 ? lead : expected == 2 ? lead & 0x1F : expected == 3 ? lead & 0x0F : lead & 0x07;
    for (size_t i = 1; i < n; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return std::nullopt;
        c = (c << 6) | (byte(i) & 0x3F);
    }
    static constexpr char32_t SMALLEST[] = { 0, 0, 0x80, 0x800, 0x10000 };
    if (c < SMALLEST[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return std::nullopt;
    return c;
}

size_t sequence_length(unsigned char lead)
{
    return lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 1;
}

} // namespace

std::string trim_white_space(std::string_view text)
{
    size_t begin = 0;
    while (begin < text.size()) {
        size_t n = sequence_length(static_cast<unsigned char>(text[begin]));
        if (begin + n > text.size())
            break;
        std::optional<char32_t> c = decode_one(text.substr(begin, n));
        if (!c || !is_white_space(*c))
            break;
        begin += n;
    }
    size_t end = text.size();
    while (end > begin) {
        // The last sequence starts at most three continuation bytes back.
        size_t start = end - 1;
        while (start > begin && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
        std::optional<char32_t> c = decode_one(text.substr(start, end - start));
        if (!c || !is_white_space(*c))
            break;
        end = start;
    }
    return std::string(text.substr(begin, end - begin));
}

void DeviceState::set_device_info(std::string_view id, std::string_view model, std::string_view os_version)
{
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
    if (m_ui_dark.exchange(dark) == dark)
        return false;
    m_ui_generation.fetch_add(1);
    return true;
}

DeviceState& process()
{
    static DeviceState* state = new DeviceState();
    return *state;
}

} // namespace zrv::device
