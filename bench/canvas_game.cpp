// bench canvas_game: a real Canvas game played through the engine API.
//
// Starts one of the test games at 240 x 320 through the engine library's
// exported entries, as the UI does, and reports the frames per second the
// session announced and the session thread's own CPU time per frame, read
// from /proc for the thread the engine names "j2me-session". By default it
// plays the scrolling shooter (its world drawn into an off-screen image on a
// java.util.Timer thread every 20 ms and shown with drawImage); the swarm
// game (a full-screen tiled layer and 50 colliding sprites flushed as fast
// as it can go) shows what the engine manages at most.
//
//   bench_canvas_game [jar [seconds [session fps]]]   (default: shooter, 6 s, 60)
#include "api/tests/game_host.h"

#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using zrv::api::test::GameHost;

// User plus system CPU seconds of every thread of this process called name.
double threads_cpu_seconds(const std::string& name)
{
    double total = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return 0;
    while (dirent* entry = readdir(tasks)) {
        std::string tid = entry->d_name;
        if (tid == "." || tid == "..")
            continue;
        std::string base = "/proc/self/task/" + tid;
        std::string comm;
        std::getline(std::ifstream(base + "/comm"), comm);
        if (comm != name)
            continue;
        std::string stat;
        std::getline(std::ifstream(base + "/stat"), stat);
        // Fields after the command's closing parenthesis: utime is the 12th.
        std::istringstream rest(stat.substr(stat.rfind(')') + 2));
        std::string field;
        unsigned long long utime = 0, stime = 0;
        for (int i = 1; i <= 13 && rest >> field; ++i) {
            if (i == 12)
                utime = std::stoull(field);
            if (i == 13)
                stime = std::stoull(field);
        }
        total += double(utime + stime) / double(sysconf(_SC_CLK_TCK));
    }
    closedir(tasks);
    return total;
}

} // namespace

int main(int argc, char** argv)
{
    std::string jar = std::string(ZRV_BINARY_DIR) + "/api/tests/midlets/shooter.jar";
    double seconds = 6;
    uint32_t fps_limit = 60;
    if (argc > 1)
        jar = argv[1];
    if (argc > 2)
        seconds = std::atof(argv[2]);
    if (argc > 3)
        fps_limit = uint32_t(std::atoi(argv[3]));

    GameHost game(jar, 240, 320, fps_limit);
    // Warm up: class loading and the first paints are not the steady state.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    size_t frames0 = game.frames_announced();
    double cpu0 = threads_cpu_seconds("j2me-session");
    auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    size_t frames1 = game.frames_announced();
    double cpu1 = threads_cpu_seconds("j2me-session");
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    game.stop();

    size_t frames = frames1 - frames0;
    double fps = double(frames) / wall;
    double cpu = cpu1 - cpu0;
    std::printf("%s at 240x320, session at %u fps: %zu frames in %.2f s = %.1f frames/s\n", jar.c_str(), fps_limit,
        frames, wall, fps);
    std::printf("session thread CPU: %.3f s = %.2f ms per frame (%.0f%% of one core)\n", cpu,
        frames ? 1000.0 * cpu / double(frames) : 0.0, 100.0 * cpu / wall);
    return frames > 0 ? 0 : 1;
}
