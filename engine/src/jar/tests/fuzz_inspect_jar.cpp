// libFuzzer entry: any bytes inspected as a game archive.
#include "jar/jar.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto info = zrv::jar::inspect_jar(std::span<const std::uint8_t>(data, size));
    if (!info)
        (void)info.error().text();
    return 0;
}
