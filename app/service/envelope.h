// app/service envelope: the service's answer envelope and its failures.
#pragma once

#include "app/core/json_file_store.h"

#include <QByteArray>
#include <QString>

namespace zrv::app {

// The data of a success envelope: status 200 to 299 and an object whose
// "success" is exactly true; null when "data" is absent. Anything else throws
// an AccountException: the service's own error object when there is one
// (code, message, the HTTP status, the "fields" of its "details"), else
// "HTTP_" + status. An empty text or one that is not JSON counts as no body.
Json unwrapEnvelope(int status, const QString& text);

// The body bytes decoded as UTF-8 (malformed sequences replaced), then
// unwrapEnvelope.
Json unwrapEnvelopeBytes(int status, const QByteArray& body);

} // namespace zrv::app
