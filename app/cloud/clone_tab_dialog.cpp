// app/cloud clone tab dialog.
#include "app/cloud/clone_tab_dialog.h"

#include "app/cloud/tab_form_parts.h"
#include "app/cloud/tab_forms.h"
#include "app/core/task.h"
#include "app/core/views/buttons.h"
#include "app/core/views/panels.h"
#include "app/core/views/rows.h"

#include <QVBoxLayout>

namespace zrv::app {

using namespace views;

// The base class is built before the members, so tabTitle reads source while it is still whole.
// Only then is it moved into m_source, and the body has to use m_source.
CloneTabDialog::CloneTabDialog(AccountService& account, CloudTab source, QWidget* parent)
    : TabFormPage(QStringLiteral("Nhân Bản ") + tabTitle(source), parent)
    , m_account(account)
    , m_source(std::move(source))
{
    content()->addWidget(formLine(QStringLiteral("Tab Mới Chép Nguyên Dữ Liệu Game (Nick Đã Lưu) Của Tab Gốc Sang Một Slot "
                                                 "Trống — Tab Gốc Vẫn Chạy Bình Thường.")));
    content()->addWidget(banner());
    auto* card = new SectionCard(QStringLiteral("Tab Mới"), AppIcon::contentCopy);
    m_name = nameField(QStringLiteral("Tên Gợi Nhớ"), QStringLiteral("VD: Nick Phụ"), cloneName(m_source));
    card->addRow(m_name);
    // Both holders start empty and refresh() fills them, so they and m_name must exist before the
    // call that ends this constructor.
    m_switchHolder = makeHolder();
    card->addRow(m_switchHolder);
    content()->addWidget(card);
    m_buttonHolder = makeHolder();
    content()->addWidget(m_buttonHolder);
    refresh();
}

void CloneTabDialog::setStart(bool start)
{
    m_start = start;
    refresh();
}

void CloneTabDialog::refresh()
{
    refreshBanner();
    fillHolder(m_switchHolder, new SwitchRow(m_start, [this](bool value) { setStart(value); }, QStringLiteral("Bật Ngay"),
                                   QStringLiteral("Chép Xong Thì Tab Mới Tự Chạy")));
    // The name field is switched on or off but not rebuilt, unlike the switch and the button, so
    // text already typed survives a refresh.
    m_name->setEnabled(!isBusy());
    fillHolder(m_buttonHolder, new GradientButton(QStringLiteral("Nhân Bản"), isBusy() ? Action() : Action([this] { submit(); }),
                                   AppIcon::contentCopy, isBusy()));
}

void CloneTabDialog::submit()
{
    // submit() is public and can be called without the button, so the busy test is repeated here
    // to keep a second copy from being requested.
    if (isBusy())
        return;
    sendAndClose(cloneTab(m_account, m_source.id, m_start, m_name->text()), fieldErrorsTextOf,
        [](const CloudTab& tab) { return QVariant::fromValue(tab); });
}

} // namespace zrv::app
