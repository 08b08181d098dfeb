// app/play keypad options panel: see keypad_options_panel.h.
#include "app/play/keypad_options_panel.h"

#include "app/core/views/app_theme.h"
#include "app/core/views/buttons.h"
#include "app/core/views/confirm_dialog.h"
#include "app/core/views/rows.h"
#include "app/core/views/toast.h"
#include "app/core/views/toggles.h"
#include "app/play/keypad_options.h"
#include "app/play/keypad_options_model.h"
#include "app/play/keypad_templates.h"
#include "app/core/views/virtual_keypad.h"
#include "app/play/wrap_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zrv::app {

using namespace views;

namespace {

// Builds the controls for the keypad fields of one GameSettings value and turns a tap into a
// changed copy of it. Handlers copy m_settings, change some fields and pass the copy on: straight
// to the host's handler for what templates do not hold (showing, opacity, haptics), or through
// applyKeypadOption, which also runs syncTemplateUsers. m_settings is not written after
// construction, so the host has to store the value and build a new panel. KeypadTemplatePicker
// listens to the settings store by itself, as templates can change without a new panel. Dialog
// continuations may outlast the panel, so they hold a QPointer or the stores.
const QColor TILE_GREEN = QColor::fromRgba(0xFF16A34A);
const QColor TILE_PURPLE = QColor::fromRgba(0xFF7C3AED);
const QColor DELETE_RED = QColor::fromRgba(0xFFDC2626);
constexpr double SECTION_BUTTON_HEIGHT = 36;
constexpr double CHIP_SPACING = 8;
constexpr int OPACITY_STEPS_MIN = 3; // 0.3 in tenths
// 10 is 1.0. QSlider holds integers, so the opacity is counted in tenths and divided by 10.0 when
// shown or sent.
constexpr int OPACITY_STEPS_MAX = 10;

// One chip of the template picker: its label, and for a saved template a
// small delete button.
class TemplateChip : public QWidget {
public:
    TemplateChip(const QString& label, bool selected, std::function<void()> onTap, std::function<void()> onDelete)
        : m_selected(selected)
        , m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("templateChip"));
        setProperty("chipLabel", label);
        setProperty("chipSelected", selected);
        // Tests the member, not the parameter, which was moved from in the initializer list. The
        // "Tùy Chỉnh" chip has no tap action and keeps the plain arrow.
        setCursor(m_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(ipx(12), ipx(6), ipx(onDelete ? 6 : 12), ipx(6));
        row->setSpacing(ipx(4));
        const AppTheme& theme = currentTheme();
        if (selected) {
            auto* check = themedLabel(iconText(AppIcon::check), iconFont(16), theme.primary);
            row->addWidget(check);
        }
        row->addWidget(themedLabel(label, appFont(13, 600), selected ? theme.primary : theme.text));
        // onDelete is still whole here: the margin above reads it first, and it is moved into the
        // close button last. Chips without it get no button and the wider right margin, 12 instead
        // of 6.
        if (onDelete) {
            auto* remove = new ChipCloseButton(QStringLiteral("Xóa Mẫu"), std::move(onDelete));
            remove->setObjectName(QStringLiteral("deleteTemplate"));
            row->addWidget(remove);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const AppTheme& theme = currentTheme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m_selected ? theme.primary : withAlpha(theme.border, 0.4), px(1)));
        painter.setBrush(m_selected ? withAlpha(theme.primary, 0.12) : theme.surface);
        // Moved in by half the pen width, so the 1 px outline lies inside the widget and is not
        // cut off at its edges.
        painter.drawRoundedRect(QRectF(rect()).adjusted(px(0.5), px(0.5), -px(0.5), -px(0.5)), px(8), px(8));
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Acts on release, so a press can still be called off by dragging out of the chip before
        // letting go. An empty m_onTap must be tested, as calling an empty std::function throws.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    bool m_selected;
    std::function<void()> m_onTap;
};

// The label doubles as the object name, so changing the visible text also changes the name the
// button is found by.
QWidget* sectionButton(AppIcon icon, const QString& label, std::function<void()> action, ButtonPalette palette)
{
    auto* button = new AppButton(icon, label, std::move(action), palette, SECTION_BUTTON_HEIGHT);
    button->setObjectName(label);
    return button;
}

// The keys with the same spacing as the section's trailing buttons.
QWidget* buttonRow(const QList<QWidget*>& buttons)
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(ipx(6));
    for (QWidget* button : buttons)
        row->addWidget(button);
    return box;
}

// Rounds instead of truncating, because a product such as 0.29 * 100 comes out just under 29 and
// would read as 28%.
QString opacityText(double opacity)
{
    return QString::number(std::lround(opacity * 100)) + QStringLiteral("%");
}

} // namespace

// ---- OptionsSection

OptionsSection::OptionsSection(const QString& title, const QString& subtitle, QWidget* trailing, QWidget* content,
    QWidget* parent)
    : QWidget(parent)
{
    const AppTheme& theme = currentTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ipx(8));
    auto* top = new QHBoxLayout;
    top->setSpacing(ipx(8));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(ipx(2));
    auto* titleLabel = themedLabel(title, appFont(14, 600), theme.text);
    titleLabel->setObjectName(QStringLiteral("sectionTitle"));
    texts->addWidget(titleLabel);
    // An empty subtitle adds no label, so the spacing of 2 is not spent under the title. trailing
    // and content may be null in the same way.
    if (!subtitle.isEmpty())
        texts->addWidget(themedLabel(subtitle, appFont(12, 500), theme.muted, Qt::AlignLeft | Qt::AlignVCenter, true));
    // The stretch of 1 gives the spare width to the texts and pushes the trailing control to the
    // right edge.
    top->addLayout(texts, 1);
    if (trailing)
        top->addWidget(trailing, 0, Qt::AlignTop);
    // Widgets put in the top row so far have no parent from it; adding the row to the section's
    // own layout makes them children of the section, which then owns them.
    column->addLayout(top);
    if (content)
        column->addWidget(content);
}

// ---- KeypadTemplatePicker

KeypadTemplatePicker::KeypadTemplatePicker(SettingsStore& store, GameSettings settings, std::function<void()> onDefault,
    std::function<void(const KeypadTemplate&)> onSelect, std::function<void(const QString&)> onDelete, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_settings(std::move(settings))
    , m_onDefault(std::move(onDefault))
    , m_onSelect(std::move(onSelect))
    , m_onDelete(std::move(onDelete))
    , m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("templatePicker"));
    m_column->setContentsMargins(0, 0, 0, 0);
    // A change of the settings asks for a deferred rebuild instead of running one inside the
    // signal, which may come from a handler of a chip that the rebuild would remove.
    connect(&m_store, &SettingsStore::settingsChanged, &m_rebuildLater, &DeferredCall::request);
    rebuild();
}

void KeypadTemplatePicker::rebuild()
{
    // takeAt hands over the layout item but not its widget, so both are disposed of here. The old
    // chips are hidden at once, since deleteLater leaves them alive until the event loop runs and
    // they would show beside the new ones.
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    // The lookup yields none when the settings name no template, or one since deleted. The keypad
    // is then judged by its values: a game still naming a deleted "A" gets "Mặc Định" selected if
    // its fields are the defaults, else the extra "Tùy Chỉnh" chip. With a template found,
    // isDefault stays false even if that template equals the default keypad, so a single kind of
    // chip is marked.
    const std::optional<KeypadTemplate> current = m_store.findKeypadTemplate(m_settings.keyTemplate);
    const bool isDefault = !current
        && isDefaultKeypad(toKeypadLayout(m_settings.keyLayout), m_settings.keySize, toKeySet(m_settings.hiddenKeys));
    auto* chips = new WrapBox(CHIP_SPACING);
    chips->add(new TemplateChip(QStringLiteral("Mặc Định"), isDefault, m_onDefault, nullptr));
    for (const KeypadTemplate& saved : m_store.settings().keypadTemplates) {
        const bool selected = current && sameTextIgnoringCase(current->name, saved.name);
        // The handlers and the template are copied into the chip's closures: the loop variable
        // refers into the store's list, which may change while the chip lives.
        auto onSelect = m_onSelect;
        auto onDelete = m_onDelete;
        chips->add(new TemplateChip(saved.name, selected, [onSelect, saved] { onSelect(saved); },
            [onDelete, name = saved.name] { onDelete(name); }));
    }
    if (!current && !isDefault)
        chips->add(new TemplateChip(QStringLiteral("Tùy Chỉnh"), true, nullptr, nullptr));
    m_column->addWidget(chips);
}

// ---- KeypadOptionsPanel

void applyKeypadOption(SettingsStore& store, LibraryStore& library, const KeypadSettingsHandler& onChange,
    const GameSettings& settings)
{
    // The host stores the new value first, so syncTemplateUsers can find the edited game already
    // matching and skip it. The future of the sync is dropped: updates of other games go on after
    // this returns. The host must not delete the panel inside onChange, since the reference may be
    // to the panel's own member.
    onChange(settings);
    syncTemplateUsers(store, library, settings);
}

KeypadOptionsPanel::KeypadOptionsPanel(SettingsStore& store, LibraryStore& library, GameSettings settings,
    KeypadSettingsHandler onChange, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_library(library)
    , m_settings(std::move(settings))
    , m_onChange(std::move(onChange))
{
    setObjectName(QStringLiteral("keypadOptionsPanel"));
    const AppTheme& theme = currentTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, ipx(4), 0, ipx(4));
    column->setSpacing(ipx(16));
    QPointer<KeypadOptionsPanel> self(this);
    // Every handler reads the panel's value at the time of the click; the
    // panel is rebuilt after each change, so its value is the stored one.
    auto withSelf = [self](auto action) {
        // The generic arguments let one wrapper serve handlers with none (buttons) and with one
        // (switches, grids). The QPointer turns a late call into nothing once the panel is gone.
        return [self, action](auto&&... args) {
            if (self)
                action(*self, args...);
        };
    };

    // Goes straight to m_onChange: a template holds the layout, hidden keys and key size, so
    // showing or hiding the keypad has nothing to sync. Opacity and haptics below do the same.
    column->addWidget(new SwitchRow(m_settings.showKeypad, withSelf([](KeypadOptionsPanel& panel, bool on) {
        GameSettings next = panel.m_settings;
        next.showKeypad = on;
        panel.m_onChange(next);
    }),
        QStringLiteral("Hiện Bàn Phím"), QString(), AppIcon::keyboard, nullptr, TILE_GREEN));

    auto* picker = new KeypadTemplatePicker(m_store, m_settings,
        withSelf([](KeypadOptionsPanel& panel) { panel.resetKeypadToDefault(); }),
        withSelf([](KeypadOptionsPanel& panel, const KeypadTemplate& chosen) { panel.selectKeypadTemplate(chosen); }),
        withSelf([](KeypadOptionsPanel& panel, const QString& name) { panel.confirmDeleteTemplate(name); }));
    column->addWidget(new OptionsSection(QStringLiteral("Mẫu Bàn Phím"),
        QStringLiteral("Chọn Mẫu Là Áp Dụng Vị Trí Nút, Cỡ Phím, Nút Ẩn · Đang Chọn Mẫu Thì Chỉnh Gì Mẫu Tự Lưu Theo"),
        sectionButton(AppIcon::bookmarkAdd, QStringLiteral("Lưu Mẫu"),
            withSelf([](KeypadOptionsPanel& panel) { panel.saveOptionsAsTemplate(); }), ButtonPalette::violet()),
        picker));

    const QSet<QString> hidden = toKeySet(m_settings.hiddenKeys);
    QList<QWidget*> keyButtons { sectionButton(AppIcon::add, QStringLiteral("Phím"),
        withSelf([](KeypadOptionsPanel& panel) { panel.openAddKeyDialog(); }), ButtonPalette::green()) };
    // Counts base keys alone. Extra keys that are off do not bring up the button, as showing the
    // hidden keys would leave them as they are.
    if (hiddenKeyCount(hidden) > 0) {
        keyButtons.append(sectionButton(AppIcon::visibility, QStringLiteral("Hiện Hết"),
            withSelf([](KeypadOptionsPanel& panel) { panel.showAllKeys(); }), ButtonPalette::green()));
    }
    // The grid hands back the whole stored set, with any "<id>:on" entries, so it replaces
    // hiddenKeys instead of being merged into it.
    auto onHidden = withSelf([](KeypadOptionsPanel& panel, const QSet<QString>& stored) {
        GameSettings next = panel.m_settings;
        next.hiddenKeys = toStdKeySet(stored);
        panel.applyKeypadOption(next);
    });
    column->addWidget(new OptionsSection(QStringLiteral("Nút Trên Bàn Phím"), QStringLiteral("Chạm 1 Nút Để Ẩn/Hiện"),
        buttonRow(keyButtons), new KeypadEditorGrid(hidden, onHidden, toKeypadLayout(m_settings.keyLayout))));

    // The grid works on QVariant, so a size travels as its int value and is cast back to KeySize
    // in the handler.
    QList<Option> sizes;
    for (KeySize size : { KeySize::small, KeySize::medium, KeySize::large })
        sizes.append({ QVariant(int(size)), keySizeLabel(size) });
    column->addWidget(new OptionsSection(QStringLiteral("Cỡ Phím"), QString(), nullptr,
        new OptionGrid(sizes, QVariant(int(m_settings.keySize)), withSelf([](KeypadOptionsPanel& panel, const QVariant& value) {
            GameSettings next = panel.m_settings;
            next.keySize = KeySize(value.toInt());
            panel.applyKeypadOption(next);
        }))));

    auto* opacityRow = new QWidget;
    auto* sliderRow = new QHBoxLayout(opacityRow);
    sliderRow->setContentsMargins(0, 0, 0, 0);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(QStringLiteral("opacitySlider"));
    slider->setRange(OPACITY_STEPS_MIN, OPACITY_STEPS_MAX);
    // The default page step of 10 is more than the whole range of 7 steps, so Page Up or Page Down
    // would jump from end to end.
    slider->setPageStep(1);
    QPalette sliderColours = slider->palette();
    sliderColours.setColor(QPalette::Highlight, theme.primary);
    sliderColours.setColor(QPalette::Button, theme.surface);
    slider->setPalette(sliderColours);
    // Set before the signals are connected, or building the panel would itself send a change and
    // cause another build. A stored 0.75 gives 7.5 and puts the slider at 8, and 0.1 is clamped to
    // 3; the label beside it still shows the stored 75% or 10%.
    slider->setValue(std::clamp(int(std::lround(m_settings.keypadOpacity * 10)), OPACITY_STEPS_MIN, OPACITY_STEPS_MAX));
    auto* valueLabel = themedLabel(opacityText(m_settings.keypadOpacity), appFont(13, 700), theme.text);
    valueLabel->setMinimumWidth(ipx(44));
    valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sliderRow->addWidget(slider, 1);
    sliderRow->addWidget(valueLabel);
    // The value goes when the slider is let go (or stepped by keys), so a
    // drag does not rebuild the panel under the pointer.
    auto sendOpacity = withSelf([](KeypadOptionsPanel& panel, int tenths) {
        GameSettings next = panel.m_settings;
        next.keypadOpacity = tenths / 10.0;
        panel.m_onChange(next);
    });
    // While the handle is held, moving it updates the label alone and sliderReleased sends the
    // final value. Key and wheel steps do not hold it down, so they are sent at once.
    connect(slider, &QSlider::valueChanged, valueLabel, [valueLabel, slider, sendOpacity](int tenths) {
        valueLabel->setText(opacityText(tenths / 10.0));
        if (!slider->isSliderDown())
            sendOpacity(tenths);
    });
    connect(slider, &QSlider::sliderReleased, slider, [slider, sendOpacity] { sendOpacity(slider->value()); });
    column->addWidget(new OptionsSection(QStringLiteral("Độ Rõ Của Phím: ") + opacityText(m_settings.keypadOpacity),
        QString(), nullptr, opacityRow));

    column->addWidget(new SwitchRow(m_settings.haptics, withSelf([](KeypadOptionsPanel& panel, bool on) {
        GameSettings next = panel.m_settings;
        next.haptics = on;
        panel.m_onChange(next);
    }),
        QStringLiteral("Rung Khi Bấm"), QString(), AppIcon::vibration, nullptr, TILE_PURPLE));
}

void KeypadOptionsPanel::applyKeypadOption(const GameSettings& settings)
{
    // The qualified name is needed: inside the class, applyKeypadOption means this method and
    // hides the free function. showAllKeys below has the same clash.
    zrv::app::applyKeypadOption(m_store, m_library, m_onChange, settings);
}

void KeypadOptionsPanel::showAllKeys()
{
    GameSettings next = m_settings;
    next.hiddenKeys = toStdKeySet(zrv::app::showAllKeys(toKeySet(m_settings.hiddenKeys)));
    applyKeypadOption(next);
}

void KeypadOptionsPanel::resetKeypadToDefault()
{
    // Dropping the template name also protects the template: the sync looks it up by this name, so
    // keeping it would write the default keypad into that template and the games using it.
    // Opacity, haptics and showKeypad are left alone.
    GameSettings next = m_settings;
    next.keyTemplate.reset();
    next.hiddenKeys.clear();
    next.keySize = KeySize::medium;
    next.keyLayout.clear();
    applyKeypadOption(next);
}

void KeypadOptionsPanel::selectKeypadTemplate(const KeypadTemplate& keypadTemplate)
{
    GameSettings next = m_settings;
    next.keyTemplate = keypadTemplate.name;
    // A template may lack hidden keys or a key size; the game then keeps its own. The sync after
    // this sees the gap as a difference and saves the template with the game's values.
    if (keypadTemplate.hiddenKeys)
        next.hiddenKeys = *keypadTemplate.hiddenKeys;
    if (keypadTemplate.keySize)
        next.keySize = *keypadTemplate.keySize;
    // The layout is replaced, not merged, so keys moved earlier but absent from the template
    // return to their default cells.
    next.keyLayout.clear();
    for (const auto& [id, cell] : normalizeKeypadLayout(KeypadLayout(keypadTemplate.layout.begin(), keypadTemplate.layout.end())))
        next.keyLayout[id] = cell;
    applyKeypadOption(next);
}

QFuture<void> KeypadOptionsPanel::confirmDeleteTemplate(const QString& name)
{
    // The continuation holds the store and not the panel, so a confirmed deletion still happens if
    // the panel was rebuilt meanwhile. Games keep the name, and a template saved later under it is
    // theirs again.
    SettingsStore* store = &m_store;
    return confirmDialog(this, QStringLiteral("Xóa Mẫu?"),
        QStringLiteral("Mẫu \"") + name + QStringLiteral("\" Sẽ Bị Xóa. Game Đang Dùng Vị Trí Này Vẫn Giữ Nguyên."),
        QStringLiteral("Xóa"), AppIcon::deleteIcon, DELETE_RED, QStringLiteral("Hủy"))
        .then(QtFuture::Launch::Sync, [store, name](bool confirmed) {
            if (confirmed)
                store->removeKeypadTemplate(name);
        });
}

QFuture<void> KeypadOptionsPanel::saveOptionsAsTemplate()
{
    QPointer<KeypadOptionsPanel> self(this);
    return askTemplateName(this, m_store.settings().keypadTemplates)
        .then(QtFuture::Launch::Sync, [self](const std::optional<QString>& name) {
            // A cancelled dialog gives no name. Without the panel there are no current settings to
            // save, so nothing is stored.
            if (!name || !self)
                return;
            const GameSettings settings = self->m_settings;
            KeyCells layout(settings.keyLayout.begin(), settings.keyLayout.end());
            // Must come before applyKeypadOption, whose sync looks the template up by name. If
            // other games already carry that name, the sync gives them this keypad too.
            self->m_store.saveKeypadTemplate(*name, std::move(layout), settings.hiddenKeys, settings.keySize);
            showToast(self, QStringLiteral("Đã Lưu Mẫu: ") + *name, 2000);
            GameSettings next = settings;
            next.keyTemplate = name->trimmed();
            self->applyKeypadOption(next);
        });
}

void KeypadOptionsPanel::openAddKeyDialog()
{
    QPointer<KeypadOptionsPanel> self(this);
    SettingsStore* store = &m_store;
    LibraryStore* library = &m_library;
    KeypadSettingsHandler onChange = m_onChange;
    // The dialog outlives rebuilds of the panel; each change starts from the
    // latest settings the panel was given, else from those it opened with.
    auto latest = std::make_shared<GameSettings>(m_settings);
    showAddKeyDialog(this, toKeySet(m_settings.hiddenKeys), [self, store, library, onChange, latest](const QSet<QString>& stored) {
        // First tap: the panel is alive, so its settings are the base and latest takes the result.
        // The host then replaces the panel, self turns null, and the second tap builds on latest.
        // A tap before the replacement loses nothing, as stored is the whole key set.
        GameSettings next = self ? self->m_settings : *latest;
        next.hiddenKeys = toStdKeySet(stored);
        *latest = next;
        zrv::app::applyKeypadOption(*store, *library, onChange, next);
    });
}

} // namespace zrv::app
