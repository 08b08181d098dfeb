// app/cloud tab preview tile.
#include "app/cloud/tab_preview_tile.h"

#include "app/cloud/rfb_client.h"
#include "app/cloud/screen_socket.h"
#include "app/cloud/tab_card_rules.h"
#include "app/cloud/tab_form_parts.h"
#include "app/core/task.h"
#include "app/core/views/account_page.h"
#include "app/core/views/app_theme.h"
#include "app/core/views/service_icon_view.h"
#include "app/service/web_links.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cstring>
#include <span>

namespace zrv::app {

using namespace views;

namespace {

// Draws a tab's card picture and keeps a view-only screen connection only while it is wanted. New
// card values and application state changes end in reconcile, which opens or drops the client
// according to shouldConnect. Client notices lead through onClientChanged to decodeFrame, which
// copies the pixels, stores the decoded image and calls rebuild to choose between picture and
// placeholder. Opening and decoding finish later, so m_connecting and m_decoding keep each to one
// at a time, and m_generation marks outdated openings. An inactive but visible application does
// not count as hidden.
bool isHiddenState(Qt::ApplicationState state)
{
    return state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended;
}

// The default m_opener; the fixed true selects view mode and gives the two-argument form
// SocketOpener needs.
QFuture<ScreenSocketPtr> openViewSocket(AccountService& account, const QString& tabId)
{
    return openTabScreen(account, tabId, true);
}

// The top corners 14, the bottom ones 6.
QPainterPath tileShape(const QRectF& box)
{
    const double top = px(14);
    const double bottom = px(6);
    QPainterPath path;
    // Runs clockwise from just after the top left corner, and the last curve ends where the path
    // began, so the outline is closed for both clipping and filling.
    path.moveTo(box.left() + top, box.top());
    path.lineTo(box.right() - top, box.top());
    path.quadTo(box.right(), box.top(), box.right(), box.top() + top);
    path.lineTo(box.right(), box.bottom() - bottom);
    path.quadTo(box.right(), box.bottom(), box.right() - bottom, box.bottom());
    path.lineTo(box.left() + bottom, box.bottom());
    path.quadTo(box.left(), box.bottom(), box.left(), box.bottom() - bottom);
    path.lineTo(box.left(), box.top() + top);
    path.quadTo(box.left(), box.top(), box.left() + top, box.top());
    return path;
}

QColor towardWhite(const QColor& colour, double amount)
{
    // Each channel covers the given share of its remaining distance to 1: 0.2 with an amount of
    // 0.35 becomes 0.2 + 0.8 × 0.35 = 0.48. The source's alpha is not kept.
    return QColor::fromRgbF(colour.redF() + (1 - colour.redF()) * amount, colour.greenF() + (1 - colour.greenF()) * amount,
        colour.blueF() + (1 - colour.blueF()) * amount);
}

// A pill at the corner: black at 55 % with the status icon and text, or the
// green number pill.
void paintStatusBadge(QPainter& painter, const QRectF& tile, const StatusBadge& badge)
{
    const QFont text = appFont(10, 700);
    const QFont icon = iconFont(11);
    const double maxWidth = tile.width() - px(10);
    const QFontMetricsF textMetrics(text);
    const double iconWidth = px(11);
    // Caps the text so the pill stays 5 from both sides of the tile. If px(n) were n, a tile 104
    // wide would allow a pill of 94 and text of 94 - 11 - 3 - 12 = 68; longer text is elided when
    // drawn.
    const double textWidth = std::min(textMetrics.horizontalAdvance(badge.text), maxWidth - iconWidth - px(3) - px(12));
    const QRectF box(tile.left() + px(5), tile.top() + px(5), iconWidth + px(3) + textWidth + px(12), textMetrics.height() * 1.2 + px(4));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 140));
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.setFont(icon);
    painter.setPen(towardWhite(badgeToneColour(badge.tone), 0.35));
    painter.drawText(QRectF(box.left() + px(6), box.top(), iconWidth, box.height()), Qt::AlignCenter, iconText(badge.icon));
    painter.setFont(text);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(box.left() + px(6) + iconWidth + px(3), box.top(), textWidth, box.height()), Qt::AlignVCenter,
        textMetrics.elidedText(badge.text, Qt::ElideRight, textWidth));
}

void paintNumberBadge(QPainter& painter, const QRectF& tile, qint64 number)
{
    const QFont font = appFont(10.5, 800);
    const QString text = QStringLiteral("#%1").arg(number);
    const QFontMetricsF metrics(font);
    const double height = metrics.height() * 1.2 + px(4);
    const double width = metrics.horizontalAdvance(text) + px(12);
    // Placed back from the bottom right corner by its own size, so a longer number grows to the
    // left.
    const QRectF box(tile.right() - px(5) - width, tile.bottom() - px(5) - height, width, height);
    painter.setPen(QPen(currentTheme().surface, px(1.5)));
    painter.setBrush(SUCCESS);
    painter.drawRoundedRect(box, height / 2, height / 2);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, text);
}

QFuture<QImage> decodeOnNextTurn(QImage pixels)
{
    // A QPromise cannot be copied, so it is held by a shared pointer that the posted lambda can
    // carry.
    auto promise = std::make_shared<QPromise<QImage>>();
    promise->start();
    // The future is taken before the work is posted and returned unfinished, so the caller can
    // attach its continuation first.
    QFuture<QImage> done = promise->future();
    postToQtThread([promise, pixels = std::move(pixels)] {
        promise->addResult(pixels);
        promise->finish();
    });
    return done;
}

// The client's RGBA pixels copied once, straight into the picture's own
// rows (the client overwrites its pixels with the next update).
QImage copyFrame(std::span<const std::uint8_t> pixels, int width, int height)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    // Needs at least width × height × 4 bytes in pixels, which decodeFrame checks before calling.
    // A 240×320 frame has rows of 960 bytes and 307200 in all. The wide type keeps the row offset
    // from overflowing int.
    const qsizetype row = qsizetype(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), pixels.data() + y * row, size_t(row));
    return image;
}

} // namespace

TabPreviewTile::TabPreviewTile(AccountService& account, const CloudTab& tab, bool live, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent)
    , m_account(account)
    , m_tab(tab)
    , m_live(live)
    , m_onTap(std::move(onTap))
    , m_opener(openViewSocket)
    , m_decoder(decodeOnNextTurn)
{
    setAttribute(Qt::WA_Hover);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Read before show() below, since that reconciles and may already open a connection; with
        // a hidden application it must not.
        m_appHidden = isHiddenState(app->applicationState());
        connect(app, &QGuiApplication::applicationStateChanged, this, &TabPreviewTile::onApplicationState);
    }
    show(tab, live, m_onTap);
}

TabPreviewTile::~TabPreviewTile()
{
    // An opening still under way is not stopped here; its continuation finds the tile gone and
    // closes the socket.
    disconnectClient();
}

QSize TabPreviewTile::sizeHint() const
{
    // Before the card has given a width, a default of 104 scaled units is used. The height follows
    // from the width and the tab's aspect.
    const int width = m_width > 0 ? previewWidth(m_width) : ipx(104);
    return QSize(width, int(width * previewAspect(m_tab)));
}

void TabPreviewTile::setCardInnerWidth(int width)
{
    if (width == m_width)
        return;
    m_width = width;
    const QSize size = sizeHint();
    setFixedSize(size);
    if (m_placeholder)
        m_placeholder->setGeometry(rect());
}

void TabPreviewTile::buildPlaceholder()
{
    const StatusBadge badge = statusBadge(m_tab);
    const bool expecting = m_tab.canShowScreen();
    // The widget is rebuilt only when this key changes, so repeated card updates with the same
    // badge text, icon, game name and connecting flag keep the present one.
    const QString key = badge.text + QLatin1Char('|') + m_tab.gameIconUrl.value_or(QString()) + QLatin1Char('|')
        + m_tab.gameName.value_or(QString()) + (expecting ? QStringLiteral("|1") : QStringLiteral("|0"));
    if (m_placeholder && key == m_placeholderKey)
        return;
    m_placeholderKey = key;
    delete m_placeholder;
    // The game's icon (else the status icon in its tone) and, while the
    // screen can show, "Đang Kết Nối"; room is left for the badges.
    m_placeholder = new QWidget(this);
    // Lets clicks through to the tile, whose mouseReleaseEvent handles the tap.
    m_placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* column = new QVBoxLayout(m_placeholder);
    // The placeholder is a child widget and paints above the tile's own badges, so the top and
    // bottom margins keep its content off them.
    column->setContentsMargins(ipx(6), ipx(26), ipx(6), ipx(24));
    column->setSpacing(ipx(6));
    column->addStretch(1);
    const QColor tone = badgeToneColour(badge.tone);
    const AppIcon icon = badge.icon;
    column->addWidget(new ServiceIconView(serviceIcons(m_account), m_tab.gameIconUrl, m_tab.gameName.value_or(tabTitle(m_tab)), 38,
                          [tone, icon] { return themedLabel(iconText(icon), iconFont(38), tone, Qt::AlignCenter); }),
        0, Qt::AlignHCenter);
    if (expecting)
        column->addWidget(themedLabel(QStringLiteral("Đang Kết Nối"), appFont(12, 700), currentTheme().muted, Qt::AlignCenter));
    column->addStretch(1);
    m_placeholder->setGeometry(rect());
    // A child created after its parent became visible stays hidden until it is shown.
    m_placeholder->show();
}

bool TabPreviewTile::showsConnecting() const
{
    return m_placeholder && m_placeholder->isVisible() && m_tab.canShowScreen();
}

void TabPreviewTile::show(const CloudTab& tab, bool live, std::function<void()> onTap)
{
    m_tab = tab;
    m_live = live;
    m_onTap = std::move(onTap);
    setCursor(m_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The size is set before rebuild, which fits the placeholder to rect(), and reconcile comes
    // last because it reads the tab and live values stored above.
    setFixedSize(sizeHint());
    rebuild();
    reconcile();
}

void TabPreviewTile::rebuild()
{
    // paintEvent tests the same condition; the two must agree, or the placeholder would cover the
    // picture or leave an empty tile. The image itself is kept while the tab cannot show its
    // screen.
    const bool picture = !m_image.isNull() && m_tab.canShowScreen();
    if (!picture)
        buildPlaceholder();
    if (m_placeholder) {
        m_placeholder->setGeometry(rect());
        m_placeholder->setVisible(!picture);
    }
    update();
}

bool TabPreviewTile::shouldConnect() const
{
    return m_live && !m_appHidden && m_tab.canShowScreen();
}

void TabPreviewTile::reconcile()
{
    // Can be called at any time. While an opening is pending neither branch applies; that opening
    // checks shouldConnect itself when it ends.
    if (shouldConnect() && !m_client && !m_connecting)
        connectClient();
    else if (!shouldConnect() && m_client)
        disconnectClient();
}

void TabPreviewTile::connectClient()
{
    const int attempt = ++m_generation;
    m_connecting = true;
    QFuture<ScreenSocketPtr> opening;
    // An opener that throws at once is turned into a failed future, so the continuation below
    // clears m_connecting in that case too.
    try {
        opening = m_opener(m_account, m_tab.id);
    } catch (...) {
        opening = failedTask<ScreenSocketPtr>(std::current_exception());
    }
    const QPointer<TabPreviewTile> guard(this);
    // The context is the application and not the tile, because Qt would drop the continuation with
    // a destroyed tile and nobody would close a socket that opened late.
    opening.then(QCoreApplication::instance(), [guard, attempt](QFuture<ScreenSocketPtr> done) {
        // The failure is taken out first, as result() would rethrow it.
        const std::exception_ptr failure = taskFailure(done);
        const ScreenSocketPtr socket = failure ? nullptr : done.result();
        if (!guard) {
            if (socket)
                socket->close();
            return;
        }
        // Cleared before every later return; left set, it would keep reconcile from ever opening
        // again.
        guard->m_connecting = false;
        if (failure || !socket) {
            // No message: the placeholder stays and a later reconcile retries.
            if (attempt == guard->m_generation) {
                ++guard->m_generation;
                guard->update();
            }
            return;
        }
        // The card may have stopped being live, or the application been hidden, while the socket
        // was opening; it is then closed without making a client.
        if (attempt != guard->m_generation || !guard->shouldConnect()) {
            socket->close();
            return;
        }
        RfbClientOptions options;
        // Read once per client, so setPollInterval affects the next connection and not a running
        // one.
        options.pollInterval = std::chrono::milliseconds(guard->m_pollMs);
        guard->m_client = std::make_unique<RfbClient>(socket, options);
        // Connected before run() so that no early notice is missed.
        connect(guard->m_client.get(), &RfbClient::changed, guard, &TabPreviewTile::onClientChanged);
        guard->update();
        guard->m_client->run();
    });
}

void TabPreviewTile::disconnectClient()
{
    ++m_generation;
    // Deleted later: this may run inside the client's own notice, which
    // itself comes from inside its socket's signal; the socket would be
    // freed under Qt's feet.
    if (RfbClient* client = m_client.release()) {
        // m_client is already empty and the signal is cut before dispose(), so a notice sent while
        // closing cannot come back into this tile.
        client->disconnect(this);
        client->dispose();
        client->deleteLater();
    }
}

void TabPreviewTile::onClientChanged()
{
    if (!m_client)
        return;
    if (m_client->state() == RfbState::closed) {
        // The last picture stays; the card's next rebuild (at least every
        // 15 s while the page loads quietly) connects again, so a server
        // that keeps ending the screen is not asked again at once.
        disconnectClient();
        rebuild();
        return;
    }
    decodeFrame();
}

void TabPreviewTile::decodeFrame()
{
    // Skips when a decode is running, the frame has no size or too few bytes, or this update is
    // already shown. m_lastDecodedUpdate starts at -1, which matches no count, so the first frame
    // passes.
    if (!m_client || m_decoding || m_client->frameWidth() == 0 || m_client->pixels().empty()
        || m_client->pixels().size() < size_t(m_client->frameWidth()) * size_t(m_client->frameHeight()) * 4
        || std::int64_t(m_client->updateCount()) == m_lastDecodedUpdate)
        return;
    m_decoding = true;
    // The count belonging to the copied pixels is remembered, since the client may move on before
    // the decode ends.
    const std::int64_t decoding = std::int64_t(m_client->updateCount());
    QFuture<QImage> decoded;
    try {
        decoded = m_decoder(copyFrame(m_client->pixels(), m_client->frameWidth(), m_client->frameHeight()));
    } catch (...) {
        decoded = failedTask<QImage>(std::current_exception());
    }
    // A failed decode is one log line; the next update tries again.
    decoded.then(continuationContext(), whileAlive<QFuture<QImage>>(this, [decoding](TabPreviewTile* self, QFuture<QImage> done) {
        // Reset before result(), which rethrows a failed decode; otherwise one failure would block
        // all later frames.
        self->m_decoding = false;
        self->m_image = done.result();
        self->m_lastDecodedUpdate = decoding;
        ++self->m_decodes;
        self->rebuild();
        // Updates that came during the decode fold into one of the newest.
        if (self->m_client && std::int64_t(self->m_client->updateCount()) != decoding)
            self->decodeFrame();
    }));
}

void TabPreviewTile::onApplicationState(Qt::ApplicationState state)
{
    // Hiding the application drops a running connection, and showing it again opens one if the
    // tile is still live.
    m_appHidden = isHiddenState(state);
    reconcile();
}

void TabPreviewTile::tap()
{
    if (m_onTap)
        m_onTap();
}

void TabPreviewTile::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the tile does not count, so a press can be cancelled by moving off it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        tap();
}

void TabPreviewTile::paintEvent(QPaintEvent*)
{
    const AppTheme& theme = currentTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const QPainterPath shape = tileShape(box);
    painter.save();
    painter.setClipPath(shape);
    painter.fillPath(shape, withAlpha(theme.surface, 0.6));
    if (!m_image.isNull() && m_tab.canShowScreen()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Fits the whole picture and centres it. A 240×320 image in a 104×150 box is scaled by 104
        // / 240 to about 104×138.7, leaving some 5.7 above and below.
        const QSizeF fitted = QSizeF(m_image.size()).scaled(box.size(), Qt::KeepAspectRatio);
        const QRectF target(box.center().x() - fitted.width() / 2, box.center().y() - fitted.height() / 2, fitted.width(),
            fitted.height());
        painter.drawImage(target, m_image);
    }
    // Ends the clip to the rounded shape before the badges are drawn over the picture.
    painter.restore();
    paintStatusBadge(painter, box, statusBadge(m_tab));
    paintNumberBadge(painter, box, m_tab.number);
    // The hover tint appears only on a tile that can be tapped; WA_Hover, set in the constructor,
    // causes the repaint when the pointer enters or leaves.
    if (m_onTap && underMouse())
        painter.fillPath(shape, withAlpha(theme.text, 0.06));
}

} // namespace zrv::app
