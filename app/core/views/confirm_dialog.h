// app/core views confirm dialog: the question asked before a destructive
// step. Qt thread only.
#pragma once

#include "app/core/task.h"
#include "app/core/views/app_theme.h"

#include <QDialog>
#include <QWidget>

namespace zrv::app::views {

inline constexpr double CONFIRM_DIALOG_MAX_WIDTH = 300;

// The frameless rounded card every app dialog is drawn on. When shown it
// takes the height its layout needs at its width, so wrapped text is never
// cut: a window's own size hint measures wrapped labels at a width of its
// choosing, not at the dialog's fixed one.
class DialogSurface : public QDialog {
    Q_OBJECT
public:
    explicit DialogSurface(QWidget* parent);

    // Grows the dialog to the height its layout needs at its width.
    void fitToContent();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

// A window-modal dialog at most 300 wide: the icon in the accent colour,
// the title, the centred message, and the cancel and confirm buttons side
// by side. True only for the confirm button; the cancel button, Escape and
// closing the dialog give false.
QFuture<bool> confirmDialog(QWidget* context, const QString& title, const QString& message, const QString& confirmLabel,
    AppIcon icon, const QColor& accent, const QString& cancelLabel = QStringLiteral("Ở Lại"));

} // namespace zrv::app::views
