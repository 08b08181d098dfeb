// engine_functions: the API functions that act on the whole engine rather
// than on one session: diagnostics set-up, .jar inspection, and the device and
// theme state that new and running games read.
#pragma once

#include "api/dispatch.h"
#include "api/records.h"
#include "jar/jar.h"

#include <string>

namespace zrv::api {

// The API's view of an inspection: the manifest facts, the MIDlets' names in
// entry order and the icon; entry icons, classes and the other manifest pairs
// stay inside the engine.
JarInfo jar_info_from(const jar::JarInfo& info);

// Environment variable that, when set, decides stack-trace capture at
// internal failures instead of init_app: "0" leaves it off, any other value
// turns it on.
inline constexpr const char* TRACE_ENVIRONMENT = "ZRV_BACKTRACE";

void init_app();
Fallible<JarInfo> inspect_jar_bytes(Bytes bytes);
Fallible<JarInfo> inspect_jar_file(std::string path);
void set_device_info(std::string id, std::string model, std::string os_version);
void set_ui_dark(bool dark);
void ui_set_native(bool native);

} // namespace zrv::api
