// app tests golden images: a grab compared exactly with its PNG under
// tests/golden/<area>/. On a mismatch the grab and a difference image
// (differing pixels red, the rest dimmed) are written under
// <build>/test-output/<area>/ and the test fails naming them. With
// ZRV_UPDATE_GOLDEN set the grab is written as the new golden instead; look
// at it before committing it.
#pragma once

#include <QImage>
#include <QString>

namespace zrv::app::testing {

void compareWithGolden(const QImage& actual, const QString& area, const QString& name);

} // namespace zrv::app::testing
