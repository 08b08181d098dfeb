// app/account tests: a window with a navigator and a toast overlay on the
// offscreen platform, an account service against the fake, and the helpers
// the screen tests share.
#pragma once

#include "app/core/views/page_navigator.h"
#include "app/core/views/toast.h"
#include "app/service/tests/account_fixture.h"

#include <QVBoxLayout>

namespace zrv::app::testing {

// The shared scenario plus the accounts of the recovery screens: "khoa" is
// locked to another machine, "thu" has two-step sign-in with the
// authenticator secret TOTP_SECRET.
inline const char* const TOTP_SECRET = "JBSWY3DPEHPK3PXP";

inline Json screensScenario()
{
    Json base = scenario();
    base["accounts"].push_back(Json::parse(R"({"id": "u3", "username": "khoa", "email": "khoa@example.vn",
        "password": "pw-khoa", "deviceLock": {"mac": "02:00:5E:00:00:01", "name": "Mac · Cũ"}})"));
    base["accounts"].push_back(Json { { "id", "u4" }, { "username", "thu" }, { "email", "thu@example.vn" },
        { "password", "pw-thu" }, { "totpSecret", TOTP_SECRET } });
    base["loginLimit"] = 3;
    return base;
}

class AccountScreenTest : public AccountServiceTest {
protected:
    AccountScreenTest()
        : AccountServiceTest(screensScenario())
    {
    }

    void SetUp() override
    {
        AccountServiceTest::SetUp();
        new views::RootOverlay(&m_window);
        m_navigator = new views::PageNavigator(new QWidget, &m_window);
        auto* column = new QVBoxLayout(&m_window);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(m_navigator);
        m_window.resize(520, 700);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        m_account = makeService();
        awaitDone(m_account->loadAccountCache());
    }

    template<typename Page>
    Page* pageOnTop()
    {
        Page* page = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            page = qobject_cast<Page*>(m_navigator->currentWidget());
            return page != nullptr;
        }));
        return page;
    }

    QByteArrayList bodiesTo(const char* path)
    {
        QByteArrayList bodies;
        for (const RecordedRequest& request : m_fake.requests()) {
            if (request.path == QLatin1String(path))
                bodies.append(request.body);
        }
        return bodies;
    }

    // The text of the toast on screen (waits for one), else empty.
    QString toastText()
    {
        if (!QTest::qWaitFor([] { return views::currentToast() != nullptr; }))
            return QString();
        return views::currentToast()->message();
    }

    // Scripts one failure of a POST path with the service's error envelope.
    void failOnce(const char* path, int status, const char* code, const char* message)
    {
        m_fake.setFault(QStringLiteral("POST"), QString::fromLatin1(path),
            Json { { "status", status },
                { "body", Json { { "success", false }, { "error", Json { { "code", code }, { "message", message } } } }.dump() },
                { "times", 1 } });
    }

    QWidget m_window;
    views::PageNavigator* m_navigator = nullptr;
    std::unique_ptr<AccountService> m_account;
};

} // namespace zrv::app::testing
