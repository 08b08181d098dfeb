// app/account account routes.
#include "app/account/account_routes.h"

#include "app/account/account_page.h"
#include "app/core/views/panels.h"

#include <QVBoxLayout>

namespace zrv::app {

QWidget* comingSoonPage(const QString& title)
{
    auto* page = new AccountPage(title);
    page->content()->addWidget(new views::EmptyState(AppIcon::info, title, QStringLiteral("Sắp Có")));
    return page;
}

QWidget* notificationsRoute(AccountService&)
{
    return comingSoonPage(QStringLiteral("Thông Báo"));
}

QWidget* editProfileRoute(AccountService&)
{
    return comingSoonPage(QStringLiteral("Sửa Thông Tin"));
}

QWidget* verifyEmailRoute(AccountService&)
{
    return comingSoonPage(QStringLiteral("Xác Minh Email"));
}

QWidget* forgotPasswordRoute(AccountService&)
{
    return comingSoonPage(QStringLiteral("Quên Mật Khẩu"));
}

} // namespace zrv::app
