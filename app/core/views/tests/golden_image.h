// app/core views tests golden images: a grab compared exactly with its PNG
// under tests/golden/<area>/. With ZRV_UPDATE_GOLDEN=1 the grab is written
// as the new golden instead; look at it before committing it.
#pragma once

#include <QDir>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

namespace zrv::app::testing {

inline QString goldenPath(const QString& area, const QString& name)
{
    return QStringLiteral(ZRV_SOURCE_DIR "/tests/golden/") + area + QLatin1Char('/') + name + QStringLiteral(".png");
}

inline void compareWithGolden(const QImage& actual, const QString& area, const QString& name)
{
    if (qEnvironmentVariableIsSet("ZRV_UPDATE_GOLDEN")) {
        QDir().mkpath(QStringLiteral(ZRV_SOURCE_DIR "/tests/golden/") + area);
        ASSERT_TRUE(actual.save(goldenPath(area, name)));
        return;
    }
    const QImage golden(goldenPath(area, name));
    ASSERT_FALSE(golden.isNull()) << "no golden " << goldenPath(area, name).toStdString();
    const QString written = QStringLiteral(ZRV_BINARY_DIR "/") + name + QStringLiteral(".actual.png");
    if (golden.convertToFormat(QImage::Format_ARGB32) != actual.convertToFormat(QImage::Format_ARGB32)) {
        actual.save(written);
        FAIL() << name.toStdString() << " differs from its golden; the image is at " << written.toStdString();
    }
}

} // namespace zrv::app::testing
