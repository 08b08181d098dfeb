// vm/midp/tls_roots: the public root certificates trusted when a game gives
// no anchors of its own, made at build time from the system's CA bundle
// (see CMakeLists.txt), so a run never depends on the host's trust files.
#pragma once

#include <string_view>

namespace zrv::tls {

// The roots as concatenated PEM certificates.
extern const std::string_view ROOTS_PEM;

} // namespace zrv::tls
