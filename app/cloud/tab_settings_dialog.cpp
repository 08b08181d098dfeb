// app/cloud tab settings dialog.
#include "app/cloud/tab_settings_dialog.h"

#include "app/cloud/tab_form_parts.h"
#include "app/core/task.h"
#include "app/core/views/buttons.h"
#include "app/core/views/panels.h"
#include "app/core/views/rows.h"

#include <QVBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStringList>

namespace zrv::app {

using namespace views;

// Lets the user edit one tab's name, screen size and game version and sends the result as a single
// update. The constructor builds the fields once and leaves holders for the parts that change: the
// size line, the carry line and the save button. Edits to the size, version choices and the carry
// switch change state and then run refresh(), which fills those holders from the current state.
// submit() checks the sizes again and works out what differs from m_tab, which keeps the values
// the dialog was opened with.
TabSettingsDialog::TabSettingsDialog(AccountService& account, CloudTab tab, std::vector<CatalogGame> offered, QWidget* parent)
    : TabFormPage(QStringLiteral("Sửa ") + tabTitle(tab), parent)
    , m_account(account)
    , m_tab(std::move(tab))
    , m_offered(std::move(offered))
    , m_selectedId(m_tab.gameId)
{
    content()->addWidget(banner());

    auto* infoCard = new SectionCard(QStringLiteral("Thông Tin"), AppIcon::badge);
    m_name = nameField(QStringLiteral("Tên Gợi Nhớ"), QStringLiteral("VD: Nick Chính"), m_tab.name);
    infoCard->addRow(m_name);
    content()->addWidget(infoCard);

    auto* screenCard = new SectionCard(QStringLiteral("Màn Hình"), AppIcon::aspectRatio);
    m_width = new SizeField(QStringLiteral("Rộng"), QString::number(m_tab.screenWidth), [this] { refresh(); });
    m_height = new SizeField(QStringLiteral("Cao"), QString::number(m_tab.screenHeight), [this] { refresh(); });
    screenCard->addRow(sizeRow(m_width, m_height));
    m_sizeLineHolder = makeHolder();
    screenCard->addRow(m_sizeLineHolder);
    content()->addWidget(screenCard);

    auto* versionCard = new SectionCard(QStringLiteral("Phiên Bản Game"), AppIcon::gamepad);
    buildVersions(versionCard);
    content()->addWidget(versionCard);

    m_buttonHolder = makeHolder();
    content()->addWidget(m_buttonHolder);
    // Comes last because refresh() reads both size fields and fills all three holders, so each of
    // them must exist by now.
    refresh();
}

void TabSettingsDialog::buildVersions(QWidget* card)
{
    // The cast is unchecked, so the caller must pass a SectionCard; the parameter type alone does
    // not enforce it.
    auto* section = static_cast<SectionCard*>(card);
    if (m_tab.canChangeGame) {
        // Rows are added in the order of m_listed, so m_rows[i] shows m_listed[i]. chooseVersion()
        // relies on the matching indexes.
        m_listed = settingsVersionList(m_tab, m_offered);
        for (const CatalogGame& entry : m_listed) {
            // The version the tab runs now, which stays marked as such while the selection moves
            // to another row.
            const bool current = entry.id == m_tab.gameId;
            QStringList parts;
            if (current)
                parts << QStringLiteral("Đang Dùng");
            parts << QStringLiteral("Mặc Định %1×%2").arg(entry.screenWidth).arg(entry.screenHeight);
            if (entry.midletVersion)
                parts << *entry.midletVersion;
            if (!current && entry.own)
                parts << QStringLiteral("Bản Của Bạn");
            // The id is captured by value because the row's callback runs long after this loop has
            // ended.
            auto* row = new TabChoiceRow(versionIcon(m_account, entry.iconUrl, entry.name), entry.id == m_selectedId, entry.name,
                parts.join(QStringLiteral(" · ")), [this, id = entry.id] { chooseVersion(id); });
            m_rows.push_back(row);
            section->addRow(row);
        }
    }
    // Made even when the game cannot be changed, since refresh() fills this holder in either case.
    m_carryHolder = makeHolder();
    section->addRow(m_carryHolder);
}

void TabSettingsDialog::chooseVersion(const QString& id)
{
    if (!m_tab.canChangeGame)
        return;
    m_selectedId = id;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i]->setSelected(m_listed[i].id == id);
    refresh();
}

void TabSettingsDialog::setCarry(bool carry)
{
    // The flag outlives the switch: turned on for one version, it stays true when another version
    // needs no carrying. submit() therefore tests carryApplies() again before using it.
    m_carry = carry;
    refresh();
}

TabSettingsDialog::CarryLine TabSettingsDialog::carryLine() const
{
    const auto changed = changedVersion(m_tab, m_offered, m_selectedId);
    if (!m_tab.canChangeGame || !changed)
        return CarryLine::none;
    // Tested first, so the shared memory line is left for a changed version where nothing needs
    // carrying although the tab could carry data.
    if (carryApplies(m_tab, changed))
        return CarryLine::carrySwitch;
    return m_tab.canCarryData ? CarryLine::sharedMemory : CarryLine::none;
}

QString TabSettingsDialog::sizeLine() const
{
    if (const auto error = tabSettingsError(m_tab, m_width->text(), m_height->text()))
        return *error;
    const QSize minimum = minTabSize();
    return QStringLiteral("Tối Thiểu %1×%2 · Đổi Cỡ Thì Tab Tắt Rồi Bật Lại").arg(minimum.width()).arg(minimum.height());
}

void TabSettingsDialog::refresh()
{
    refreshBanner();
    fillHolder(m_sizeLineHolder,
        formLine(sizeLine(), tabSettingsError(m_tab, m_width->text(), m_height->text()).has_value()));

    QWidget* carry = nullptr;
    switch (carryLine()) {
    case CarryLine::carrySwitch: {
        // Has a value here: carryLine() gives carrySwitch only after the same call with the same
        // arguments found a changed version.
        const auto changed = changedVersion(m_tab, m_offered, m_selectedId);
        carry = new SwitchRow(m_carry, [this](bool value) { setCarry(value); }, QStringLiteral("Chuyển Dữ Liệu Game Theo"),
            m_tab.midletName.value_or(QString()) + QStringLiteral(" → ") + changed->midletName.value_or(QString()));
        break;
    }
    case CarryLine::sharedMemory:
        carry = formLine(QStringLiteral("Hai Bản Cùng Tên Bộ Nhớ — Dữ Liệu Game Dùng Chung, Không Cần Chuyển"));
        break;
    case CarryLine::none:
        break;
    }
    fillHolder(m_carryHolder, carry);

    for (QWidget* field : { static_cast<QWidget*>(m_width), static_cast<QWidget*>(m_height), static_cast<QWidget*>(m_name) })
        field->setEnabled(!isBusy());
    // The button is built anew each time; while a request runs it gets an empty action, and
    // submit() also returns early when busy.
    fillHolder(m_buttonHolder, new GradientButton(QStringLiteral("Lưu"), isBusy() ? Action() : Action([this] { submit(); }),
                                   AppIcon::check, isBusy()));
}

void TabSettingsDialog::submit()
{
    if (isBusy())
        return;
    const QString width = m_width->text();
    const QString height = m_height->text();
    // Stops before anything is sent, and the toInt() calls below rely on this check having passed.
    if (const auto error = tabSettingsError(m_tab, width, height)) {
        setErrorText(error);
        return;
    }
    const auto changed = m_tab.canChangeGame ? changedVersion(m_tab, m_offered, m_selectedId) : std::nullopt;
    // Size and game version are set only when they differ from the tab; the name goes along each
    // time.
    TabUpdate update;
    update.name = m_name->text();
    if (sizeChanged(m_tab, width, height))
        update.size = QSize(width.toInt(), height.toInt());
    if (changed)
        update.gameId = changed->id;
    update.carryRms = changed && m_carry && carryApplies(m_tab, changed);
    // The lambda wraps the tab from the service's answer in a QVariant, which becomes the dialog's
    // result.
    sendAndClose(updateTab(m_account, m_tab.id, update), fieldErrorsTextOf,
        [](const CloudTab& tab) { return QVariant::fromValue(tab); });
}

} // namespace zrv::app
