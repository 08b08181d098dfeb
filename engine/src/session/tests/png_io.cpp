// png_io (tests): reading and writing frame buffers as PNG files for golden images.
#include "session/tests/png_io.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <png.h>
#include <vector>

namespace zrv::testing {

// Converts frame buffers to PNG files and back through libpng's simplified API, and judges a
// rendered frame against a stored one. compare_with_golden either rewrites the golden through
// write_png or loads it through read_png and compares sizes, then pixels; on a mismatch it uses
// write_png again for the evidence. Files hold bytes in R, G, B, A order while a pixel in memory
// is one word with alpha on top, so reading repacks each pixel. A libpng failure comes back as
// false or an empty optional.
bool write_png(const std::string& path, const FrameBuffer& frame)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::vector<std::uint8_t> rgba = frame.to_rgba_bytes();
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = frame.width();
    image.height = frame.height();
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 means tightly packed rows, top row first, so rgba must hold width * height
    // * 4 bytes. libpng answers nonzero on success.
    bool ok = png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

std::optional<FrameBuffer> read_png(const std::string& path)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return std::nullopt;
    // Set between the two read steps: the header has filled in the size, and PNG_IMAGE_SIZE below
    // depends on the format. libpng converts grey, palette or opaque files to these four channels.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    FrameBuffer frame(image.width, image.height);
    std::span<std::uint32_t> pixels = frame.pixels();
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::uint8_t* p = &rgba[i * 4];
        // Bytes 29 62 FF FF become 0xFF2962FF. The casts widen before shifting, since a byte would
        // be promoted to a signed int.
        pixels[i] = std::uint32_t(p[3]) << 24 | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
    }
    return frame;
}

std::string compare_with_golden(const FrameBuffer& actual, const std::string& golden_path, const std::string& area,
                                const std::string& name)
{
    if (std::getenv("ZRV_UPDATE_GOLDEN")) {
        if (!write_png(golden_path, actual))
            return "cannot write " + golden_path;
        return "";
    }
    std::optional<FrameBuffer> golden = read_png(golden_path);
    // Sizes are checked first because std::equal reads as many actual pixels as the golden has.
    bool same = golden && golden->width() == actual.width() && golden->height() == actual.height()
        && std::equal(golden->pixels().begin(), golden->pixels().end(), actual.pixels().begin());
    if (same)
        return "";

    std::string folder = std::string(ZRV_BINARY_DIR) + "/test-output/" + area + "/";
    std::string actual_path = folder + name + ".actual.png";
    std::string diff_path = folder + name + ".diff.png";
    write_png(actual_path, actual);
    std::string message = "frame differs from " + golden_path + "; actual: " + actual_path;
    if (golden && golden->width() == actual.width() && golden->height() == actual.height()) {
        FrameBuffer diff(actual.width(), actual.height());
        for (std::size_t i = 0; i < diff.pixels().size(); ++i) {
            std::uint32_t a = actual.pixels()[i];
            if (a != golden->pixels()[i]) {
                diff.pixels()[i] = 0xFFFF0000u;
            } else {
                // Dividing by 12 gives a quarter of the average brightness: white is 765 / 12 =
                // 63, so red differences stand out.
                std::uint32_t grey = (((a >> 16) & 0xFF) + ((a >> 8) & 0xFF) + (a & 0xFF)) / 12;
                diff.pixels()[i] = 0xFF000000u | grey << 16 | grey << 8 | grey;
            }
        }
        write_png(diff_path, diff);
        message += ", diff: " + diff_path;
    } else {
        message += golden ? " (sizes differ)" : " (golden missing or unreadable)";
    }
    return message;
}

} // namespace zrv::testing
