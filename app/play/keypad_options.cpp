// app/play keypad options: see keypad_options.h.
#include "app/play/keypad_options.h"

#include "app/core/views/app_theme.h"
#include "app/core/views/buttons.h"
#include "app/core/views/toast.h"
#include "app/play/keypad_options_model.h"
#include "app/core/views/virtual_keypad.h"
#include "app/play/wrap_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zrv::app {

using namespace views;

namespace {

// Provides the widgets that switch keypad keys and name keypad templates. The preview grid and the
// add-key dialog start from the stored hidden-key set, let the options model work out the next set
// on a tap, and pass it to a callback. The grid is built once and keeps no current state, so its
// host has to make a new one after a change; the dialog keeps its own copy and rebuilds its chips
// itself. The template dialog stores nothing and answers through a future.
const QColor TEMPLATE_GREEN = QColor::fromRgba(0xFF16A34A);
constexpr double ADD_KEY_CONTENT_WIDTH = 380;
constexpr double TEMPLATE_DIALOG_MAX_WIDTH = 340;
constexpr int TEMPLATE_NAME_MAX_LENGTH = 30;

// A chip of the add-key dialog: the key's face, selected while on the keypad.
class AddKeyChip : public QWidget {
public:
    // The selected state is fixed for the chip's life: a tap runs the callback, and the dialog
    // makes new chips showing the new state.
    AddKeyChip(const QString& label, bool selected, std::function<void()> onTap)
        : m_label(label)
        , m_selected(selected)
        , m_onTap(std::move(onTap))
    {
        // A one-character face gets a square of 40; longer ones get a width of 64.
        setFixedSize(ipx(label.size() == 1 ? 40 : 64), ipx(40));
        setCursor(Qt::PointingHandCursor);
    }
    // The widget has no layout to derive a hint from, so it reports its fixed size to whatever
    // arranges it.
    QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const AppTheme& theme = currentTheme();
        QPainterPath box;
        // The half-pixel inset keeps the outline inside the widget, where it would otherwise be
        // cut off at the edges.
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), px(10), px(10));
        painter.fillPath(box, m_selected ? withAlpha(theme.primary, 0.14) : withAlpha(theme.fill, 0.6));
        if (m_selected) {
            painter.setPen(QPen(withAlpha(theme.primary, 0.6), px(1)));
            painter.drawPath(box);
        }
        painter.setPen(m_selected ? theme.primary : theme.text);
        painter.setFont(appFont(15, 800));
        painter.drawText(rect(), Qt::AlignCenter, m_label);
        if (m_selected) {
            painter.setFont(iconFont(13));
            painter.setPen(theme.primary);
            painter.drawText(QRectF(width() - px(2) - px(13), px(2), px(13), px(13)), Qt::AlignCenter, iconText(AppIcon::checkCircle));
        }
    }
    // A tap counts on release inside the chip, so dragging off before letting go cancels it. The
    // callback may rebuild the dialog and queue this chip for deletion, so nothing is touched
    // after it.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    QString m_label;
    bool m_selected;
    std::function<void()> m_onTap;
};

// The keys of the dialog's four groups, each in its order.
struct KeyGroup {
    QString title;
    // Key ids, not faces: capital A is listed as "c65".
    QStringList ids;
};

// Walks the printable ASCII codes 32 to 126. Of these 95 characters, 10 are digits, 26 capitals,
// 26 small letters and the remaining 33, space included, symbols. The digits have their own loop
// because their id is the bare digit.
std::vector<KeyGroup> addKeyGroups()
{
    KeyGroup digits { QStringLiteral("Số"), {} };
    KeyGroup capitals { QStringLiteral("Chữ Hoa"), {} };
    KeyGroup smalls { QStringLiteral("Chữ Thường"), {} };
    KeyGroup symbols { QStringLiteral("Ký Hiệu"), {} };
    for (char digit = '0'; digit <= '9'; ++digit)
        digits.ids.append(QString(QLatin1Char(digit)));
    for (int code = 32; code <= 126; ++code) {
        const QChar ch(code);
        if (ch.isDigit())
            continue;
        // The id is "c" and the decimal code, so '+' gives "c43". '*', '#' and '/' go by the bare
        // character instead.
        const QString extra = QStringLiteral("c%1").arg(code);
        if (code >= 'A' && code <= 'Z')
            capitals.ids.append(extra);
        else if (code >= 'a' && code <= 'z')
            smalls.ids.append(extra);
        else if (ch == QLatin1Char('*') || ch == QLatin1Char('#') || ch == QLatin1Char('/'))
            symbols.ids.append(QString(ch));
        else
            symbols.ids.append(extra);
    }
    return { digits, capitals, smalls, symbols };
}

} // namespace

// ---- the preview

KeypadEditorGrid::KeypadEditorGrid(QSet<QString> storedHidden, HiddenKeysHandler onChange, const KeypadLayout& layout,
    QWidget* parent)
    : QWidget(parent)
{
    // The extra keys that are switched on are passed to the layout, which gives them cells. The
    // hidden set below serves another purpose: it decides which cells are drawn dimmed.
    const QStringList extras = enabledExtraKeys(storedHidden);
    const ResolvedLayout cells = resolveKeypadLayout(layout, QSet<QString>(extras.begin(), extras.end()));
    const QSet<QString> hidden = hiddenKeySet(storedHidden);
    QList<int> rows;
    // A row in which no key has a cell is left out, so the preview has no empty bands.
    for (int row = 0; row < KEYPAD_ROWS; ++row)
        if (std::any_of(cells.begin(), cells.end(), [row](const auto& entry) { return entry.second.row == row; }))
            rows.append(row);
    // Each cell keeps the set as it was when the grid was built, and a tap works out the next set
    // from that one. This is why the host must rebuild the grid after a change: a second tap on
    // the old grid would start from the old set.
    auto cellFor = [&](const KeypadKey& key, KeypadCell) -> QWidget* {
        const QString id = key.id;
        return new KeypadEditorCell(key, !hidden.contains(id), [storedHidden, onChange, id] {
            if (onChange)
                onChange(toggleKeyHidden(storedHidden, id));
        });
    };
    auto emptyCellFor = [](KeypadCell) -> QWidget* { return nullptr; };
    QWidget* grid = keypadGrid(cellFor, cells, emptyCellFor, rows, 6, EDITOR_KEY_HEIGHT);
    grid->setMaximumWidth(ipx(EDITOR_MAX_WIDTH));
    // Centred by stretches, so the grid still takes the width up to its cap.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    // The weight of 1000 against 1 gives the grid nearly all the width until it meets its cap.
    // With 600 available and a cap of 420, the 180 left over splits into 90 on each side.
    row->addWidget(grid, 1000);
    row->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The cell does not flip its own state on a tap; the new state comes with a new cell. The tooltip
// spells the state out.
KeypadEditorCell::KeypadEditorCell(const KeypadKey& key, bool shown, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent)
    , m_key(key)
    , m_shown(shown)
    , m_onTap(std::move(onTap))
{
    setToolTip(key.longLabel + QStringLiteral(" · ") + (shown ? QStringLiteral("Đang Hiện") : QStringLiteral("Đang Ẩn")));
    setCursor(Qt::PointingHandCursor);
}

void KeypadEditorCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppTheme& theme = currentTheme();
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), px(12), px(12));
    if (m_shown) {
        painter.fillPath(box, theme.primary);
    } else {
        painter.fillPath(box, theme.fill);
        painter.setPen(QPen(theme.border, px(1)));
        painter.drawPath(box);
    }
    painter.setPen(m_shown ? QColor(Qt::white) : withAlpha(theme.muted, 0.6));
    if (m_key.icon != KeyIcon::none) {
        // Indexed by the value of KeyIcon, so the entries must follow the order of that enum, and
        // a new icon needs an entry here. The first slot just holds the place of none, which the
        // test above rules out.
        static const AppIcon icons[] = { AppIcon::none, AppIcon::keyboardArrowUp, AppIcon::keyboardArrowDown,
            AppIcon::keyboardArrowLeft, AppIcon::keyboardArrowRight };
        painter.setFont(iconFont(20));
        painter.drawText(rect(), Qt::AlignCenter, iconText(icons[int(m_key.icon)]));
        return;
    }
    QFont font = appFont(15, 700);
    // A hidden key's text is struck through, except a single symbol: the line would run across a
    // sign such as '-' or '+' and make it hard to read.
    font.setStrikeOut(!m_shown && !isSymbolLabel(m_key.faceLabel));
    painter.setFont(font);
    painter.drawText(rect(), Qt::AlignCenter, m_key.faceLabel);
}

void KeypadEditorCell::mouseReleaseEvent(QMouseEvent* event)
{
    // The tap may lead the host to replace the grid this cell sits in, so the callback comes last.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
        m_onTap();
}

// ---- the add-key dialog

AddKeyDialog::AddKeyDialog(QWidget* parent, QSet<QString> storedHidden, HiddenKeysHandler onChange)
    : DialogSurface(parent)
    , m_stored(std::move(storedHidden))
    , m_onChange(std::move(onChange))
{
    setWindowTitle(QStringLiteral("Thêm Phím"));
    const AppTheme& theme = currentTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(ipx(18), ipx(14), ipx(14), ipx(16));
    column->setSpacing(ipx(8));

    auto* title = new QHBoxLayout;
    title->addWidget(themedLabel(QStringLiteral("Thêm Phím"), appFont(18, 700), theme.text), 1);
    // Closing here and pressing the button below differ just in the dialog's result. Each change
    // has gone to the handler at the time of its tap, so neither of them undoes or saves anything.
    title->addWidget(new AppButton(AppIcon::close, QString(), [this] { reject(); }, ButtonPalette::neutral(), 32, QStringLiteral("Đóng")));
    column->addLayout(title);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* body = new QWidget;
    body->setAutoFillBackground(false);
    body->setFixedWidth(ipx(ADD_KEY_CONTENT_WIDTH));
    m_content = new QVBoxLayout(body);
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(0);
    scroll->setWidget(body);
    // setWidget makes the body fill itself; the dialog's box shows through.
    body->setAutoFillBackground(false);
    // Slightly wider than the fixed-width body, which leaves a margin beside it.
    scroll->setFixedWidth(ipx(ADD_KEY_CONTENT_WIDTH) + ipx(6));
    column->addWidget(scroll, 1);

    column->addWidget(new GradientButton(QStringLiteral("Xong"), [this] { accept(); }, AppIcon::check, false,
                          QColor(0x16, 0xA3, 0x4A), 36),
        0, Qt::AlignRight);
    // Comes last, as it fills m_content.
    rebuild();
}

// Asks the model for the next set. No set means an extra key found no free cell: the user gets a
// toast, while the stored set, the handler and the chips are left alone.
void AddKeyDialog::toggleKey(const QString& id)
{
    const auto next = toggleAddableKey(m_stored, id);
    if (!next) {
        showToast(this, QStringLiteral("Bàn Phím Đã Hết Ô Trống — Bỏ Bớt Phím Hoặc Ẩn Nút Không Dùng"), TOAST_MS, ToastType::warning);
        return;
    }
    // Updated before the handler runs, so a handler that reads storedHidden() already sees the new
    // set.
    m_stored = *next;
    if (m_onChange)
        m_onChange(m_stored);
    rebuild();
}

// Clears the content and builds it again from m_stored, so the free-cell count and the chips'
// marks agree after each change.
void AddKeyDialog::rebuild()
{
    // Spacers have no widget, so for them just the item is deleted. Widgets are hidden at once and
    // deleted later, from the event loop.
    while (QLayoutItem* item = m_content->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // The tapped chip may be among them.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const AppTheme& theme = currentTheme();
    m_content->addWidget(themedLabel(
        QStringLiteral("Chạm Để Thêm/Bỏ · Còn %1 Ô Trống").arg(freeKeypadCells(m_stored)), appFont(13, 500), theme.muted));
    // The expanded set also lists extra keys that are off, so one test tells for base and extra
    // keys alike whether a chip is selected.
    const QSet<QString> hidden = hiddenKeySet(m_stored);
    for (const KeyGroup& group : addKeyGroups()) {
        m_content->addSpacing(ipx(12));
        m_content->addWidget(themedLabel(group.title, appFont(14, 700), theme.text));
        m_content->addSpacing(ipx(6));
        auto* chips = new WrapBox(6);
        for (const QString& id : group.ids) {
            // An id the keypad does not know is passed over and gets no chip.
            const KeypadKey* key = findKeypadKey(id);
            if (!key)
                continue;
            // The id is copied into the callback because the groups are temporary and end with the
            // loop.
            chips->add(new AddKeyChip(key->faceLabel, !hidden.contains(id), [this, id] { toggleKey(id); }));
        }
        m_content->addWidget(chips);
    }
    m_content->addStretch(1);
}

// Returns as soon as the dialog is open. The dialog deletes itself on closing, so the returned
// pointer must not be used after that.
AddKeyDialog* showAddKeyDialog(QWidget* context, const QSet<QString>& storedHidden, HiddenKeysHandler onChange)
{
    auto* dialog = new AddKeyDialog(context ? context->window() : nullptr, storedHidden, std::move(onChange));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // The width follows the content; the height is set, and the key list scrolls within it.
    dialog->resize(dialog->sizeHint().width(), ipx(560));
    dialog->open();
    return dialog;
}

// ---- naming a template

namespace {

// Asks for a template name and warns of a clash with a saved one. It keeps a copy of the saved
// templates for that check and leaves the saving to whoever reads the answer.
class TemplateNameDialog : public DialogSurface {
public:
    TemplateNameDialog(QWidget* parent, std::vector<KeypadTemplate> saved)
        : DialogSurface(parent)
        , m_saved(std::move(saved))
    {
        setWindowTitle(QStringLiteral("Lưu Mẫu Bàn Phím"));
        const AppTheme& theme = currentTheme();
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(ipx(20), ipx(20), ipx(20), ipx(18));
        column->setSpacing(ipx(10));
        column->addWidget(themedLabel(QStringLiteral("Lưu Mẫu Bàn Phím"), appFont(18, 700), theme.text));
        m_field = new QLineEdit;
        m_field->setMaxLength(TEMPLATE_NAME_MAX_LENGTH);
        m_field->setPlaceholderText(QStringLiteral("Nhập Tên Mẫu"));
        m_field->setFont(appFont(14, 500));
        column->addWidget(m_field);
        m_hint = themedLabel(QString(), appFont(12, 500), theme.muted);
        column->addWidget(m_hint);
        m_footer = new QVBoxLayout;
        column->addLayout(m_footer);
        setFixedWidth(ipx(TEMPLATE_DIALOG_MAX_WIDTH));
        connect(m_field, &QLineEdit::textChanged, this, [this] { refresh(); });
        connect(m_field, &QLineEdit::returnPressed, this, [this] { confirm(); });
        // Needed once by hand: textChanged has not fired yet, and without this call there would be
        // no hint or footer.
        refresh();
    }
    // The clash check, the empty test and the answer all use this trimmed form, so a field holding
    // just spaces counts as empty.
    QString name() const { return m_field->text().trimmed(); }
    QLineEdit* field() const { return m_field; }

private:
    bool exists() const
    {
        const QString typed = name();
        return !typed.isEmpty() && std::any_of(m_saved.begin(), m_saved.end(), [&](const KeypadTemplate& saved) {
            return sameTextIgnoringCase(saved.name, typed);
        });
    }
    // Return in the field comes here even when the name is empty, so the test is needed besides
    // the button's missing action.
    void confirm()
    {
        if (!name().isEmpty())
            accept();
    }
    // Runs at each edit. An existing name changes the hint and the button to overwriting; an empty
    // name leaves the button without an action.
    void refresh()
    {
        const bool overwrite = exists();
        m_hint->setText(overwrite ? QStringLiteral("Đã Có Mẫu Tên Này — Lưu Sẽ Ghi Đè") : QStringLiteral("Mẫu Dùng Được Cho Mọi Game"));
        // The footer's buttons are fixed at construction: build them anew.
        if (m_footerWidget) {
            // Hidden at once because deletion waits for the event loop, and two footers would show
            // until then.
            m_footerWidget->hide();
            m_footerWidget->deleteLater();
        }
        m_footerWidget = dialogFooter(QStringLiteral("Hủy"), overwrite ? QStringLiteral("Ghi Đè") : QStringLiteral("Lưu Mẫu"),
            AppIcon::bookmarkAdd, TEMPLATE_GREEN, [this] { reject(); }, name().isEmpty() ? Action() : Action([this] { confirm(); }));
        m_footer->addWidget(m_footerWidget);
    }

    std::vector<KeypadTemplate> m_saved;
    QLineEdit* m_field;
    QLabel* m_hint;
    QVBoxLayout* m_footer;
    // Null until the first refresh, then the footer now shown.
    QWidget* m_footerWidget = nullptr;
};

} // namespace

// Returns while the dialog is still open. The future yields the trimmed name on acceptance and an
// empty optional otherwise. The shared pointer keeps the move-only promise alive inside the
// handler.
QFuture<std::optional<QString>> askTemplateName(QWidget* context, const std::vector<KeypadTemplate>& saved)
{
    auto* dialog = new TemplateNameDialog(context ? context->window() : nullptr, saved);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    QFuture<std::optional<QString>> answer = promise->future();
    // Reads the name while the dialog still exists: its deletion on close is deferred past this
    // signal.
    QObject::connect(dialog, &QDialog::finished, dialog, [promise, dialog](int result) {
        promise->addResult(result == QDialog::Accepted ? std::optional<QString>(dialog->name()) : std::nullopt);
        promise->finish();
    });
    dialog->open();
    dialog->field()->setFocus();
    return answer;
}

} // namespace zrv::app
