// app/account session texts: how the sessions screen names where the
// account is signed in (this app on a machine, or a browser) and why an
// ended session ended.
#pragma once

#include "app/core/app_icons.h"
#include "app/service/account_records.h"

#include <QString>

#include <optional>

namespace zrv::app {

// "Android", "iOS", "Windows", "macOS", "Linux" or "Máy Lạ", from the user
// agent in lower case; the first that applies.
QString sessionOsText(const QString& userAgent);
// This app's own sessions ("Vantorelle/…"): the device name, else "App
// Vantorelle · " + the system; a browser: its name (case-sensitive, the
// first that applies) + " · " + the system.
QString sessionClientText(const QString& userAgent, const std::optional<QString>& deviceName);
// The reason an ended session ended.
QString sessionEndText(const std::optional<QString>& reasonCode, bool revoked);
// The service's own end text when it gave one, else sessionEndText.
QString sessionEndLine(const LoginSession& session);
// An active session's line: "IP " + the address when there is one, then
// "Hoạt Động " + how long ago it was last used ("—" when unknown), joined
// by " · ".
QString sessionActiveLine(const LoginSession& session, const DateTime& now);
// An ended session's line: its end text, then " · " and how long ago of the
// first known of revokedAt, endedAt and lastUsedAt (left out when none is).
QString sessionEndedLine(const LoginSession& session, const DateTime& now);
// A game controller for this app, a phone for Android and iOS, else a
// computer.
AppIcon sessionIcon(const QString& userAgent);

} // namespace zrv::app
