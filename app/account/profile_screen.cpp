// app/account profile.
#include "app/account/profile_screen.h"

#include "app/account/account_texts.h"
#include "app/account/verify_email_screen.h"
#include "app/core/views/badges.h"
#include "app/core/views/buttons.h"
#include "app/core/views/page_navigator.h"
#include "app/core/views/panels.h"
#include "app/core/views/toast.h"
#include "app/service/account_service.h"
#include "app/service/web_links.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zrv::app {

using namespace views;

namespace {

// Unscaled sizes, passed through px or ipx where they are used: the side of the whole widget, the
// diameter of the picture circle and that of the camera badge.
constexpr double AVATAR_BOX = 104;
constexpr double AVATAR_PICTURE = 96;
constexpr double BADGE = 30;
// Background and figure of the silhouette, drawn while there is no picture.
const QColor SILHOUETTE_TEAL(0xCC, 0xFB, 0xF1);
const QColor SILHOUETTE_INK(0x0F, 0x76, 0x6E);
// The icon font's photo_camera, which the shared icon set does not name.
constexpr char32_t CAMERA_GLYPH = 0xe412;

// The field names by which a failure is matched to an input. bannerText and refresh must use the
// same ones, or an error would show twice or not at all.
const QString DISPLAY_NAME = QStringLiteral("displayName");
const QString PHONE = QStringLiteral("phone");

} // namespace

QFuture<QByteArray> readAvatarFile(const QString& path, qint64 maxBytes)
{
    // File access stays off the Qt thread. What the worker throws travels in the future and comes
    // out in the caller's last continuation.
    return runOnWorker<QByteArray>([path, maxBytes]() -> QByteArray {
        // The file's own size first: a pick of several gigabytes is refused
        // without reading it.
        if (QFileInfo(path).size() > maxBytes)
            throw AvatarTooLarge();
        QFile file(path);
        // A missing file has size 0 and passes the check above, so it is caught here.
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("the picture cannot be read");
        // One byte over the limit is enough to know it grew past it.
        QByteArray bytes = file.read(maxBytes + 1);
        // With a limit of 100 the read asks for 101 bytes: 100 back are accepted, 101 mean the
        // file grew after its size was taken.
        if (bytes.size() > maxBytes)
            throw AvatarTooLarge();
        return bytes;
    });
}

// ---- AvatarEditor

AvatarEditor::AvatarEditor(AccountService& account, std::optional<QString> avatarUrl, bool uploading,
    std::function<void()> tap, QWidget* parent)
    : QWidget(parent)
    , m_uploading(uploading)
    , m_tap(std::move(tap))
{
    // Fixed first, because the ring below is centred by the widget's width and height.
    setFixedSize(sizeHint());
    setToolTip(QStringLiteral("Đổi Ảnh Đại Diện (PNG / JPG / WEBP, Tối Đa 2MB)"));
    // Reads the member, since the parameter has been moved from. An empty action gives the plain
    // arrow cursor.
    setCursor(m_tap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Placed by hand as a child without a layout; it sits on top of the dimmed picture that
    // paintEvent draws.
    if (uploading) {
        auto* ring = new ProgressRing(28, this);
        ring->move((width() - ring->width()) / 2, (height() - ring->height()) / 2);
    }
    if (!avatarUrl || avatarUrl->isEmpty())
        return;
    // A picture that does not load leaves the silhouette.
    serviceMediaBytes(account, resolveMediaUrl(*avatarUrl, account.apiClient().baseUrl()))
        .then(continuationContext(),
            whileAlive<std::optional<QByteArray>>(this, [](AvatarEditor* self, const std::optional<QByteArray>& bytes) {
                // A missing or undecodable picture ends as a null image, the state in which
                // paintEvent draws the silhouette.
                if (!bytes || !self->m_picture.loadFromData(*bytes))
                    self->m_picture = QImage();
                self->update();
            }));
}

QSize AvatarEditor::sizeHint() const
{
    return QSize(ipx(AVATAR_BOX), ipx(AVATAR_BOX));
}

void AvatarEditor::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(rect());
    const QPointF centre = box.center();
    // Before scaling this is 104 / 2 - 3 = 49, one more than the picture's radius of 48, so a thin
    // white ring shows around the picture. The 3 left outside make room for the shadow.
    const double ringRadius = px(AVATAR_BOX) / 2 - px(3);
    // The soft shadow, then the white ring.
    for (int i = 3; i >= 1; --i) {
        painter.setPen(Qt::NoPen);
        // From the outside in: radius 49 + 2.1 with alpha 30, then 49 + 1.4 with 20, then 49 + 0.7
        // with 10. The discs overlap, so the shadow grows darker towards the ring.
        painter.setBrush(QColor(0, 0, 0, 10 * i));
        painter.drawEllipse(centre + QPointF(0, px(1)), ringRadius + px(i) * 0.7, ringRadius + px(i) * 0.7);
    }
    // No pen is set since the shadow, so the ring has no outline.
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, ringRadius, ringRadius);

    const double radius = px(AVATAR_PICTURE) / 2;
    const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    QPainterPath clip;
    clip.addEllipse(circle);
    painter.save();
    painter.setClipPath(clip);
    if (!m_picture.isNull()) {
        // Cover the circle, keeping the picture's proportions.
        const QSizeF scaled = QSizeF(m_picture.size()).scaled(circle.size(), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRectF(centre.x() - scaled.width() / 2, centre.y() - scaled.height() / 2, scaled.width(),
                              scaled.height()),
            m_picture);
    } else {
        painter.fillRect(circle, SILHOUETTE_TEAL);
        painter.setPen(SILHOUETTE_INK);
        painter.setFont(iconFont(AVATAR_PICTURE * 0.6));
        painter.drawText(circle, Qt::AlignCenter, iconText(AppIcon::person));
    }
    // Darkens the picture or the silhouette to alpha 89 of 255 (0.35 * 255, cut to a whole
    // number), so the ring stands out during the upload.
    if (m_uploading)
        painter.fillRect(circle, QColor(0, 0, 0, int(0.35 * 255)));
    // Lifts the circular clip, which would cut the badge: that one reaches beyond the picture.
    painter.restore();

    // The camera badge at the lower right.
    const double badge = px(BADGE);
    // Unscaled, the badge spans 72 to 102 of the 104 on both axes; the gap of 2 leaves room for
    // the outer half of its white outline.
    const QRectF badgeBox(box.right() - badge - px(2), box.bottom() - badge - px(2), badge, badge);
    painter.setPen(QPen(Qt::white, px(2)));
    painter.setBrush(currentTheme().primary);
    painter.drawEllipse(badgeBox);
    painter.setPen(Qt::white);
    painter.setFont(iconFont(BADGE * 0.55));
    // The glyph is a single code point without a terminating zero, so its length of 1 must be
    // given.
    painter.drawText(badgeBox, Qt::AlignCenter, QString::fromUcs4(&CAMERA_GLYPH, 1));
}

void AvatarEditor::mouseReleaseEvent(QMouseEvent* event)
{
    // The screen passes an empty action while it saves or uploads, and the click then goes on to
    // the parent.
    if (!m_tap || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        event->ignore();
        return;
    }
    m_tap();
}

// ---- EditProfileScreen

EditProfileScreen::EditProfileScreen(AccountService& account, QWidget* parent)
    : AccountPage(QStringLiteral("Sửa Thông Tin"), 400, parent, 20)
    , m_account(account)
    , m_name(new PasswordField({ QStringLiteral("Họ Tên"), AppIcon::badge, {}, QString(), false,
          [this](const QString&) { m_phone->lineEdit()->setFocus(); } }))
    , m_phone(new PasswordField({ QStringLiteral("Số Điện Thoại"), AppIcon::smartphone, {}, QString(), false,
          [this](const QString&) {
              if (!isBusy())
                  saveProfile();
          } }))
    , m_avatarHolder(makeHolder())
    , m_emailState(makeHolder())
    , m_banner(makeHolder())
    , m_saveButton(makeHolder())
    , m_line(themedLabel(QString(), appFont(13, 600), currentTheme().muted, Qt::AlignCenter))
{
    // The inputs are filled once, here. refresh() leaves their text alone, so what the user typed
    // survives a failed save.
    if (const auto& user = m_account.user()) {
        m_name->setText(user->displayName.value_or(QString()));
        m_phone->setText(user->phone.value_or(QString()));
    }
    content()->addWidget(m_avatarHolder, 0, Qt::AlignHCenter);
    content()->addWidget(m_line);
    content()->addWidget(m_emailState, 0, Qt::AlignHCenter);
    content()->addWidget(m_name);
    content()->addWidget(m_phone);
    content()->addWidget(m_banner);
    content()->addWidget(m_saveButton);
    // Only the avatar follows the service: a new picture shows as soon as
    // the service has it.
    connect(&m_account, &AccountService::accountChanged, this, &EditProfileScreen::refreshAvatar);
    // Fills the holders, which are still empty at this point; the layout above fixes their order,
    // and later refreshes change only what they contain.
    refresh();
}

// The user name, with the e-mail behind it when there is one; a general line when no user is
// loaded.
QString EditProfileScreen::accountLine() const
{
    const auto& user = m_account.user();
    if (!user)
        return QStringLiteral("Dùng Chung Cho Web Và App");
    const QString email = user->email.value_or(QString());
    return email.isEmpty() ? user->username : user->username + QStringLiteral(" · ") + email;
}

std::optional<QString> EditProfileScreen::bannerText() const
{
    // An error that belongs to one of the two inputs is shown at that input, so the banner takes
    // just the failures that match neither.
    if (!m_error || fieldErrorText(m_error, DISPLAY_NAME) || fieldErrorText(m_error, PHONE))
        return std::nullopt;
    return apiErrorText(m_error);
}

// Replaces the whole editor instead of updating it. The new one starts with the silhouette and
// asks for its picture again.
void EditProfileScreen::refreshAvatar()
{
    const auto& user = m_account.user();
    // Saving and uploading both take the tap away, so no second picture can be chosen meanwhile.
    const bool tappable = !isBusy() && !m_uploading;
    m_avatar = new AvatarEditor(m_account, user ? user->avatarUrl : std::nullopt, m_uploading,
        tappable ? std::function<void()>([this] { changeAvatar(); }) : std::function<void()>());
    fillHolder(m_avatarHolder, m_avatar);
}

// Brings everything but the inputs' text in line with the user, m_error and the busy state.
// Callers set those first, then call this.
void EditProfileScreen::refresh()
{
    const bool busy = isBusy();
    refreshAvatar();
    m_line->setText(accountLine());
    // Stays null without a user, which leaves the holder with no state to show.
    QWidget* emailState = nullptr;
    if (const auto& user = m_account.user()) {
        if (m_account.hasVerifiedEmail()) {
            emailState = new StatusPill(QStringLiteral("Email Đã Xác Minh"), currentTheme().primary, AppIcon::check);
        } else {
            // A missing and an unverified address lead to the same page; only the button's text
            // differs.
            const bool noEmail = user->email.value_or(QString()).isEmpty();
            emailState = new AppButton(AppIcon::markEmailRead,
                noEmail ? QStringLiteral("Thêm Và Xác Minh Email") : QStringLiteral("Xác Minh Email"),
                busy ? Action() : Action([this] {
                    if (PageNavigator* navigator = PageNavigator::of(this))
                        navigator->push(new VerifyEmailScreen(m_account));
                }),
                ButtonPalette::orange(), 36);
        }
    }
    fillHolder(m_emailState, emailState);
    m_name->setError(fieldErrorText(m_error, DISPLAY_NAME));
    m_phone->setError(fieldErrorText(m_error, PHONE));
    m_name->setEnabled(!busy);
    m_phone->setEnabled(!busy);
    const auto banner = bannerText();
    fillHolder(m_banner, banner ? new ErrorBox(*banner) : nullptr);
    fillHolder(m_saveButton, new GradientButton(QStringLiteral("Lưu Thông Tin"),
                                 busy ? Action() : Action([this] { saveProfile(); }), AppIcon::check, busy));
}

void EditProfileScreen::saveProfile()
{
    if (isBusy())
        return;
    // A copy, from which the birth date, gender and address are sent back as they are: this form
    // does not edit them, but submitProfile takes them along with the name and phone.
    const std::optional<AccountUser> user = m_account.user();
    // Must come before refresh(), which reads the busy state to lock the inputs and the save
    // button.
    setBusy(true);
    // Clears the messages of the previous attempt while the new one runs.
    m_error = nullptr;
    refresh();
    m_account
        .submitProfile(m_name->text().trimmed(), m_phone->text().trimmed(), user ? user->birthDate : std::nullopt,
            user ? user->gender : std::nullopt, user ? user->address : std::nullopt)
        .then(continuationContext(), whileAlive<QFuture<void>>(this, [](EditProfileScreen* self, QFuture<void> done) {
            // Runs for success and failure alike, and before refresh(), so after a failure the
            // inputs can be edited again.
            self->setBusy(false);
            if (const std::exception_ptr failure = taskFailure(done)) {
                self->m_error = failure;
                self->refresh();
                return;
            }
            showToast(self, QStringLiteral("Đã Lưu Thông Tin"), TOAST_MS, ToastType::success);
            // Success needs no refresh, as the page closes here with true as its result.
            self->closeWith(true);
        }));
}

void EditProfileScreen::changeAvatar()
{
    auto* dialog = new QFileDialog(this, QStringLiteral("Chọn Ảnh Đại Diện"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(QStringLiteral("Ảnh (*.png *.jpg *.jpeg *.webp)"));
    // The dialog frees itself on closing, whether a file was chosen or not.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, &EditProfileScreen::uploadAvatar);
    // Returns at once; the choice arrives later through fileSelected, and a cancelled dialog sends
    // nothing.
    dialog->open();
}

void EditProfileScreen::uploadAvatar(const QString& path)
{
    // A dialog opened earlier can still deliver a path while an upload runs; that one is dropped.
    if (path.isEmpty() || m_uploading)
        return;
    // Kept apart from the busy state: during an upload the avatar alone is locked, and the form
    // can still be edited and saved.
    m_uploading = true;
    refreshAvatar();
    // The middle step below captures the service and not the screen, so it still works when the
    // page closes while the file is being read. The service has to outlive the chain.
    AccountService& account = m_account;
    const QString name = QFileInfo(path).fileName();
    // Reading the file leads to a second future for the upload, and unwrap makes one future of the
    // two. If the reading fails, the upload step is skipped and the failure arrives in the last
    // step like one from the service.
    readAvatarFile(path)
        .then(continuationContext(), [&account, name](const QByteArray& bytes) { return account.submitAvatar(bytes, name); })
        .unwrap()
        .then(continuationContext(), whileAlive<QFuture<QString>>(this, [](EditProfileScreen* self, QFuture<QString> done) {
            // Reset before refreshAvatar, or the new editor would be built with the ring and
            // without its tap.
            self->m_uploading = false;
            self->refreshAvatar();
            const std::exception_ptr failure = taskFailure(done);
            if (!failure) {
                showToast(self, QStringLiteral("Đã Đổi Ảnh Đại Diện"), TOAST_MS, ToastType::success);
                return;
            }
            // Rethrown to tell the size limit, which has its own text, from other failures, which
            // fall through to the general error text below.
            try {
                std::rethrow_exception(failure);
            } catch (const AvatarTooLarge&) {
                showToast(self, QStringLiteral("Ảnh Tối Đa 2MB — Chọn Ảnh Nhỏ Hơn"), TOAST_MS, ToastType::error);
                return;
            } catch (...) {
            }
            showToast(self, apiErrorText(failure), TOAST_MS, ToastType::error);
        }));
}

} // namespace zrv::app
