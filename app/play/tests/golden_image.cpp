// app/play tests: see golden_image.h.
#include "app/play/tests/golden_image.h"

#include <QDir>

#include <gtest/gtest.h>

namespace zrv::app::testing {

// Compares an image pixel for pixel with the stored PNG of the given name, or rewrites that PNG
// when ZRV_UPDATE_GOLDEN is set to whatever value. A missing golden ends this helper early but not
// the test that called it.
void compareWithGolden(const QImage& actual, const QString& name)
{
    const QString folder = QStringLiteral(ZRV_SOURCE_DIR "/tests/golden/play/");
    const QString path = folder + name + QStringLiteral(".png");
    if (qEnvironmentVariableIsSet("ZRV_UPDATE_GOLDEN")) {
        QDir().mkpath(folder);
        ASSERT_TRUE(actual.save(path));
        return;
    }
    const QImage golden(path);
    ASSERT_FALSE(golden.isNull()) << "no golden " << path.toStdString();
    // Both sides are brought to one format first, since equal pixels in different formats can
    // compare unequal.
    if (golden.convertToFormat(QImage::Format_ARGB32) != actual.convertToFormat(QImage::Format_ARGB32)) {
        const QString written = QStringLiteral(ZRV_BINARY_DIR "/") + name + QStringLiteral(".actual.png");
        actual.save(written);
        ADD_FAILURE() << name.toStdString() << " differs from its golden; the image is at " << written.toStdString();
    }
}

} // namespace zrv::app::testing
