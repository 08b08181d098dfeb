// app/cloud clone tab dialog: a new tab as a copy of another one's game
// data, named and started at once or not. Closes with the new CloudTab.
// Qt thread only.
#pragma once

#include "app/account/account_page.h"
#include "app/cloud/cloud_tab.h"

#include <optional>

namespace zrv::app {

class PasswordField;

class CloneTabDialog : public AccountPage {
    Q_OBJECT
public:
    CloneTabDialog(AccountService& account, CloudTab source, QWidget* parent = nullptr);

    PasswordField* nameEdit() const { return m_name; }
    bool startsAtOnce() const { return m_start; }
    void setStart(bool start);
    std::optional<QString> errorText() const { return m_errorText; }
    void submit();

private:
    void refresh();

    AccountService& m_account;
    CloudTab m_source;
    bool m_start = true;
    std::optional<QString> m_errorText;
    PasswordField* m_name = nullptr;
    QWidget* m_bannerHolder = nullptr;
    QWidget* m_switchHolder = nullptr;
    QWidget* m_buttonHolder = nullptr;
};

} // namespace zrv::app
