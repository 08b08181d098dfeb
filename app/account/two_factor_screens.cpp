// app/account two-factor screens.
#include "app/account/two_factor_screens.h"

#include "app/account/account_texts.h"
#include "app/account/login_screen.h"
#include "app/core/views/buttons.h"
#include "app/core/views/page_navigator.h"
#include "app/core/views/panels.h"
#include "app/core/views/rows.h"
#include "app/core/views/toast.h"
#include "app/service/account_service.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace zrv::app {

using namespace views;

namespace {

const QColor PIN_AMBER(0xF5, 0x9E, 0x0B);
constexpr double QR_SIDE = 200;

// Builds the code input for both pages. Their submit callbacks ignore the text they are given and
// call the page's own submit method, which reads the field through checkedCode, so the field and
// the button take the same path.
PasswordField* makeCodeField(std::function<void(const QString&)> submit)
{
    return new PasswordField({ QStringLiteral("Mã 6 Số"), AppIcon::pin, PIN_AMBER, QStringLiteral("Mã Đang Hiện Trên Ứng Dụng Xác Thực"),
        false, std::move(submit) });
}

// The code check of both pages: the code without white space when it is six
// ASCII digits, else none (the field then shows "Nhập Mã 6 Số").
std::optional<QString> checkedCode(const PasswordField& field)
{
    // "123 456", as authenticators often show it, becomes "123456" and passes; "12345" gives none.
    const QString code = stripWhitespace(field.text());
    return isSixDigitCode(code) ? std::optional<QString>(code) : std::nullopt;
}

// The line under the code field. The page's own message wins over the one the service gave for
// "code". The error may be null, since the pages pass theirs on every redraw, also before anything
// was submitted.
std::optional<QString> codeLine(const std::optional<QString>& local, const std::exception_ptr& error)
{
    return local ? local : fieldErrorText(error, QStringLiteral("code"));
}

// The banner of a refused code: only when the service named no field.
std::optional<QString> codeBanner(const std::exception_ptr& error)
{
    // The reverse of the test in codeLine, so a refusal shows under the field or in the banner,
    // not in both.
    if (!error || fieldErrorText(error, QStringLiteral("code")))
        return std::nullopt;
    return apiErrorText(error);
}

// True when the error is an AccountException with this code; another exception type or no error
// gives false.
bool hasCode(const std::exception_ptr& error, const char* code)
{
    // Rethrowing a null exception_ptr is undefined, so null has to leave here.
    if (!error)
        return false;
    // An exception_ptr can only be looked into by throwing it again and catching the type.
    try {
        std::rethrow_exception(error);
    } catch (const AccountException& failure) {
        return failure.code() == QLatin1String(code);
    } catch (...) {
    }
    return false;
}

// The QR image at 200 x 200 on a white rounded tile.
class QrTile : public QWidget {
public:
    explicit QrTile(QImage image)
        : m_image(std::move(image))
    {
        setObjectName(QStringLiteral("qrImage"));
        // 12 of white on each side of the code: 200 + 24 makes a tile of 224. paintEvent draws the
        // image at the same offset of 12, so the two numbers must change together.
        setFixedSize(ipx(QR_SIDE + 24), ipx(QR_SIDE + 24));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath tile;
        tile.addRoundedRect(QRectF(rect()), px(14), px(14));
        // White in every theme, because scanners expect dark squares on a light ground with a
        // light margin around them.
        painter.fillPath(tile, Qt::white);
        // A QR code is crisp squares: no smoothing when scaled.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(QRectF(px(12), px(12), px(QR_SIDE), px(QR_SIDE)), m_image);
    }

private:
    QImage m_image;
};

// A column widget the pages fill.
QWidget* column(QVBoxLayout*& layout)
{
    // Made without a parent; rebuild fills it through the layout handed back and then passes it to
    // fillHolder.
    auto* widget = new QWidget;
    layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ipx(12));
    return widget;
}

} // namespace

QString groupSecretKey(const QString& key)
{
    QStringList groups;
    // mid() stops at the end of the key, so the last group takes what is left: "ABCDEFGHIJ"
    // becomes "ABCD EFGH IJ". An empty key gives an empty text.
    for (qsizetype at = 0; at < key.size(); at += 4)
        groups.append(key.mid(at, 4));
    return groups.join(QLatin1Char(' '));
}

// ---- enable

TwoFactorEnableDialog::TwoFactorEnableDialog(AccountService& account, QWidget* parent)
    : AccountPage(QStringLiteral("Bật Xác Thực 2 Lớp"), 480, parent)
    , m_account(account)
    , m_code(makeCodeField([this](const QString&) {
        if (!isBusy())
            enableTwoFactor();
    }))
    , m_body(makeHolder())
{
    content()->addWidget(new DialogHero(AppIcon::verifiedUser, currentTheme().primary, QStringLiteral("Bật Xác Thực 2 Lớp"),
        QStringLiteral("Mỗi Lần Đăng Nhập Phải Nhập Thêm Mã 6 Số Từ Ứng Dụng Xác Thực (Google Authenticator, Authy…)")));
    content()->addWidget(m_body);
    // Comes last, because it calls rebuild at once, which needs both the code field and the body
    // holder.
    startTwoFactorSetup();
}

// A field that sits in a card is deleted by Qt along with its parent. While no setup is shown,
// rebuild leaves it without one, for example when the page closes during the first load, and then
// it has to be deleted here.
TwoFactorEnableDialog::~TwoFactorEnableDialog()
{
    // The field is re-parented on every rebuild; it may be outside the page.
    if (!m_code->parent())
        delete m_code;
    if (m_setup)
        m_setup->secret.fill(QLatin1Char('0'));
}

bool TwoFactorEnableDialog::isExpired() const
{
    // Rests on the submit error alone, so startTwoFactorSetup ends the expired state by clearing
    // that error.
    return hasCode(m_submitError, "AUTH_2FA_SETUP_EXPIRED");
}

std::optional<QString> TwoFactorEnableDialog::bannerText() const
{
    return codeBanner(m_submitError);
}

// Runs for the first load, for the retry after a failed one and for fresh data after an expired
// setup. It clears the old errors, redraws, and redraws again when the answer is in.
void TwoFactorEnableDialog::startTwoFactorSetup()
{
    // A setup already shown stays until the new one comes.
    m_loading = true;
    m_loadError = nullptr;
    m_submitError = nullptr;
    m_codeError.reset();
    rebuild();
    // The page may be closed before the answer comes, so the continuation works on the self it is
    // handed and captures no this.
    m_account.fetchTwoFactorSetup().then(continuationContext(),
        whileAlive<QFuture<TwoFactorSetup>>(this, [](TwoFactorEnableDialog* self, QFuture<TwoFactorSetup> done) {
            // The failure has to be taken first: result() on a failed future throws the stored
            // exception.
            if (const std::exception_ptr failure = taskFailure(done))
                self->m_loadError = failure;
            else
                self->m_setup = done.result();
            self->m_loading = false;
            self->rebuild();
        }));
}

// Builds step 1 from m_setup, which must be set; rebuild calls it only after checking that.
QWidget* TwoFactorEnableDialog::setupCard()
{
    const AppTheme& theme = currentTheme();
    auto* card = new SectionCard(QStringLiteral("1. Thêm Vào Ứng Dụng Xác Thực"), AppIcon::qrCode);
    QImage qr;
    if (m_setup->qrPng)
        qr = QImage::fromData(*m_setup->qrPng, "PNG");
    // The image is null when the service sent no PNG and also when the bytes do not decode. The
    // card then leaves the QR rows out, and the prompt below offers the key as the only way, not
    // as the second one.
    if (!qr.isNull()) {
        card->addRow(themedLabel(QStringLiteral("Quét Mã QR Bằng Ứng Dụng Xác Thực"), appFont(13, 600), theme.text, Qt::AlignCenter));
        auto* centred = new QWidget;
        auto* row = new QHBoxLayout(centred);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(new QrTile(qr), 0, Qt::AlignHCenter);
        card->addRow(centred);
    }
    card->addRow(themedLabel(qr.isNull() ? QStringLiteral("Nhập Khóa Này Vào Ứng Dụng Xác Thực") : QStringLiteral("Hoặc Nhập Khóa Thủ Công"),
        appFont(13, 600), theme.muted, Qt::AlignCenter, true));

    auto* keyRow = new QWidget;
    auto* row = new QHBoxLayout(keyRow);
    row->setContentsMargins(0, 0, 0, 0);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(ipx(16));
    mono.setBold(true);
    mono.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    // The spaces are for reading only. Text selected by mouse contains them, while the copy button
    // gives the key without them.
    QLabel* key = themedLabel(groupSecretKey(m_setup->secret), mono, theme.text, Qt::AlignCenter, true);
    key->setObjectName(QStringLiteral("setupKey"));
    key->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Room for two lines of the key plus 4.
    key->setMaximumHeight(key->fontMetrics().lineSpacing() * 2 + ipx(4));
    row->addWidget(key, 1);
    auto* copy = new AppButton(AppIcon::contentCopy, QString(), [this] { copySetupKey(); },
        ButtonPalette::neutral(), 34, QStringLiteral("Chép Khóa"));
    copy->setObjectName(QStringLiteral("copyKey"));
    row->addWidget(copy);
    card->addRow(keyRow);
    if (!m_setup->account.isEmpty())
        card->addRow(themedLabel(QStringLiteral("Tài Khoản: ") + m_setup->account, appFont(12, 500), theme.muted, Qt::AlignCenter));
    return card;
}

// Draws the body anew from the state fields. Without a setup it shows the ring or the load error;
// with one it shows the setup card, the code card and the buttons. Every change of state must be
// followed by a call to this, directly or through busyChanged.
void TwoFactorEnableDialog::rebuild()
{
    const bool busy = isBusy();
    // Taken out before the old body is replaced, so the one field and the code typed in it live on
    // in the next body.
    m_code->setParent(nullptr);
    if (!m_setup) {
        QWidget* shown = nullptr;
        if (m_loading) {
            shown = new ProgressRing;
        } else {
            QVBoxLayout* layout = nullptr;
            shown = column(layout);
            // Not loading and without a setup means that the request failed, so m_loadError is set
            // here.
            layout->addWidget(new ErrorBox(apiErrorText(m_loadError)));
            layout->addWidget(new AppButton(AppIcon::refresh, QStringLiteral("Thử Lại"), [this] { startTwoFactorSetup(); },
                                  ButtonPalette::green(), 36),
                0, Qt::AlignLeft);
        }
        fillHolder(m_body, shown);
        return;
    }
    QVBoxLayout* layout = nullptr;
    QWidget* shown = column(layout);
    layout->addWidget(setupCard());
    auto* codeCard = new SectionCard(QStringLiteral("2. Nhập Mã 6 Số"), AppIcon::pin, PIN_AMBER);
    m_code->setError(codeLine(m_codeError, m_submitError));
    m_code->setEnabled(!busy);
    codeCard->addRow(m_code);
    // Changing a widget's parent hides it, so it has to be shown again after the move into the new
    // card.
    m_code->show();
    layout->addWidget(codeCard);
    if (const auto banner = bannerText())
        layout->addWidget(new ErrorBox(*banner));
    const bool expired = isExpired();
    if (expired) {
        // An empty Action leaves the button nothing to run while a submit or a setup request is
        // under way.
        auto* again = new AppButton(AppIcon::refresh, QStringLiteral("Lấy Mã QR Mới"),
            busy || m_loading ? Action() : Action([this] { startTwoFactorSetup(); }), ButtonPalette::orange(), 36);
        again->setObjectName(QStringLiteral("newSetup"));
        layout->addWidget(again);
    }
    // With an expired setup no code can be accepted, so the button gets an empty Action until new
    // setup data is asked for.
    auto* enable = new GradientButton(QStringLiteral("Bật"), expired ? Action() : Action([this] { enableTwoFactor(); }),
        AppIcon::check, busy);
    enable->setObjectName(QStringLiteral("enable"));
    layout->addWidget(enable);
    fillHolder(m_body, shown);
}

// Checks the code on the page first and sends it only when it has six digits. Does nothing while a
// submit is running or before setup data is there.
void TwoFactorEnableDialog::enableTwoFactor()
{
    if (isBusy() || !m_setup)
        return;
    const std::optional<QString> code = checkedCode(*m_code);
    if (!code) {
        m_codeError = QStringLiteral("Nhập Mã 6 Số");
        // Drops the last refusal, so its banner does not stay beside the new message under the
        // field.
        m_submitError = nullptr;
        rebuild();
        return;
    }
    // Both are cleared before setBusy, because the change of busy redraws the page through
    // busyChanged and would show the old messages again.
    m_submitError = nullptr;
    m_codeError.reset();
    setBusy(true);
    m_account.submitTwoFactorEnable(*code).then(continuationContext(),
        whileAlive<QFuture<void>>(this, [](TwoFactorEnableDialog* self, QFuture<void> done) {
            if (const std::exception_ptr failure = taskFailure(done)) {
                // Stored before busy ends, so the redraw that follows already has the refusal to
                // show.
                self->m_submitError = failure;
                self->setBusy(false);
                self->rebuild();
                return;
            }
            self->setBusy(false);
            // showTwoFactorToggle shows its toast only for this true.
            self->closeWith(true);
        }));
}

void TwoFactorEnableDialog::copySetupKey()
{
    if (!m_setup)
        return;
    // The key as the service gave it, without the spaces of groupSecretKey.
    QGuiApplication::clipboard()->setText(m_setup->secret);
    showToast(this, QStringLiteral("Đã Chép Khóa"));
}

// ---- disable

TwoFactorDisableDialog::TwoFactorDisableDialog(AccountService& account, QWidget* parent)
    : AccountPage(QStringLiteral("Tắt Xác Thực 2 Lớp"), 440, parent)
    , m_account(account)
    , m_code(makeCodeField([this](const QString&) {
        if (!isBusy())
            disableTwoFactor();
    }))
    , m_banner(makeHolder())
    , m_confirm(makeHolder())
{
    content()->addWidget(new DialogHero(AppIcon::verifiedUser, currentTheme().warning, QStringLiteral("Tắt Xác Thực 2 Lớp"),
        QStringLiteral("Nhập Mã 6 Số Đang Hiện Trên Ứng Dụng Xác Thực Để Tắt — Mất Điện Thoại Thì Liên Hệ Hỗ Trợ")));
    // The field stays in the page for good and only the two holders below it are refilled, so this
    // page needs none of the re-parenting of the enable page.
    content()->addWidget(m_code);
    content()->addWidget(m_banner);
    content()->addWidget(m_confirm);
    rebuild();
}

std::optional<QString> TwoFactorDisableDialog::bannerText() const
{
    return codeBanner(m_error);
}

void TwoFactorDisableDialog::rebuild()
{
    const bool busy = isBusy();
    m_code->setError(codeLine(m_codeError, m_error));
    m_code->setEnabled(!busy);
    const auto banner = bannerText();
    // Without a banner the holder is given nullptr, which removes an earlier error box.
    fillHolder(m_banner, banner ? new ErrorBox(*banner) : nullptr);
    // The button takes busy at construction, so each change of busy needs a new one.
    fillHolder(m_confirm, new GradientButton(QStringLiteral("Tắt"), Action([this] { disableTwoFactor(); }), AppIcon::check, busy));
}

// Same course as enableTwoFactor, with no setup to wait for.
void TwoFactorDisableDialog::disableTwoFactor()
{
    if (isBusy())
        return;
    const std::optional<QString> code = checkedCode(*m_code);
    if (!code) {
        m_codeError = QStringLiteral("Nhập Mã 6 Số");
        m_error = nullptr;
        rebuild();
        return;
    }
    m_error = nullptr;
    m_codeError.reset();
    setBusy(true);
    m_account.submitTwoFactorDisable(*code).then(continuationContext(),
        whileAlive<QFuture<void>>(this, [](TwoFactorDisableDialog* self, QFuture<void> done) {
            if (const std::exception_ptr failure = taskFailure(done)) {
                // The error is stored and the refused code emptied before setBusy(false), whose
                // redraw through busyChanged shows the message; no separate rebuild follows here.
                self->m_error = failure;
                self->m_code->setText(QString());
                self->setBusy(false);
                return;
            }
            self->setBusy(false);
            self->closeWith(true);
        }));
}

QFuture<void> showTwoFactorToggle(QWidget* context, AccountService& account, bool wanted)
{
    PageNavigator* navigator = PageNavigator::of(context);
    // Without a navigator around context no page can open, and the caller gets readyTask() with no
    // toast.
    if (!navigator)
        return readyTask();
    // The cast gives both arms of the conditional a common type; two unrelated dialog pointers
    // would not compile.
    QWidget* page = wanted ? static_cast<QWidget*>(new TwoFactorEnableDialog(account)) : new TwoFactorDisableDialog(account);
    // The context may be destroyed while the page is open, and the QPointer is null then. A page
    // closed without a result gives an empty QVariant, which reads as false, so no toast shows.
    return navigator->push(page).then(continuationContext(), [guard = QPointer<QWidget>(context), wanted](const QVariant& result) {
        if (result.toBool() && guard)
            showToast(guard, wanted ? QStringLiteral("Đã Bật Xác Thực 2 Lớp") : QStringLiteral("Đã Tắt Xác Thực 2 Lớp"));
    });
}

} // namespace zrv::app
