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

// User u1's three tabs: #1 running at 240 × 320 with its figures, #2
// stopped, #3 locked with a reason and only the schedule among its features.
inline Json threeTabs()
{
    return Json::parse(R"({"u1": [
        {"id": "t1", "number": 1, "name": "Nick Chính", "enabled": true, "status": "RUNNING", "screenWidth": 240, "screenHeight": 320,
         "game": {"name": "Rồng Thần"}, "usage": {"cpuPercent": 12.6, "memMb": 512},
         "features": {"gameData": true, "restartSchedule": true, "clone": true}},
        {"id": "t2", "number": 2, "name": "Nick Phụ", "enabled": false, "status": "STOPPED", "screenWidth": 240, "screenHeight": 320,
         "game": {"name": "Rồng Thần"}},
        {"id": "t3", "number": 3, "enabled": true, "status": "RUNNING", "lock": {"reason": "quá hạn thanh toán"},
         "features": {"restartSchedule": true}, "restartSchedule": [{"time": "04:00", "days": [1, 2, 3]}]}]})");
}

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

// Shows the window with a navigator whose home page is first (an empty one
// when none) under the root overlay; the navigator.
inline views::PageNavigator* showInWindow(QWidget& window, QWidget* first, QSize size)
{
    new views::RootOverlay(&window);
    auto* navigator = new views::PageNavigator(first ? first : new QWidget, &window);
    (new QVBoxLayout(&window))->addWidget(navigator);
    window.resize(size);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    return navigator;
}

class CloudScreenTest : public AccountServiceTest {
protected:
    explicit CloudScreenTest(Json fakeScenario)
        : AccountServiceTest(std::move(fakeScenario))
    {
    }

    // first: the navigator's home page (an empty one when none).
    void showWindow(QWidget* first = nullptr, QSize size = QSize(640, 800)) { m_navigator = showInWindow(m_window, first, size); }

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
