// app/cloud cloud tab card: one tab on the cloud tabs page — its live
// preview, title, game and size, the CPU and RAM figures, the lock or crash
// reason, the open, power and restart buttons and the "Thêm" menu. The
// card keeps no state of the tab: the page hands it the tab again after
// every load and it hands every action back. Qt thread only.
#pragma once

#include "app/cloud/cloud_tab.h"
#include "app/cloud/tab_card_rules.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QMenu;
class QVBoxLayout;

namespace zrv::app {

class AccountService;
class TabPreviewTile;

struct TabCardActions {
    std::function<void(CloudTabAction)> onPower;
    std::function<void()> onOpen;
    std::function<void(TabMenu)> onMenu;
};

class CloudTabCard : public QWidget {
    Q_OBJECT
public:
    CloudTabCard(AccountService& account, const CloudTab& tab, bool live, bool busy, TabCardActions actions,
        QWidget* parent = nullptr);

    // The page's next look of the same tab; the preview keeps its connection.
    void show(const CloudTab& tab, bool live, bool busy);

    const CloudTab& tab() const { return m_tab; }
    TabPreviewTile* preview() const { return m_preview; }
    // The labels and enabled states of the action row, for the page's tests.
    QString powerLabel() const;
    bool powerEnabled() const;
    bool restartEnabled() const;
    bool openEnabled() const;
    // The figure texts ("—" when none).
    QString cpuText() const;
    QString ramText() const;
    // Builds the "Thêm" menu (shown by the menu button at its place).
    QMenu* tabMenu();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Everything the details show; they are rebuilt only when it changes,
    // so a reload of the same tab leaves the card's widgets alone.
    struct DetailsLook {
        QString title, subtitle, cpu, ram, power;
        std::optional<double> cpuFill;
        std::optional<QString> warning;
        bool stops = false, powerEnabled = false, restartEnabled = false, openEnabled = false, narrow = false;
        bool operator==(const DetailsLook&) const = default;
    };
    DetailsLook detailsLook() const;
    void refreshDetails();
    void rebuild(const DetailsLook& look);
    QWidget* figureBox(AppIcon icon, const QString& label, const QString& value, std::optional<double> fill);
    QWidget* actionRow(const DetailsLook& look);
    void showTabMenu();

    AccountService& m_account;
    CloudTab m_tab;
    bool m_live;
    bool m_busy;
    TabCardActions m_actions;
    bool m_narrow = true;
    TabPreviewTile* m_preview;
    QWidget* m_details = nullptr; // everything beside the preview

    QWidget* m_below = nullptr;
    QPointer<QWidget> m_menuButton;
    std::optional<DetailsLook> m_shownLook;
};

} // namespace zrv::app
