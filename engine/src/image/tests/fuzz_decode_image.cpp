// libFuzzer entry: any bytes through the image decoder, and what decodes
// back through the PNG encoder.
#include "image/image.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto image = zrv::midp::decode_image(std::span<const std::uint8_t>(data, size));
    if (image && image->pixels.size() <= 65536)
        (void)zrv::midp::encode_png(image->pixels, image->width, image->height);
    return 0;
}
