// image: the engine's one image decoder (PNG, JPEG, GIF) and its PNG encoder.
//
// Games load their pictures through `decode_image`; the .jar inspection turns a
// JPEG icon into PNG with `decode_image` + `encode_png`, and the host-screen
// images are encoded with `encode_png`. The format is told apart by the first
// bytes, never by a file name.
//
// Failure: nothing here throws or ends the process. Every malformed, truncated,
// oversized or unsupported input gives std::nullopt; the decoders' own error
// paths are contained inside this module.
//
// Threads: the functions share no state and may run on any thread at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zrv::midp {

// An image (for GIF: its canvas) with more pixels than this is refused,
// 4096 x 4096. Together with DECODER_MEMORY_LIMIT it bounds what one image
// can cost, whatever its header claims.
inline constexpr std::uint64_t MAX_IMAGE_PIXELS = 16'777'216;

// Upper bound of what a decoder may allocate for one image. Sizes are checked
// against it before the memory is taken.
inline constexpr std::size_t DECODER_MEMORY_LIMIT = 67'108'864;

// A decoded picture: width x height pixels, rows from the top, each pixel
// 0xAARRGGBB (alpha in the top byte, not premultiplied). `pixels.size()` is
// always exactly width * height.
struct DecodedImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint32_t> pixels;
};

// Decodes a PNG, JPEG or GIF file. Chosen by the first bytes: FF D8 is JPEG,
// "GIF8" is GIF, anything else (fewer than two bytes included) goes the PNG
// way. A GIF yields only its first frame, placed on its logical screen.
[[nodiscard]] std::optional<DecodedImage> decode_image(std::span<const std::uint8_t> bytes);

// The PNG way of decode_image on its own. Checksum mismatches (chunk CRCs,
// the zlib Adler-32) are tolerated; palettes, tRNS, grey below 8 bits and
// 16-bit samples are turned into 8-bit ARGB.
[[nodiscard]] std::optional<DecodedImage> decode_png(std::span<const std::uint8_t> bytes);

// Encodes `pixels` (0xAARRGGBB, rows from the top) as a complete PNG file:
// 8-bit RGBA, not interlaced, deflate level 6 with adaptive row filters, and
// no chunks besides IHDR, IDAT and IEND. Fails when width or height is 0 or
// when pixels.size() is not width * height.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> encode_png(std::span<const std::uint32_t> pixels,
                                                                  std::uint32_t width, std::uint32_t height);

} // namespace zrv::midp
