// app/cloud cloud tab viewer.
#include "app/cloud/cloud_tab_viewer.h"

#include "app/core/game_windows.h"
#include "app/core/keep_awake.h"
#include "app/core/log.h"
#include "app/core/settings_store.h"
#include "app/core/views/ui_zoom.h"
#include "app/core/text_format.h"
#include "app/core/views/app_theme.h"
#include "app/core/views/buttons.h"
#include "app/core/views/confirm_dialog.h"
#include "app/core/views/page_navigator.h"
#include "app/core/views/toast.h"
#include "app/library/game_record.h"
#include "app/core/views/virtual_keypad.h"
#include "app/core/window_sizing.h"
#include "app/service/account_service.h"
#include "app/service/api_error_text.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QWindow>

#include <cmath>

namespace zrv::app {

namespace {

// These are X11 keysyms, the key numbers that RFB key events carry. Printable ASCII needs no
// constant, since its keysym equals the character code; typeChar and keypadKeysym rely on that.
constexpr std::uint32_t KEYSYM_UP = 0xFF52;
constexpr std::uint32_t KEYSYM_DOWN = 0xFF54;
constexpr std::uint32_t KEYSYM_LEFT = 0xFF51;
constexpr std::uint32_t KEYSYM_RIGHT = 0xFF53;
constexpr std::uint32_t KEYSYM_RETURN = 0xFF0D;
constexpr std::uint32_t KEYSYM_BACKSPACE = 0xFF08;
constexpr std::uint32_t KEYSYM_F1 = 0xFFBE;
constexpr std::uint32_t KEYSYM_F2 = 0xFFBF;

// Used in two stages by onKeypadKey: the delay timer sends nothing itself, it starts the repeating
// timer, and that one sends.
constexpr int KEY_REPEAT_DELAY_MS = 400;
constexpr int KEY_REPEAT_EVERY_MS = 80;
// The test is strictly below this: 1499 ms after the last input still counts as active, 1500 ms
// does not.
constexpr double INPUT_ACTIVE_MS = 1500;
constexpr int RESTART_RECONNECT_MS = 4000;

const QString CONNECTING_TEXT = QStringLiteral("Đang Mở Màn Hình Tab…");
const QString TLS_FAILED_TEXT = QStringLiteral("Lỗi Kết Nối Bảo Mật Tới Máy Chủ.");
const QString OPEN_FAILED_TEXT = QStringLiteral("Có Lỗi Xảy Ra — Thử Lại Sau");
const QColor AMBER(0xF5, 0x9E, 0x0B);

// The keypad settings of new games: the stored keypadDefault over the
// built-in defaults; a stored value that does not read gives the defaults.
GameSettings keypadSettings(const SettingsStore* settings)
{
    try {
        Json json = defaultGameSettings();
        // Without a settings store, or without a stored keypadDefault, the built-in defaults go to
        // the parser unmerged.
        if (settings && settings->settings().keypadDefault)
            json = mergeKeypadDefaults(json, *settings->settings().keypadDefault);
        return parseGameSettings(json);
    } catch (const std::exception&) {
        return parseGameSettings(defaultGameSettings());
    }
}

QString sizeText(qint64 width, qint64 height)
{
    return QString::number(width) + QStringLiteral("×") + QString::number(height);
}

} // namespace

// Maps the non-text keys. The flag in each result says whether onKey passes auto-repeats on to the
// remote side. Printable keys give nullopt here on purpose: onKey then falls through to the
// event's text and types the character instead.
std::optional<ViewerKey> viewerKeyFor(int qtKey, Qt::KeyboardModifiers modifiers)
{
    switch (qtKey) {
    case Qt::Key_Up: return ViewerKey { KEYSYM_UP, true };
    case Qt::Key_Down: return ViewerKey { KEYSYM_DOWN, true };
    case Qt::Key_Left: return ViewerKey { KEYSYM_LEFT, true };
    case Qt::Key_Right: return ViewerKey { KEYSYM_RIGHT, true };
    case Qt::Key_Return: return ViewerKey { KEYSYM_RETURN, true };
    // The number pad's Enter; Qt reports it with the keypad modifier.
    case Qt::Key_Enter: return ViewerKey { KEYSYM_RETURN, !(modifiers & Qt::KeypadModifier) };
    // A held Backspace sends one press and one release, with no repeats in between.
    case Qt::Key_Backspace: return ViewerKey { KEYSYM_BACKSPACE, false };
    case Qt::Key_F1: return ViewerKey { KEYSYM_F1, true };
    case Qt::Key_F2: return ViewerKey { KEYSYM_F2, true };
    default: return std::nullopt;
    }
}

// Keypad codes come in two kinds: negative ones and 127 for special keys, and 32 to 126 for
// characters, which pass through unchanged (53, the digit 5, stays 53). Anything else, such as 0
// or 128, gives nullopt and onKeypadKey drops it.
std::optional<std::uint32_t> keypadKeysym(int code)
{
    switch (code) {
    case -1: return KEYSYM_UP;
    case -2: return KEYSYM_DOWN;
    case -3: return KEYSYM_LEFT;
    case -4: return KEYSYM_RIGHT;
    case -5: return KEYSYM_RETURN;
    case -6: return KEYSYM_F1;
    case -7: return KEYSYM_F2;
    case -8:
    case 127: // the keypad's clear key; games keep 127, the remote desktop wants BackSpace
        return KEYSYM_BACKSPACE;
    default:
        if (code >= 32 && code <= 126)
            return std::uint32_t(code);
        return std::nullopt;
    }
}

// The samples hold running totals, so the text comes from their differences over the elapsed time:
// frames shown and updates per second, KB per second, and decode time per update. With 30 frames,
// 45 updates, 204800 bytes and 90000 µs of decoding in one second it reads "30/45 · 200 KB/s · 2,0
// ms".
std::optional<QString> viewerStatsText(const ViewerStatsSample& previous, const ViewerStatsSample& now)
{
    // A new client has totals of its own, so a difference across two clients means nothing. A
    // clock that has not moved on would make the division below one by zero or by a negative time.
    if (previous.client != now.client || now.timeUs <= previous.timeUs)
        return std::nullopt;
    const double seconds = double(now.timeUs - previous.timeUs) / 1e6;
    // Both totals are made signed before subtracting, so a total lower than the earlier one gives
    // a negative figure instead of wrapping to a huge one.
    const auto updates = std::int64_t(now.updates) - std::int64_t(previous.updates);
    const auto fps = std::llround(double(std::int64_t(now.framesShown) - std::int64_t(previous.framesShown)) / seconds);
    const auto ups = std::llround(double(updates) / seconds);
    const auto kilobytes = std::llround(double(now.bytes - previous.bytes) / 1024.0 / seconds);
    // This is an average per update, not per second. A second without updates shows 0,0 rather
    // than dividing by zero.
    const double decodeMs = updates >= 1 ? double(now.decodeUs - previous.decodeUs) / double(updates) / 1000.0 : 0.0;
    return QStringLiteral("%1/%2 · %3 KB/s · %4 ms")
        .arg(fps)
        .arg(ups)
        .arg(kilobytes)
        .arg(QString::number(decodeMs, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')));
}

// ---- The screen area: the frame fitted and unsmoothed, the stats line,
// the overlay, keys and the pointer.

class CloudTabViewer::Overlay : public QWidget {
public:
    // All parts are built once and show() switches between two looks: connecting, with text and
    // spinner, and ended, with icon, text and the reconnect button. The button calls
    // connectScreen, which clears the status, so the overlay returns to its connecting look.
    Overlay(CloudTabViewer& viewer, QWidget* parent)
        : QWidget(parent)
        , m_viewer(viewer)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setAlignment(Qt::AlignCenter);
        layout->setSpacing(views::ipx(12));
        m_icon = views::themedLabel(views::iconText(AppIcon::cloudOff), views::iconFont(40), Qt::white, Qt::AlignCenter);
        m_text = views::themedLabel(QString(), views::appFont(15, 700), Qt::white, Qt::AlignCenter, true);
        m_button = new views::AppButton(AppIcon::refresh, QStringLiteral("Kết Nối Lại"), [this] { m_viewer.connectScreen(); },
            views::ButtonPalette::green(), 40);
        layout->addWidget(m_icon, 0, Qt::AlignHCenter);
        layout->addSpacing(views::ipx(28)); // room for the spinner while connecting
        layout->addWidget(m_text, 0, Qt::AlignHCenter);
        layout->addWidget(m_button, 0, Qt::AlignHCenter);
        // The timer just asks for repaints, about 60 a second; the spinner's angle is worked out
        // in paintEvent, so a late tick does not slow the turn.
        m_spinnerRepaint.setInterval(16);
        connect(&m_spinnerRepaint, &QTimer::timeout, this, [this] { update(); });
    }

    // rebuild calls this each time it runs while a text is due, so it must cope with being called
    // while already shown: each part is set from the arguments, not toggled.
    void show(const QString& text, bool ended)
    {
        m_ended = ended;
        m_text->setText(text);
        m_icon->setVisible(ended);
        m_button->setVisible(ended);
        if (ended)
            m_spinnerRepaint.stop();
        else
            m_spinnerRepaint.start();
        setVisible(true);
        raise();
    }
    void hideOverlay()
    {
        // Without the stop, the timer would go on waking the event loop for a widget nobody sees.
        m_spinnerRepaint.stop();
        setVisible(false);
    }
    bool buttonShown() const { return m_button->isVisible(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, 150));
        if (!m_ended) {
            // The turn comes from the viewer's clock, so a still clock
            // draws the same ring every time.
            const double turn = std::fmod(m_viewer.m_clock->nowMs() / 900.0 * 360.0, 360.0);
            // One turn takes 900 ms, so 450 ms on the clock gives 180 degrees. The centre sits
            // above the text, in the gap the layout keeps for it.
            views::paintSpinner(painter, QPointF(width() / 2.0, m_text->geometry().top() - views::px(24)), turn, Qt::white);
        }
    }

private:
    CloudTabViewer& m_viewer;
    QLabel* m_icon;
    QLabel* m_text;
    views::AppButton* m_button;
    QTimer m_spinnerRepaint;
    bool m_ended = false;
};

class CloudTabViewer::ScreenArea : public QWidget {
public:
    ScreenArea(CloudTabViewer& viewer, QWidget* parent)
        : QWidget(parent)
        , m_viewer(viewer)
        , m_overlay(new Overlay(viewer, this))
    {
        setObjectName(QStringLiteral("cloud-screen"));
        // Key events arrive here just while this widget has the focus; it can be taken by a click
        // or by Tab, and showEvent and toggleKeypad also set it.
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // Lets the layout shrink the screen as far as the keypad needs; the frame is scaled to
        // whatever room is left.
        setMinimumSize(1, 1);
        m_overlay->hide();
    }

    Overlay& overlay() { return *m_overlay; }
    // Guards painting and mouse presses alike: while the overlay is up, the old picture is not
    // painted and a click cannot reach the remote side.
    bool frameDrawn() const
    {
        const RfbClient* client = m_viewer.client();
        return client && client->frameWidth() > 0 && !m_overlay->isVisible();
    }

    // Fits the frame by the tighter side and centres it. A 1280×720 frame in an 800×600 area gets
    // min(0.625, 0.833) = 0.625, so it is 800×450 at (0, 75). Without a client or a frame size the
    // rectangle is empty, which also avoids dividing by zero.
    QRectF imageRect() const
    {
        const RfbClient* client = m_viewer.client();
        if (!client || client->frameWidth() <= 0 || client->frameHeight() <= 0)
            return {};
        const double scale = std::min(width() / double(client->frameWidth()), height() / double(client->frameHeight()));
        const QSizeF size(client->frameWidth() * scale, client->frameHeight() * scale);
        return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    }

protected:
    // The overlay is in no layout, so its size has to be set by hand on each resize.
    void resizeEvent(QResizeEvent*) override { m_overlay->setGeometry(rect()); }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        // The frame size comes from the client, but the picture is the last one the pacer let
        // through, so both must exist before anything is drawn over the black.
        if (!frameDrawn() || m_viewer.shownImage().isNull())
            return;
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(imageRect(), m_viewer.shownImage());
        if (const auto& stats = m_viewer.statsText()) {
            painter.setFont(views::appFont(11, 700));
            // The padding is added to the right and bottom only; centring the text in the box then
            // spreads it evenly on both sides.
            const QRectF box = painter.boundingRect(QRectF(0, 0, width(), height()), Qt::AlignLeft | Qt::AlignTop, *stats)
                                   .adjusted(0, 0, views::px(12), views::px(6));
            painter.fillRect(box, QColor(0, 0, 0, 160));
            painter.setPen(Qt::white);
            painter.drawText(box, Qt::AlignCenter, *stats);
        }
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        // Keys the viewer does not take go to the base class, which ignores the event so that it
        // can travel on to the parent widgets.
        if (!m_viewer.onKey(*event))
            QWidget::keyPressEvent(event);
    }
    void keyReleaseEvent(QKeyEvent* event) override
    {
        if (!m_viewer.onKey(*event))
            QWidget::keyReleaseEvent(event);
    }
    // Keys held while the focus goes elsewhere send no release here.
    void focusOutEvent(QFocusEvent* event) override
    {
        m_viewer.releaseHeldKeys();
        QWidget::focusOutEvent(event);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        const QRectF image = imageRect();
        // A press must begin on the picture itself, not on the black bars. Once begun, the drag
        // may leave it: later points are clamped to the frame's edge by toFramebufferPoint.
        if (event->button() != Qt::LeftButton || !frameDrawn() || !image.contains(event->position()))
            return;
        m_dragging = true;
        m_viewer.noteInput();
        m_viewer.pressPointer(m_viewer.toFramebufferPoint(event->position() - image.topLeft()));
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!m_dragging)
            return;
        m_viewer.noteInput();
        // The image rectangle is worked out again for each move, so a resize during a drag still
        // maps to the right frame pixel.
        m_viewer.pressPointer(m_viewer.toFramebufferPoint(event->position() - imageRect().topLeft()));
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The release is tied to the drag alone, not to the position or the overlay. The remote
        // button therefore comes up even when the pointer has left the picture or the overlay
        // appeared meanwhile.
        if (event->button() != Qt::LeftButton || !m_dragging)
            return;
        m_dragging = false;
        m_viewer.noteInput();
        m_viewer.releasePointer();
    }

private:
    CloudTabViewer& m_viewer;
    Overlay* m_overlay;
    bool m_dragging = false;
};

// ---- The viewer.

CloudTabViewer::CloudTabViewer(AccountService& account, CloudTab tab, SettingsStore* settings, std::shared_ptr<ViewerClock> clock,
    QWidget* parent)
    : QWidget(parent)
    , m_account(account)
    , m_tab(std::move(tab))
    , m_settings(settings)
    , m_clock(clock ? std::move(clock) : std::make_shared<QtViewerClock>())
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, views::currentTheme().background);
    setPalette(palette);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildHeader(layout);

    auto* body = new QWidget(this);
    // The screen and both keypad panels share this one layout. placeKeypad shows at most one panel
    // and turns the direction, so the panel lands below the screen or to its right.
    m_body = new QBoxLayout(QBoxLayout::TopToBottom, body);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    m_screen = new ScreenArea(*this, body);
    m_body->addWidget(m_screen, 1);
    m_bottomPanel = new QWidget(body);
    auto* bottom = new QVBoxLayout(m_bottomPanel);
    bottom->setContentsMargins(views::ipx(8), views::ipx(8), views::ipx(8), views::ipx(8));
    m_body->addWidget(m_bottomPanel);
    // The side column keeps a fixed width and scrolls, so a keypad taller than the window can
    // still be reached.
    m_sidePanel = new QScrollArea(body);
    m_sidePanel->setFixedWidth(views::ipx(VIEWER_SIDE_COLUMN_WIDTH));
    m_sidePanel->setWidgetResizable(true);
    m_sidePanel->setFrameShape(QFrame::NoFrame);
    m_sidePanel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* sideInner = new QWidget;
    auto* side = new QVBoxLayout(sideInner);
    side->setContentsMargins(views::ipx(12), views::ipx(8), views::ipx(12), views::ipx(8));
    side->setAlignment(Qt::AlignTop);
    m_sidePanel->setWidget(sideInner);
    m_body->addWidget(m_sidePanel);
    m_bottomPanel->hide();
    m_sidePanel->hide();
    layout->addWidget(body, 1);
    // Must come last, as it touches every widget made above. There is no client yet, so it shows
    // the connecting text; the connection itself waits for the first showEvent.
    rebuild();
}

// Qt clears QPointers to a widget in the base class destructor, which runs after this body. Until
// then the guards in pending callbacks still hold, and m_alive is what turns those callbacks away.
CloudTabViewer::~CloudTabViewer()
{
    // The dispose order: nothing below may call back into a half-gone
    // viewer, and the window shrinks back last.
    m_alive = false;
    disconnect(qApp, nullptr, this, nullptr);
    if (window() && window() != this)
        window()->removeEventFilter(this);
    // The button and the held keys have to be let go before disposeClient, as they are sent
    // through the client; otherwise the remote side would be left with them pressed.
    releasePointer();
    m_pacer.clear();
    stopTicker();
    m_clock->cancelTimer(m_statsTimer);
    m_clock->cancelTimer(m_reconnectTimer);
    m_statsText.reset();
    // m_started pairs this with the increase in showEvent; a viewer that was never shown has
    // raised no count.
    if (m_started)
        decreaseKeepAwakeCount();
    cancelKeyRepeats();
    // This also cancels the key release timers, whose callbacks hold a bare pointer to the viewer.
    releaseHeldKeys();
    disposeClient();
    restoreWindow(shell::screenSizeScaled(this));
    m_shown = QImage();
}

QWidget* CloudTabViewer::screenArea() const
{
    return m_screen;
}

QRectF CloudTabViewer::imageRect() const
{
    return m_screen->imageRect();
}

void CloudTabViewer::buildHeader(QBoxLayout* layout)
{
    auto* header = new QWidget(this);
    header->setFixedHeight(views::ipx(VIEWER_HEADER_HEIGHT));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(views::ipx(8), 0, views::ipx(8), 0);
    row->setSpacing(views::ipx(8));
    row->addWidget(views::backButton(header));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    const views::AppTheme& theme = views::currentTheme();
    m_title = views::themedLabel(tabTitle(m_tab), views::appFont(15, 700), theme.text);
    m_subtitle = views::themedLabel(QString(), views::appFont(12), theme.muted);
    // A minimum of one pixel lets the labels shrink with the window instead of forcing it as wide
    // as their text; rebuild cuts the title to the width it gets.
    m_title->setMinimumWidth(1);
    m_subtitle->setMinimumWidth(1);
    titles->addStretch();
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    titles->addStretch();
    row->addLayout(titles, 1);
    // Just an empty slot here: rebuild fills it, and refills it whenever the state changes.
    m_keypadButtonSlot = new QWidget(header);
    auto* buttons = new QHBoxLayout(m_keypadButtonSlot);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(views::ipx(8));
    row->addWidget(m_keypadButtonSlot);
    layout->addWidget(header);
}

// The header's texts and buttons, the overlay and the keypad's place, from
// the state.
void CloudTabViewer::rebuild()
{
    m_title->setText(m_title->fontMetrics().elidedText(tabTitle(m_tab), Qt::ElideRight, std::max(m_title->width(), 1)));
    // The label may hold a cut title, so the tooltip carries the whole one.
    m_title->setToolTip(tabTitle(m_tab));
    QStringList subtitle;
    if (m_tab.gameName && !m_tab.gameName->trimmed().isEmpty())
        subtitle << m_tab.gameName->trimmed();
    // The live frame's size wins over the one stored with the tab, which serves until the client
    // knows its own.
    if (m_client && m_client->frameWidth() >= 1)
        subtitle << sizeText(m_client->frameWidth(), m_client->frameHeight());
    else if (m_tab.screenWidth > 0)
        subtitle << sizeText(m_tab.screenWidth, m_tab.screenHeight);
    m_subtitle->setText(subtitle.join(QStringLiteral(" · ")));
    m_subtitle->setVisible(!subtitle.isEmpty());

    // The buttons are made again: an AppButton without an action is the
    // disabled one, at half opacity. The old ones go later, since this may
    // run inside one of their clicks.
    QLayout* buttons = m_keypadButtonSlot->layout();
    // takeAt hands over the layout item but not its widget, so the item is deleted here and the
    // widget separately.
    while (QLayoutItem* item = buttons->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            // Hidden at once, because deleteLater waits for the event loop and the old button
            // would meanwhile stay visible beside its replacement.
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    // While a power request is on its way both power buttons get an empty action, which stops a
    // second request. The keypad button stays usable.
    auto power = m_busy ? views::Action() : [this] { runPowerAction(CloudTabAction::stop); };
    auto restart = m_busy ? views::Action() : [this] { runPowerAction(CloudTabAction::restart); };
    m_powerButton = new views::AppButton(AppIcon::power, QString(), power, views::ButtonPalette::red(), 36, QStringLiteral("Tắt Tab"));
    m_restartButton = new views::AppButton(AppIcon::restartAlt, QString(), restart, views::ButtonPalette::orange(), 36,
        QStringLiteral("Khởi Động Lại"));
    m_keypadButton = new views::AppButton(m_keypadShown ? AppIcon::keyboardHide : AppIcon::keyboard, QString(), [this] { toggleKeypad(); },
        views::ButtonPalette::neutral(), 36, m_keypadShown ? QStringLiteral("Ẩn Bàn Phím") : QStringLiteral("Hiện Bàn Phím"));
    buttons->addWidget(m_powerButton);
    buttons->addWidget(m_restartButton);
    buttons->addWidget(m_keypadButton);

    // A set m_status means the connection has ended, and that is what brings up the reconnect
    // button; the connecting text comes without it.
    if (const auto text = overlayText())
        m_screen->overlay().show(*text, m_status.has_value());
    else
        m_screen->overlay().hideOverlay();
    placeKeypad();
    m_screen->update();
}

// An ending status goes before the connecting text, and nullopt means the picture is on view.
// Being connected is not enough: on the first connection the overlay stays until showFrame has
// stored an image.
std::optional<QString> CloudTabViewer::overlayText() const
{
    if (m_status)
        return m_status;
    if (!m_client || m_client->state() != RfbState::connected || m_shown.isNull())
        return CONNECTING_TEXT;
    return std::nullopt;
}

void CloudTabViewer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show starts things. Hiding and showing the viewer again keeps its connection,
    // timers and keep-awake count as they are.
    if (m_started)
        return;
    // Start: the lifecycle, the display kept awake, the stats second, then
    // the connection.
    m_started = true;
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &CloudTabViewer::onAppLifecycle);
    // Minimising shows up as a state change of the top-level window, so the viewer has to watch
    // that window as well as the application state.
    if (window() != this)
        window()->installEventFilter(this);
    increaseKeepAwakeCount();
    // Runs for the viewer's whole life, with or without a client; updateStats decides each second
    // whether there is anything to show.
    m_statsTimer = m_clock->startTimer(1000, true, [this] { updateStats(); });
    m_screen->setFocus();
    connectScreen();
}

bool CloudTabViewer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window() && event->type() == QEvent::WindowStateChange)
        onAppLifecycle(qApp->applicationState());
    // The window's event is just observed; passing it on leaves its normal handling untouched.
    return QWidget::eventFilter(watched, event);
}

// ---- Connecting.

void CloudTabViewer::disposeClient()
{
    if (!m_client)
        return;
    // Disconnected first, so that a notice sent during dispose cannot reach onClientChanged and be
    // shown as a lost connection.
    disconnect(m_client.get(), nullptr, this, nullptr);
    m_client->dispose();
    m_client.reset();
}

// Starts the connection from scratch, for the first show, the reconnect button and the wait after
// a restart. The old client and its pacing state go first, then rebuild shows the connecting
// overlay, and the socket is opened asynchronously. The client is made only once that socket
// arrives.
void CloudTabViewer::connectScreen()
{
    disposeClient();
    m_pacer.reset();
    stopTicker();
    m_lastSeenUpdate = 0;
    m_status.reset();
    // With no last look remembered, the new client's first notice that is not a close will
    // rebuild, even if its state and size match those of the old one.
    m_lastSeen.reset();
    rebuild();

    QPointer<CloudTabViewer> self(this);
    // A newer attempt (the button pressed again meanwhile) makes this one's
    // socket surplus.
    const std::uint64_t attempt = ++m_connectAttempt;
    openTabScreen(m_account, m_tab.id).then([self, attempt](QFuture<ScreenSocketPtr> done) {
        // The failure is taken out before result() is called, since result() on a failed future
        // would throw it inside this callback.
        const std::exception_ptr failure = taskFailure(done);
        ScreenSocketPtr socket = failure ? nullptr : done.result();
        if (!self || !self->m_alive || attempt != self->m_connectAttempt) {
            // No client has taken over this socket, so it must be closed here.
            if (socket)
                socket->close();
            return;
        }
        if (failure) {
            self->showOpenFailure(failure);
            return;
        }
        RfbClientOptions options;
        options.initialWidth = int(self->m_tab.screenWidth);
        options.initialHeight = int(self->m_tab.screenHeight);
        self->m_client = std::make_unique<RfbClient>(socket, options);
        // Each client gets its own number. Images already posted for an earlier client carry the
        // old one and are dropped in onImageDecoded.
        self->m_clientSerial++;
        QObject::connect(self->m_client.get(), &RfbClient::changed, self, &CloudTabViewer::onClientChanged);
        // The pause may have begun while the socket was opening, when there was no client to tell.
        if (self->m_appPaused)
            self->m_client->setPaused(true);
        // A point held on the old connection must not be sent as a release on the new one.
        self->m_heldPointer.reset();
        self->rebuild();
        // Run comes after the signal is connected and the widgets are rebuilt, so the viewer is
        // ready for the client's first notice.
        self->m_client->run();
    });
}

// Rethrows the failure to sort it by type: account errors have a text for the user, while TLS
// errors and the rest are logged and shown with a fixed text. In each case m_status is set, so the
// overlay offers the reconnect button.
void CloudTabViewer::showOpenFailure(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const AccountException&) {
        m_status = apiErrorText(failure);
    } catch (const ScreenSocketTlsError& error) {
        logFailure(QStringLiteral("Mở màn hình tab"), QString::fromStdString(error.what()));
        m_status = TLS_FAILED_TEXT;
    } catch (...) {
        logFailure(QStringLiteral("Mở màn hình tab"), failureDescription(failure));
        m_status = OPEN_FAILED_TEXT;
    }
    rebuild();
}

void CloudTabViewer::onClientChanged()
{
    if (!m_client || !m_alive)
        return;
    // A closed client is kept until connectScreen or the destructor disposes of it; the status
    // alone switches the overlay.
    if (m_client->state() == RfbState::closed) {
        m_status = m_client->closeReason().value_or(RFB_DISCONNECTED_TEXT);
        rebuild();
        return;
    }
    // One signal serves for new pictures and for state changes, so both are checked on every
    // notice.
    onNewFrame();
    const Seen seen { m_client->state(), m_client->frameWidth(), m_client->frameHeight() };
    // rebuild makes the header buttons anew, too much work for each picture, so it runs only when
    // the state or the frame size differs.
    if (m_lastSeen != seen) {
        m_lastSeen = seen;
        rebuild();
    }
}

// ---- Frame pacing.

void CloudTabViewer::onNewFrame()
{
    const auto pixels = m_client->pixels();
    const int width = m_client->frameWidth();
    const int height = m_client->frameHeight();
    const std::uint64_t count = m_client->updateCount();
    // Notices also come without a new picture; an unchanged update count tells them apart and
    // saves a full copy of the frame.
    if (pixels.empty() || width <= 0 || count == 0 || count == m_lastSeenUpdate)
        return;
    m_lastSeenUpdate = count;
    const double arrival = m_pacer.noteArrival(m_clock->nowMs());
    // Copied now: the worker may reuse the buffer after the next notice.
    QImage image = QImage(pixels.data(), width, height, width * 4, QImage::Format_RGBA8888).copy();
    QPointer<CloudTabViewer> self(this);
    // By the time the posted image arrives the client may have been replaced, so the number is
    // captured now rather than read then.
    const std::uint64_t serial = m_clientSerial;
    postToQtThread([self, serial, image = std::move(image), arrival]() mutable {
        if (self)
            self->onImageDecoded(serial, std::move(image), arrival);
    });
}

void CloudTabViewer::onImageDecoded(std::uint64_t clientSerial, QImage image, double arrival)
{
    // An image of a replaced client, or for a viewer on its way out, is
    // dropped.
    if (!m_alive || !m_client || clientSerial != m_clientSerial)
        return;
    m_pacer.push(arrival, std::move(image));
    // The ticker runs only while the pacer has work: a pushed image starts it and onTick stops it
    // when the pacer says so.
    startTicker();
}

void CloudTabViewer::startTicker()
{
    if (m_ticker)
        return;
    const QScreen* display = screen();
    // The tick follows the display: 60 Hz gives 17 ms and 144 Hz gives 7 ms. A missing screen or a
    // rate of 1 or less counts as 60 Hz, which also keeps the division sound.
    const double rate = display && display->refreshRate() > 1 ? display->refreshRate() : 60.0;
    m_ticker = m_clock->startTimer(std::max(1, int(std::lround(1000.0 / rate))), true, [this] { onTick(); });
}

void CloudTabViewer::stopTicker()
{
    m_clock->cancelTimer(m_ticker);
    // Zero stands for "not running"; startTicker tests for it, and without the reset no later
    // image would start the ticker again.
    m_ticker = 0;
}

void CloudTabViewer::onTick()
{
    // The pacer alone decides when an image is due; this passes it the time and whether the user
    // is active, then carries out its answer.
    FramePacer::Tick tick = m_pacer.tick(m_clock->nowMs(), inputActive());
    if (tick.show)
        showFrame(std::move(*tick.show));
    if (tick.stopTicker)
        stopTicker();
}

void CloudTabViewer::showFrame(QImage image)
{
    const bool first = m_shown.isNull();
    m_shown = std::move(image);
    // Counts images put on screen, not updates received; the stats line shows the two side by
    // side.
    ++m_framesShown;
    if (first)
        rebuild(); // the connecting overlay goes
    else
        m_screen->update();
}

bool CloudTabViewer::inputActive() const
{
    // A keypad key held down keeps this true for as long as its entry is in m_keyRepeats, however
    // long ago the last input was.
    return !m_keyRepeats.empty() || m_clock->nowMs() - m_pacer.lastInput() < INPUT_ACTIVE_MS;
}

void CloudTabViewer::noteInput()
{
    // Read before the pacer is told of the new input, so it describes the time up to this input
    // and not the input itself.
    const bool wasActive = inputActive();
    // The pacer may hand back an image it was holding; it is shown at once instead of on a later
    // tick, so the picture follows the input sooner.
    if (auto newest = m_pacer.noteInput(m_clock->nowMs(), wasActive))
        showFrame(std::move(*newest));
}

// ---- Stats.

void CloudTabViewer::updateStats()
{
    const bool wanted = isVisible() && m_client && m_client->state() == RfbState::connected && m_settings
        && m_settings->settings().showStats;
    if (!wanted) {
        if (m_statsText) {
            m_statsText.reset();
            m_screen->update();
        }
        // Dropping the sample means that after a gap the first second only sets a new base,
        // instead of averaging over the time nothing was shown.
        m_statsSample.reset();
        return;
    }
    const qint64 now = m_clock->nowUs();
    // Sample times count from the first sample; a negative value marks the epoch as not yet set.
    if (m_statsEpochUs < 0)
        m_statsEpochUs = now;
    const ViewerStatsSample sample { m_client->bytesReceived(), m_client.get(), m_client->decodeMicros(), m_client->updateCount(),
        m_framesShown, now - m_statsEpochUs };
    // Stores the new sample and takes out the old in one step. The first sample has nothing to be
    // compared with, so the text appears a second later.
    const std::optional<ViewerStatsSample> previous = std::exchange(m_statsSample, sample);
    if (!previous)
        return;
    if (auto text = viewerStatsText(*previous, sample)) {
        m_statsText = std::move(text);
        m_screen->update();
    }
}

// ---- Keys.

bool CloudTabViewer::onKey(const QKeyEvent& event)
{
    noteInput();
    const bool press = event.type() == QEvent::KeyPress;
    const auto key = viewerKeyFor(event.key(), event.modifiers());
    // Keys without a Qt code are told apart by scan code, made negative so they cannot meet a real
    // key code: scan code 38 becomes -39, and 0 becomes -1.
    const int id = event.key() != 0 ? event.key() : -int(event.nativeScanCode()) - 1;
    auto held = m_keysDown.find(id);
    // X11 marks a repeat by timing alone: under load its release and press
    // pair comes unmarked. A press of a key that is down, or one with the
    // timestamp of the release just seen, repeats it all the same (events
    // without a timestamp, 0, never pair up).
    const bool repeat = event.isAutoRepeat()
        || (press && held != m_keysDown.end()
            && (!held->second.releaseAt || (event.timestamp() != 0 && *held->second.releaseAt == event.timestamp())));
    if (repeat) {
        // Every auto-repeat is taken; only the table's repeating keys send.
        if (held != m_keysDown.end() && held->second.releaseAt) {
            // The release seen a moment ago was half of a repeat, so its timer must not go on to
            // send the key up.
            m_clock->cancelTimer(held->second.releaseTimer);
            held->second.releaseAt.reset();
        }
        // A typed character has no table entry, so holding a letter down types it once however
        // long it is held.
        if (press && key && key->repeats && m_client)
            m_client->sendKeyRepeat(key->keysym);
        return true;
    }
    // Reaching this with an entry means a release is waiting and the press has another timestamp,
    // for example release at 1000 and press at 1005. The waiting release is sent first, so the
    // remote side sees up and then down.
    if (press && held != m_keysDown.end())
        finishKeyRelease(id); // released, then pressed anew
    if (!press) {
        if (held == m_keysDown.end()) {
            // A key that went down before the screen had the focus.
            if (key && m_client)
                m_client->sendKeyWithShift(key->keysym, false);
            return key.has_value();
        }
        // The release is only noted here. If no matching press follows within the wait, the timer
        // lets finishKeyRelease send it.
        held->second.releaseAt = event.timestamp();
        m_clock->cancelTimer(held->second.releaseTimer);
        held->second.releaseTimer = m_clock->startTimer(VIEWER_KEY_RELEASE_WAIT_MS, false, [this, id] { finishKeyRelease(id); });
        return key.has_value();
    }
    if (key) {
        m_keysDown[id] = HeldKey { key, std::nullopt, 0 };
        if (m_client)
            m_client->sendKeyWithShift(key->keysym, true);
        return true;
    }
    const QString text = event.text();
    // Only single printable ASCII characters are typed; control characters, longer texts and other
    // letters are left to the parent widgets.
    if (text.size() == 1 && text[0].unicode() >= 32 && text[0].unicode() <= 126) {
        // An entry without a ViewerKey marks the key as down, which is how its later unmarked
        // repeats are recognised.
        m_keysDown[id] = HeldKey {};
        // The second half of a repeat whose release was already let go.
        const auto released = m_typedReleasedAt.find(id);
        if (released == m_typedReleasedAt.end() || event.timestamp() == 0 || released->second != event.timestamp())
            typeChar(text[0].unicode());
        return true;
    }
    return false;
}

void CloudTabViewer::finishKeyRelease(int keyId)
{
    const auto held = m_keysDown.find(keyId);
    if (held == m_keysDown.end())
        return;
    // Copied before the erase, which destroys the map's own entry.
    const HeldKey key = held->second;
    m_keysDown.erase(held);
    m_clock->cancelTimer(key.releaseTimer);
    if (!key.key) {
        // Keeps the release time of a typed key, so that a repeat's press arriving after the wait
        // ran out can still be matched and not typed twice. A key let go by releaseHeldKeys with
        // no release seen leaves no time behind.
        if (key.releaseAt)
            m_typedReleasedAt[keyId] = *key.releaseAt;
        return;
    }
    if (m_client)
        m_client->sendKeyWithShift(key.key->keysym, false);
}

void CloudTabViewer::releaseHeldKeys()
{
    // finishKeyRelease erases the entry it is given, so the loop takes the first one anew each
    // time instead of walking the map.
    while (!m_keysDown.empty())
        finishKeyRelease(m_keysDown.begin()->first);
}

// Sends down and up together, so a character is never left held on the remote side and needs no
// release later.
void CloudTabViewer::typeChar(std::uint32_t code)
{
    noteInput();
    if (!m_client)
        return;
    m_client->sendKeyWithShift(code, true);
    m_client->sendKeyWithShift(code, false);
}

void CloudTabViewer::onKeypadKey(int code, bool pressed)
{
    const auto keysym = keypadKeysym(code);
    if (!keysym || !m_client)
        return;
    noteInput();
    // Done for presses as well as releases: a release ends the repeat and a second press starts
    // the delay afresh. Codes -8 and 127 share the Backspace keysym and so share one entry.
    if (auto held = m_keyRepeats.find(*keysym); held != m_keyRepeats.end()) {
        m_clock->cancelTimer(held->second);
        m_keyRepeats.erase(held);
    }
    m_client->sendKeyWithShift(*keysym, pressed);
    if (!pressed)
        return;
    const std::uint32_t sym = *keysym;
    // The entry first holds the delay timer and then, under the same keysym, the repeating one. A
    // single cancel therefore stops the key at either stage.
    m_keyRepeats[sym] = m_clock->startTimer(KEY_REPEAT_DELAY_MS, false, [this, sym] {
        m_keyRepeats[sym] = m_clock->startTimer(KEY_REPEAT_EVERY_MS, true, [this, sym] {
            if (m_client)
                m_client->sendKeyRepeat(sym);
        });
    });
}

void CloudTabViewer::cancelKeyRepeats()
{
    // The callbacks use the viewer directly, so their timers must not outlive it.
    for (const auto& [keysym, timer] : m_keyRepeats)
        m_clock->cancelTimer(timer);
    m_keyRepeats.clear();
}

// ---- Pointer.

QPoint CloudTabViewer::toFramebufferPoint(QPointF imagePoint) const
{
    if (!m_client || m_client->frameWidth() <= 0 || m_client->frameHeight() <= 0)
        return {};
    const QRectF image = imageRect();
    // The image keeps the frame's proportions, so one scale serves both axes. At 0.625 the image
    // point (400, 225) becomes frame pixel (640, 360).
    const double scale = image.width() / m_client->frameWidth();
    // Clamped to the last pixel, not to the width: x = 800 at scale 0.625 gives 1280, which
    // becomes 1279 in a 1280-wide frame, and a point left of the image gives 0.
    const int x = std::clamp(int(std::floor(imagePoint.x() / scale)), 0, m_client->frameWidth() - 1);
    const int y = std::clamp(int(std::floor(imagePoint.y() / scale)), 0, m_client->frameHeight() - 1);
    return { x, y };
}

// Serves for the first press and for each drag move, both sent with the button down. The point is
// remembered so that releasePointer knows where to let go.
void CloudTabViewer::pressPointer(QPoint point)
{
    m_heldPointer = point;
    if (m_client)
        m_client->sendPointer(point.x(), point.y(), true);
}

void CloudTabViewer::releasePointer()
{
    // Does nothing when no point is held, so the mouse release, the pause and the destructor can
    // all call it without sending a second release.
    if (!m_heldPointer)
        return;
    const QPoint held = *m_heldPointer;
    m_heldPointer.reset();
    if (m_client)
        m_client->sendPointer(held.x(), held.y(), false);
}

// ---- Lifecycle.

void CloudTabViewer::onAppLifecycle(Qt::ApplicationState state)
{
    const bool minimised = window() && window()->isMinimized();
    // Inactive still counts as running: the picture goes on when another window has the focus. A
    // minimised window pauses whatever the application state.
    setAppPaused(minimised || !(state == Qt::ApplicationActive || state == Qt::ApplicationInactive));
}

void CloudTabViewer::setAppPaused(bool paused)
{
    // Kept even without a client, so that connectScreen can pass it to the next one.
    m_appPaused = paused;
    if (paused) {
        // The button and keys are let go before the client is paused, while it is still running.
        releasePointer();
        releaseHeldKeys();
    }
    if (m_client)
        m_client->setPaused(paused);
}

// ---- Keypad and window size.

void CloudTabViewer::placeKeypad()
{
    if (!m_keypadShown) {
        m_bottomPanel->hide();
        m_sidePanel->hide();
        return;
    }
    // Read again on each placement, so changed keypad settings take effect at the next rebuild.
    const GameSettings settings = keypadSettings(m_settings);
    VirtualKeypadConfig config;
    config.onKey = [this](std::int32_t code, bool down) { onKeypadKey(code, down); };
    config.keySize = settings.keySize;
    config.opacity = 1.0;
    config.haptics = settings.haptics;
    for (const QString& key : settings.hiddenKeys)
        config.hiddenKeys.insert(key);
    config.layout = KeypadLayout(settings.keyLayout.begin(), settings.keyLayout.end());
    config.compact = m_keypadAtSide;
    // One keypad is made on first use and then only reconfigured and moved between the panels.
    if (!m_keypad)
        m_keypad = new VirtualKeypad(config);
    else
        m_keypad->setConfig(config);
    QWidget* target = m_keypadAtSide ? m_sidePanel->widget() : m_bottomPanel;
    // Adding it to the other panel's layout also gives it that panel as its parent and takes it
    // out of the former one.
    if (m_keypad->parentWidget() != target)
        target->layout()->addWidget(m_keypad);
    m_bottomPanel->setVisible(!m_keypadAtSide);
    m_sidePanel->setVisible(m_keypadAtSide);
    m_body->setDirection(m_keypadAtSide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_keypad->show();
}

double CloudTabViewer::keypadPanelHeight() const
{
    // The size hint is in scaled pixels; dividing by the UI scale gives the same unit as
    // VIEWER_SIDE_COLUMN_WIDTH before ipx. A hint of 300 at scale 1.5 gives 200.
    return m_bottomPanel->sizeHint().height() / views::uiScale();
}

void CloudTabViewer::toggleKeypad()
{
    // Measured before the keypad changes anything, since the window is grown or shrunk starting
    // from this size.
    const QSizeF size = shell::screenSizeScaled(this);
    if (!m_keypadShown) {
        m_keypadShown = true;
        // The keypad is first placed at the bottom, so that its height there can be measured;
        // fitKeypadWindow may then move it to the side.
        m_keypadAtSide = false;
        rebuild();
        QPointer<CloudTabViewer> self(this);
        // Left to the next turn of the event loop; by then the viewer may be hidden or the keypad
        // closed again, which fitKeypadWindow checks.
        QTimer::singleShot(0, this, [self, size] {
            if (self)
                self->fitKeypadWindow(size);
        });
    } else {
        m_keypadShown = false;
        m_keypadAtSide = false;
        rebuild();
        restoreWindow(size);
    }
    // The click on the header button may have moved the focus; giving it back lets the physical
    // keyboard reach the tab again.
    m_screen->setFocus();
}

void CloudTabViewer::fitKeypadWindow(QSizeF size)
{
    if (!m_alive || !isVisible() || !m_keypadShown)
        return;
    const double k = keypadPanelHeight();
    // A maximised window has no room to grow, so the keypad goes to the side at once and no growth
    // is recorded.
    if (WindowMetrics::instance().windowMaximized()) {
        m_keypadAtSide = true;
        rebuild();
        return;
    }
    QPointer<CloudTabViewer> self(this);
    // Growing finishes later, so the first callback reports whether the keypad is still wanted and
    // the second moves it to the side. The growth handed back is stored for restoreWindow; with no
    // placement, nothing is stored and the window is left alone later.
    growWindowForKeypad(size, k, VIEWER_SIDE_COLUMN_WIDTH,
        [self] { return self && self->m_alive && self->m_keypadShown; },
        [self] {
            self->m_keypadAtSide = true;
            self->rebuild();
        })
        .then([self](const std::optional<KeypadPlacement>& placed) {
            if (self && placed)
                self->m_growth = WindowGrowth { placed->growth.height(), placed->growth.width() };
        });
}

void CloudTabViewer::restoreWindow(QSizeF size)
{
    if (!m_growth)
        return;
    const WindowGrowth growth = *m_growth;
    // Cleared before resizing, so the same growth is taken back once even though hiding the keypad
    // and the destructor both come here.
    m_growth.reset();
    resizeWindowBy(size, -growth.width, -growth.height);
}

// ---- Power actions.

void CloudTabViewer::runPowerAction(CloudTabAction action)
{
    const QString label = shortTabTitle(m_tab);
    const bool stop = action == CloudTabAction::stop;
    const QString title = stop ? QStringLiteral("Tắt Tab?") : QStringLiteral("Khởi Động Lại Tab?");
    const QString message = stop ? QStringLiteral("Game Trên Tab ") + label + QStringLiteral(" Sẽ Dừng Tới Khi Bật Lại.")
                                 : QStringLiteral("Game Trên Tab ") + label + QStringLiteral(" Sẽ Tắt Rồi Mở Lại.");
    const QString confirm = stop ? QStringLiteral("Tắt Tab") : QStringLiteral("Khởi Động Lại");
    QPointer<CloudTabViewer> self(this);
    views::confirmDialog(this, title, message, confirm, stop ? AppIcon::power : AppIcon::refresh,
        stop ? views::ButtonPalette::red().base : AMBER)
        .then([self, action, label, stop](bool confirmed) {
            // The dialog is answered later and the viewer may have closed by then; nothing has
            // been sent up to this point.
            if (!confirmed || !self || !self->m_alive)
                return;
            // Set only after the confirmation, so cancelling leaves the buttons as they were.
            self->m_busy = true;
            self->rebuild();
            sendTabAction(self->m_account, self->m_tab.id, action).then([self, label, stop](QFuture<void> done) {
                if (!self || !self->m_alive)
                    return;
                const std::exception_ptr failure = taskFailure(done);
                self->m_busy = false;
                if (!failure && stop) {
                    views::showToast(self, QStringLiteral("Đã Tắt Tab ") + label);
                    self->rebuild();
                    emit self->closeRequested();
                    // A receiver of closeRequested may already have deleted the viewer, so the
                    // pointer is checked again before the page is popped.
                    if (self)
                        if (auto* navigator = views::PageNavigator::of(self))
                            navigator->maybePop(true);
                    return;
                }
                if (!failure) {
                    views::showToast(self, QStringLiteral("Đang Khởi Động Lại Tab ") + label);
                    // The tab needs time to come back, so the connection is made anew after the
                    // wait, and only if the viewer is still on view. The handle is kept so the
                    // destructor can cancel the timer.
                    self->m_reconnectTimer = self->m_clock->startTimer(RESTART_RECONNECT_MS, false, [self] {
                        if (self && self->m_alive && self->isVisible())
                            self->connectScreen();
                    });
                } else {
                    // Account errors are shown to the user; other failures are only logged, and
                    // the buttons coming back are the visible sign.
                    try {
                        std::rethrow_exception(failure);
                    } catch (const AccountException&) {
                        views::showToast(self, apiErrorText(failure), views::TOAST_MS, ToastType::error);
                    } catch (...) {
                        logFailure(QStringLiteral("Lệnh nguồn tab"), failureDescription(failure));
                    }
                }
                // m_busy is already cleared, so this gives the power buttons their actions back
                // after a restart or a failure.
                self->rebuild();
            });
        });
}

} // namespace zrv::app
