// app/core shell screen size menu.
#include "app/core/shell/screen_size_menu.h"

#include "app/core/shell/main_shell.h"
#include "app/core/views/app_theme.h"
#include "app/core/views/buttons.h"
#include "app/play/window_sizing.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPromise>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace zrv::app::shell {

using views::ipx;

namespace {

constexpr int MIN_WIDTH = 400;
constexpr int MIN_HEIGHT = 300;
constexpr int MAX_SIDE = 8192;
const QSize FALLBACK_SIZE(240, 320);

QLineEdit* sideField(int value, QWidget* parent)
{
    auto* field = new QLineEdit(QString::number(value), parent);
    field->setValidator(new QIntValidator(0, 99999, field));
    field->setMaxLength(5);
    field->setFixedWidth(ipx(80));
    return field;
}

} // namespace

std::optional<QSize> readScreenSize(const QString& width, const QString& height)
{
    bool wideOk = false;
    bool highOk = false;
    const int w = width.trimmed().toInt(&wideOk);
    const int h = height.trimmed().toInt(&highOk);
    if (!wideOk || !highOk || w < MIN_WIDTH || h < MIN_HEIGHT)
        return std::nullopt;
    return QSize(std::min(w, MAX_SIDE), std::min(h, MAX_SIDE));
}

QFuture<std::optional<QSize>> askScreenSize(QWidget* context, QSize initial)
{
    auto promise = std::make_shared<QPromise<std::optional<QSize>>>();
    promise->start();
    auto* dialog = new QDialog(context ? context->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Cỡ Màn Game"));
    dialog->setMaximumWidth(ipx(320));
    auto* column = new QVBoxLayout(dialog);
    column->addWidget(views::themedLabel(QStringLiteral("Cỡ Màn Game"), views::appFont(16, 800), views::currentTheme().text));
    auto* row = new QHBoxLayout;
    QLineEdit* width = sideField(initial.width(), dialog);
    QLineEdit* height = sideField(initial.height(), dialog);
    width->setPlaceholderText(QStringLiteral("Rộng"));
    height->setPlaceholderText(QStringLiteral("Cao"));
    row->addWidget(width);
    row->addWidget(views::themedLabel(QStringLiteral("x"), views::appFont(14, 800), views::currentTheme().text, Qt::AlignCenter));
    row->addWidget(height);
    column->addLayout(row);
    QLabel* error = views::themedLabel(QString(), views::appFont(12, 600), views::currentTheme().error);
    error->hide();
    column->addWidget(error);
    auto settled = std::make_shared<bool>(false);
    auto finish = [promise, settled](std::optional<QSize> result) {
        if (*settled)
            return;
        *settled = true;
        promise->addResult(result);
        promise->finish();
    };
    auto apply = [dialog, width, height, error, finish] {
        if (std::optional<QSize> size = readScreenSize(width->text(), height->text())) {
            finish(size);
            dialog->close();
            return;
        }
        error->setText(QStringLiteral("Rộng Tối Thiểu 400, Cao Tối Thiểu 300"));
        error->show();
    };
    QObject::connect(width, &QLineEdit::returnPressed, dialog, apply);
    QObject::connect(height, &QLineEdit::returnPressed, dialog, apply);
    column->addWidget(views::dialogFooter(QStringLiteral("Hủy"), QStringLiteral("Áp Dụng"), views::AppIcon::check,
        views::currentTheme().primary, [dialog] { dialog->close(); }, apply));
    QObject::connect(dialog, &QObject::destroyed, [finish] { finish(std::nullopt); });
    dialog->setWindowModality(Qt::WindowModal);
    dialog->show();
    width->setFocus();
    return promise->future();
}

SubMenu screenSizeMenu(QWidget* context, std::function<void(std::optional<QSize>)> apply,
    std::optional<QSize> explicitSize, std::optional<QSize> currentSize)
{
    QPointer<QWidget> guard(context);
    SubMenu menu { QStringLiteral("Cỡ Màn Game"), MenuIcon::aspectRatio, {} };
    menu.entries.push_back(MenuEntry { QStringLiteral("Tự Động (Theo Cửa Sổ)"), std::nullopt, MenuIcon::none,
        [apply] { apply(std::nullopt); }, !explicitSize.has_value() });
    const QString typed = explicitSize
        ? QStringLiteral("Rộng x Cao: %1 x %2…").arg(explicitSize->width()).arg(explicitSize->height())
        : QStringLiteral("Nhập Rộng x Cao…");
    const QSize initial = explicitSize.value_or(currentSize.value_or(FALLBACK_SIZE));
    MenuEntry ask { typed, std::nullopt, MenuIcon::none,
        [guard, apply, initial] {
            askScreenSize(guard, initial).then([apply](std::optional<QSize> size) {
                if (size)
                    apply(size);
            });
        },
        std::nullopt };
    if (explicitSize)
        ask.checked = true;
    menu.entries.push_back(ask);
    return menu;
}

SubMenu sessionScreenSizeMenu(MainShell& shell, SettingsStore& settings)
{
    QPointer<SettingsStore> guard(&settings);
    const std::optional<QSize> session = settings.sessionScreenSize();
    return screenSizeMenu(&shell, [guard](std::optional<QSize> size) {
        // After the menu closed: choosing rebuilds the menu this row is in.
        QTimer::singleShot(0, guard, [guard, size] {
            guard->setScreenSize(size, StoreSize::yes);
            fitGameWindow(*guard, StoreSize::yes);
        });
    }, session, session);
}

} // namespace zrv::app::shell
