// app/service envelope: success data or the error record of an answer.
#include "app/service/envelope.h"

#include "app/service/account_exception.h"

namespace zrv::app {

namespace {

// The envelope's text form of a value: a string as it stands, anything else
// (null included, which gives "null") as compact JSON.
QString envelopeText(const Json& value)
{
    if (value.is_string())
        return jsonString(value);
    // Bytes that are not valid UTF-8 are replaced, since dump would otherwise throw while an error
    // is being reported. The number 42 gives "42".
    return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

std::map<QString, QString> fieldDetails(const Json& error)
{
    std::map<QString, QString> details;
    // Both levels are checked, so a missing or oddly shaped "details" gives an empty map and the
    // error itself is still reported.
    const auto found = error.find("details");
    if (found == error.end() || !found->is_object())
        return details;
    const auto fields = found->find("fields");
    if (fields == found->end() || !fields->is_object())
        return details;
    for (const auto& [key, value] : fields->items())
        details[QString::fromStdString(key)] = envelopeText(value);
    return details;
}

Json parseBody(const QString& text)
{
    // Null is not an object, so an empty body ends in the same status error as one that is not
    // JSON.
    if (text.isEmpty())
        return Json();
    return parseJsonOrDiscarded(text.toStdString());
}

} // namespace

Json unwrapEnvelope(int status, const QString& text)
{
    const Json body = parseBody(text);
    if (!body.is_object())
        throw httpStatusError(status);
    // Both the status and the flag must agree. A 200 whose "success" is false or the text "true"
    // goes on to the error object below, and without one becomes a status error.
    if (status >= 200 && status <= 299) {
        const auto success = body.find("success");
        if (success != body.end() && success->is_boolean() && success->get<bool>()) {
            const auto data = body.find("data");
            return data == body.end() ? Json() : *data;
        }
    }
    const auto error = body.find("error");
    if (error == body.end() || !error->is_object())
        throw httpStatusError(status);
    const auto code = error->find("code");
    const auto message = error->find("message");
    // A missing or null message gives the generic text, while a missing or null code gives the
    // text "null", so the exception has a code in either case.
    const QString messageText = message == error->end() || message->is_null() ? account_error::GENERIC_MESSAGE
                                                                               : envelopeText(*message);
    throw AccountException(code == error->end() ? QStringLiteral("null") : envelopeText(*code), messageText, status,
        fieldDetails(*error));
}

Json unwrapEnvelopeBytes(int status, const QByteArray& body)
{
    return unwrapEnvelope(status, QString::fromUtf8(body));
}

} // namespace zrv::app
