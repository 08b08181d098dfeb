// tests/fake_service game routes: the games of the account's plan. The
// scenario's "games" is the list as the service sends it (entries of any
// shape, so tests reach the client's reading rules); "gameFiles" maps a game
// id to its file bytes in base64.
#include "tests/fake_service/routes.h"

namespace zrv::fake {

namespace {

HttpAnswer gameList(RouteCall& call)
{
    return envelopeOk(call.state.scenario.value("games", Json::array()));
}

HttpAnswer gameFile(RouteCall& call)
{
    const Json files = call.state.scenario.value("gameFiles", Json::object());
    const auto found = files.find(call.params["id"]);
    if (found == files.end() || !found->is_string())
        return envelopeError(404, "GAME_NOT_FOUND", QStringLiteral("không tìm thấy game."));
    HttpAnswer answer;
    answer.body = QByteArray::fromBase64(QByteArray::fromStdString(found->get<std::string>()));
    answer.contentType = "application/java-archive";
    return answer;
}

} // namespace

std::vector<Route> gameRoutes()
{
    // clang-format off
    return {
        { "GET", "/v1/app/games", true, {}, gameList, DEVICE_MAC_QUERY },
        { "GET", "/v1/app/games/{id}/file", true, {}, gameFile, DEVICE_MAC_QUERY },
    };
    // clang-format on
}

} // namespace zrv::fake
