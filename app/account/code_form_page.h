// app/account code form page: the frame of the pages that e-mail a
// six-digit code and then send it back (forgot password, device-lock
// unlock, verify e-mail): the heading, the fields in order, the send-code
// button as one field's trailing control with its resend countdown, the
// error banner and the busy main button. A page names its own steps; this
// frame keeps the state they share and rebuilds the form from it.
// Qt thread only.
#pragma once

#include "app/core/views/password_field.h"
#include "app/core/task.h"
#include "app/core/views/account_page.h"

#include <QFuture>
#include <QStringList>

#include <exception>
#include <map>
#include <optional>

namespace zrv::app {

// The send button's text: "Đang Gửi…" while a request is out, "Gửi Lại (n)"
// while the countdown runs, "Gửi Lại" once a code went out, else "Gửi Mã".
QString sendCodeLabel(bool sending, int secondsLeft, bool codeSent);

class CodeFormPage : public views::AccountPage {
    Q_OBJECT
public:
    struct Heading {
        AppIcon icon;
        QColor colour;
        QString title;
        QString text;
    };

    PasswordField* field(const QString& key) const { return m_fields.at(key); }
    std::optional<QString> bannerText() const;
    QString sendLabel() const;
    bool canSendCode() const;
    int resendSecondsLeft() const { return m_countdown.secondsLeft(); }
    // Test seam: the length of one countdown second in milliseconds.
    void setCountdownTickMs(int ms) { m_countdown.setTickMs(ms); }

protected:
    // serverKeys: the fields under which the service's own messages show; a
    // failure naming none of them (or every failure, with none) goes to the
    // banner.
    CodeFormPage(const QString& title, const Heading& heading, const QString& mainLabel, QStringList serverKeys,
        QWidget* parent);

    // Adds the next field of the form under key.
    PasswordField* addField(const QString& key, PasswordField::Options options);
    // Puts the send button beside the field; call once, after the fields.
    void finishForm(const QString& sendFieldKey);

    virtual void sendCode() = 0;
    virtual void submitCode() = 0;

    // Local checks: any messages replace the old ones (and clear the last
    // failure when clearFailure); false when there were any: nothing is sent.
    bool passesChecks(std::map<QString, QString> messages, bool clearFailure = true);
    void startCountdown(int seconds) { m_countdown.start(seconds); }
    void markCodeSent() { m_codeSent = true; }

    // Runs a code request: sending on and the messages cleared; its failure
    // is kept; onSent gets the answer while the page is alive.
    template<typename T, typename Page, typename Fn>
    void runCodeRequest(Page* page, QFuture<T> request, Fn onSent)
    {
        m_sending = true;
        clearMessages();
        request.then(continuationContext(), views::whileAlive<QFuture<T>>(page, [onSent](Page* self, QFuture<T> done) {
            self->m_sending = false;
            self->finishRequest(taskFailure(done), [&] { onSent(self, done.result()); });
        }));
    }

    // Runs the main request: busy on and the messages cleared; its failure
    // is kept; onDone runs while the page is alive.
    template<typename Page, typename Fn>
    void runSubmit(Page* page, QFuture<void> request, Fn onDone)
    {
        setBusy(true);
        clearMessages();
        request.then(continuationContext(), views::whileAlive<QFuture<void>>(page, [onDone](Page* self, QFuture<void> done) {
            self->setBusy(false);
            self->finishRequest(taskFailure(done), [&] { onDone(self); });
        }));
    }

    void refresh();

private:
    void clearMessages();
    void finishRequest(const std::exception_ptr& failure, const std::function<void()>& onSuccess);
    bool serverNamesAField() const;

    QStringList m_serverKeys;
    QString m_mainLabel;
    std::map<QString, PasswordField*> m_fields;
    std::map<QString, QString> m_fieldErrors;
    std::exception_ptr m_error;
    bool m_sending = false;
    bool m_codeSent = false;
    ResendCountdown m_countdown;
    QWidget* m_sendHolder = nullptr;
    QWidget* m_banner;
    QWidget* m_mainButton;
};

} // namespace zrv::app
