// app/core views confirm dialog: layout and the answer.
#include "app/core/views/confirm_dialog.h"

#include "app/core/views/badges.h"
#include "app/core/views/buttons.h"

#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace zrv::app::views {

// Draws a frameless card and uses it to ask a yes-or-no question whose answer arrives as a future.
// confirmDialog fills the card, fixes its width, ties its finished signal to a promise and only
// then opens it, returning without waiting. When shown, the card measures its content at that
// width and grows if needed. The footer's buttons accept or reject, which sets the result the
// promise reports.
DialogSurface::DialogSurface(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    // Lets what lies behind the window show around the rounded corners.
    setAttribute(Qt::WA_TranslucentBackground);
}

void DialogSurface::fitToContent()
{
    QLayout* content = layout();
    // Nothing to do when the height does not depend on the width or the dialog's height is fixed.
    if (!content || !content->hasHeightForWidth() || minimumHeight() == maximumHeight())
        return;
    content->activate();
    // Grows only: a dialog that chose a taller size keeps it.
    const int needed = content->totalHeightForWidth(width());
    if (needed > height())
        resize(width(), std::min(needed, maximumHeight()));
}

void DialogSurface::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    fitToContent();
}

void DialogSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintRoundedBox(painter, rect(), 18, currentTheme().surface, currentTheme().border);
}

QFuture<bool> confirmDialog(QWidget* context, const QString& title, const QString& message, const QString& confirmLabel,
    AppIcon icon, const QColor& accent, const QString& cancelLabel)
{
    const AppTheme& theme = currentTheme();
    auto* dialog = new DialogSurface(context ? context->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowTitle(title);
    dialog->setMaximumWidth(ipx(CONFIRM_DIALOG_MAX_WIDTH));
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(ipx(20), ipx(22), ipx(20), ipx(18));
    column->setSpacing(ipx(10));
    column->addWidget(new IconTile(icon, accent, 52), 0, Qt::AlignHCenter);
    column->addWidget(themedLabel(title, appFont(17, 800), theme.text, Qt::AlignCenter, true));
    column->addWidget(themedLabel(message, appFont(13, 500), theme.muted, Qt::AlignCenter, true));
    column->addSpacing(ipx(6));
    column->addWidget(dialogFooter(cancelLabel, confirmLabel, icon, accent, [dialog] { dialog->reject(); }, [dialog] { dialog->accept(); }));
    dialog->setFixedWidth(ipx(CONFIRM_DIALOG_MAX_WIDTH));

    // QPromise can only be moved, so it is shared to fit in a copyable lambda, which keeps it
    // alive after this function returns.
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> answer = promise->future();
    QObject::connect(dialog, &QDialog::finished, dialog, [promise](int result) {
        promise->addResult(result == QDialog::Accepted);
        promise->finish();
    });
    dialog->open();
    return answer;
}

} // namespace zrv::app::views
