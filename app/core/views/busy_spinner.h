// app/core views busy spinner: what every busy button does when its busy
// state changes (the gradient and the brand buttons), and the one switch
// that holds every turning ring still. Qt thread only.
#pragma once

#include <QVariantAnimation>
#include <QWidget>

namespace zrv::app::views {

// The spinner turns while busy; the hand cursor shows only while the button
// can be clicked.
void showBusy(QWidget* button, QVariantAnimation& spinner, bool busy, bool clickable);

// Turns a spinner made by startSpinner, or stops it.
void turnSpinner(QVariantAnimation& spinner, bool on);

// Grabs compared pixel for pixel need a ring that looks the same in every
// run: while rings are held still, every spinner and ring shows at its
// starting phase and never turns. Off unless a test sets it.
void holdRingsStill(bool still);
bool ringsHeldStill();

} // namespace zrv::app::views
