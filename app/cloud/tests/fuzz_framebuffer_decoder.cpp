// Framebuffer decoder fuzzer: a framebuffer size, then update bodies, all
// through one decoder and so one zlib stream, as a connection feeds them.
// Input: width and height (16 bits each, big-endian, taken modulo 257 so a
// run stays fast), then any number of (32-bit length, body). Nothing may
// read out of bounds, allocate past the caps or fail other than with the
// decoder's two errors. Seeds (fuzz_corpus/) are the bodies of the decoding
// table, written by ZRV_WRITE_FUZZ_SEEDS=1 zrv_rfb_tests.
#include "app/cloud/framebuffer_decoder.h"

#include <cstddef>
#include <cstdint>
#include <span>

using namespace zrv::app;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ByteReader in(std::span(data, size));
    try {
        const int width = in.u16() % 257;
        const int height = in.u16() % 257;
        FramebufferDecoder decoder(width, height);
        for (;;) {
            auto body = in.take(in.u32());
            try {
                decoder.decodeUpdate(body);
            } catch (const RfbDecodeError&) {
                return 0;
            } catch (const RfbRangeError&) {
                return 0;
            }
        }
    } catch (const RfbRangeError&) {
        // the input itself ended
    }
    return 0;
}
