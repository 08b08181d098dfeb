// app/play custom size dialog: see custom_size_dialog.h.
#include "app/play/custom_size_dialog.h"

#include "app/core/views/app_theme.h"
#include "app/core/views/buttons.h"
#include "app/core/views/confirm_dialog.h"
#include "app/play/keypad_options_model.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>

namespace zrv::app {

using namespace views;

namespace {

constexpr double DIALOG_WIDTH = 320;

// A labelled one-line field for a whole number.
QLineEdit* sideField(QVBoxLayout* column, const QString& label, const QString& hint, int value)
{
    column->addWidget(themedLabel(label, appFont(12.5, 600), currentTheme().muted));
    // Made without a parent: it becomes the dialog's child once the column joins the dialog's
    // layout, and is deleted with it.
    auto* field = new QLineEdit(QString::number(value));
    field->setPlaceholderText(hint);
    // Only a hint to on-screen keyboards. Other text can still be typed or pasted, so the fields
    // are checked again on saving.
    field->setInputMethodHints(Qt::ImhDigitsOnly);
    field->setFont(appFont(15, 600));
    column->addWidget(field);
    return field;
}

} // namespace

// Returns at once with a future that gets one result when the dialog closes: the size after "Lưu"
// with valid fields, otherwise none. The caller must keep the event loop running and not block on
// the future, or the dialog cannot be answered.
QFuture<std::optional<QSize>> showCustomSizeDialog(QWidget* context, int width, int height)
{
    const AppTheme& theme = currentTheme();
    auto* dialog = new DialogSurface(context ? context->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowTitle(QStringLiteral("Cỡ Màn Tự Chọn"));
    dialog->setFixedWidth(ipx(DIALOG_WIDTH));
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(ipx(20), ipx(20), ipx(20), ipx(18));
    column->setSpacing(ipx(12));
    column->addWidget(themedLabel(QStringLiteral("Cỡ Màn Tự Chọn"), appFont(18, 700), theme.text));

    auto* sides = new QHBoxLayout;
    sides->setSpacing(ipx(10));
    auto* widthColumn = new QVBoxLayout;
    QLineEdit* widthField = sideField(widthColumn, QStringLiteral("Rộng"), QStringLiteral("VD: 240"), width);
    auto* heightColumn = new QVBoxLayout;
    QLineEdit* heightField = sideField(heightColumn, QStringLiteral("Cao"), QStringLiteral("VD: 320"), height);
    sides->addLayout(widthColumn, 1);
    sides->addWidget(themedLabel(QStringLiteral("×"), appFont(24, 700), theme.text, Qt::AlignCenter), 0, Qt::AlignBottom);
    sides->addLayout(heightColumn, 1);
    column->addLayout(sides);

    // Shared by the save button, which fills it, and the finished handler, which reads it; both
    // run after this function has returned.
    auto answer = std::make_shared<std::optional<QSize>>();
    column->addWidget(dialogFooter(QStringLiteral("Hủy"), QStringLiteral("Lưu"), AppIcon::check, QColor(0x16, 0xA3, 0x4A),
        [dialog] { dialog->reject(); },
        [dialog, answer, widthField, heightField] {
            // A field that is not a whole number closes with none, as "Hủy".
            *answer = customScreenSize(widthField->text(), heightField->text());
            // The answer must be set before this call, since accept emits finished and the handler
            // reads it right then.
            dialog->accept();
        }));

    // QPromise can only be moved, so the handler holds it through a shared pointer, which also
    // keeps it alive until the dialog closes.
    auto promise = std::make_shared<QPromise<std::optional<QSize>>>();
    promise->start();
    QFuture<std::optional<QSize>> result = promise->future();
    // finished comes after accept and reject alike, so closing with Escape also completes the
    // future, with none.
    QObject::connect(dialog, &QDialog::finished, dialog, [promise, answer](int code) {
        promise->addResult(code == QDialog::Accepted ? *answer : std::nullopt);
        promise->finish();
    });
    // Unlike exec, open shows the dialog without waiting for it to close.
    dialog->open();
    widthField->setFocus();
    return result;
}

} // namespace zrv::app
