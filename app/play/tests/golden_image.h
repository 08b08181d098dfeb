// app/play tests: a grab compared with its golden PNG in tests/golden/play/
// (see app/core/views/tests/golden_image.h).
#pragma once

#include "app/core/views/tests/golden_image.h"

namespace zrv::app::testing {

inline void compareWithGolden(const QImage& actual, const QString& name)
{
    compareWithGolden(actual, QStringLiteral("play"), name);
}

} // namespace zrv::app::testing
