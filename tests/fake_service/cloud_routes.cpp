// tests/fake_service cloud routes: the cloud tabs and the game versions.
// The scenario's "tabs" is the list as the service sends it (items of any
// shape) or an object of such lists by account id; "catalog" is the data of
// the game versions answer as it stands.
#include "tests/fake_service/routes.h"

namespace zrv::fake {

namespace {

// The caller's list of tabs in the scenario (created empty when missing).
Json& tabsOf(RouteCall& call)
{
    Json& tabs = call.state.scenario["tabs"];
    if (tabs.is_object())
        return tabs[*call.accountId];
    if (!tabs.is_array())
        tabs = Json::array();
    return tabs;
}

Json* findTab(RouteCall& call)
{
    for (Json& tab : tabsOf(call)) {
        if (tab.is_object() && tab.value("id", Json()) == Json(call.params["id"]))
            return &tab;
    }
    return nullptr;
}

HttpAnswer tabNotFound()
{
    return envelopeError(404, "TAB_NOT_FOUND", QStringLiteral("không tìm thấy tab."));
}

HttpAnswer tabList(RouteCall& call)
{
    return envelopeOk(tabsOf(call));
}

// Moves the tab's state the way the service's machines would.
HttpAnswer tabAction(RouteCall& call, const char* action)
{
    Json* tab = findTab(call);
    if (!tab)
        return tabNotFound();
    if (tab->contains("lock") && (*tab)["lock"].is_object())
        return envelopeError(409, "TAB_LOCKED", QStringLiteral("tab đang bị khóa."));
    const std::string name = action;
    (*tab)["enabled"] = name != "stop";
    (*tab)["status"] = name == "stop" ? "STOPPED" : "STARTING";
    return envelopeOk(Json { { "accepted", true } });
}

HttpAnswer tabDelete(RouteCall& call)
{
    Json& tabs = tabsOf(call);
    for (auto it = tabs.begin(); it != tabs.end(); ++it) {
        if (it->is_object() && it->value("id", Json()) == Json(call.params["id"])) {
            tabs.erase(it);
            return envelopeOk(Json::object());
        }
    }
    return tabNotFound();
}

HttpAnswer catalog(RouteCall& call)
{
    return envelopeOk(call.state.scenario.value("catalog", Json::object()));
}

HttpAnswer versionDelete(RouteCall& call)
{
    Json& data = call.state.scenario["catalog"];
    if (!data.is_object() || !data["mine"].is_array())
        return envelopeError(404, "GAME_NOT_FOUND", QStringLiteral("không tìm thấy phiên bản."));
    Json& mine = data["mine"];
    for (auto it = mine.begin(); it != mine.end(); ++it) {
        if (it->is_object() && it->value("id", Json()) == Json(call.params["id"])) {
            if (it->value("inUse", false))
                return envelopeError(409, "GAME_IN_USE", QStringLiteral("phiên bản đang được tab dùng."));
            mine.erase(it);
            return envelopeOk(Json::object());
        }
    }
    return envelopeError(404, "GAME_NOT_FOUND", QStringLiteral("không tìm thấy phiên bản."));
}

} // namespace

std::vector<Route> cloudRoutes()
{
    // clang-format off
    return {
        { "GET",    "/v1/client/tabs", true, {}, tabList },
        { "POST",   "/v1/client/tabs/{id}/start", true, {}, [](RouteCall& c) { return tabAction(c, "start"); } },
        { "POST",   "/v1/client/tabs/{id}/stop", true, {}, [](RouteCall& c) { return tabAction(c, "stop"); } },
        { "POST",   "/v1/client/tabs/{id}/restart", true, {}, [](RouteCall& c) { return tabAction(c, "restart"); } },
        { "DELETE", "/v1/client/tabs/{id}", true, {}, tabDelete },
        { "GET",    "/v1/client/emulator-games", true, {}, catalog },
        { "DELETE", "/v1/client/emulator-games/{id}", true, {}, versionDelete },
    };
    // clang-format on
}

} // namespace zrv::fake
