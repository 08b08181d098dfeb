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
    // Handlers get a reference into the scenario itself, so what they write shows in later calls
    // of the run. The account id is dereferenced unchecked, so a route that leads here must
    // require sign-in.
    Json& tabs = call.state.scenario["tabs"];
    // The two forms differ in who shares a list: by account id, each caller has its own; as a
    // plain list, all accounts see and change the same one.
    if (tabs.is_object())
        return tabs[*call.accountId];
    // Also covers a scenario without "tabs", where the lookup above has just inserted null.
    if (!tabs.is_array())
        tabs = Json::array();
    return tabs;
}

// Points into the scenario's list, so adding or erasing a tab can leave the pointer dangling. Null
// means the caller has no such tab.
Json* findTab(RouteCall& call)
{
    for (Json& tab : tabsOf(call)) {
        // Items may be of any shape, and value() throws on a non-object, hence the check first.
        // Comparing as Json lets an id that is a number or null simply not match, where reading it
        // as a string would throw.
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
    // Only an object counts as a lock; a tab whose "lock" is null can still be started or stopped.
    if (tab->contains("lock") && (*tab)["lock"].is_object())
        return envelopeError(409, "TAB_LOCKED", QStringLiteral("tab đang bị khóa."));
    // A std::string, so that the comparisons below are of text and not of pointers. "start" and
    // "restart" both end as enabled and STARTING; the tab's present status is not looked at.
    const std::string name = action;
    (*tab)["enabled"] = name != "stop";
    (*tab)["status"] = name == "stop" ? "STOPPED" : "STARTING";
    return envelopeOk(Json { { "accepted", true } });
}

HttpAnswer tabDelete(RouteCall& call)
{
    // Searches by itself instead of through findTab because erase needs the iterator.
    Json& tabs = tabsOf(call);
    for (auto it = tabs.begin(); it != tabs.end(); ++it) {
        if (it->is_object() && it->value("id", Json()) == Json(call.params["id"])) {
            // Erasing invalidates the iterator, so the loop must be left at once.
            tabs.erase(it);
            return envelopeOk(Json::object());
        }
    }
    return tabNotFound();
}

// A tab made or changed by a form, as the service answers it.
HttpAnswer tabCreate(RouteCall& call)
{
    Json tab = Json::object();
    // The counter is shared with the other ids and tokens the fake issues, so numbers may skip
    // between tabs but do not repeat.
    tab["id"] = "tab-" + std::to_string(++call.state.issued);
    // Counted before the tab is added: with two tabs in the list the new one gets number 3.
    tab["number"] = int(tabsOf(call).size()) + 1;
    tab["name"] = call.body["name"];
    tab["enabled"] = true;
    tab["status"] = "STARTING";
    tab["screenWidth"] = call.body["screenWidth"];
    tab["screenHeight"] = call.body["screenHeight"];
    tab["game"] = Json { { "id", call.body["gameId"] } };
    tabsOf(call).push_back(tab);
    return envelopeOk(tab);
}

HttpAnswer tabUpdate(RouteCall& call)
{
    Json* tab = findTab(call);
    if (!tab)
        return tabNotFound();
    // Both carryRms checks come before the first write, so a refused change leaves the tab as it
    // was. The flag is only checked, not stored.
    if (call.body.contains("carryRms") && call.body["carryRms"] != Json(true))
        return envelopeError(400, "FAKE_VIOLATION", QStringLiteral("carryRms sent as something else than true"));
    if (call.body.contains("carryRms") && !call.body.contains("gameId"))
        return envelopeError(400, "FAKE_VIOLATION", QStringLiteral("carryRms without gameId"));
    (*tab)["name"] = call.body["name"];
    // A size left out of the body keeps its old value.
    for (const char* key : { "screenWidth", "screenHeight" }) {
        if (call.body.contains(key))
            (*tab)[key] = call.body[key];
    }
    // Replaces the whole "game" object, so other fields it had are dropped and only the id
    // remains.
    if (call.body.contains("gameId"))
        (*tab)["game"] = Json { { "id", call.body["gameId"] } };
    return envelopeOk(*tab);
}

HttpAnswer tabClone(RouteCall& call)
{
    Json* source = findTab(call);
    if (!source)
        return tabNotFound();
    // Copied by value before the push_back below, which may move the list's items and leave the
    // source pointer dangling. Fields not overwritten here, such as the status, game and restart
    // schedule, carry over from the source.
    Json copy = *source;
    copy["id"] = "tab-" + std::to_string(++call.state.issued);
    copy["name"] = call.body["name"];
    copy["enabled"] = call.body["enabled"];
    tabsOf(call).push_back(copy);
    return envelopeOk(copy);
}

HttpAnswer tabSchedule(RouteCall& call)
{
    Json* tab = findTab(call);
    if (!tab)
        return tabNotFound();
    // Only the outer list is checked; the slots are stored as they came.
    if (!call.body["slots"].is_array())
        return envelopeError(400, "FAKE_VIOLATION", QStringLiteral("slots is not a list"));
    (*tab)["restartSchedule"] = call.body["slots"];
    return envelopeOk(Json::object());
}

// The scenario's "rms": {tab id: the data of the answer}; the calls that
// change it are recorded for the tests and answered with success.
HttpAnswer tabRms(RouteCall& call)
{
    if (!findTab(call))
        return tabNotFound();
    const Json rms = call.state.scenario.value("rms", Json::object());
    const auto found = rms.find(call.params["id"]);
    // A tab without an entry in "rms" answers an empty object, while an unknown tab has already
    // been refused, even if "rms" has an entry for its id.
    return envelopeOk(found == rms.end() ? Json::object() : *found);
}

HttpAnswer tabRmsChange(RouteCall& call)
{
    if (!findTab(call))
        return tabNotFound();
    // Serves both the delete and the restore route; "backups" is a key of the delete body only, so
    // its presence tells them apart. Neither changes "rms", so tabRms answers the same afterwards.
    if (call.body.contains("backups")) {
        if (!call.body["all"].is_boolean() || !call.body["suites"].is_array() || !call.body["backups"].is_array())
            return envelopeError(400, "FAKE_VIOLATION", QStringLiteral("rms delete body of the wrong types"));
        for (const Json& backup : call.body["backups"]) {
            // Exactly two keys, one of them a string "id": a backup of the id alone is refused, as
            // is one with three keys. The second key's name is not checked.
            if (!backup.is_object() || !backup.value("id", Json()).is_string() || backup.size() != 2)
                return envelopeError(400, "FAKE_VIOLATION", QStringLiteral("a backup without its id"));
        }
    }
    return envelopeOk(Json::object());
}

HttpAnswer catalog(RouteCall& call)
{
    // Reads the same data that versionUpload and versionDelete change, so their effects show in
    // the next answer.
    return envelopeOk(call.state.scenario.value("catalog", Json::object()));
}

HttpAnswer versionDelete(RouteCall& call)
{
    Json& data = call.state.scenario["catalog"];
    // The object test must come first, since indexing a list or a plain value by key throws.
    if (!data.is_object() || !data["mine"].is_array())
        return envelopeError(404, "GAME_NOT_FOUND", QStringLiteral("không tìm thấy phiên bản."));
    Json& mine = data["mine"];
    for (auto it = mine.begin(); it != mine.end(); ++it) {
        if (it->is_object() && it->value("id", Json()) == Json(call.params["id"])) {
            // Checked before the erase, so a version in use stays in the list.
            if (it->value("inUse", false))
                return envelopeError(409, "GAME_IN_USE", QStringLiteral("phiên bản đang được tab dùng."));
            mine.erase(it);
            return envelopeOk(Json::object());
        }
    }
    return envelopeError(404, "GAME_NOT_FOUND", QStringLiteral("không tìm thấy phiên bản."));
}

// The parts of a multipart body, each {name, filename or none, content type
// or none, bytes}; none when the body is off the form the client writes.
struct Part {
    QByteArray name;
    std::optional<QByteArray> fileName;
    std::optional<QByteArray> contentType;
    QByteArray bytes;
};

std::optional<std::vector<Part>> multipartParts(const HttpRequest& request)
{
    const QByteArray type = request.header("content-type").value_or("");
    // The prefix is cut off by its length and not compared; what is left must then match the
    // delimiters that open and close the body.
    const QByteArray boundary = type.mid(QByteArray("multipart/form-data; boundary=").size());
    const QByteArray delimiter = "--" + boundary;
    QByteArray rest = request.body;
    if (!rest.startsWith(delimiter + "\r\n") || !rest.endsWith("\r\n" + delimiter + "--\r\n"))
        return std::nullopt;
    // Drops the closing delimiter, its two dashes and its CRLF, but keeps the CRLF before it. With
    // boundary "B" the delimiter "--B" is 3 bytes, so 7 go, and the first part starts at offset 5.
    rest.chop(delimiter.size() + 4);
    std::vector<Part> parts;
    // Split on "\r\n--boundary\r\n" by hand: file bytes may hold anything.
    qsizetype at = delimiter.size() + 2;
    const QByteArray separator = "\r\n" + delimiter + "\r\n";
    while (at <= rest.size()) {
        qsizetype end = rest.indexOf(separator, at);
        if (end < 0)
            end = rest.size() - 2; // the last part ends before the closing CRLF
        const QByteArray chunk = rest.mid(at, end - at);
        // The first blank line ends the headers; later ones belong to the bytes. A part without a
        // blank line fails the whole body.
        const qsizetype headEnd = chunk.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return std::nullopt;
        Part part;
        for (const QByteArray& line : chunk.left(headEnd).split('\n')) {
            const QByteArray header = line.trimmed();
            if (header.startsWith("Content-Disposition: form-data; name=\"")) {
                // 38 is the length of the prefix just matched, so the name runs from here to the
                // next quote.
                const QByteArray after = header.mid(38);
                const qsizetype quote = after.indexOf('"');
                part.name = after.left(quote);
                const qsizetype file = after.indexOf("; filename=\"");
                // 12 is the length of the filename marker and 13 adds the closing quote. For
                // file"; filename="a.jar" the marker is at 5 of 23 characters, so 5 characters
                // from 17 on are taken: a.jar.
                if (file >= 0)
                    part.fileName = after.mid(file + 12, after.size() - file - 13);
            } else if (header.startsWith("Content-Type: ")) {
                part.contentType = header.mid(14);
            } else {
                // Any other header, or one of these in another letter case, refuses the body.
                return std::nullopt;
            }
        }
        part.bytes = chunk.mid(headEnd + 4);
        parts.push_back(part);
        // The last part ends at the kept CRLF, so there is nothing after it to split.
        if (end >= rest.size() - 2)
            break;
        at = end + separator.size();
    }
    return parts;
}

// In this file's handlers, keys marked true are read directly, while those marked false are tested
// with contains first.
BodyRule json(std::vector<BodyKey> keys)
{
    return BodyRule { BodyRule::Kind::json, std::move(keys) };
}

// A new own version from the upload; the parts must come as the client
// writes them: name, note (optional), screenWidth, screenHeight, file.
HttpAnswer versionUpload(RouteCall& call)
{
    const auto parts = multipartParts(call.request);
    const auto off = [](const char* why) { return envelopeError(400, "FAKE_VIOLATION", QString::fromLatin1(why)); };
    if (!parts)
        return off("multipart body off its form");
    std::vector<QByteArray> names;
    for (const Part& part : *parts)
        names.push_back(part.name);
    // The note shifts the parts after it by one, which the size lookups below allow for: width is
    // part 2 with a note and part 1 without.
    const bool withNote = names.size() == 5 && names[1] == "note";
    const std::vector<QByteArray> expected = withNote
        ? std::vector<QByteArray> { "name", "note", "screenWidth", "screenHeight", "file" }
        : std::vector<QByteArray> { "name", "screenWidth", "screenHeight", "file" };
    if (names != expected)
        return off("multipart parts out of order");
    // The names matched, so there are at least four parts and the last is the file.
    const Part& file = parts->back();
    // A missing content type compares unequal too, so it is refused here as well.
    if (!file.fileName || file.contentType != QByteArray("application/java-archive"))
        return off("file part without its name or type");
    Json& data = call.state.scenario["catalog"];
    const bool approve = data.is_object() && data.value("autoApprove", false);
    Json version = Json::object();
    version["id"] = "up-" + std::to_string(++call.state.issued);
    version["name"] = (*parts)[0].bytes.toStdString();
    version["screenWidth"] = (*parts)[withNote ? 2 : 1].bytes.toInt();
    version["screenHeight"] = (*parts)[withNote ? 3 : 2].bytes.toInt();
    version["own"] = true;
    version["fileName"] = file.fileName->toStdString();
    // Only the count of bytes is kept, not the file itself.
    version["size"] = file.bytes.size();
    version["status"] = approve ? "APPROVED" : "PENDING";
    // Without a "mine" list the upload is still answered but not recorded, so catalog will not
    // show it.
    if (data.is_object() && data["mine"].is_array())
        data["mine"].push_back(version);
    return envelopeOk(version);
}

} // namespace

// The start, stop and restart entries wrap tabAction in lambdas because a handler takes only the
// call. Tab handlers depend on the sign-in flag being true, as tabsOf reads the account id; the
// version handlers do not use it and share one catalog between accounts.
std::vector<Route> cloudRoutes()
{
    // clang-format off
    return {
        { "GET",    "/v1/client/tabs", true, {}, tabList },
        { "POST",   "/v1/client/tabs", true, json({ { "gameId", true }, { "name", true }, { "screenWidth", true }, { "screenHeight", true } }), tabCreate },
        { "PATCH",  "/v1/client/tabs/{id}", true,
            json({ { "name", true }, { "screenWidth", false }, { "screenHeight", false }, { "gameId", false }, { "carryRms", false } }), tabUpdate },
        { "POST",   "/v1/client/tabs/{id}/clone", true, json({ { "name", true }, { "enabled", true } }), tabClone },
        { "PUT",    "/v1/client/tabs/{id}/restart-schedule", true, json({ { "slots", true } }), tabSchedule },
        { "POST",   "/v1/client/tabs/{id}/start", true, {}, [](RouteCall& c) { return tabAction(c, "start"); } },
        { "POST",   "/v1/client/tabs/{id}/stop", true, {}, [](RouteCall& c) { return tabAction(c, "stop"); } },
        { "POST",   "/v1/client/tabs/{id}/restart", true, {}, [](RouteCall& c) { return tabAction(c, "restart"); } },
        { "DELETE", "/v1/client/tabs/{id}", true, {}, tabDelete },
        { "GET",    "/v1/client/tabs/{id}/rms", true, {}, tabRms },
        { "POST",   "/v1/client/tabs/{id}/rms/delete", true, json({ { "all", true }, { "suites", true }, { "backups", true } }), tabRmsChange },
        { "POST",   "/v1/client/tabs/{id}/rms/restore", true, json({ { "name", true }, { "backupId", true } }), tabRmsChange },
        { "GET",    "/v1/client/emulator-games", true, {}, catalog },
        { "POST",   "/v1/client/emulator-games", true, { BodyRule::Kind::multipart, {} }, versionUpload },
        { "DELETE", "/v1/client/emulator-games/{id}", true, {}, versionDelete },
    };
    // clang-format on
}

} // namespace zrv::fake
