// ui_functions: the API functions that serve a session's host-drawn
// high-level screens and its running copies.
//
// Thread: any caller thread; each takes only the session's short ui and
// input locks. A stopped session answers from its last state.
#pragma once

#include "api/encoding.h"
#include "api/game_session.h"
#include "api/records.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zrv::api {

// Queues the action for the game; the numbers are not checked here.
void ui_action(GameSession& session, std::int32_t kind, std::int32_t first, std::int32_t second,
    std::optional<std::string> text);
std::optional<Bytes> ui_image(GameSession& session, std::int32_t id);
// Absent when known_version is the current version.
std::optional<UiUpdate> ui_screen(GameSession& session, std::uint32_t known_version);
std::uint32_t ui_slots(GameSession& session);

} // namespace zrv::api
