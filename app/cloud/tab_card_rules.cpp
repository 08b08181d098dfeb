// app/cloud tab card rules.
#include "app/cloud/tab_card_rules.h"

#include "app/core/text_format.h"

#include <algorithm>
#include <cmath>

namespace zrv::app {

// An entry whose feature the tab lacks is left out, while one whose feature exists but cannot be
// used now stays in the list, disabled. Edit and delete are pushed unconditionally, so the result
// is never empty.
std::vector<TabMenuEntry> tabMenuEntries(const CloudTab& tab)
{
    const bool blocked = tab.isBlocked();
    std::vector<TabMenuEntry> entries;
    if (tab.hasGameData || tab.hasBackups)
        entries.push_back({ TabMenu::data, QStringLiteral("Dữ Liệu Game"), !blocked });
    if (tab.canSchedule) {
        QString label = QStringLiteral("Lịch Khởi Động Lại");
        if (!tab.restartRules.empty())
            label += QStringLiteral(" (%1)").arg(tab.restartRules.size());
        entries.push_back({ TabMenu::schedule, label, true });
    }
    if (tab.canClone) {
        entries.push_back({ TabMenu::clone,
            tab.hostOnline ? QStringLiteral("Nhân Bản") : QStringLiteral("Nhân Bản (Cloud Mất Kết Nối)"),
            tab.hostOnline && !blocked });
    }
    // Taken before the edit entry is pushed; read afterwards it would always be true, and a menu
    // without features would open with a divider.
    const bool divider = !entries.empty();
    entries.push_back({ TabMenu::edit, QStringLiteral("Sửa Tab"), !blocked, divider });
    entries.push_back({ TabMenu::delete_, QStringLiteral("Xóa Tab"), !tab.locked });
    return entries;
}

QString formatPercent(double value)
{
    // The limit is tested before rounding: 12.5 gives "13", but 9.96 is still below 10 and gives
    // "10,0".
    const QString text = value >= 10 ? QString::number(std::llround(value)) : QString::number(value, 'f', 1);
    return QString(text).replace(QLatin1Char('.'), QLatin1Char(','));
}

double previewAspect(const CloudTab& tab)
{
    if (tab.screenWidth <= 0 || tab.screenHeight <= 0)
        return 4.0 / 3.0;
    // The casts keep the fraction: 320 wide by 240 high gives 0.75, where integer division would
    // give 0. A 100 by 300 screen gives 3.0, cut to 2.0.
    return std::clamp(double(tab.screenHeight) / double(tab.screenWidth), 0.5, 2.0);
}

int previewWidth(int cardInnerWidth)
{
    return std::clamp(int(std::lround(cardInnerWidth * 0.44)), 104, 180);
}

std::optional<QString> tabWarningLine(const CloudTab& tab)
{
    // A locked tab is settled in this branch: without a reason it shows no line at all, even when
    // it has also crashed and carries a status message.
    if (tab.locked) {
        const QString reason = tab.lockReason.value_or(QString()).trimmed();
        if (reason.isEmpty())
            return std::nullopt;
        return QStringLiteral("Lý Do Khóa: ") + capitalizeWords(reason);
    }
    if ((tab.status == CloudTabStatus::crashed || tab.status == CloudTabStatus::failed) && tab.statusMessage)
        return capitalizeWords(*tab.statusMessage);
    return std::nullopt;
}

bool canOpenTab(const CloudTab& tab)
{
    return !tab.isBlocked() && tab.enabled;
}

bool showsFigures(const CloudTab& tab)
{
    return tab.isRunning() && tab.enabled;
}

CloudTabAction powerAction(const CloudTab& tab)
{
    return tab.enabled ? CloudTabAction::stop : CloudTabAction::start;
}

} // namespace zrv::app
