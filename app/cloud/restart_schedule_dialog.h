// app/cloud restart schedule dialog: the times of the week at which the
// service restarts a tab's game, edited as a list of up to six slots and
// saved whole. Closes with true once saved. Qt thread only.
#pragma once

#include "app/cloud/tab_form_parts.h"
#include "app/cloud/cloud_tab.h"

#include <QTime>

#include <functional>
#include <optional>
#include <vector>

namespace zrv::app {

inline constexpr int MAX_RESTART_SLOTS = 6;

// "T2" … "T7", "CN" for the days 1 … 7.
QString restartDayLabel(int day);
// The picker's start for a slot's time: the hour and minute as whole
// numbers, 4 and 0 for a part that is missing or not a number.
QTime restartPickerStart(const QString& time);
// The days with day added or removed, ascending; none when that would
// leave no day.
std::optional<std::vector<int>> toggledDays(const std::vector<int>& days, int day);

// The desktop's time picker: a modal dialog of a 24-hour time field with
// the heading "Chọn Giờ Khởi Động Lại", "Hủy" and "Chọn"; none when
// cancelled.
QFuture<std::optional<QTime>> showRestartTimePicker(QWidget* context, QTime start);

class RestartScheduleDialog : public TabFormPage {
    Q_OBJECT
public:
    using TimePicker = std::function<QFuture<std::optional<QTime>>(QWidget* context, QTime start)>;

    RestartScheduleDialog(AccountService& account, CloudTab tab, QWidget* parent = nullptr);

    const std::vector<RestartRule>& restartSlots() const { return m_slots; }
    bool offersNewSlot() const { return m_slots.size() < std::size_t(MAX_RESTART_SLOTS); }

    void toggleRestartDay(int index, int day);
    // index == restartSlots().size() adds a slot once a time is chosen.
    void pickRestartTime(int index);
    void removeSlot(int index);
    void save();
    // Tests answer the picker themselves.
    void setTimePicker(TimePicker picker) { m_picker = std::move(picker); }

private:
    void refresh() override;
    QWidget* slotRow(int index);

    AccountService& m_account;
    CloudTab m_tab;
    std::vector<RestartRule> m_slots;
    TimePicker m_picker = showRestartTimePicker;
    QWidget* m_slotsHolder = nullptr;
    QWidget* m_buttonHolder = nullptr;
};

} // namespace zrv::app
