// The latest-frame slot: whole frames or nothing, and no reader ever sees
// parts of two frames while the session thread keeps publishing.
#include "api/frame_slot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace zrv::api {
namespace {

TEST(LatestFrame, CopiesTheWholeFrameOnlyWhenItFits)
{
    LatestFrame slot;
    std::vector<std::uint8_t> out(64, 0xCD);
    auto address = [&] { return reinterpret_cast<std::uintptr_t>(out.data()); };

    // Nothing published yet: 0 × 0, whatever the buffer.
    EXPECT_EQ(slot.copy_to(address(), out.size()), (FrameMeta { 0, 0 }));
    EXPECT_EQ(out, std::vector<std::uint8_t>(64, 0xCD));

    std::vector<std::uint8_t> frame(3 * 2 * 4);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = std::uint8_t(i + 1);
    const std::vector<std::uint8_t> expected = frame;
    slot.publish(frame, 3, 2);
    EXPECT_TRUE(frame.empty()) << "the scratch buffer gets the slot's previous storage";

    struct Case {
        bool null_address;
        std::uint64_t length;
        bool copies;
    };
    const Case cases[] = {
        { false, 24, true },  // exactly width × height × 4
        { false, 64, true },  // larger
        { false, 23, false }, // one byte short
        { false, 0, false },
        { true, 64, false },  // address 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::fill(out.begin(), out.end(), 0xCD);
        EXPECT_EQ(slot.copy_to(c.null_address ? 0 : address(), c.length), (FrameMeta { 3, 2 }));
        std::vector<std::uint8_t> head(out.begin(), out.begin() + 24);
        EXPECT_EQ(head, c.copies ? expected : std::vector<std::uint8_t>(24, 0xCD));
        EXPECT_EQ(std::vector<std::uint8_t>(out.begin() + 24, out.end()), std::vector<std::uint8_t>(40, 0xCD))
            << "nothing past the frame is written";
    }
}

TEST(LatestFrame, ReadersSeeOnlyWholeFramesWhilePublishing)
{
    // Frame k is one colour throughout and its size follows from k, so a
    // copy mixing two frames, or a size from another frame than the bytes,
    // shows.
    auto slot = std::make_shared<LatestFrame>();
    FrameCallback publish = make_frame_publisher(slot, Sink<FrameMeta>());
    auto side = [](std::uint32_t k) { return k % 2 == 0 ? std::uint32_t(40) : std::uint32_t(24); };
    std::atomic<bool> done { false };
    std::atomic<int> torn { 0 };
    std::atomic<int> copies { 0 };

    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&] {
            std::vector<std::uint8_t> buffer(40 * 40 * 4);
            while (!done.load()) {
                std::fill(buffer.begin(), buffer.end(), 0);
                FrameMeta meta = slot->copy_to(reinterpret_cast<std::uintptr_t>(buffer.data()), buffer.size());
                if (meta.width == 0)
                    continue;
                ++copies;
                std::size_t n = std::size_t(meta.width) * meta.height * 4;
                std::uint8_t red = buffer[0];
                bool whole = meta.width == side(red) && meta.height == side(red);
                for (std::size_t i = 0; whole && i < n; i += 4)
                    whole = buffer[i] == red && buffer[i + 1] == 0x5A && buffer[i + 2] == 0xA5 && buffer[i + 3] == 0xFF;
                if (!whole)
                    ++torn;
            }
        });
    }
    // Publishing goes on until the readers have made their copies, so those
    // copies overlap the writer rather than all coming after it stopped.
    for (std::uint32_t k = 1; k <= 2000 || copies.load() < 300; ++k) {
        FrameBuffer frame(side(k % 256), side(k % 256));
        frame.clear(0xFF000000u | (k % 256) << 16 | 0x5AA5u);
        publish(frame);
    }
    done.store(true);
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(torn.load(), 0);
}

} // namespace
} // namespace zrv::api
