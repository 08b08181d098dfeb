// tests/fake_service one-time codes.
#include "tests/fake_service/totp.h"

#include <QDateTime>
#include <QMessageAuthenticationCode>
#include <QtEndian>

namespace zrv::fake {

// Turns a base32 secret into key bytes, signs the number of the current 30-second step with them,
// and cuts six decimal digits out of the digest. The variant for the present moment only supplies
// the clock.
QByteArray decodeBase32(const QByteArray& text)
{
    static const QByteArray alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
    QByteArray bytes;
    quint32 buffer = 0;
    int bits = 0;
    for (const char c : text) {
        const qsizetype value = alphabet.indexOf(char(c >= 'a' && c <= 'z' ? c - 32 : c));
        if (value < 0)
            continue;
        // Bits already written out stay above the low `bits` and are masked off at the append.
        // Fewer than eight bits left at the end are dropped.
        buffer = (buffer << 5) | quint32(value);
        bits += 5;
        if (bits >= 8) {
            bits -= 8;
            bytes.append(char((buffer >> bits) & 0xFF));
        }
    }
    return bytes;
}

QString totpCode(const QByteArray& base32Secret, qint64 unixSeconds)
{
    uchar counter[8];
    qToBigEndian(quint64(unixSeconds / 30), counter);
    const QByteArray mac = QMessageAuthenticationCode::hash(
        QByteArray(reinterpret_cast<const char*>(counter), 8), decodeBase32(base32Secret), QCryptographicHash::Sha1);
    // Dynamic truncation (RFC 4226 section 5.3).
    const int offset = mac.at(mac.size() - 1) & 0x0F;
    // The offset is at most 15, so the four bytes end by index 18 of the 20-byte digest.
    const quint32 value = qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(mac.constData() + offset)) & 0x7FFFFFFF;
    return QStringLiteral("%1").arg(value % 1000000, 6, 10, QLatin1Char('0'));
}

QString currentTotpCode(const QString& base32Secret)
{
    return totpCode(base32Secret.toLatin1(), QDateTime::currentSecsSinceEpoch());
}

} // namespace zrv::fake
