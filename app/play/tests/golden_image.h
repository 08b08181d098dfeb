// app/play tests: a grabbed image compared exactly with its golden PNG in
// tests/golden/play/. With ZRV_UPDATE_GOLDEN set the golden is rewritten
// instead; look at it before committing.
#pragma once

#include <QImage>
#include <QString>

namespace zrv::app::testing {

// Fails the test (and writes the image into the build tree) on a mismatch.
void compareWithGolden(const QImage& actual, const QString& name);

} // namespace zrv::app::testing
