// assets app icon: the source of the application icon, drawn at build time.
// Writes a 512 x 512 PNG: a green rounded square holding a phone of the
// era, its screen and its keypad. Usage: draw_app_icon <output.png>
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

constexpr int SIDE = 512;

void drawBackground(QPainter& painter)
{
    QLinearGradient green(0, 0, 0, SIDE);
    green.setColorAt(0, QColor(0x22, 0xC5, 0x5E));
    green.setColorAt(1, QColor(0x15, 0x80, 0x3D));
    QPainterPath square;
    square.addRoundedRect(QRectF(16, 16, SIDE - 32, SIDE - 32), 110, 110);
    painter.fillPath(square, green);
}

void drawPhone(QPainter& painter)
{
    const QRectF body(156, 72, 200, 368);
    QPainterPath phone;
    phone.addRoundedRect(body, 44, 44);
    painter.fillPath(phone, QColor(0xF8, 0xFA, 0xFC));

    const QRectF screen(180, 104, 152, 132);
    QPainterPath glass;
    glass.addRoundedRect(screen, 14, 14);
    painter.fillPath(glass, QColor(0x10, 0x14, 0x18));
    // A game on the screen: a road and the player's square.
    painter.fillRect(QRectF(180, 196, 152, 18), QColor(0x16, 0xA3, 0x4A));
    painter.fillRect(QRectF(242, 160, 28, 28), QColor(0xFA, 0xCC, 0x15));

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x33, 0x41, 0x55));
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column)
            painter.drawEllipse(QPointF(206 + 50 * column, 274 + 42 * row), 15, 15);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: draw_app_icon <output.png>\n", stderr);
        return 2;
    }
    QImage icon(SIDE, SIDE, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    {
        QPainter painter(&icon);
        painter.setRenderHint(QPainter::Antialiasing);
        drawBackground(painter);
        drawPhone(painter);
    }
    if (!icon.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "draw_app_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
