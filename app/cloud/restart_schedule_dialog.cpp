// app/cloud restart schedule dialog.
#include "app/cloud/restart_schedule_dialog.h"

#include "app/cloud/tab_form_parts.h"
#include "app/cloud/tab_forms.h"
#include "app/core/task.h"
#include "app/core/views/buttons.h"
#include "app/core/views/confirm_dialog.h"
#include "app/core/views/panels.h"
#include "app/core/views/rows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace zrv::app {

using namespace views;

namespace {

// Edits the restart times of one tab and saves them as a whole. The rules are copied into m_slots;
// picking a time, toggling a day or removing a slot changes that copy and calls refresh, which
// rebuilds the rows. Nothing is sent until save passes the full list to sendAndClose. Buttons know
// their slot by its index, so a change to the list must be followed by a rebuild. Days run from 1
// to 7, with 7 as Sunday.
const std::vector<int> EVERY_DAY { 1, 2, 3, 4, 5, 6, 7 };

// A selectable filter chip of one day.
AppButton* dayChip(int day, bool selected, Action toggle)
{
    return new AppButton(selected ? AppIcon::check : AppIcon::none, restartDayLabel(day), std::move(toggle),
        selected ? ButtonPalette::green() : ButtonPalette::neutral(), 30);
}

} // namespace

QString restartDayLabel(int day)
{
    // Vietnamese day names count Monday as the second day, so 1 gives "T2" and 6 gives "T7", while
    // Sunday has a name of its own.
    return day == 7 ? QStringLiteral("CN") : QStringLiteral("T%1").arg(day + 1);
}

QTime restartPickerStart(const QString& time)
{
    const QStringList parts = time.split(QLatin1Char(':'));
    bool hourOk = false;
    bool minuteOk = false;
    const int hour = parts.size() >= 1 ? parts[0].toInt(&hourOk) : 0;
    const int minute = parts.size() >= 2 ? parts[1].toInt(&minuteOk) : 0;
    // Each part falls back alone: "7:xx" gives 07:00 and an empty text gives 04:00.
    const QTime start(hourOk ? hour : 4, minuteOk ? minute : 0);
    // An hour of 25 reads as a number but is no time of day.
    return start.isValid() ? start : QTime(hourOk && hour >= 0 && hour < 24 ? hour : 4, 0);
}

std::optional<std::vector<int>> toggledDays(const std::vector<int>& days, int day)
{
    // The set sorts the days and drops duplicates: 5 and 1 with 3 toggled give 1, 3, 5.
    std::set<int> set(days.begin(), days.end());
    // erase returns how many it removed; zero means the day was off, so it is switched on.
    if (!set.erase(day))
        set.insert(day);
    // Switching off the only day gives none, which tells the caller to leave the slot unchanged.
    if (set.empty())
        return std::nullopt;
    return std::vector<int>(set.begin(), set.end());
}

QFuture<std::optional<QTime>> showRestartTimePicker(QWidget* context, QTime start)
{
    const AppTheme& theme = currentTheme();
    auto* dialog = new DialogSurface(context ? context->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowTitle(QStringLiteral("Chọn Giờ Khởi Động Lại"));
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(ipx(20), ipx(20), ipx(20), ipx(18));
    column->setSpacing(ipx(12));
    column->addWidget(themedLabel(QStringLiteral("Chọn Giờ Khởi Động Lại"), appFont(16, 800), theme.text));
    auto* field = new QTimeEdit(start);
    field->setDisplayFormat(QStringLiteral("HH:mm"));
    field->setFont(appFont(28, 700));
    field->setAlignment(Qt::AlignCenter);
    column->addWidget(field);
    column->addWidget(dialogFooter(QStringLiteral("Hủy"), QStringLiteral("Chọn"), AppIcon::check, theme.primary,
        [dialog] { dialog->reject(); }, [dialog] { dialog->accept(); }));
    dialog->setFixedWidth(ipx(CONFIRM_DIALOG_MAX_WIDTH));

    // QPromise cannot be copied, so the handler shares it by pointer. That also keeps it alive
    // after this function has returned.
    auto promise = std::make_shared<QPromise<std::optional<QTime>>>();
    promise->start();
    QFuture<std::optional<QTime>> answer = promise->future();
    QObject::connect(dialog, &QDialog::finished, dialog, [promise, field](int result) {
        // Cancelling also adds a result, an empty one, so the future finishes either way. The
        // field is read here while the dialog, which deletes itself on close, still exists.
        promise->addResult(result == QDialog::Accepted ? std::optional<QTime>(field->time()) : std::nullopt);
        promise->finish();
    });
    // open() returns at once and does not wait for the user; the answer comes through the future.
    dialog->open();
    return answer;
}

// m_slots is copied from m_tab and not from the parameter, which has been moved from by then.
// Edits leave m_tab's own rules untouched.
RestartScheduleDialog::RestartScheduleDialog(AccountService& account, CloudTab tab, QWidget* parent)
    : TabFormPage(QStringLiteral("Lịch Khởi Động Lại"), parent)
    , m_account(account)
    , m_tab(std::move(tab))
    , m_slots(m_tab.restartRules)
{
    content()->addWidget(formLine(QStringLiteral("Tab ") + tabTitle(m_tab)
        + QStringLiteral(" Tự Khởi Động Lại Theo Giờ / Thứ Đã Chọn (Giờ Việt Nam) — Tối Đa %1 Mốc. Để Trống = Không Có Lịch.")
              .arg(MAX_RESTART_SLOTS)));
    content()->addWidget(banner());
    auto* card = new SectionCard(QStringLiteral("Các Mốc"), AppIcon::alarm, currentTheme().primary);
    m_slotsHolder = makeHolder();
    card->addRow(m_slotsHolder);
    content()->addWidget(card);
    m_buttonHolder = makeHolder();
    content()->addWidget(m_buttonHolder);
    refresh();
}

QWidget* RestartScheduleDialog::slotRow(int index)
{
    // The index is not checked here; refresh passes only indexes within the list.
    const RestartRule& slot = m_slots[std::size_t(index)];
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ipx(6));
    auto* top = new QHBoxLayout;
    // The buttons capture the index and not the slot reference, since adding or erasing slots can
    // move the elements.
    top->addWidget(new AppButton(AppIcon::schedule, slot.time, [this, index] { pickRestartTime(index); }, ButtonPalette::green(), 34));
    top->addStretch(1);
    top->addWidget(new AppButton(AppIcon::deleteOutline, QString(), [this, index] { removeSlot(index); }, ButtonPalette::red(), 34,
        QStringLiteral("Bỏ Mốc Này")));
    column->addLayout(top);
    auto* chips = new QHBoxLayout;
    chips->setSpacing(ipx(4));
    for (int day : EVERY_DAY) {
        const bool selected = std::find(slot.days.begin(), slot.days.end(), day) != slot.days.end();
        chips->addWidget(dayChip(day, selected, [this, index, day] { toggleRestartDay(index, day); }));
    }
    chips->addStretch(1);
    column->addLayout(chips);
    return view;
}

void RestartScheduleDialog::refresh()
{
    refreshBanner();
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ipx(12));
    if (m_slots.empty())
        column->addWidget(formLine(QStringLiteral("Chưa Có Mốc Nào")));
    for (int i = 0; i < int(m_slots.size()); ++i)
        column->addWidget(slotRow(i));
    if (offersNewSlot()) {
        // The index one past the end marks a new slot for pickRestartTime. It is worked out when
        // the button is pressed.
        column->addWidget(new AppButton(AppIcon::add, QStringLiteral("Thêm Mốc"), [this] { pickRestartTime(int(m_slots.size())); },
                              ButtonPalette::neutral(), 34),
            0, Qt::AlignLeft);
    }
    fillHolder(m_slotsHolder, list);
    fillHolder(m_buttonHolder, new GradientButton(QStringLiteral("Lưu Lịch"), isBusy() ? Action() : Action([this] { save(); }),
                                   AppIcon::check, isBusy()));
}

void RestartScheduleDialog::toggleRestartDay(int index, int day)
{
    if (index < 0 || index >= int(m_slots.size()))
        return;
    RestartRule& slot = m_slots[std::size_t(index)];
    const auto days = toggledDays(slot.days, day);
    if (!days)
        return; // the last day of a slot stays
    slot = RestartRule { slot.time, *days };
    refresh();
}

void RestartScheduleDialog::removeSlot(int index)
{
    if (index < 0 || index >= int(m_slots.size()))
        return;
    // Later slots move down by one, so the rows must be rebuilt before their buttons are used
    // again.
    m_slots.erase(m_slots.begin() + index);
    refresh();
}

void RestartScheduleDialog::pickRestartTime(int index)
{
    const bool existing = index >= 0 && index < int(m_slots.size());
    // An existing slot opens the picker at its own time, a new one at 04:00.
    const QTime start = existing ? restartPickerStart(m_slots[std::size_t(index)].time) : QTime(4, 0);
    m_picker(this, start).then(continuationContext(),
        whileAlive<QFuture<std::optional<QTime>>>(this, [index](RestartScheduleDialog* self, QFuture<std::optional<QTime>> done) {
            if (taskFailure(done) || !done.result())
                return;
            const QString time = done.result()->toString(QStringLiteral("HH:mm"));
            // The index is tested again because the answer comes later. Within the list only the
            // time changes and the days stay; otherwise a new slot is added with all seven days.
            if (index >= 0 && index < int(self->m_slots.size()))
                self->m_slots[std::size_t(index)].time = time;
            else
                self->m_slots.push_back(RestartRule { time, EVERY_DAY });
            self->refresh();
        }));
}

void RestartScheduleDialog::save()
{
    if (isBusy())
        return;
    // The whole list is sent, not the differences. An empty list is sent too, which the page
    // describes as having no schedule.
    sendAndClose(saveRestartSchedule(m_account, m_tab.id, m_slots), fieldErrorsTextOf, [] { return true; });
}

} // namespace zrv::app
