// launcher keep-screen-awake component: keeps the display from blanking
// through the desktop's org.freedesktop.ScreenSaver service on the session
// bus, for the UI's keep-awake switch.
#pragma once

#include "app/core/keep_awake.h"

#include <optional>

namespace zrv::launcher {

class ScreenSaverInhibitor : public app::KeepScreenAwake {
public:
    ~ScreenSaverInhibitor() override;
    QString name() const override;
    // Throws when the session bus or the service refuses.
    void setEnabled(bool enabled) override;

private:
    std::optional<quint32> m_cookie; // the desktop's token of the held inhibition
};

} // namespace zrv::launcher
