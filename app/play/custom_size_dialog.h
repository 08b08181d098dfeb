// app/play custom size dialog "Cỡ Màn Tự Chọn": a game screen size typed in
// two fields, clamped to 400..8192 × 300..8192 on "Lưu". Qt thread only.
#pragma once

#include "app/core/task.h"

#include <QSize>

#include <optional>

class QWidget;

namespace zrv::app {

// Prefilled with the size; none for "Hủy", closing, or a field that is not
// a whole number.
QFuture<std::optional<QSize>> showCustomSizeDialog(QWidget* context, int width, int height);

} // namespace zrv::app
