// app/service build settings: the service's address and the values every
// build must share with it.
#pragma once

#include <QString>

#include <string_view>

namespace zrv::app {

// The service's API endpoint (https, path ending in "/api").
inline constexpr std::string_view API_ENDPOINT = ZRV_API_ENDPOINT;
// The application's version text, as the user agent names it.
inline constexpr std::string_view APP_VERSION = ZRV_APP_VERSION;
// The 7 characters hashed before the device id for the pseudo hardware
// address. The service keeps the derived value (the device lock), so every
// build uses the same prefix.
inline constexpr std::string_view DEVICE_MAC_PREFIX = ZRV_DEVICE_MAC_PREFIX;
static_assert(DEVICE_MAC_PREFIX.size() == 7, "the device address prefix is 7 characters");

// The endpoint this process talks to: API_ENDPOINT, or in timing mode only
// (ZRV_TIMING), the loopback http or https address ZRV_TEST_API names. A
// ZRV_TEST_API that names any other host is ignored with a log line, so a
// changed environment cannot send the account's requests elsewhere.
QString apiEndpoint();

// "Vantorelle/" + APP_VERSION + " (macOS; " + osVersionText + ")".
QString userAgentFor(const QString& osVersionText);

} // namespace zrv::app
