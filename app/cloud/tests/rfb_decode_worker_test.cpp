// app/cloud decode worker on its real "rfb-decode" thread: the buffer
// generations, the free list, frames dropped (never queued) while the host
// holds both buffers, failures, and a stop that never waits for a decode.
#include "app/cloud/framebuffer_decoder.h"
#include "app/cloud/rfb_decode_worker.h"
#include "app/cloud/tests/rfb_bodies.h"
#include "app/core/tests/test_support.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <sstream>

namespace zrv::app::testing {
namespace {

using namespace rfb_worker;

// One line per message each way, in the order the host saw them, with the
// Part's integer lists: "> [2, 1, 0]" sent, "< [0, 1, 0, 1, t]" received
// (decode times shown as t, or -1).
struct Transcript {
    // Holds both directions in one list, so a comparison checks how sends and reports interleave
    // and not just what each side said.
    std::vector<std::string> lines;
    std::vector<std::string> closes;
    struct Frame {
        std::uint64_t sequence;
        std::int64_t decode_us;
        // Null when the update was only counted and there is no picture to show.
        SharedPixels pixels;
    };
    std::vector<Frame> frames;

    // Real times differ between runs, so only the sign is kept. -1 marks a frame published later
    // without a decode of its own.
    static std::string us(std::int64_t v) { return v < 0 ? "-1" : "t"; }

    // Attach before the first ensureBuffers, or its line is missing. The hooks keep a pointer to
    // this object, so each test declares the Transcript before the worker, which makes it outlive
    // the worker.
    void attach(RfbDecodeWorker& w)
    {
        // Posted updates and stops leave no line; only buffer messages are written down.
        w.onSend = [this](const ToWorker& m) {
            if (auto* b = std::get_if<NewBuffers>(&m))
                lines.push_back("> [1, " + std::to_string(b->generation) + ", " + std::to_string(b->width) + ", "
                    + std::to_string(b->height) + "]");
            else if (auto* r = std::get_if<ReleaseBuffer>(&m))
                lines.push_back("> [2, " + std::to_string(r->generation) + ", " + std::to_string(r->index) + "]");
        };
        w.onReport = [this](const ToHost& m) {
            if (auto* f = std::get_if<FrameReady>(&m))
                lines.push_back("< [0, " + std::to_string(f->generation) + ", " + std::to_string(f->index) + ", "
                    + std::to_string(f->sequence) + ", " + us(f->decode_us) + "]");
            else if (auto* n = std::get_if<NoFreeBuffer>(&m))
                lines.push_back("< [1, " + std::to_string(n->sequence) + ", " + us(n->decode_us) + "]");
            else if (auto* e = std::get_if<Error>(&m))
                lines.push_back("< [3, " + e->text + "]");
            else if (auto* t = std::get_if<BuffersTaken>(&m))
                lines.push_back("< [4, " + std::to_string(t->generation) + "]");
            else
                lines.push_back("< ended");
        };
    }
    RfbWorkerReports reports()
    {
        return { [this](std::uint64_t seq, std::int64_t us, SharedPixels p, int, int) {
                    // Keeping the pointer does not keep the picture: once the host releases a
                    // buffer, the worker may draw a later frame into the same pixels.
                    frames.push_back({ seq, us, std::move(p) });
                },
            [this](const std::string& text) { closes.push_back(text); } };
    }
    std::string text() const
    {
        std::string all;
        for (const std::string& l : lines)
            all += l + "\n";
        return all;
    }
};

bool waitFor(const std::function<bool()>& done)
{
    // Turns the event loop while waiting, which reports need in order to reach the host. The limit
    // also has to cover the decode of a full-size screen.
    return QTest::qWaitFor(done, 30000);
}

// A w x h update filling the screen with one colour.
Bytes solid_update(int w, int h, std::uint8_t red)
{
    // The rectangle is built without payload, and the pixels are added by resizing. Padding, count
    // and rectangle header take 15 bytes, so a 2x2 update is 15 + 16 = 31 bytes long.
    Bytes update = body({ rect(0, 0, unsigned(w), unsigned(h), 0) });
    const std::size_t header = update.size();
    update.resize(header + std::size_t(w) * std::size_t(h) * 4, 0);
    // Sets the first byte of each 4-byte pixel, which is red; the others stay 0.
    for (std::size_t at = header; at < update.size(); at += 4)
        update[at] = red;
    return update;
}

TEST(RfbDecodeWorker, BuffersAlternateAndASlowHostLosesFramesNotOrder)
{
    Transcript t;
    auto worker = RfbDecodeWorker::start(t.reports());
    ASSERT_TRUE(worker);
    t.attach(*worker);
    worker->ensureBuffers(2, 2);
    worker->postUpdate(solid_update(2, 2, 1));
    // Lets the host show buffer 0 first, so the worker has only buffer 1 free for what follows.
    ASSERT_TRUE(waitFor([&] { return t.frames.size() == 1; }));
    // Two updates before the host sees the second one's frame: the third
    // finds no free buffer, and is published late when buffer 0 comes back.
    worker->postUpdate(solid_update(2, 2, 2));
    worker->postUpdate(solid_update(2, 2, 3));
    // Three updates give four reports, because the third is first counted without a picture and
    // then published.
    ASSERT_TRUE(waitFor([&] { return t.frames.size() == 4; }));
    // Frame 2 goes into buffer 1, and only on seeing it does the host release buffer 0. Update 3
    // was decoded before that release arrived, hence "[1, 3, t]". The release then lets the worker
    // publish the same screen as sequence 3 with time -1, and showing it frees buffer 1.
    EXPECT_EQ(t.text(),
        "> [1, 1, 2, 2]\n"
        "< [4, 1]\n"
        "< [0, 1, 0, 1, t]\n"
        "< [0, 1, 1, 2, t]\n"
        "> [2, 1, 0]\n"
        "< [1, 3, t]\n"
        "< [0, 1, 0, 3, -1]\n"
        "> [2, 1, 1]\n");
    const auto* buffers = worker->buffersOf(1);
    ASSERT_TRUE(buffers);
    EXPECT_EQ(t.frames[0].pixels, (*buffers)[0]);
    EXPECT_EQ(t.frames[1].pixels, (*buffers)[1]);
    EXPECT_EQ(t.frames[2].pixels, nullptr) << "no free buffer: counted only";
    EXPECT_EQ(t.frames[3].sequence, 3u);
    // The same buffer as in the first frame, now holding the third picture.
    EXPECT_EQ(t.frames[3].pixels, (*buffers)[0]);
    EXPECT_EQ((*t.frames[3].pixels)[0], argb(3, 0, 0)) << "the latest screen, not the one dropped";
    EXPECT_EQ(worker->shownIndex(), 0);
    worker->stop();
    ASSERT_TRUE(waitFor([&] { return worker->ended(); }));
    EXPECT_TRUE(t.closes.empty());
}

TEST(RfbDecodeWorker, ANewSizeMakesANewGenerationAndOldFramesAreOnlyCounted)
{
    Transcript t;
    auto worker = RfbDecodeWorker::start(t.reports());
    ASSERT_TRUE(worker);
    t.attach(*worker);
    // All four calls are made before the event loop turns, so the host is already at generation 2
    // when the first frame of generation 1 is reported.
    worker->ensureBuffers(2, 1);
    worker->postUpdate(solid_update(2, 1, 1));
    worker->ensureBuffers(3, 1);
    worker->postUpdate(solid_update(3, 1, 2));
    ASSERT_TRUE(waitFor([&] { return t.frames.size() == 2; }));
    EXPECT_EQ(t.text(),
        "> [1, 1, 2, 1]\n"
        "> [1, 2, 3, 1]\n"
        "< [4, 1]\n"
        "< [0, 1, 0, 1, t]\n"
        "< [4, 2]\n"
        "< [0, 2, 0, 2, t]\n");
    EXPECT_EQ(t.frames[0].pixels, nullptr) << "a frame of generation 1 after generation 2 began";
    ASSERT_TRUE(t.frames[1].pixels);
    EXPECT_EQ(t.frames[1].pixels->size(), 3u);
    EXPECT_EQ(worker->buffersOf(1), nullptr) << "[4, 2] drops generation 1";
    EXPECT_TRUE(worker->buffersOf(2));

    // A zero-sized screen: no buffers, every update only counted.
    worker->ensureBuffers(0, 0);
    worker->postUpdate(body({ rect(0, 0, 0, 0, -223) }));
    ASSERT_TRUE(waitFor([&] { return t.frames.size() == 3; }));
    // With no buffers there is never a free one, so the update is reported like a dropped frame.
    EXPECT_EQ(t.lines.back(), "< [1, 3, t]");
    EXPECT_EQ(t.frames[2].pixels, nullptr);
    // A zero-sized screen still takes a generation number of its own.
    EXPECT_EQ(worker->generation(), 3u);
}

TEST(RfbDecodeWorker, AWorkerThatCannotStartLeavesDecodingToTheClient)
{
    Transcript t;
    // A launcher that returns false makes start return null, and the caller has to decode by
    // itself.
    auto worker = RfbDecodeWorker::start(t.reports(), [](std::function<void()>) { return false; });
    EXPECT_EQ(worker, nullptr);
    // Gives a stray report time to arrive before the check that there is none.
    QTest::qWait(10);
    EXPECT_TRUE(t.closes.empty()) << "no message";
}

TEST(RfbDecodeWorker, ADecodeFailureClosesTheClientWithItsTextAndEndsTheThread)
{
    struct Case {
        Bytes update;
        std::string text;
    };
    Deflater z;
    // 129 is a tile type that ZRLE leaves undefined. The ten bytes after it keep the data from
    // simply running out, which would give the other text.
    Bytes tile { 129 };
    append(tile, Bytes(10, 0));
    // The second case needs 2 * 2 * 4 = 16 bytes of raw pixels and has 2, so it fails for lack of
    // data.
    const Case cases[] = {
        { body({ rect(0, 0, 2, 2, 16, z.zrle(tile)) }), RFB_STRANGE_DATA_TEXT },
        { body({ rect(0, 0, 2, 2, 0, { 1, 2 }) }), RFB_DECODE_FAILED_TEXT },
    };
    for (const Case& c : cases) {
        Transcript t;
        auto worker = RfbDecodeWorker::start(t.reports());
        ASSERT_TRUE(worker);
        t.attach(*worker);
        worker->ensureBuffers(2, 2);
        worker->postUpdate(c.update);
        // The thread's end is reported after the error, so waiting for it ensures that a second
        // close would have been seen.
        ASSERT_TRUE(waitFor([&] { return !t.lines.empty() && t.lines.back() == "< ended"; }));
        EXPECT_EQ(t.closes, std::vector<std::string> { c.text }) << "one close, with the error's text";
        EXPECT_TRUE(worker->stopped());
        worker->postUpdate(solid_update(2, 2, 1)); // ignored
        QTest::qWait(10);
        EXPECT_EQ(t.closes.size(), 1u);
    }
}

TEST(RfbDecodeWorker, StopDuringAFullSizeDecodeReturnsAtOnce)
{
    Transcript t;
    auto worker = RfbDecodeWorker::start(t.reports());
    ASSERT_TRUE(worker);
    t.attach(*worker);
    // The largest side the client accepts, chosen so that the decode is still running when stop is
    // called.
    const int side = MAX_RFB_SCREEN_SIDE;
    worker->ensureBuffers(side, side);
    worker->postUpdate(solid_update(side, side, 9));
    worker->stop();
    // The 64 MiB update is still in hand: stop did not wait for it.
    EXPECT_FALSE(worker->ended());
    // Ending is seen in two ways, the flag and the report, and the checks below need the report to
    // have been handled.
    ASSERT_TRUE(waitFor([&] { return worker->ended(); }));
    ASSERT_TRUE(waitFor([&] { return !t.lines.empty() && t.lines.back() == "< ended"; }));
    EXPECT_TRUE(t.closes.empty()) << "a stopped worker's end closes nothing";
    EXPECT_TRUE(t.frames.empty()) << "nothing is reported after stop";
}

TEST(RfbDecodeWorker, ReportsForAHostThatIsGoneAreDropped)
{
    Transcript t;
    auto worker = RfbDecodeWorker::start(t.reports());
    ASSERT_TRUE(worker);
    // No hooks are attached, as only the two report callbacks matter here.
    worker->ensureBuffers(2, 2);
    worker->postUpdate(solid_update(2, 2, 1));
    worker.reset(); // stops it; the worker still holds the buffers it uses
    // The Transcript is still alive, so a report that slipped through would be recorded and fail
    // the checks.
    QTest::qWait(50);
    EXPECT_TRUE(t.frames.empty());
    EXPECT_TRUE(t.closes.empty());
}

} // namespace
} // namespace zrv::app::testing
