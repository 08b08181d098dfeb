// app/play key mapping screen: see key_mapping_screen.h.
#include "app/play/key_mapping_screen.h"

#include "app/core/views/app_theme.h"
#include "app/core/views/buttons.h"
#include "app/core/views/confirm_dialog.h"
#include "app/core/views/page_navigator.h"
#include "app/core/views/rows.h"
#include "app/play/play_input.h"
#include "app/play/play_page.h"
#include "app/play/wrap_box.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zrv::app {

using namespace views;

namespace {

// Shows the binding table as rows and edits the stored map from physical computer key to phone
// key. A row's button leads through captureFor to the capture dialog; the key it reports comes
// back through a future and goes into the settings store. The screen does not patch its rows after
// a write: the store's settingsChanged signal runs rebuild, which reads the map again and makes
// the rows anew. The key-map functions take the store as an argument, so they work without a
// screen.
const QColor KEYBOARD_GREEN = QColor::fromRgba(0xFF16A34A);
constexpr double LABEL_COLUMN_WIDTH = 150;
constexpr double CHIP_SPACING = 6;
constexpr double CAPTURE_DIALOG_MAX_WIDTH = 320;

// A bound key: its name and a small button that unbinds it.
class KeyChip : public QWidget {
public:
    KeyChip(const QString& name, std::function<void()> unbind)
    {
        const AppTheme& theme = currentTheme();
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(ipx(8), ipx(3), ipx(4), ipx(3));
        row->setSpacing(ipx(2));
        row->addWidget(themedLabel(name, appFont(12.5, 700), theme.primary));
        row->addWidget(new ChipCloseButton(QStringLiteral("Bỏ Gán"), std::move(unbind)));
    }

protected:
    // The accent is read again at each paint, while the name label keeps the colour it got at
    // construction.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QColor accent = currentTheme().primary;
        paintRoundedBox(painter, rect(), 8, withAlpha(accent, 0.08), withAlpha(accent, 0.35));
    }
};

// Builds one table row. keys holds the computer keys bound to this phone key; with none, a muted
// default text takes their place. Either one gets the stretch, so the bind button stays at the
// right end.
QWidget* keyMappingRow(const KeyBinding& binding, const std::vector<std::pair<KeyMapping, qint64>>& keys,
    std::function<void()> bind, std::function<void(qint64)> unbind)
{
    const AppTheme& theme = currentTheme();
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(ipx(14), ipx(8), ipx(10), ipx(8));
    layout->setSpacing(0);
    QLabel* label = themedLabel(binding.label, appFont(14, 600), theme.text, Qt::AlignLeft | Qt::AlignVCenter, true);
    label->setFixedWidth(ipx(LABEL_COLUMN_WIDTH));
    layout->addWidget(label);
    if (keys.empty()) {
        layout->addWidget(themedLabel(QStringLiteral("Mặc Định"), appFont(12.5, 500), theme.muted), 1);
    } else {
        auto* chips = new WrapBox(CHIP_SPACING);
        // Each chip needs its own copy of unbind, so it is not moved. The init-capture is there
        // because a lambda may not capture a structured binding before C++20.
        for (const auto& [mapping, code] : keys)
            chips->add(new KeyChip(mapping.n, [unbind, code = code] { unbind(code); }));
        layout->addWidget(chips, 1);
    }
    layout->addSpacing(ipx(8));
    layout->addWidget(new AppButton(AppIcon::add, QStringLiteral("Gán"), std::move(bind), ButtonPalette::green(), 36));
    return row;
}

// The capture dialog: every key event is its own, so none reaches the
// screen below; the first new press other than Escape is the answer.
class CaptureDialog : public DialogSurface {
public:
    explicit CaptureDialog(QWidget* parent)
        : DialogSurface(parent)
    {
    }
    // Stays empty unless a press is taken, so Escape, the cancel button and closing the window all
    // read as no answer.
    std::optional<CapturedKey> captured;

protected:
    // Keys are handled here, ahead of QWidget::event, which would spend Tab on moving the focus,
    // and of QDialog, which would act on Enter. Both can therefore be bound.
    bool event(QEvent* event) override
    {
        switch (event->type()) {
        // Accepting the override makes Qt deliver the key as an ordinary KeyPress, which then
        // reaches the case below.
        case QEvent::ShortcutOverride:
            // Menu shortcuts would take the key first.
            event->accept();
            return true;
        case QEvent::KeyRelease:
            return true;
        case QEvent::KeyPress: {
            const auto* press = static_cast<QKeyEvent*>(event);
            // A key still held from before the dialog opened sends repeats; they are swallowed so
            // that it does not become the answer.
            if (press->isAutoRepeat())
                return true;
            if (press->key() == Qt::Key_Escape) {
                reject();
                return true;
            }
            // Must be set before accept(), because accept() emits finished, whose handler reads
            // it. The event lives no longer than this call, so name and code are taken from it
            // now.
            captured = CapturedKey { computerKeyName(*press), physicalKeyOf(*press) };
            accept();
            return true;
        }
        default:
            return DialogSurface::event(event);
        }
    }
};

} // namespace

// The fixed names return before the keypad test, so Key_Enter does not get the prefix twice and an
// arrow sent with KeypadModifier keeps its plain name. Other keys go by Qt's own text: a 5 from
// the keypad becomes "Numpad 5".
QString computerKeyName(const QKeyEvent& press)
{
    switch (press.key()) {
    case Qt::Key_Up:
        return QStringLiteral("Mũi Tên Lên");
    case Qt::Key_Down:
        return QStringLiteral("Mũi Tên Xuống");
    case Qt::Key_Left:
        return QStringLiteral("Mũi Tên Trái");
    case Qt::Key_Right:
        return QStringLiteral("Mũi Tên Phải");
    case Qt::Key_Space:
        return QStringLiteral("Space");
    case Qt::Key_Return:
        return QStringLiteral("Enter");
    case Qt::Key_Enter:
        return QStringLiteral("Numpad Enter");
    default:
        break;
    }
    QString label;
    // Codes without a usable name leave the label empty and fall through to the hexadecimal form.
    if (press.key() != 0 && press.key() != Qt::Key_unknown)
        label = QKeySequence(press.key()).toString(QKeySequence::NativeText).trimmed();
    // The numeric keypad's keys carry the meaning of the top row's; the name
    // tells them apart, as the bindings do.
    if (!label.isEmpty() && (press.modifiers() & Qt::KeypadModifier))
        label = QStringLiteral("Numpad ") + label;
    // A physical key of 30 shows as "Phím 1e".
    if (label.isEmpty())
        return QStringLiteral("Phím ") + QString::number(physicalKeyOf(press), 16);
    if (label.size() == 1)
        return label.toUpper();
    return label;
}

// Returns at once, as open() does not block. The future gets its result when the dialog finishes,
// empty if no key was taken. A null context gives a dialog without a parent.
QFuture<std::optional<CapturedKey>> captureComputerKey(QWidget* context, const QString& label)
{
    const AppTheme& theme = currentTheme();
    auto* dialog = new CaptureDialog(context ? context->window() : nullptr);
    // The dialog deletes itself, but by a deferred delete, so the finished handler can still read
    // its captured key.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowTitle(QStringLiteral("Gán Cho ") + label);
    dialog->setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(ipx(20), ipx(20), ipx(20), ipx(18));
    column->setSpacing(ipx(10));
    column->addWidget(themedLabel(iconText(AppIcon::keyboard), iconFont(26), KEYBOARD_GREEN, Qt::AlignCenter));
    column->addWidget(themedLabel(QStringLiteral("Gán Cho ") + label, appFont(17, 700), theme.text, Qt::AlignCenter, true));
    column->addWidget(themedLabel(QStringLiteral("Nhấn Phím Trên Bàn Phím Máy Tính… (Esc Để Hủy)"), appFont(13.5, 500),
        theme.muted, Qt::AlignCenter, true));
    auto* cancel = new AppButton(AppIcon::close, QStringLiteral("Hủy"), [dialog] { dialog->reject(); }, ButtonPalette::neutral());
    column->addWidget(cancel, 0, Qt::AlignHCenter);
    dialog->setFixedWidth(ipx(CAPTURE_DIALOG_MAX_WIDTH));

    // QPromise can be moved but not copied; the shared pointer lets the handler keep it alive
    // after this function has returned.
    auto promise = std::make_shared<QPromise<std::optional<CapturedKey>>>();
    promise->start();
    QFuture<std::optional<CapturedKey>> answer = promise->future();
    // The handler belongs to the dialog. If the dialog is destroyed unfinished, the promise goes
    // with it, and a QPromise destroyed unfinished cancels its future.
    QObject::connect(dialog, &QDialog::finished, dialog, [promise, dialog](int) {
        promise->addResult(dialog->captured);
        promise->finish();
    });
    dialog->open();
    dialog->activateWindow();
    // The dialog itself takes the focus instead of its button, so key presses arrive straight at
    // its event().
    dialog->setFocus();
    return answer;
}

// The map is keyed by the computer key, so a phone key may hold several of them. Binding key 30 to
// one phone key and then to another leaves just the second binding; entries for other codes stay.
void bindComputerKey(SettingsStore& store, const KeyBinding& binding, const CapturedKey& key)
{
    store.updateSettings([&](AppSettings& settings) {
        // A setting that was not stored yet counts as an empty map.
        auto keyMap = settings.keyMap.value_or(std::map<qint64, KeyMapping> {});
        // One phone key per computer key: the code's old binding goes.
        keyMap[qint64(key.physicalKey)] = KeyMapping { binding.id, key.name };
        settings.keyMap = std::move(keyMap);
    });
}

// Works on a copy of the map. Erasing a code that is not bound changes nothing, though the map is
// still handed to the store.
void unbindComputerKey(SettingsStore& store, qint64 physicalKey)
{
    auto keyMap = store.settings().keyMap.value_or(std::map<qint64, KeyMapping> {});
    keyMap.erase(physicalKey);
    store.setKeyMap(std::move(keyMap));
}

// Stores an empty map instead of clearing the optional; the readers here treat both alike through
// value_or.
void resetKeyMap(SettingsStore& store)
{
    store.updateSettings([](AppSettings& settings) { settings.keyMap = std::map<qint64, KeyMapping> {}; });
}

KeyMappingScreen::KeyMappingScreen(SettingsStore& store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
{
    const PlayPageFrame frame = buildPlayPage(this, QStringLiteral("Gán Phím"));
    m_bar = frame.barEnd;
    frame.body->addWidget(themedLabel(
        QStringLiteral("Bấm Gán Rồi Nhấn Phím Máy Tính Muốn Dùng — Phân Biệt Bàn Phím Số (Numpad) Với Hàng Số Trên. "
                       "Phím Chưa Gán Chạy Như Mặc Định (Mũi Tên, Enter, F1 / F2, Số, * #)."),
        appFont(13, 500), currentTheme().muted, Qt::AlignLeft | Qt::AlignTop, true));
    auto* card = new SurfaceCard;
    m_rows = new QVBoxLayout(card);
    m_rows->setContentsMargins(0, ipx(4), 0, ipx(4));
    m_rows->setSpacing(0);
    frame.body->addWidget(card);
    frame.body->addStretch(1);

    // m_bar and m_rows must be set by now, since rebuild uses both. The direct call below draws
    // the first state; later ones come by the signal.
    connect(&m_store, &SettingsStore::settingsChanged, this, &KeyMappingScreen::rebuild);
    rebuild();
}

void KeyMappingScreen::captureFor(const KeyBinding& binding)
{
    // The screen may be gone by the time the key arrives, hence the guarded pointer. The binding
    // is copied, since the reference may belong to a row button that a rebuild deletes meanwhile.
    QPointer<KeyMappingScreen> self(this);
    captureComputerKey(this, binding.label).then(continuationContext(), boundTo(this, [self, binding](const std::optional<CapturedKey>& key) {
        if (self && key)
            bindComputerKey(self->m_store, binding, *key);
    }));
}

// Replaces the reset button and the rows from the stored map. An entry whose id is not in the
// binding table gets no chip, but it still keeps the reset button active.
void KeyMappingScreen::rebuild()
{
    const std::map<qint64, KeyMapping> keyMap = m_store.settings().keyMap.value_or(std::map<qint64, KeyMapping> {});

    // The old button may be the one whose click asked for this rebuild.
    if (m_resetButton) {
        // deleteLater waits for the event loop; without hide() the old button would show beside
        // the new one until then.
        m_resetButton->hide();
        m_resetButton->deleteLater();
    }
    m_resetButton = new AppButton(AppIcon::restartAlt, QStringLiteral("Mặc Định"),
        keyMap.empty() ? Action() : Action([this] { resetKeyMap(m_store); }), ButtonPalette::neutral(), 36);
    m_resetButton->setObjectName(QStringLiteral("resetKeyMap"));
    m_bar->addWidget(m_resetButton);

    // takeAt hands over the layout item, and deleting the item does not delete its widget, so the
    // two are freed separately. The widget goes later because its button may be the one being
    // clicked.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    bool first = true;
    for (const KeyBinding& binding : keyBindingTable()) {
        std::vector<std::pair<KeyMapping, qint64>> keys;
        // std::map iterates by ascending code, so a row's chips keep a stable order whatever the
        // order of binding.
        for (const auto& [code, mapping] : keyMap)
            if (mapping.k == binding.id)
                keys.emplace_back(mapping, code);
        if (!first)
            m_rows->addWidget(rowDivider(0.4));
        first = false;
        // The button's lambda holds its own copy of the binding and so does not depend on the
        // loop's reference.
        m_rows->addWidget(keyMappingRow(
            binding, keys, [this, binding] { captureFor(binding); }, [this](qint64 code) { unbindComputerKey(m_store, code); }));
    }
}

} // namespace zrv::app
