// app/account code form page.
#include "app/account/code_form_page.h"

#include "app/account/account_texts.h"
#include "app/core/views/buttons.h"
#include "app/core/views/panels.h"

#include <QVBoxLayout>

namespace zrv::app {

using namespace views;

// Shared base of forms that send a code and then submit it. A derived page calls addField() for
// its fields and then finishForm() once; sendCode() and submitCode() do the work behind the two
// buttons. Everything visible is redrawn by refresh() from the field errors, the last failure, the
// busy state and the countdown. The label favours sending over the countdown, so (false, 42, true)
// gives "Gửi Lại (42)".
QString sendCodeLabel(bool sending, int secondsLeft, bool codeSent)
{
    if (sending)
        return QStringLiteral("Đang Gửi…");
    if (secondsLeft >= 1)
        return QStringLiteral("Gửi Lại (%1)").arg(secondsLeft);
    return codeSent ? QStringLiteral("Gửi Lại") : QStringLiteral("Gửi Mã");
}

CodeFormPage::CodeFormPage(
    const QString& title, const Heading& heading, const QString& mainLabel, QStringList serverKeys, QWidget* parent)
    : AccountPage(title, 400, parent, 20)
    , m_serverKeys(std::move(serverKeys))
    , m_mainLabel(mainLabel)
    , m_banner(makeHolder())
    , m_mainButton(makeHolder())
{
    content()->addWidget(new DialogHero(heading.icon, heading.colour, heading.title, heading.text));
    // The countdown redraws the page as it changes, which updates the seconds on the send button
    // and enables it again at the end.
    connect(&m_countdown, &ResendCountdown::changed, this, &CodeFormPage::refresh);
}

// The key ties the field to its messages and should be used once: a second field under the same
// key takes the entry, and refresh() no longer reaches the first.
PasswordField* CodeFormPage::addField(const QString& key, PasswordField::Options options)
{
    auto* made = new PasswordField(std::move(options));
    m_fields[key] = made;
    content()->addWidget(made);
    return made;
}

// sendFieldKey must name a field already added, since the send button is placed inside it.
void CodeFormPage::finishForm(const QString& sendFieldKey)
{
    m_sendHolder = makeHolder();
    field(sendFieldKey)->setTrailingControl(m_sendHolder);
    content()->addWidget(m_banner);
    content()->addWidget(m_mainButton);
    refresh();
}

QString CodeFormPage::sendLabel() const
{
    return sendCodeLabel(m_sending, m_countdown.secondsLeft(), m_codeSent);
}

bool CodeFormPage::canSendCode() const
{
    return !m_sending && !isBusy() && m_countdown.secondsLeft() < 1;
}

bool CodeFormPage::serverNamesAField() const
{
    for (const QString& key : m_serverKeys) {
        if (fieldErrorText(m_error, key))
            return true;
    }
    return false;
}

std::optional<QString> CodeFormPage::bannerText() const
{
    if (!m_error || serverNamesAField())
        return std::nullopt;
    return apiErrorText(m_error);
}

// Local errors take precedence over the service's, and a service text is looked up only for keys
// listed in m_serverKeys.
void CodeFormPage::refresh()
{
    for (const auto& [key, f] : m_fields) {
        const auto local = m_fieldErrors.find(key);
        if (local != m_fieldErrors.end())
            f->setError(local->second);
        else
            f->setError(m_serverKeys.contains(key) ? fieldErrorText(m_error, key) : std::nullopt);
        f->setEnabled(!isBusy());
    }
    // Lets refresh() run before finishForm() has made the holder.
    if (m_sendHolder) {
        fillHolder(m_sendHolder, new AppButton(AppIcon::none, sendLabel(),
                                     canSendCode() ? Action([this] { sendCode(); }) : Action(), ButtonPalette::green(), 36));
    }
    const auto banner = bannerText();
    fillHolder(m_banner, banner ? new ErrorBox(*banner) : nullptr);
    fillHolder(m_mainButton, new GradientButton(m_mainLabel, isBusy() ? Action() : Action([this] { submitCode(); }),
                                 AppIcon::none, isBusy()));
}

// An empty map means every check passed and leaves the shown messages alone. Otherwise the new
// messages replace the old ones as a whole.
bool CodeFormPage::passesChecks(std::map<QString, QString> messages, bool clearFailure)
{
    if (messages.empty())
        return true;
    m_fieldErrors = std::move(messages);
    if (clearFailure)
        m_error = nullptr;
    refresh();
    return false;
}

void CodeFormPage::clearMessages()
{
    m_error = nullptr;
    m_fieldErrors.clear();
    refresh();
}

// onSuccess runs before the refresh, so the state it changes is drawn at once.
void CodeFormPage::finishRequest(const std::exception_ptr& failure, const std::function<void()>& onSuccess)
{
    if (failure)
        m_error = failure;
    else
        onSuccess();
    refresh();
}

} // namespace zrv::app
