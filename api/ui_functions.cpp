// ui_functions: the API functions that serve a session's host-drawn
// high-level screens and its running copies.
#include "api/ui_functions.h"

#include <utility>

namespace zrv::api {

void ui_action(GameSession& session, std::int32_t kind, std::int32_t first, std::int32_t second,
    std::optional<std::string> text)
{
    session.session().send(InputEvent::UiAction { std::move(text), kind, first, second });
}

std::optional<Bytes> ui_image(GameSession& session, std::int32_t id)
{
    return session.session().ui_image(id);
}

std::optional<UiUpdate> ui_screen(GameSession& session, std::uint32_t known_version)
{
    auto screen = session.session().ui_screen(known_version);
    if (!screen)
        return std::nullopt;
    return UiUpdate { screen->first, std::move(screen->second) };
}

std::uint32_t ui_slots(GameSession& session)
{
    return session.session().running_slots();
}

} // namespace zrv::api
