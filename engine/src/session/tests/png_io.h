// png_io (tests): reading and writing frame buffers as PNG files for golden images.
#pragma once

#include "frame/frame.h"

#include <optional>
#include <string>

namespace zrv::testing {

// Writes the frame as an 8-bit RGBA PNG, creating missing parent folders.
bool write_png(const std::string& path, const FrameBuffer& frame);
// None when the file is missing or not a PNG.
std::optional<FrameBuffer> read_png(const std::string& path);

// Compares an actual frame with the golden PNG at golden_path. On a mismatch
// writes <name>.actual.png and <name>.diff.png (differing pixels red, the rest
// dimmed) under ZRV_BINARY_DIR/test-output/<area>/ and answers a message that
// names them; answers "" on a match. With ZRV_UPDATE_GOLDEN set, writes the
// golden instead and answers "".
std::string compare_with_golden(const FrameBuffer& actual, const std::string& golden_path, const std::string& area,
                                const std::string& name);

} // namespace zrv::testing
