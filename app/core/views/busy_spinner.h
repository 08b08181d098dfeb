// app/core views busy spinner: what every busy button does when its busy
// state changes (the gradient and the brand buttons). Qt thread only.
#pragma once

#include <QVariantAnimation>
#include <QWidget>

namespace zrv::app::views {

// The spinner turns while busy; the hand cursor shows only while the button
// can be clicked.
void showBusy(QWidget* button, QVariantAnimation& spinner, bool busy, bool clickable);

} // namespace zrv::app::views
