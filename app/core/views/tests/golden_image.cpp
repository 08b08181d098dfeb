// app tests golden images: see golden_image.h.
#include "app/core/views/tests/golden_image.h"

#include <QDir>

#include <gtest/gtest.h>

namespace zrv::app::testing {

namespace {

// Red where the two differ; elsewhere the actual pixel, dimmed to a grey, so
// the red stands out while the picture stays recognisable.
QImage differenceImage(const QImage& actual, const QImage& golden)
{
    QImage diff(actual.size(), QImage::Format_ARGB32);
    for (int y = 0; y < actual.height(); ++y) {
        // Reading a line as QRgb is only right for 32-bit pixels, and golden is read over the
        // width and height of actual. The caller therefore converts both to ARGB32 and calls this
        // only when their sizes match.
        const auto* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        const auto* g = reinterpret_cast<const QRgb*>(golden.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(diff.scanLine(y));
        for (int x = 0; x < actual.width(); ++x) {
            // Dividing the sum by 12 is the mean of the channels divided by 4: white, 765 / 12,
            // becomes 63, well below the full red.
            const int grey = (qRed(a[x]) + qGreen(a[x]) + qBlue(a[x])) / 12;
            out[x] = a[x] == g[x] ? qRgb(grey, grey, grey) : qRgb(255, 0, 0);
        }
    }
    return diff;
}

QString goldenPath(const QString& area, const QString& name)
{
    return QStringLiteral(ZRV_SOURCE_DIR "/tests/golden/") + area + QLatin1Char('/') + name + QStringLiteral(".png");
}

} // namespace

void compareWithGolden(const QImage& actual, const QString& area, const QString& name)
{
    const QString path = goldenPath(area, name);
    // Only the presence of the variable counts, so even the value 0 rewrites the goldens.
    if (qEnvironmentVariableIsSet("ZRV_UPDATE_GOLDEN")) {
        QDir().mkpath(QStringLiteral(ZRV_SOURCE_DIR "/tests/golden/") + area);
        ASSERT_TRUE(actual.save(path)) << "cannot write " << path.toStdString();
        return;
    }
    // QImage's comparison takes the format into account, and a loaded PNG may have another one
    // than a grab, so both are brought to ARGB32 first. A file that cannot be read stays a null
    // image through the conversion.
    const QImage golden = QImage(path).convertToFormat(QImage::Format_ARGB32);
    const QImage grab = actual.convertToFormat(QImage::Format_ARGB32);
    if (!golden.isNull() && golden == grab)
        return;

    const QString folder = QStringLiteral(ZRV_BINARY_DIR "/test-output/") + area + QLatin1Char('/');
    QDir().mkpath(folder);
    const QString actualPath = folder + name + QStringLiteral(".actual.png");
    grab.save(actualPath);
    std::string message = name.toStdString() + " differs from its golden " + path.toStdString() + "; actual: "
        + actualPath.toStdString();
    // The cases are tried in this order because a difference image needs a golden that loaded and
    // has the same size.
    if (golden.isNull()) {
        message += " (golden missing or unreadable)";
    } else if (golden.size() != grab.size()) {
        message += " (sizes differ)";
    } else {
        const QString diffPath = folder + name + QStringLiteral(".diff.png");
        differenceImage(grab, golden).save(diffPath);
        message += ", diff: " + diffPath.toStdString();
    }
    ADD_FAILURE() << message;
}

} // namespace zrv::app::testing
