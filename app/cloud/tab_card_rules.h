// app/cloud tab card rules: what a tab card shows of its tab — the preview
// size, the figures, the warning line, the power button and the "Thêm"
// menu's entries — so the card widget only draws them.
#pragma once

#include "app/cloud/cloud_tab.h"

#include <QString>

#include <optional>
#include <vector>

namespace zrv::app {

// TabMenu (data, schedule, clone, edit, delete_) is the core's shared enum.

struct TabMenuEntry {
    TabMenu entry;
    QString label;
    bool enabled;
    bool dividerBefore = false; // the divider between the features and edit/delete
};
// The shown entries in menu order.
std::vector<TabMenuEntry> tabMenuEntries(const CloudTab& tab);

// From 10 up a whole number, below it one decimal; "," for ".". Unclamped.
QString formatPercent(double value);
// Height per width of the preview: 4/3 without a size, else clamped 0.5..2.
double previewAspect(const CloudTab& tab);
// 44 % of the card's inner width, kept within 104..180.
int previewWidth(int cardInnerWidth);
// "Lý Do Khóa: …" for a locked tab with a reason; a crashed or failed tab's
// message; else none. Capitalised.
std::optional<QString> tabWarningLine(const CloudTab& tab);

// Not blocked and enabled.
bool canOpenTab(const CloudTab& tab);
// The figures show while the tab runs and is enabled.
bool showsFigures(const CloudTab& tab);
// "Tắt" (stop) for an enabled tab, else "Bật" (start).
CloudTabAction powerAction(const CloudTab& tab);

} // namespace zrv::app
