// app/cloud new tab dialog.
#include "app/cloud/new_tab_dialog.h"

#include "app/cloud/tab_form_parts.h"
#include "app/core/task.h"
#include "app/core/views/buttons.h"
#include "app/core/views/panels.h"
#include "app/core/views/rows.h"
#include "app/service/api_error_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zrv::app {

using namespace views;

namespace {

// Builds the form that opens a new cloud tab from a game version, a screen size and a name.
// Choosing a version stores its id and fills the size fields through m_sizes, typing in a size
// field goes to sizeEdited, and both end in refresh, which redraws the size line and the button.
// submit checks the choice and size again, then passes createTab's future to sendAndClose, with
// the new tab as the page's result. m_rows and m_versions must keep the same order.
QString versionSubtitle(const CatalogGame& version)
{
    QString text = QStringLiteral("Mặc Định %1×%2").arg(version.screenWidth).arg(version.screenHeight);
    if (version.midletVersion)
        text += QStringLiteral(" · ") + *version.midletVersion;
    if (version.own)
        text += QStringLiteral(" · Bản Của Bạn");
    return text;
}

} // namespace

NewTabDialog::NewTabDialog(AccountService& account, std::vector<CatalogGame> versions, QWidget* parent)
    : TabFormPage(QStringLiteral("Mở Tab Mới"), parent)
    , m_account(account)
    , m_versions(std::move(versions))
{
    // A single version needs no choice. With none or several, nothing is selected and the button
    // stays without an action.
    if (m_versions.size() == 1)
        m_selectedId = m_versions.front().id;
    // Has to come before the size fields are made, as they take their first text from m_sizes.
    m_sizes.fillFrom(chosenVersion());

    content()->addWidget(infoBox(QStringLiteral("Tab Bật Ngay Sau Khi Mở. Lần Đầu Hãy Mở Màn Hình, Đăng Nhập Game Và Chọn Lưu "
                                                "Mật Khẩu Trong Game — Từ Đó Tab Tự Vào Lại Khi Bị Tắt.")));
    content()->addWidget(banner());

    auto* versionsCard = new SectionCard(QStringLiteral("Phiên Bản Game"), AppIcon::gamepad);
    if (m_versions.empty())
        versionsCard->addRow(formLine(QStringLiteral("Chưa Có Phiên Bản Game Nào Dùng Được")));
    for (const CatalogGame& version : m_versions) {
        auto* row = new TabChoiceRow(versionIcon(account, version.iconUrl, version.name), version.id == m_selectedId,
            version.name, versionSubtitle(version), [this, id = version.id] { chooseVersion(id); });
        // Added in the order of m_versions, because chooseVersion pairs row and version by index.
        m_rows.push_back(row);
        versionsCard->addRow(row);
    }
    content()->addWidget(versionsCard);

    auto* screenCard = new SectionCard(QStringLiteral("Màn Hình"), AppIcon::aspectRatio);
    m_width = new SizeField(QStringLiteral("Rộng"), m_sizes.width, [this] { sizeEdited(); });
    m_height = new SizeField(QStringLiteral("Cao"), m_sizes.height, [this] { sizeEdited(); });
    screenCard->addRow(sizeRow(m_width, m_height));
    m_sizeLineHolder = makeHolder();
    screenCard->addRow(m_sizeLineHolder);
    content()->addWidget(screenCard);

    auto* nameCard = new SectionCard(QStringLiteral("Tên Gợi Nhớ"), AppIcon::badge);
    m_name = nameField(QString(), QStringLiteral("VD: Nick Chính"), QString());
    nameCard->addRow(m_name);
    nameCard->addRow(formLine(QStringLiteral("Ví Dụ Tên Nhân Vật Để Dễ Phân Biệt Các Tab")));
    content()->addWidget(nameCard);

    m_buttonHolder = makeHolder();
    content()->addWidget(m_buttonHolder);
    // Comes last because refresh uses the fields and holders made above.
    refresh();
}

std::optional<CatalogGame> NewTabDialog::chosenVersion() const
{
    for (const CatalogGame& version : m_versions) {
        // While nothing is selected the empty optional equals no id, so the search finds none.
        if (version.id == m_selectedId)
            return version;
    }
    return std::nullopt;
}

std::optional<QString> NewTabDialog::tabSizeError() const
{
    return newTabSizeError(m_width->text(), m_height->text());
}

void NewTabDialog::fillSizeFromVersion(bool force)
{
    // The fields may hold newer text than m_sizes, which sizeEdited does not copy. Without this
    // step, setText below could write old values over what was typed.
    m_sizes.width = m_width->text();
    m_sizes.height = m_height->text();
    m_sizes.fillFrom(chosenVersion(), force);
    m_width->setText(m_sizes.width);
    m_height->setText(m_sizes.height);
    refresh();
}

void NewTabDialog::chooseVersion(const QString& id)
{
    // Set before the sizes are filled, since fillSizeFromVersion looks up the chosen version by
    // this id.
    m_selectedId = id;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i]->setSelected(m_versions[i].id == id);
    fillSizeFromVersion();
}

void NewTabDialog::sizeEdited()
{
    m_sizes.edited();
    refresh();
}

bool NewTabDialog::canSubmit() const
{
    return !isBusy() && chosenVersion().has_value();
}

QString NewTabDialog::sizeLine() const
{
    // An error takes the place of the hint; refresh asks the same tabSizeError to decide how the
    // line is styled.
    if (const auto error = tabSizeError())
        return *error;
    const QSize minimum = minTabSize(QSize(NEW_TAB_MAX_SIDE, NEW_TAB_MAX_SIDE));
    return QStringLiteral("Điền Sẵn Theo Phiên Bản — Tối Thiểu %1×%2").arg(minimum.width()).arg(minimum.height());
}

void NewTabDialog::refresh()
{
    refreshBanner();

    // The line is rebuilt because its button comes and goes. The input fields are kept and only
    // enabled or disabled, so their text survives a refresh.
    auto* line = new QWidget;
    auto* lineRow = new QHBoxLayout(line);
    lineRow->setContentsMargins(0, 0, 0, 0);
    lineRow->addWidget(formLine(sizeLine(), tabSizeError().has_value()), 1);
    if (m_sizes.touched)
        lineRow->addWidget(new AppButton(AppIcon::undo, QStringLiteral("Về Cỡ Phiên Bản"), [this] { fillSizeFromVersion(true); },
            ButtonPalette::neutral(), 32));
    fillHolder(m_sizeLineHolder, line);

    for (QWidget* field : { static_cast<QWidget*>(m_width), static_cast<QWidget*>(m_height), static_cast<QWidget*>(m_name) })
        field->setEnabled(!isBusy());
    fillHolder(m_buttonHolder, new GradientButton(QStringLiteral("Mở Tab"), canSubmit() ? Action([this] { submit(); }) : Action(),
                                   AppIcon::add, isBusy()));
}

void NewTabDialog::submit()
{
    const std::optional<CatalogGame> version = chosenVersion();
    if (isBusy() || !version)
        return;
    // canSubmit does not look at the size, so the button can be pressed with a bad one and the
    // error is raised here.
    if (const auto error = tabSizeError()) {
        setErrorText(error);
        return;
    }
    // toInt runs without a success flag here, so this call must stay behind the size check above.
    sendAndClose(createTab(m_account, version->id, m_name->text(), m_width->text().toInt(), m_height->text().toInt()), apiErrorText,
        [](const CloudTab& tab) { return QVariant::fromValue(tab); });
}

} // namespace zrv::app
