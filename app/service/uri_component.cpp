// app/service URI components.
#include "app/service/uri_component.h"

#include <QUrl>

namespace zrv::app {

QString encodeUriComponent(const QString& text)
{
    // QUrl keeps the unreserved set (letters, digits, - . _ ~); the marks
    // below are what encodeURIComponent keeps beyond it.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!*'()")));
}

} // namespace zrv::app
