// app/core views avatars: `UserAvatar` of an account and `GameIcon` of a
// library game: the picture when there are bytes that decode, else the
// name's initial on one of five colour pairs picked from the name. Qt
// thread only.
#pragma once

#include "app/core/views/app_theme.h"

#include <QByteArray>
#include <QImage>
#include <QWidget>

#include <optional>

namespace zrv::app::views {

// The first UTF-16 unit of the trimmed name upper-cased; "?" for a blank name.
QString avatarInitial(const QString& name);
// (Sum of the name's UTF-16 units) modulo 5: names of the same letters in
// any order share a pair.
int avatarColourPair(const QString& name);

// A rounded square showing a picture or a name's initial; the base of
// UserAvatar and GameIcon, which differ only in their look.
class InitialTile : public QWidget {
    Q_OBJECT
public:
    struct Look {
        double fontScale; // of the side
        int weight;
        bool darkGround; // under the picture
    };
    InitialTile(const QString& name, std::optional<QByteArray> image, double side, Look look, QWidget* parent = nullptr);
    bool showsImage() const { return !m_image.isNull(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    QImage m_image;
    double m_side;
    Look m_look;
};

// An account's avatar: the image fitted inside a rounded square, or the
// initial in white on the name's colour pair.
class UserAvatar : public InitialTile {
    Q_OBJECT
public:
    UserAvatar(const QString& name, std::optional<QByteArray> image, double size, QWidget* parent = nullptr);
};

// A library game's icon: a square with corners of 0.28 of the side, the
// icon (PNG or JPEG bytes, fitted) on a dark ground, or a diagonal gradient
// of the name's colour pair with the initial in bold white at 0.42 of the
// side.
class GameIcon : public InitialTile {
    Q_OBJECT
public:
    GameIcon(const QString& name, std::optional<QByteArray> icon, double side, QWidget* parent = nullptr);
};

} // namespace zrv::app::views
