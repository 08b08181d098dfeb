// app/account tests: an account screen pushed on a navigator in a real window
// (with the toast overlay) on the offscreen platform, over an account service
// signed in against the fake service, and the clicks the tests make.
#pragma once

#include "app/account/account_page.h"
#include "app/core/views/buttons.h"
#include "app/core/views/confirm_dialog.h"
#include "app/core/views/page_navigator.h"
#include "app/core/views/toast.h"
#include "app/service/tests/account_fixture.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zrv::app::testing {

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

class ScreenTest : public AccountServiceTest {
protected:
    explicit ScreenTest(Json fakeScenario = scenario())
        : AccountServiceTest(std::move(fakeScenario))
    {
    }

    void SetUp() override
    {
        AccountServiceTest::SetUp();
        new views::RootOverlay(&m_window);
        m_navigator = new views::PageNavigator(new QWidget, &m_window);
        (new QVBoxLayout(&m_window))->addWidget(m_navigator);
        m_window.resize(560, 760);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    // Signed in as the fake's account with that cached user.
    std::unique_ptr<AccountService> signedInAs(const char* userJson, const char* accountId = "u1")
    {
        const Json pair = m_fake.issueTokens(QString::fromLatin1(accountId));
        const AuthTokens tokens { QString::fromStdString(pair.value("accessToken", "")),
            DateTime::fromUtc(m_now.instant + std::chrono::hours(1)), QString::fromStdString(pair.value("refreshToken", "")) };
        m_keys.entries[TOKENS_KEY] = storedTokensText(tokens);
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

    // The open confirm dialog (waits for it), or null.
    views::DialogSurface* dialog()
    {
        views::DialogSurface* found = nullptr;
        static_cast<void>(QTest::qWaitFor([&] {
            for (views::DialogSurface* surface : m_window.findChildren<views::DialogSurface*>()) {
                if (surface->isVisible())
                    found = surface;
            }
            return found != nullptr;
        }, 3000));
        return found;
    }
    // Answers the open dialog: its confirm button or its cancel button.
    void answer(bool confirm)
    {
        views::DialogSurface* open = dialog();
        ASSERT_NE(open, nullptr);
        if (confirm)
            click(open->findChildren<views::GradientButton*>().value(0));
        else
            click(open->findChildren<views::AppButton*>().value(0));
        static_cast<void>(QTest::qWaitFor([&] { return !open || !open->isVisible(); }, 2000));
    }

    QStringList requestPaths()
    {
        return pathsOf(m_fake.requests());
    }

    // The toast on screen once one shows.
    QString toastText()
    {
        static_cast<void>(QTest::qWaitFor([] { return views::currentToast() != nullptr && !views::currentToast()->isClosing(); }, 5000));
        return views::currentToast() ? views::currentToast()->message() : QString();
    }

    QWidget m_window;
    views::PageNavigator* m_navigator = nullptr;
    QFuture<QVariant> m_result;
};

} // namespace zrv::app::testing
