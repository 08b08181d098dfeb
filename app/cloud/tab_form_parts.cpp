// app/cloud tab form parts.
#include "app/cloud/tab_form_parts.h"

#include "app/cloud/tab_forms.h"
#include "app/core/text_format.h"
#include "app/core/views/app_theme.h"
#include "app/core/views/badges.h"
#include "app/core/views/buttons.h"
#include "app/core/views/marks.h"
#include "app/core/views/panels.h"
#include "app/core/views/service_icon_view.h"
#include "app/service/web_links.h"
#include "app/service/account_exception.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QResizeEvent>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace zrv::app {

using namespace views;

namespace {

constexpr int NAME_MAX_LENGTH = 64;
constexpr int SIZE_MAX_DIGITS = 3;

// Linear blend of all four channels, alpha included: t = 0 gives from, t = 1 gives to. Keep t
// within 0..1, since fromRgbF expects channel values in that range.
QColor mix(const QColor& from, const QColor& to, double t)
{
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * t, from.greenF() + (to.greenF() - from.greenF()) * t,
        from.blueF() + (to.blueF() - from.blueF()) * t, from.alphaF() + (to.alphaF() - from.alphaF()) * t);
}

} // namespace

SizeField::SizeField(const QString& label, const QString& text, std::function<void()> onEdit, QWidget* parent)
    : PasswordField({ label, AppIcon::none, {}, QString(), false, {} }, parent)
{
    QLineEdit* edit = lineEdit();
    // The pattern also accepts an empty field, so code that reads the size must be ready for text
    // without digits.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), edit));
    edit->setMaxLength(SIZE_MAX_DIGITS);
    edit->setAlignment(Qt::AlignCenter);
    edit->setInputMethodHints(Qt::ImhDigitsOnly);
    setText(text);
    setTrailingControl(themedLabel(QStringLiteral("Px"), appFont(13, 600), currentTheme().muted));
    // textEdited: only the user's edits, never setText.
    connect(edit, &QLineEdit::textEdited, this, [onEdit = std::move(onEdit)](const QString&) {
        if (onEdit)
            onEdit();
    });
}

PasswordField* nameField(const QString& label, const QString& hint, const QString& text, QWidget* parent)
{
    auto* field = new PasswordField({ label, AppIcon::none, {}, hint, false, {} }, parent);
    // The limit sits on the inner line edit, so it holds for pasted text as well as typed text.
    field->lineEdit()->setMaxLength(NAME_MAX_LENGTH);
    field->setText(text);
    return field;
}

TabChoiceRow::TabChoiceRow(QWidget* leading, bool selected, const QString& title, const QString& subtitle,
    std::function<void()> onTap, QWidget* parent)
    : QWidget(parent)
    , m_selected(selected)
    , m_onTap(std::move(onTap))
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(ipx(10), ipx(8), ipx(10), ipx(8));
    row->setSpacing(ipx(10));
    if (leading)
        row->addWidget(leading);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(ipx(2));
    m_title = themedLabel(title, appFont(14, 700), selected ? currentTheme().primary : currentTheme().text);
    m_subtitle = themedLabel(subtitle, appFont(12, 500), currentTheme().muted);
    for (QLabel* label : { m_title, m_subtitle }) {
        // The Ignored policy lets the labels become narrower than their text; otherwise a long
        // title would set the minimum width of the whole row.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // Titles and subtitles are shown literally; QLabel's automatic detection could otherwise
        // read text with tags as markup.
        label->setTextFormat(Qt::PlainText);
    }
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    m_mark = new SelectionMark(selected);
    row->addWidget(m_mark);
    m_look.setDuration(200);
    // Equal start and end values fix currentValue at 0 or 1 before the animation has ever run, so
    // the first paint shows the final look without a fade.
    m_look.setStartValue(selected ? 1.0 : 0.0);
    m_look.setEndValue(selected ? 1.0 : 0.0);
    connect(&m_look, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void TabChoiceRow::setSelected(bool selected)
{
    // Setting the same state again must not restart the fade, so a page may call this on every row
    // after each choice.
    if (selected == m_selected)
        return;
    m_selected = selected;
    m_mark->setSelected(selected);
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, selected ? currentTheme().primary : currentTheme().text);
    m_title->setPalette(palette);
    // Read before the range changes, so a reversal continues from the look on screen. A row
    // deselected when its fade has reached 0.4 runs from 0.4 down to 0 instead of jumping to 1
    // first.
    const double now = m_look.currentValue().toDouble();
    m_look.stop();
    m_look.setStartValue(now);
    m_look.setEndValue(selected ? 1.0 : 0.0);
    m_look.start();
}

QString TabChoiceRow::title() const
{
    return m_title->text();
}

QString TabChoiceRow::subtitle() const
{
    return m_subtitle->text();
}

void TabChoiceRow::tap()
{
    if (m_onTap)
        m_onTap();
}

void TabChoiceRow::paintEvent(QPaintEvent*)
{
    const AppTheme& theme = currentTheme();
    const double t = m_look.currentValue().toDouble();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is drawn centred on the outline, so insetting by 0.75 keeps the widest border, 1.5,
    // inside the widget; without it the outer half would be clipped.
    const QRectF box = QRectF(rect()).adjusted(px(0.75), px(0.75), -px(0.75), -px(0.75));
    // The colour blends smoothly but the width switches once, from 1 to 1.5 when t passes 0.5.
    painter.setPen(QPen(mix(theme.border, theme.primary, t), px(t > 0.5 ? 1.5 : 1)));
    // Both ends use the accent colour and differ only in alpha, so the hue stays constant: at t =
    // 0.5 the fill is the accent at alpha 0.04.
    painter.setBrush(mix(withAlpha(theme.primary, 0.0), withAlpha(theme.primary, 0.08), t));
    painter.drawRoundedRect(box, px(12), px(12));
}

void TabChoiceRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Acts on release and only inside the row, so dragging off before letting go cancels the
    // choice.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        tap();
}

QWidget* versionIcon(AccountService& account, const std::optional<QString>& iconUrl, const QString& name,
    std::optional<QColor> tint)
{
    // Resolved here and captured by value, so the fallback tile can be built after this function
    // has returned.
    const QColor colour = tint.value_or(currentTheme().primary);
    return new ServiceIconView(serviceIcons(account), iconUrl, name, 34, [colour] { return new IconTile(AppIcon::gamepad, colour, 34); });
}

TabFormPage::TabFormPage(const QString& title, QWidget* parent)
    : AccountPage(title, 560, parent)
    , m_bannerHolder(makeHolder())
{
}

// Only the holder's content changes: an ErrorBox while there is an error text, nothing otherwise.
// The holder itself keeps its place in the page's column.
void TabFormPage::refreshBanner()
{
    fillHolder(m_bannerHolder, m_errorText ? new ErrorBox(*m_errorText) : nullptr);
}

// Ends in the pure virtual refresh(), so it must not be called while TabFormPage itself is being
// constructed. Passing nullopt removes the banner.
void TabFormPage::setErrorText(std::optional<QString> text)
{
    m_errorText = std::move(text);
    refresh();
}

// A missing error is taken to mean that the load is still running, so callers use this only while
// they have no data to show.
void showFirstLoad(QVBoxLayout* column, const std::optional<QString>& error, AppIcon icon, const QString& title,
    std::function<void()> retry)
{
    if (!error) {
        column->addWidget(new ProgressRing(32), 0, Qt::AlignHCenter);
        return;
    }
    column->addWidget(new EmptyState(icon, title, *error,
        new AppButton(AppIcon::refresh, QStringLiteral("Thử Lại"), std::move(retry), ButtonPalette::green())));
}

QWidget* sizeRow(SizeField* width, SizeField* height)
{
    auto* sizes = new QWidget;
    auto* row = new QHBoxLayout(sizes);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(width, 1);
    row->addWidget(themedLabel(QStringLiteral("×"), appFont(16, 800), currentTheme().text));
    row->addWidget(height, 1);
    return sizes;
}

// The pointer must hold an exception: std::rethrow_exception has undefined behaviour on a null
// one. Failures of other types leave through this function, so the caller has to expect them.
QString fieldErrorsTextOf(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const AccountException& error) {
        return fieldErrorsText(error);
    }
}

namespace {

// A muted label cut with an ellipsis after lines lines.
class ElidedLabel : public QLabel {
public:
    ElidedLabel(const QString& text, const QFont& font, const QColor& colour, int lines)
        : m_full(text)
        , m_lines(lines)
    {
        setFont(font);
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, colour);
        setPalette(palette);
        setTextFormat(Qt::PlainText);
        setWordWrap(lines > 1);
        // The layout alone decides the width. With a width taken from the text, a label that had
        // been cut would ask for no more than the cut text needs.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setText(text);
    }

protected:
    // Always cuts from m_full and not from the text on display, so widening the row brings back
    // words that an earlier, narrower size removed.
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        const QFontMetrics metrics(font());
        // Treats the lines as one long line and gives up one average character for each wrap, as
        // words rarely fill a line exactly. Two lines at width 200 with an average of 7 leave 2 ×
        // 200 − 7 = 393; a single line gets the full width.
        QString shown = metrics.elidedText(m_full, Qt::ElideRight, width() * m_lines - metrics.averageCharWidth() * (m_lines - 1));
        // Setting the text invalidates the layout and can lead to another resize, so it is done
        // only when the cut has changed.
        if (shown != text())
            setText(shown);
    }

private:
    QString m_full;
    int m_lines;
};

} // namespace

// The leading view and the badge may be null. The layouts take every widget passed in as a child
// of the row, so each call needs freshly made ones; the row comes back without a parent for the
// caller to place.
QWidget* listRow(QWidget* leading, const QString& title, QWidget* titleBadge, const QStringList& details,
    const QList<QWidget*>& below, const QList<QWidget*>& trailing, int detailLines)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(ipx(12), ipx(10), ipx(12), ipx(10));
    line->setSpacing(ipx(12));
    if (leading)
        line->addWidget(leading, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(ipx(3));
    auto* head = new QHBoxLayout;
    head->setSpacing(ipx(6));
    // The title takes the stretch and gives way when space is short, while the badge beside it
    // keeps its size.
    head->addWidget(new ElidedLabel(title, appFont(14, 700), currentTheme().text, 1), 1);
    if (titleBadge)
        head->addWidget(titleBadge);
    texts->addLayout(head);
    for (const QString& detail : details)
        texts->addWidget(new ElidedLabel(detail, appFont(12, 500), currentTheme().muted, detailLines));
    for (QWidget* widget : below)
        texts->addWidget(widget);
    line->addLayout(texts, 1);
    for (QWidget* control : trailing)
        line->addWidget(control, 0, Qt::AlignVCenter);
    return row;
}

QLabel* formLine(const QString& text, bool error)
{
    QLabel* line = themedLabel(text, appFont(12.5, error ? 600 : 500), error ? currentTheme().error : currentTheme().muted,
        Qt::AlignLeft | Qt::AlignVCenter, true);
    // Error texts and tab names may contain angle brackets; plain text shows them as written.
    line->setTextFormat(Qt::PlainText);
    return line;
}

QWidget* infoBox(const QString& text)
{
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("infoBox"));
    const QColor tint = currentTheme().info;
    // The rule is tied to the object name because QLabel is itself a QFrame: a bare QFrame
    // selector would draw the border around the icon and the text too. HexArgb keeps the alpha,
    // which the default colour name drops.
    box->setStyleSheet(QStringLiteral("QFrame#infoBox { background: %1; border: 1px solid %2; border-radius: %3px; }")
                           .arg(withAlpha(tint, 0.08).name(QColor::HexArgb), withAlpha(tint, 0.35).name(QColor::HexArgb))
                           .arg(ipx(12)));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(ipx(12), ipx(10), ipx(12), ipx(10));
    row->setSpacing(ipx(10));
    QLabel* icon = themedLabel(iconText(AppIcon::info), iconFont(20), tint, Qt::AlignTop | Qt::AlignHCenter);
    row->addWidget(icon, 0, Qt::AlignTop);
    QLabel* line = themedLabel(text, appFont(13, 500), currentTheme().text, Qt::AlignLeft | Qt::AlignVCenter, true);
    line->setTextFormat(Qt::PlainText);
    row->addWidget(line, 1);
    return box;
}

} // namespace zrv::app
