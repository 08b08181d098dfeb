// app/cloud clone tab dialog: a new tab as a copy of another one's game
// data, named and started at once or not. Closes with the new CloudTab.
// Qt thread only.
#pragma once

#include "app/cloud/tab_form_parts.h"
#include "app/cloud/cloud_tab.h"

#include <optional>

namespace zrv::app {

class PasswordField;

class CloneTabDialog : public TabFormPage {
    Q_OBJECT
public:
    CloneTabDialog(AccountService& account, CloudTab source, QWidget* parent = nullptr);

    PasswordField* nameEdit() const { return m_name; }
    bool startsAtOnce() const { return m_start; }
    void setStart(bool start);
    void submit();

private:
    void refresh() override;

    AccountService& m_account;
    CloudTab m_source;
    bool m_start = true;
    PasswordField* m_name = nullptr;
    QWidget* m_switchHolder = nullptr;
    QWidget* m_buttonHolder = nullptr;
};

} // namespace zrv::app
