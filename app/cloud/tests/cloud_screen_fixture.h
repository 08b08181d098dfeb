// app/cloud tests: the window every cloud screen test shows its screens in
// (a navigator under the root overlay, a signed-in account at the fake),
// and the answers a test gives to what the screens ask.
#pragma once

#include "app/core/views/confirm_dialog.h"
#include "app/core/views/page_navigator.h"
#include "app/core/views/toast.h"
#include "app/service/tests/account_fixture.h"

#include <QApplication>
#include <QVBoxLayout>

namespace zrv::app::testing {

// Answers the confirm dialog that is open now.
inline void answerConfirm(bool confirm)
{
    views::DialogSurface* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* surface = qobject_cast<views::DialogSurface*>(widget); surface && surface->isVisible())
                dialog = surface;
        }
        return dialog != nullptr;
    }));
    if (confirm)
        dialog->accept();
    else
        dialog->reject();
}

class CloudScreenTest : public AccountServiceTest {
protected:
    explicit CloudScreenTest(Json fakeScenario)
        : AccountServiceTest(std::move(fakeScenario))
    {
    }

    // first: the navigator's home page (an empty one when none).
    void showWindow(QWidget* first = nullptr, QSize size = QSize(640, 800))
    {
        new views::RootOverlay(&m_window);
        m_navigator = new views::PageNavigator(first ? first : new QWidget, &m_window);
        (new QVBoxLayout(&m_window))->addWidget(m_navigator);
        m_window.resize(size);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    // The requests the fake received, as "METHOD path body".
    QStringList requestLines()
    {
        QStringList lines;
        for (const RecordedRequest& request : m_fake.requests())
            lines.append(request.method + QLatin1Char(' ') + request.path + QLatin1Char(' ') + QString::fromUtf8(request.body));
        return lines;
    }

    int requestsTo(const char* method, const char* path)
    {
        int count = 0;
        for (const RecordedRequest& request : m_fake.requests())
            count += request.method == QLatin1String(method) && request.path == QLatin1String(path);
        return count;
    }

    static QString toastText() { return views::currentToast() ? views::currentToast()->message() : QString(); }

    QWidget m_window;
    views::PageNavigator* m_navigator = nullptr;
    std::unique_ptr<AccountService> m_account;
};

} // namespace zrv::app::testing
