// app/play haptics: see haptics.h.
#include "app/core/haptics.h"

namespace zrv::app {
namespace {

class NoHaptics : public Haptics {
public:
    void selectionClick() override {}
};

} // namespace

std::shared_ptr<Haptics> platformHaptics()
{
    static const auto haptics = std::make_shared<NoHaptics>();
    return haptics;
}

} // namespace zrv::app
