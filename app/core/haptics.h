// app/play haptics: the platform's touch feedback. Linux desktops have none,
// so the product's feedback does nothing; tests put a recorder in its place.
#pragma once

#include <memory>

namespace zrv::app {

class Haptics {
public:
    virtual ~Haptics() = default;
    // The light click of picking something.
    virtual void selectionClick() = 0;
};

// The product's feedback: nothing happens.
std::shared_ptr<Haptics> platformHaptics();

} // namespace zrv::app
