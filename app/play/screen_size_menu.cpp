// app/play screen size menu and its dialog.
#include "app/play/screen_size_menu.h"

#include "app/core/views/app_theme.h"
#include "app/core/views/buttons.h"
#include "app/core/window_sizing.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>

namespace zrv::app {

using views::appFont;

namespace {

// Lets the user choose the game's screen size, automatic or typed, through two forms: a menu
// description for a menu bar and a ready QMenu. Both report through the same apply callback, where
// no value means automatic and a value is the size typed. The typed entry opens a dialog that
// checks its two fields, stores the size and only then accepts, so the menu code can read the size
// as soon as acceptance is reported. The description form opens the dialog without blocking, the
// QMenu form waits for it, and cancelling calls nothing.
constexpr int DIALOG_MAX_WIDTH = 320;

QLineEdit* digitsField(const QString& text)
{
    auto* field = new QLineEdit(text);
    // The pattern also matches empty text, and that matters: QLineEdit sends returnPressed only
    // while the validator accepts the text, so Return in an empty field still reaches applyFields
    // and its error line.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
    field->setInputMethodHints(Qt::ImhDigitsOnly);
    field->setFont(appFont(14, 600));
    field->setAlignment(Qt::AlignCenter);
    return field;
}

// Empty text and a number beyond int, such as 9999999999, make toInt fail and come back as none,
// not as 0.
std::optional<int> fieldNumber(const QLineEdit* field)
{
    bool ok = false;
    const int value = field->text().trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

namespace {

QString typedSizeLabel(const std::optional<QSize>& explicitSize)
{
    return explicitSize ? QStringLiteral("Rộng x Cao: %1 x %2…").arg(explicitSize->width()).arg(explicitSize->height())
                        : QStringLiteral("Nhập Rộng x Cao…");
}

QSize dialogStart(const std::optional<QSize>& explicitSize, const std::optional<QSize>& current)
{
    // An explicit size wins over the current screen; 240 x 320 is used only when neither is known.
    return explicitSize.value_or(current.value_or(QSize(240, 320)));
}

} // namespace

SubMenu screenSizeSubMenu(QWidget* context, std::function<void(std::optional<QSize>)> apply,
    std::optional<QSize> explicitSize, std::optional<QSize> current)
{
    SubMenu menu { QStringLiteral("Cỡ Màn Game"), MenuIcon::aspectRatio, {} };
    menu.entries.push_back(MenuEntry { QStringLiteral("Tự Động (Theo Cửa Sổ)"), std::nullopt, MenuIcon::none,
        [apply] { apply(std::nullopt); }, !explicitSize.has_value() });
    // The entry's action can run long after the menu is built, so the widget is held weakly; once
    // it is gone the dialog opens without a parent.
    QPointer<QWidget> owner(context);
    const QSize initial = dialogStart(explicitSize, current);
    MenuEntry typed { typedSizeLabel(explicitSize), std::nullopt, MenuIcon::none,
        [owner, apply, initial] {
            // On the heap, because open() returns at once; WA_DeleteOnClose then frees the dialog
            // whether it was applied or cancelled.
            auto* dialog = new ScreenSizeDialog(initial, owner ? owner->window() : nullptr);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            QObject::connect(dialog, &QDialog::accepted, dialog, [dialog, apply] {
                if (dialog->chosenSize())
                    apply(*dialog->chosenSize());
            });
            dialog->open();
        },
        std::nullopt };
    // Without an explicit size the entry carries no check state at all, rather than an unchecked
    // one; screenSizeMenu does the same with setCheckable.
    if (explicitSize)
        typed.checked = true;
    menu.entries.push_back(typed);
    return menu;
}

QMenu* screenSizeMenu(QWidget* parent, std::function<void(std::optional<QSize>)> apply,
    std::optional<QSize> explicitSize, std::optional<QSize> current)
{
    auto* menu = new QMenu(QStringLiteral("Cỡ Màn Game"), parent);
    QAction* automatic = menu->addAction(QStringLiteral("Tự Động (Theo Cửa Sổ)"));
    automatic->setCheckable(true);
    automatic->setChecked(!explicitSize);
    QObject::connect(automatic, &QAction::triggered, menu, [apply] { apply(std::nullopt); });
    QAction* enter = menu->addAction(typedSizeLabel(explicitSize));
    enter->setCheckable(explicitSize.has_value());
    enter->setChecked(explicitSize.has_value());
    const QSize initial = dialogStart(explicitSize, current);
    QPointer<QWidget> owner(parent);
    QObject::connect(enter, &QAction::triggered, menu, [apply, initial, owner] {
        // exec() returns only when the dialog has closed, so a local object is enough here and its
        // size can be read straight after.
        ScreenSizeDialog dialog(initial, owner);
        if (dialog.exec() == QDialog::Accepted && dialog.chosenSize())
            apply(*dialog.chosenSize());
    });
    return menu;
}

ScreenSizeDialog::ScreenSizeDialog(QSize initial, QWidget* parent)
    : QDialog(parent)
{
    const views::AppTheme& theme = views::currentTheme();
    setWindowTitle(QStringLiteral("Cỡ Màn Game"));
    setMaximumWidth(views::ipx(DIALOG_MAX_WIDTH));
    auto* column = new QVBoxLayout(this);
    auto* title = new QHBoxLayout();
    title->addWidget(views::themedLabel(views::iconText(AppIcon::aspectRatio), views::iconFont(20), theme.primary));
    title->addWidget(views::themedLabel(QStringLiteral("Cỡ Màn Game"), appFont(16, 700), theme.text));
    title->addStretch(1);
    column->addLayout(title);

    auto* fields = new QHBoxLayout();
    m_width = digitsField(QString::number(initial.width()));
    m_width->setPlaceholderText(QStringLiteral("Rộng"));
    m_width->setToolTip(QStringLiteral("Rộng"));
    m_height = digitsField(QString::number(initial.height()));
    m_height->setPlaceholderText(QStringLiteral("Cao"));
    m_height->setToolTip(QStringLiteral("Cao"));
    fields->addWidget(m_width, 1);
    fields->addWidget(views::themedLabel(QStringLiteral("x"), appFont(14, 700), theme.text));
    fields->addWidget(m_height, 1);
    column->addLayout(fields);
    m_error = views::themedLabel(QString(), appFont(12, 600), theme.error);
    m_error->hide();
    column->addWidget(m_error);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(new views::AppButton(AppIcon::none, QStringLiteral("Hủy"), [this] { reject(); },
        views::ButtonPalette::neutral(), 36));
    auto* applyButton = new views::AppButton(AppIcon::check, QStringLiteral("Áp Dụng"), [this] { applyFields(); },
        views::ButtonPalette::green(), 36);
    applyButton->setObjectName(QStringLiteral("apply"));
    buttons->addWidget(applyButton);
    column->addLayout(buttons);
    connect(m_width, &QLineEdit::returnPressed, this, &ScreenSizeDialog::applyFields);
    connect(m_height, &QLineEdit::returnPressed, this, &ScreenSizeDialog::applyFields);
    m_width->setFocus();
    m_width->selectAll();
}

QString ScreenSizeDialog::errorText() const
{
    // isHidden() reports an explicit hide, so the text can be read even while the dialog itself is
    // not on screen, where isVisible() would be false.
    return m_error->isHidden() ? QString() : m_error->text();
}

void ScreenSizeDialog::applyFields()
{
    const std::optional<int> width = fieldNumber(m_width);
    const std::optional<int> height = fieldNumber(m_height);
    // Too small is refused but too large is cut down: 10000 x 600 becomes 8192 x 600, while 399 x
    // 600 leaves the dialog open with the text as typed.
    if (width && height && *width >= MIN_GAME_WIDTH && *height >= MIN_GAME_HEIGHT) {
        m_chosen = QSize(std::min(*width, MAX_GAME_SIDE), std::min(*height, MAX_GAME_SIDE));
        accept();
        return;
    }
    m_error->setText(QStringLiteral("Rộng Tối Thiểu 400, Cao Tối Thiểu 300"));
    m_error->show();
}

} // namespace zrv::app
