// app/cloud tab preview tile: the small live picture of a tab's screen on
// its card. While the page allows it and the tab can show its screen, the
// tile keeps its own view-only connection that asks for a picture every
// 3 s; the last picture stays after a disconnect. Over it (or over the
// placeholder) the status badge and the tab's number. Qt thread only.
#pragma once

#include "app/cloud/cloud_tab.h"

#include <QFuture>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

namespace zrv::app {

class AccountService;
class RfbClient;
class ScreenSocket;
using ScreenSocketPtr = std::shared_ptr<ScreenSocket>;

inline constexpr int PREVIEW_POLL_MS = 3000;

class TabPreviewTile : public QWidget {
    Q_OBJECT
public:
    // Opens the tab's screen socket in view mode (tests give their own).
    using SocketOpener = std::function<QFuture<ScreenSocketPtr>(AccountService&, const QString& tabId)>;
    // Turns the copied pixels into the picture shown (by default on the
    // next turn of the event loop; tests hold it open).
    using FrameDecoder = std::function<QFuture<QImage>(QImage pixels)>;

    TabPreviewTile(AccountService& account, const CloudTab& tab, bool live, std::function<void()> onTap,
        QWidget* parent = nullptr);
    ~TabPreviewTile() override;

    // The card's next values; reconciles the connection with them.
    void show(const CloudTab& tab, bool live, std::function<void()> onTap);
    void setCardInnerWidth(int width);

    bool shouldConnect() const;
    void reconcile();
    bool isConnecting() const { return m_connecting; }
    bool hasClient() const { return m_client != nullptr; }
    const RfbClient* client() const { return m_client.get(); }
    const QImage& image() const { return m_image; }
    std::int64_t lastDecodedUpdate() const { return m_lastDecodedUpdate; }
    int decodeCount() const { return m_decodes; }
    void setSocketOpener(SocketOpener opener) { m_opener = std::move(opener); }
    void setFrameDecoder(FrameDecoder decoder) { m_decoder = std::move(decoder); }
    // Tests poll faster than every 3 s.
    void setPollInterval(int ms) { m_pollMs = ms; }
    void tap();
    // The placeholder shows "Đang Kết Nối".
    bool showsConnecting() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void connectClient();
    void disconnectClient();
    void onClientChanged();
    // The picture or the placeholder from the state; no reconnecting.
    void rebuild();
    void decodeFrame();
    void onApplicationState(Qt::ApplicationState state);
    void buildPlaceholder();

    AccountService& m_account;
    CloudTab m_tab;
    bool m_live;
    std::function<void()> m_onTap;
    SocketOpener m_opener;
    FrameDecoder m_decoder;
    int m_pollMs = PREVIEW_POLL_MS;
    std::unique_ptr<RfbClient> m_client;
    QImage m_image;
    std::int64_t m_lastDecodedUpdate = -1;
    bool m_decoding = false;
    int m_generation = 0;
    bool m_connecting = false;
    bool m_appHidden = false;
    int m_decodes = 0;
    int m_width = 0;
    QWidget* m_placeholder = nullptr;
    QString m_placeholderKey;
};

} // namespace zrv::app
