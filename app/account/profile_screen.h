// app/account profile: the signed-in user's display name and phone, saved
// together (the page then closes), and the avatar, uploaded as soon as a
// picture is picked (the page stays). Birth date, gender and address are not
// shown and go back as stored. Qt thread only.
#pragma once

#include "app/core/views/password_field.h"
#include "app/core/views/account_page.h"

#include <QByteArray>
#include <QFuture>

#include <exception>
#include <functional>
#include <optional>

class QFileDialog;

namespace zrv::app {

class AccountService;

// The largest picture the service takes.
inline constexpr qint64 AVATAR_MAX_BYTES = 2'097'152;

// A picked picture's bytes, read off the Qt thread. The size is checked on
// the file before reading and again on what was read (the file may grow
// meanwhile), so a huge pick is never read into memory: a file over the
// limit fails with AvatarTooLarge.
struct AvatarTooLarge : std::exception {
    const char* what() const noexcept override { return "picture over the size limit"; }
};
QFuture<QByteArray> readAvatarFile(const QString& path, qint64 maxBytes = AVATAR_MAX_BYTES);

// The round picture of 96 in a 104 square with a white ring and a soft
// shadow; the picture at the address, or a person on a light teal disc when
// there is none or it does not load; a 35 % black veil with a ring while
// uploading; a camera badge at the lower right.
class AvatarEditor : public QWidget {
    Q_OBJECT
public:
    AvatarEditor(AccountService& account, std::optional<QString> avatarUrl, bool uploading, std::function<void()> tap,
        QWidget* parent = nullptr);

    bool showsPicture() const { return !m_picture.isNull(); }
    bool isUploading() const { return m_uploading; }
    bool isTappable() const { return static_cast<bool>(m_tap); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage m_picture;
    bool m_uploading;
    std::function<void()> m_tap;
};

class EditProfileScreen : public views::AccountPage {
    Q_OBJECT
public:
    explicit EditProfileScreen(AccountService& account, QWidget* parent = nullptr);

    PasswordField* nameField() const { return m_name; }
    PasswordField* phoneField() const { return m_phone; }
    AvatarEditor* avatarEditor() const { return m_avatar; }
    std::optional<QString> bannerText() const;
    QString accountLine() const;
    bool isUploading() const { return m_uploading; }

    void saveProfile();
    // Opens the picker ("Chọn Ảnh Đại Diện"); the pick is uploaded.
    void changeAvatar();
    // What a pick does: reads, checks and uploads the file.
    void uploadAvatar(const QString& path);

private:
    void refresh();
    void refreshAvatar();

    AccountService& m_account;
    PasswordField* m_name;
    PasswordField* m_phone;
    AvatarEditor* m_avatar = nullptr;
    QWidget* m_avatarHolder;
    QWidget* m_emailState;
    QWidget* m_banner;
    QWidget* m_saveButton;
    QLabel* m_line;
    bool m_uploading = false;
    std::exception_ptr m_error;
};

} // namespace zrv::app
