// app/core views avatars: initials, colour pairs and fitted pictures.
#include "app/core/views/avatars.h"

#include <QPainter>
#include <QPainterPath>

#include <array>

namespace zrv::app::views {

namespace {

// Draws the rounded tile that stands for an account or a game. The picture bytes are decoded once,
// when the tile is built, and every paint then chooses by whether that image is null: the fitted
// picture clipped to the square, or an initial on a gradient. The gradient's two colours come from
// a fixed table indexed by a sum over the name, so a name keeps its colours from run to run. The
// two public widgets only hand different looks to the shared base.
struct ColourPair {
    QColor from;
    QColor to;
};

// The number of pairs must match the modulo in avatarColourPair, or the index could run past the
// end. Reordering them changes the colours of existing names.
const std::array<ColourPair, 5>& colourPairs()
{
    static const std::array<ColourPair, 5> pairs = { {
        { QColor(0x22, 0xC5, 0x5E), QColor(0x15, 0x80, 0x3D) },
        { QColor(0x3B, 0x82, 0xF6), QColor(0x1D, 0x4E, 0xD8) },
        { QColor(0xF9, 0x73, 0x16), QColor(0xC2, 0x41, 0x0C) },
        { QColor(0xA8, 0x55, 0xF7), QColor(0x6D, 0x28, 0xD9) },
        { QColor(0xEC, 0x48, 0x99), QColor(0xBE, 0x18, 0x5D) },
    } };
    return pairs;
}

QImage decodeImage(const std::optional<QByteArray>& bytes)
{
    // Absent, empty and undecodable bytes all leave this image null, which is what sends
    // paintEvent to the initial.
    QImage image;
    if (bytes && !bytes->isEmpty())
        image.loadFromData(*bytes);
    return image;
}

// The image scaled to fit inside rect, centred.
void paintFitted(QPainter& painter, const QRectF& rect, const QImage& image)
{
    QSizeF size = image.size();
    // Scales up as well as down. A 200 by 100 image in a 40 by 40 tile becomes 40 by 20, with 10
    // left free above and below.
    size.scale(rect.size(), Qt::KeepAspectRatio);
    const QRectF target(rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2, size.width(), size.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
}

// radius is already in scaled pixels, while fontSize is logical because appFont applies the UI
// scale itself.
void paintInitial(QPainter& painter, const QRectF& rect, const QString& name, double radius, double fontSize, int weight)
{
    const ColourPair& pair = colourPairs()[static_cast<size_t>(avatarColourPair(name))];
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, pair.from);
    gradient.setColorAt(1, pair.to);
    QPainterPath square;
    square.addRoundedRect(rect, radius, radius);
    painter.fillPath(square, gradient);
    painter.setFont(appFont(fontSize, weight));
    painter.setPen(Qt::white);
    painter.drawText(rect, Qt::AlignCenter, avatarInitial(name));
}

} // namespace

QString avatarInitial(const QString& name)
{
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("?") : QString(trimmed.at(0)).toUpper();
}

int avatarColourPair(const QString& name)
{
    // Unsigned, so a very long name wraps round and the index stays within 0 to 4. The name is not
    // trimmed here, unlike in avatarInitial: "Al" is 65 + 108 = 173 and gives 3, while "Al" with a
    // trailing space is 205 and gives 0.
    unsigned sum = 0;
    for (QChar unit : name)
        sum += unit.unicode();
    return static_cast<int>(sum % 5);
}

InitialTile::InitialTile(const QString& name, std::optional<QByteArray> image, double side, Look look, QWidget* parent)
    : QWidget(parent)
    , m_name(name)
    , m_image(decodeImage(image))
    , m_side(side)
    , m_look(look)
{
    setFixedSize(sizeHint());
}

QSize InitialTile::sizeHint() const
{
    return QSize(ipx(m_side), ipx(m_side));
}

void InitialTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF rect(this->rect());
    const double radius = rect.width() * 0.28;
    if (m_image.isNull()) {
        paintInitial(painter, rect, m_name, radius, m_side * m_look.fontScale, m_look.weight);
        return;
    }
    QPainterPath square;
    square.addRoundedRect(rect, radius, radius);
    // The ground shows through transparent pixels and in the bands beside a picture that is not
    // square.
    if (m_look.darkGround)
        painter.fillPath(square, QColor(0x10, 0x14, 0x18));
    // Without the clip, a square picture would cover the rounded corners.
    painter.setClipPath(square);
    paintFitted(painter, rect, m_image);
}

UserAvatar::UserAvatar(const QString& name, std::optional<QByteArray> image, double size, QWidget* parent)
    : InitialTile(name, std::move(image), size, Look { 0.44, 700, false }, parent)
{
}

GameIcon::GameIcon(const QString& name, std::optional<QByteArray> icon, double side, QWidget* parent)
    : InitialTile(name, std::move(icon), side, Look { 0.42, 800, true }, parent)
{
}

} // namespace zrv::app::views
