// app/account tests: an account screen pushed on a navigator in a real window
// (with the toast overlay) on the offscreen platform, over an account service
// against the fake service, and the clicks and reads the tests make.
#pragma once

#include "app/core/views/account_page.h"
#include "app/core/views/buttons.h"
#include "app/core/views/confirm_dialog.h"
#include "app/core/views/page_navigator.h"
#include "app/core/views/toast.h"
#include "app/service/tests/account_fixture.h"

#include <QLabel>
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

// Clicks a widget where a user would: inside, near its top left.
inline void click(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(6, 6));
}

// Widgets added to a shown page show on the next turn of the event loop.
inline void settle()
{
    QTest::qWait(20);
}

// The shown AppButton with that label or tooltip under root, or null.
inline views::AppButton* appButton(const QWidget* root, const QString& labelOrTip)
{
    settle();
    for (views::AppButton* button : root->findChildren<views::AppButton*>()) {
        if (button->isVisibleTo(root->window()) && (button->label() == labelOrTip || button->toolTip() == labelOrTip))
            return button;
    }
    return nullptr;
}

inline views::GradientButton* gradientButton(const QWidget* root, const QString& label)
{
    settle();
    for (views::GradientButton* button : root->findChildren<views::GradientButton*>()) {
        if (button->isVisibleTo(root->window()) && button->label() == label)
            return button;
    }
    return nullptr;
}

// Every shown label's text under root, in tree order.
inline QStringList shownTexts(const QWidget* root)
{
    settle();
    QStringList texts;
    for (const QLabel* label : root->findChildren<QLabel*>()) {
        if (label->isVisibleTo(root->window()) && !label->text().isEmpty())
            texts.append(label->text());
    }
    return texts;
}

// The confirm dialog open in window (waits for one), or null.
inline views::DialogSurface* openDialog(const QWidget* window)
{
    views::DialogSurface* found = nullptr;
    static_cast<void>(QTest::qWaitFor([&] {
        for (views::DialogSurface* surface : window->findChildren<views::DialogSurface*>()) {
            if (surface->isVisible())
                found = surface;
        }
        return found != nullptr;
    }, 5000));
    return found;
}

// Answers the dialog open in window: its confirm button or its cancel button.
inline void answerDialog(const QWidget* window, bool confirm)
{
    QPointer<views::DialogSurface> open = openDialog(window);
    ASSERT_NE(open, nullptr);
    if (confirm)
        click(open->findChildren<views::GradientButton*>().value(0));
    else
        click(open->findChildren<views::AppButton*>().value(0));
    static_cast<void>(QTest::qWaitFor([&] { return !open || !open->isVisible(); }, 2000));
}

class ScreenTest : public AccountServiceTest {
protected:
    explicit ScreenTest(Json fakeScenario = screensScenario())
        : AccountServiceTest(std::move(fakeScenario))
    {
    }

    // The window shown, and a signed-out service that read its empty cache.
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

    // Signed in as the fake's account with that cached user.
    std::unique_ptr<AccountService> signedInAs(const char* userJson, const char* accountId = "u1")
    {
        storeFakeTokens(seconds(3600), accountId);
        writeAll(cachePath(), QByteArray(R"({"config":{},"user":)") + userJson + QByteArray(R"(,"notifiedAt":null})"));
        auto service = makeService();
        awaitDone(service->loadAccountCache());
        EXPECT_TRUE(service->isSignedIn());
        return service;
    }

    template<typename Page>
    Page* show(Page* page)
    {
        m_result = m_navigator->push(page);
        QTest::qWait(30);
        return page;
    }

    QWidget* top() const { return m_navigator->currentWidget(); }

    // The page on top once it is a Page (waits for it), else null.
    template<typename Page>
    Page* pageOnTop()
    {
        Page* page = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (page = qobject_cast<Page*>(top())) != nullptr; }));
        return page;
    }

    views::DialogSurface* dialog() { return openDialog(&m_window); }
    void answer(bool confirm) { answerDialog(&m_window, confirm); }

    // The requests the fake got for path, of that method or (null) any.
    QList<RecordedRequest> requestsTo(const char* method, const char* path)
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest& request : m_fake.requests()) {
            if ((!method || request.method == QLatin1String(method)) && request.path == QLatin1String(path))
                found.append(request);
        }
        return found;
    }
    QByteArrayList bodiesTo(const char* path)
    {
        QByteArrayList bodies;
        for (const RecordedRequest& request : requestsTo(nullptr, path))
            bodies.append(request.body);
        return bodies;
    }
    QStringList requestPaths() { return pathsOf(m_fake.requests()); }

    // The text of the toast on screen once one shows, else empty.
    QString toastText()
    {
        static_cast<void>(QTest::qWaitFor([] { return views::currentToast() != nullptr && !views::currentToast()->isClosing(); }, 5000));
        return views::currentToast() ? views::currentToast()->message() : QString();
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
    QFuture<QVariant> m_result;
};

} // namespace zrv::app::testing
