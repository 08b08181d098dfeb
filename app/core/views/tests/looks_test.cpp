// app/core views tests of the shared look: the icon of an icon-only button
// drawn whole, the popup entry's measures at every UI scale, dialogs as tall
// as their wrapped text, the dark palette reaching Qt's own controls, and
// grabs of a toast and of the account notice dialog, light and dark, at
// scales 1 and 2, compared exactly with tests/golden/ui/. To rebase after a
// deliberate change of the look, run with ZRV_UPDATE_GOLDEN=1 and look at
// the new images before committing them.
#include "app/core/tests/test_support.h"
#include "app/core/views/busy_spinner.h"
#include "app/core/views/buttons.h"
#include "app/core/views/confirm_dialog.h"
#include "app/core/views/popup_menu.h"
#include "app/core/views/tests/golden_image.h"
#include "app/core/views/toast.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace zrv::app;
using namespace zrv::app::views;

namespace {

// Restores the light theme at scale 1 and the application's palette
// whatever a test did.
struct LookScope {
    LookScope(bool dark, double scale)
        : m_palette(QApplication::palette())
    {
        setCurrentTheme(dark ? AppTheme::darkTheme() : AppTheme::light());
        setUiScale(scale);
    }
    ~LookScope()
    {
        setCurrentTheme(AppTheme::light());
        setUiScale(1.0);
        QApplication::setPalette(m_palette);
    }
    QPalette m_palette;
};

// The bounding box of the pixels at least 90 levels darker than white (in
// the sum of the three channels / 3): a glyph drawn dark on a light fill.
QRect inkBox(const QImage& image)
{
    QRect box;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb pixel = argb.pixel(x, y);
            if ((qRed(pixel) + qGreen(pixel) + qBlue(pixel)) / 3 < 255 - 90)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// The widget painted over white.
QImage onWhite(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The glyph alone, drawn in the colour at a logical pixel size in a box of
// side.
QRect glyphInk(AppIcon icon, const QColor& colour, double logicalSize, int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(colour);
    painter.setFont(iconFont(logicalSize));
    painter.drawText(QRect(0, 0, side, side), Qt::AlignCenter, iconText(icon));
    painter.end();
    return inkBox(image);
}

TEST(IconOnlyButton, DrawsItsIconWholeAtTheLabelIconSize)
{
    // Below 46 high a button is compact: its icon is 16, else 20.
    struct Case {
        double height;
        double iconSize;
    };
    for (const Case& c : { Case { 26, 16 }, Case { 28, 16 }, Case { 36, 16 }, Case { 40, 16 }, Case { 48, 20 } }) {
        for (double scale : { 1.0, 2.0 }) {
            LookScope look(false, scale);
            SCOPED_TRACE(QStringLiteral("height %1 at x%2").arg(c.height).arg(scale).toStdString());
            AppButton button(AppIcon::close, QString(), [] {}, ButtonPalette::neutral(), c.height, QStringLiteral("Đóng"));
            button.resize(button.sizeHint());
            ASSERT_EQ(button.width(), button.height()); // a square of its height
            const QRect drawn = inkBox(onWhite(button));
            const QRect expected
                = glyphInk(AppIcon::close, ButtonPalette::neutral().foreground(currentTheme()), c.iconSize, button.height());
            ASSERT_FALSE(expected.isEmpty());
            EXPECT_NEAR(drawn.width(), expected.width(), 1.0 * scale);
            EXPECT_NEAR(drawn.height(), expected.height(), 1.0 * scale);
            EXPECT_NEAR(drawn.center().x(), button.width() / 2.0, 1.0 * scale);
            EXPECT_NEAR(drawn.center().y(), button.height() / 2.0, 1.0 * scale);
        }
    }
}

TEST(PopupEntry, Is48HighWithItsLabelTwelveAfterTheIconOnOneCutLine)
{
    for (double scale : { 1.0, 1.5, 2.0, 3.0, 4.0 }) {
        for (bool dark : { false, true }) {
            LookScope look(dark, scale);
            SCOPED_TRACE(QStringLiteral("x%1 %2").arg(scale).arg(dark ? "dark" : "light").toStdString());
            PopupMenu menu;
            QAction* play = menu.addEntry(entryTile(AppIcon::playArrow, currentTheme().primary), QStringLiteral("Chơi"));
            menu.addDivider();
            const QString longLabel = QStringLiteral("Một Tên Game Rất Dài Không Vừa Một Dòng Của Menu Này Đâu");
            QAction* remove = menu.addEntry(entryTile(AppIcon::deleteOutline, currentTheme().error), longLabel,
                EntryTone::destructive);
            QList<PopupEntry*> entries = menu.findChildren<PopupEntry*>();
            ASSERT_EQ(entries.size(), 2);
            EXPECT_EQ(play->text(), QStringLiteral("Chơi"));
            EXPECT_EQ(remove->text(), longLabel);
            menu.popup(QPoint(0, 0));
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
            for (PopupEntry* entry : entries) {
                EXPECT_EQ(entry->height(), ipx(48));
                EXPECT_EQ(entry->labelRect().left() - entry->icon()->geometry().right() - 1, ipx(12));
                EXPECT_EQ(entry->font().weight(), QFont::DemiBold);
            }
            EXPECT_EQ(entries[1]->labelColour(), currentTheme().error);
            EXPECT_EQ(entries[0]->labelColour(), currentTheme().text);
            // The long label is cut rather than widening the menu past its cap.
            EXPECT_LT(entries[1]->labelRect().width(), QFontMetrics(entries[1]->font()).horizontalAdvance(longLabel));
            EXPECT_LE(entries[1]->labelRect().width(), ipx(POPUP_MAX_LABEL_WIDTH) + 1);
            EXPECT_EQ(menu.actions().size(), 3);
            EXPECT_TRUE(menu.actions()[1]->isSeparator());
            menu.close();
        }
    }
}

TEST(PopupEntry, AClickTriggersItsActionOnceAndClosesTheMenu)
{
    PopupMenu menu;
    int chosen = 0;
    QObject::connect(menu.addEntry(entryGlyph(AppIcon::tune, Qt::black), QStringLiteral("Cài Đặt Game")), &QAction::triggered,
        [&] { ++chosen; });
    menu.popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    PopupEntry* entry = menu.findChild<PopupEntry*>();
    QTest::mouseClick(entry, Qt::LeftButton, {}, entry->rect().center());
    EXPECT_EQ(chosen, 1);
    EXPECT_FALSE(menu.isVisible());
}

const QString NOTICE_TITLE = QStringLiteral("Đã Đăng Nhập Ở Máy macOS Khác");
const QString NOTICE_TEXT = QStringLiteral(
    "Tài Khoản Này Vừa Đăng Nhập Trên Một Máy macOS Khác. Mỗi Tài Khoản Chỉ Dùng 1 Máy macOS Cùng Lúc Nên Máy Này Đã Đăng Xuất.");

QDialog* openNotice(QWidget* host)
{
    static_cast<void>(confirmDialog(host, NOTICE_TITLE, NOTICE_TEXT, QStringLiteral("Đăng Nhập Lại"), AppIcon::devices,
        QColor(0xD9, 0x77, 0x06), QStringLiteral("Đóng")));
    auto* dialog = host->findChild<QDialog*>();
    EXPECT_TRUE(dialog && QTest::qWaitForWindowExposed(dialog));
    return dialog;
}

TEST(Dialogs, AreAsTallAsTheirWrappedTextAtEveryScale)
{
    for (double scale : { 1.0, 1.5, 2.0, 3.0, 4.0 }) {
        LookScope look(false, scale);
        SCOPED_TRACE(QStringLiteral("x%1").arg(scale).toStdString());
        QWidget host;
        host.resize(ipx(600), ipx(500));
        host.show();
        QDialog* dialog = openNotice(&host);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->width(), ipx(300));
        int shown = 0;
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            if (!label->wordWrap())
                continue;
            ++shown;
            // Every line of it fits in the label, and the label in the dialog.
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
            EXPECT_LE(label->geometry().bottom(), dialog->height());
        }
        EXPECT_EQ(shown, 2); // the title and the message
        dialog->reject();
        QTest::qWait(1);
    }
}

TEST(Looks, TheDarkPaletteReachesQtsOwnControls)
{
    LookScope look(true, 1.0);
    applyThemeToApplication();
    QScrollBar bar(Qt::Vertical);
    bar.setRange(0, 100);
    bar.setPageStep(20);
    bar.resize(14, 200);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    const QImage image = bar.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // Groove and handle dark: only the arrow glyphs are light.
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            sum += (qRed(pixel) + qGreen(pixel) + qBlue(pixel)) / 3.0;
        }
    }
    EXPECT_LT(sum / (image.width() * image.height()), 70.0);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), AppTheme::darkTheme().background);
    EXPECT_EQ(QApplication::palette().color(QPalette::Base), AppTheme::darkTheme().surface);
}

TEST(Looks, AToastAndTheAccountNoticeInBothThemesAtScalesOneAndTwo)
{
    holdRingsStill(true);
    for (bool dark : { false, true }) {
        for (double scale : { 1.0, 2.0 }) {
            LookScope look(dark, scale);
            const QString suffix = QStringLiteral("%1_x%2").arg(dark ? "dark" : "light").arg(scale);
            SCOPED_TRACE(suffix.toStdString());
            QWidget window;
            window.setFixedSize(ipx(420), ipx(150));
            QPalette palette = window.palette();
            palette.setColor(QPalette::Window, currentTheme().background);
            window.setPalette(palette);
            window.setAutoFillBackground(true);
            new RootOverlay(&window); // owned by the window
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            ToastView* toast = showToast(&window, QStringLiteral("Đã Nhập 2 Game Vào Thư Viện"), 60'000, ToastType::success);
            ASSERT_NE(toast, nullptr);
            QTest::qWait(260); // past the 180 ms slide-in
            zrv::app::testing::compareWithGolden(window.grab().toImage(), QStringLiteral("ui"), QStringLiteral("toast_") + suffix);
            dismissToast(toast);
            QTest::qWait(220);

            QWidget host;
            host.resize(ipx(400), ipx(400));
            host.show();
            QDialog* dialog = openNotice(&host);
            ASSERT_NE(dialog, nullptr);
            zrv::app::testing::compareWithGolden(dialog->grab().toImage(), QStringLiteral("ui"),
                QStringLiteral("account_notice_") + suffix);
            dialog->reject();
            QTest::qWait(1);
        }
    }
    holdRingsStill(false);
}

} // namespace
