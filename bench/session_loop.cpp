// bench session_loop: what one running demo game costs the session thread.
//
// Runs the demo game in a real session and reads the session thread's own CPU
// clock from inside the frame callback (which runs on that thread), so the
// figure is the loop's cost per frame (input, update, render, delivery, pacing
// and the wait machinery), not the process's. With --rgba the callback also
// converts each frame the way the engine API's pull mode does.
//
//   bench_session_loop [--rgba] [width height fps seconds]   (default 240 320 60 5)
#include "session/demo_game.h"
#include "session/session.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <sys/resource.h>
#include <thread>

namespace {

double thread_cpu_seconds()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

double process_cpu_seconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Samples {
    std::mutex lock;
    std::uint64_t frames = 0;
    double first_cpu = 0; // at the end of the warm-up
    std::uint64_t first_frame = 0;
    double last_cpu = 0;
    std::uint64_t last_frame = 0;
    std::chrono::steady_clock::time_point first_time, last_time;
    std::vector<std::uint8_t> rgba;
};

constexpr std::uint64_t WARM_UP_FRAMES = 30;

} // namespace

int main(int argc, char** argv)
{
    bool rgba = false;
    int first = 1;
    if (argc > 1 && std::strcmp(argv[1], "--rgba") == 0) {
        rgba = true;
        first = 2;
    }
    std::uint32_t width = 240, height = 320, fps = 60, seconds = 5;
    if (argc - first == 4) {
        width = std::uint32_t(std::atoi(argv[first]));
        height = std::uint32_t(std::atoi(argv[first + 1]));
        fps = std::uint32_t(std::atoi(argv[first + 2]));
        seconds = std::uint32_t(std::atoi(argv[first + 3]));
    } else if (argc != first) {
        std::fprintf(stderr, "usage: %s [--rgba] [width height fps seconds]\n", argv[0]);
        return 2;
    }

    Samples samples;
    auto started = zrv::Session::start_with(
        [](std::uint32_t w, std::uint32_t h) -> zrv::OwnedOrError<zrv::Game> {
            return std::make_unique<zrv::DemoGame>(w, h);
        },
        width, height, fps);
    if (auto* error = std::get_if<std::string>(&started)) {
        std::fprintf(stderr, "%s\n", error->c_str());
        return 1;
    }
    auto& session = std::get<std::unique_ptr<zrv::Session>>(started);
    session->set_on_frame([&samples, rgba](const zrv::FrameBuffer& frame) {
        std::lock_guard lock(samples.lock);
        if (rgba)
            frame.write_rgba(samples.rgba);
        double cpu = thread_cpu_seconds();
        auto now = std::chrono::steady_clock::now();
        ++samples.frames;
        if (samples.frames == WARM_UP_FRAMES) {
            samples.first_cpu = cpu;
            samples.first_frame = samples.frames;
            samples.first_time = now;
        }
        samples.last_cpu = cpu;
        samples.last_frame = samples.frames;
        samples.last_time = now;
    });

    double process_before = process_cpu_seconds();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    double process_after = process_cpu_seconds();
    session->stop();

    std::lock_guard lock(samples.lock);
    if (samples.last_frame <= samples.first_frame) {
        std::fprintf(stderr, "too few frames (%llu)\n", static_cast<unsigned long long>(samples.frames));
        return 1;
    }
    double frames = double(samples.last_frame - samples.first_frame);
    double wall = std::chrono::duration<double>(samples.last_time - samples.first_time).count();
    double cpu = samples.last_cpu - samples.first_cpu;
    std::printf("demo %ux%u at %u fps%s: %.0f frames in %.2f s (%.1f fps)\n", width, height, fps,
                rgba ? " with RGBA conversion" : "", frames, wall, frames / wall);
    std::printf("session thread CPU: %.1f us per frame, %.2f%% of one core\n", cpu / frames * 1e6,
                cpu / wall * 100.0);
    std::printf("process CPU over the run: %.2f%% of one core\n",
                (process_after - process_before) / double(seconds) * 100.0);
    return 0;
}
