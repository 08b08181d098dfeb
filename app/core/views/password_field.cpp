// app/account password field.
#include "app/core/views/password_field.h"

#include "app/core/views/app_theme.h"

#include <QAction>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace zrv::app {

using namespace views;

namespace {

// Stacks a label, a line edit and an initially hidden error label in one column, and counts
// seconds down with a QObject timer. `m_hidden` is the one state behind masking: the toggle flips
// it, and applyHidden carries it to the echo mode, the toggle's icon and its tooltip, so a change
// to `m_hidden` needs that call after it. The countdown keeps its timer id in `m_timer`, 0 when
// none runs, and emits changed at the start and on each tick.
QIcon glyphIcon(AppIcon icon, const QColor& colour)
{
    const int side = ipx(20);
    QPixmap pixmap(side, side);
    // A new QPixmap holds undefined pixels, so it is cleared before the glyph is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setFont(iconFont(18));
    painter.setPen(colour);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, iconText(icon));
    return QIcon(pixmap);
}

} // namespace

PasswordField::PasswordField(Options options, QWidget* parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_error(nullptr)
    , m_hidden(options.password)
    , m_accent(options.accent.isValid() ? options.accent : currentTheme().primary)
{
    const AppTheme& theme = currentTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ipx(4));
    column->addWidget(themedLabel(options.label, appFont(12, 700), theme.muted));
    m_edit->setPlaceholderText(options.hint);
    m_edit->setFont(appFont(14, 500));
    m_edit->setMinimumHeight(ipx(44));
    // The three colour names fill %1 to %3 in one call; each later arg takes the lowest number
    // left, so the radius must come before the padding.
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; border-radius: %4px; padding: 0 %5px; lineedit-password-character: 8226; }")
                              .arg(theme.fill.name(), theme.text.name(), theme.border.name())
                              .arg(ipx(12))
                              .arg(ipx(6)));
    if (options.icon != AppIcon::none)
        m_edit->addAction(glyphIcon(options.icon, m_accent), QLineEdit::LeadingPosition);
    if (options.password) {
        m_toggle = m_edit->addAction(QIcon(), QLineEdit::TrailingPosition);
        connect(m_toggle, &QAction::triggered, this, [this] {
            m_hidden = !m_hidden;
            applyHidden();
        });
    }
    // Connected only when given, since calling an empty std::function throws.
    if (options.submit)
        connect(m_edit, &QLineEdit::returnPressed, this, [this, submit = options.submit] { submit(m_edit->text()); });
    column->addWidget(m_edit);
    m_error = themedLabel(QString(), appFont(12, 600), theme.error, Qt::AlignLeft | Qt::AlignTop, true);
    // Caps the error at two lines plus 2 px: a line spacing of 15 gives 32, and longer text is cut
    // off.
    m_error->setMaximumHeight(QFontMetrics(m_error->font()).lineSpacing() * 2 + 2);
    m_error->hide();
    column->addWidget(m_error);
    // Beside a taller field (one showing an error line) the content stays
    // at the top of the row instead of spreading label and input apart, so
    // the two inputs stay on one line.
    column->setAlignment(Qt::AlignTop);
    applyHidden();
}

QString PasswordField::text() const
{
    return m_edit->text();
}

void PasswordField::setText(const QString& text)
{
    m_edit->setText(text);
}

void PasswordField::setError(const std::optional<QString>& error)
{
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());
}

std::optional<QString> PasswordField::error() const
{
    // isHidden looks at the label's own state, so an error set before the form is on screen is
    // still reported; isVisible would be false then.
    if (m_error->isHidden())
        return std::nullopt;
    return m_error->text();
}

void PasswordField::setTrailingControl(QWidget* control)
{
    if (m_toggle) {
        m_edit->removeAction(m_toggle);
        m_toggle = nullptr;
    }
    m_hidden = false;
    applyHidden();
    auto* row = static_cast<QVBoxLayout*>(layout());
    // The edit must still sit directly in the column, as its index there places the new row; it is
    // read before removeWidget, which would lose it.
    const int at = row->indexOf(m_edit);
    auto* line = new QHBoxLayout;
    row->removeWidget(m_edit);
    line->addWidget(m_edit, 1);
    line->addWidget(control);
    row->insertLayout(at, line);
}

void PasswordField::applyHidden()
{
    m_edit->setEchoMode(m_hidden ? QLineEdit::Password : QLineEdit::Normal);
    if (!m_toggle)
        return;
    const QColor colour = currentTheme().muted;
    m_toggle->setIcon(glyphIcon(m_hidden ? AppIcon::visibility : AppIcon::visibilityOff, colour));
    m_toggle->setToolTip(m_hidden ? QStringLiteral("Hiện Mật Khẩu") : QStringLiteral("Ẩn Mật Khẩu"));
}

ResendCountdown::ResendCountdown(QObject* parent)
    : QObject(parent)
{
}

void ResendCountdown::start(int seconds)
{
    if (m_timer)
        killTimer(m_timer);
    m_timer = 0;
    // Negative counts become 0, which starts no timer and emits changed once. start(3) emits with
    // 3, then with 2, 1 and 0 on the ticks.
    m_seconds = std::max(0, seconds);
    if (m_seconds > 0)
        m_timer = startTimer(m_tickMs);
    emit changed();
}

void ResendCountdown::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer)
        tick();
}

void ResendCountdown::tick()
{
    if (m_seconds <= 1) {
        killTimer(m_timer);
        m_timer = 0;
        m_seconds = 0;
    } else {
        m_seconds -= 1;
    }
    emit changed();
}

} // namespace zrv::app
