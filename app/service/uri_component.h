// app/service URI components: the one encoding of ids and query values the
// service's paths carry.
#pragma once

#include <QString>

namespace zrv::app {

// The text as one URI component, as browsers' encodeURIComponent writes it:
// letters, digits and - _ . ! ~ * ' ( ) kept, every other UTF-8 byte as %XX
// (upper-case hexadecimal). So "../x", "a?b" or "a/b" stays inside its
// segment or query value.
QString encodeUriComponent(const QString& text);

} // namespace zrv::app
