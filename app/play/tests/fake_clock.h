// app/play tests fake clock: one-shot timers on a clock that moves only when
// a test tells it to, so timing rules are checked without waiting.
#pragma once

#include "app/play/sound_player.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zrv::app::testing {

struct FakeClock : OneShotTimers {
    struct Entry {
        int64_t due;
        std::function<void()> fire;
        bool cancelled = false;
    };
    struct Handle : OneShotTimer {
        std::shared_ptr<Entry> entry;
        ~Handle() override { entry->cancelled = true; }
    };
    int64_t now = 0;
    std::vector<std::shared_ptr<Entry>> entries;

    std::unique_ptr<OneShotTimer> start(int64_t ms, std::function<void()> fire) override
    {
        auto entry = std::make_shared<Entry>(Entry { now + ms, std::move(fire) });
        entries.push_back(entry);
        auto handle = std::make_unique<Handle>();
        handle->entry = entry;
        return handle;
    }
    // Fires every timer due by then, in the order they were started; timers
    // started meanwhile fire too when they are due.
    void advanceTo(int64_t ms)
    {
        now = ms;
        for (size_t i = 0; i < entries.size(); ++i) {
            std::shared_ptr<Entry> entry = entries[i];
            if (!entry->cancelled && entry->due <= now) {
                entry->cancelled = true;
                entry->fire();
            }
        }
    }
};

} // namespace zrv::app::testing
