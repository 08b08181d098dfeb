// app/core views tests: a gallery of the shared views, light and dark, at
// UI scale 1 and 2, compared exactly with tests/golden/ui/. To rebase after
// a deliberate change of the look, run this test with ZRV_UPDATE_GOLDEN=1
// and look at the new images before committing them.
#include "app/core/tests/test_support.h"
#include "app/core/views/tests/golden_image.h"
#include "app/core/views/avatars.h"
#include "app/core/views/badges.h"
#include "app/core/views/brand_button.h"
#include "app/core/views/buttons.h"
#include "app/core/views/headers.h"
#include "app/core/views/marks.h"
#include "app/core/views/panels.h"
#include "app/core/views/toggles.h"

#include <QGridLayout>
#include <QImage>
#include <QPainter>

using namespace zrv::app;
using namespace zrv::app::views;

namespace {

// Every view on the theme's background, in a fixed grid.
class Gallery : public QWidget {
public:
    // Colours and ipx() sizes are read while the widgets are built, so theme and scale have to be
    // set before a Gallery is constructed. Changing them afterwards would leave the children with
    // the old look while paintEvent() already fills with the new background.
    Gallery()
    {
        const AppTheme& theme = currentTheme();
        // Built on this, the grid becomes the widget's layout and makes every widget added to it a
        // child of the Gallery, which is why nothing here is deleted by hand. Rows run from 0 to 8
        // over three columns.
        auto* grid = new QGridLayout(this);
        grid->setContentsMargins(ipx(16), ipx(16), ipx(16), ipx(16));
        grid->setSpacing(ipx(12));
        grid->addWidget(new AppButton(AppIcon::refresh, QStringLiteral("Thử Lại"), [] {}, ButtonPalette::green()), 0, 0);
        grid->addWidget(new AppButton(AppIcon::none, QStringLiteral("Đóng"), [] {}, ButtonPalette::neutral()), 0, 1);
        grid->addWidget(new AppButton(AppIcon::dangerous, QStringLiteral("Xoá Game"), [] {}, ButtonPalette::red()), 0, 2);
        // A null callback, unlike the empty lambdas above, means the button has no action, so the
        // image records its inactive look.
        grid->addWidget(new AppButton(AppIcon::info, QStringLiteral("Tắt"), nullptr, ButtonPalette::violet()), 1, 0);
        // With no label the button is icon-only, 36 high. The left alignment keeps it at its size
        // hint; without it the cell would stretch the square to the width of its column.
        grid->addWidget(new AppButton(AppIcon::close, QString(), [] {}, ButtonPalette::orange(), 36, QStringLiteral("Đóng")), 1, 1,
            Qt::AlignLeft);
        grid->addWidget(new GradientButton(QStringLiteral("Đăng Nhập"), [] {}, AppIcon::person), 1, 2);
        grid->addWidget(new GradientButton(QStringLiteral("Chưa Được"), nullptr), 2, 0);
        // The footer starts at row 2, column 1 and spans one row and two columns, so it sits
        // beside the inactive gradient button in column 0.
        grid->addWidget(dialogFooter(QStringLiteral("Ở Lại"), QStringLiteral("Thoát"), AppIcon::warning, QColor(0xEA, 0x58, 0x0C),
                            [] {}, [] {}),
            2, 1, 1, 2);

        // This row has no parent until addLayout() hands it to the grid, which then owns it and
        // parents its widgets to the Gallery.
        auto* marks = new QHBoxLayout;
        marks->setSpacing(ipx(10));
        marks->addWidget(new IconTile(AppIcon::games, theme.primary, 36));
        marks->addWidget(new StatusPill(QStringLiteral("Đang Chạy"), theme.primary, AppIcon::none, true));
        marks->addWidget(new StatusPill(QStringLiteral("Lỗi"), theme.error, AppIcon::error));
        // The two counts lie on either side of the badge's limit: 7 is shown as it is, 150 as 99+.
        marks->addWidget(new CountBadge(7));
        marks->addWidget(new CountBadge(150));
        marks->addWidget(new ToggleSwitch(true, [](bool) {}));
        marks->addWidget(new ToggleSwitch(false, [](bool) {}));
        // The stretch takes the width left over in the row, so the marks stay packed at the left
        // instead of spreading out.
        marks->addStretch(1);
        grid->addLayout(marks, 3, 0, 1, 3);
        auto* faces = new QHBoxLayout;
        faces->setSpacing(ipx(10));
        faces->addWidget(new UserAvatar(QStringLiteral("Minh"), std::nullopt, 36));
        // A name of blanks has no letter to show, so its initial is "?". Like the other faces here
        // it gets no image bytes, which keeps the picture free of any decoded image.
        faces->addWidget(new UserAvatar(QStringLiteral("  "), std::nullopt, 36));
        faces->addWidget(new GameIcon(QStringLiteral("Rắn Săn Mồi"), std::nullopt, 36));
        faces->addWidget(new GameIcon(QStringLiteral("bóng đá"), std::nullopt, 52));
        faces->addStretch(1);
        grid->addLayout(faces, 4, 0, 1, 3);

        // Five options in three columns make two rows, 3 + 2, so the image also covers the empty
        // cell that ends the last row.
        QList<Option> zooms;
        for (const char* label : { "x 1", "x 1,5", "x 2", "x 3", "x 4" })
            zooms.append({ QString::fromUtf8(label), QString::fromUtf8(label) });
        // The second argument is matched against the option values, which here equal the labels.
        // "x 2" is the third of them, so the selected cell is the last one of the first row.
        grid->addWidget(new OptionGrid(zooms, QStringLiteral("x 2"), [](const QVariant&) {}, 3), 5, 0, 1, 3);
        grid->addWidget(new ErrorBox(QStringLiteral("Không Kết Nối Được Máy Chủ — Thử Lại Sau")), 6, 0, 1, 3);
        grid->addWidget(new DialogHero(AppIcon::info, theme.info, QStringLiteral("Giới Thiệu"), QStringLiteral("Chơi Game J2ME")), 7, 0, 1, 3);
        grid->addWidget(new EmptyState(AppIcon::games, QStringLiteral("Chưa Có Game"), QStringLiteral("Thả File .jar Vào Đây")), 8, 0, 1, 3);
        // A fixed size keeps the image's dimensions independent of the children's size hints. A
        // view that grows shows up as differing pixels in the comparison, not as a differing size.
        setFixedSize(ipx(560), ipx(720));
    }

protected:
    // Filling the whole rectangle keeps the platform's own window colour out of the grab. The
    // theme is read at paint time, so it must still be the one the children were built with.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), currentTheme().background); }
};

// The headers, marks, brand buttons and cards, on a page background, with
// the mountain backdrop painted in a green box.
class HeaderGallery : public QWidget {
public:
    // The pieces nest from the inside out: the column is laid on a content widget, PageBackground
    // takes that widget, and the outer layout stretches the background over the gallery.
    HeaderGallery()
    {
        const AppTheme& theme = currentTheme();
        // The column has no widget yet, so what is added to it stays without a parent until
        // content->setLayout() below adopts it all.
        auto* column = new QVBoxLayout;
        column->setContentsMargins(ipx(16), ipx(16), ipx(16), ipx(16));
        column->setSpacing(ipx(12));
        column->addWidget(new PageHeader(QStringLiteral("Kho Game Của Bạn Với Một Tên Rất Dài Cần Cắt Bớt"),
            QStringLiteral("12 Game · Cập Nhật Hôm Nay"),
            { new AppButton(AppIcon::refresh, QString(), [] {}, ButtonPalette::green(), 36, QStringLiteral("Tải Lại")) }));
        column->addWidget(new SectionHeader(AppIcon::palette, theme.info, QStringLiteral("Giao Diện"),
            QStringLiteral("Sáng, Tối Hoặc Theo Máy"), new ButtonLabel(QStringLiteral("Nhãn Nút"), theme.text, AppIcon::check)));
        auto* brands = new QHBoxLayout;
        brands->addWidget(new BrandSignInButton(BrandKind::google, QStringLiteral("Google"), [] {}));
        brands->addWidget(new BrandSignInButton(BrandKind::apple, QStringLiteral("Apple"), [] {}));
        // The null action shows the brand button when it cannot be clicked, next to the two that
        // can.
        brands->addWidget(new BrandSignInButton(BrandKind::google, QStringLiteral("Tắt"), nullptr));
        column->addLayout(brands);
        auto* marks = new QHBoxLayout;
        // A mark built as selected starts at full progress with no animation, so the grab need not
        // wait for it to grow in.
        marks->addWidget(new SelectionMark(true));
        marks->addWidget(new SelectionMark(false));
        marks->addWidget(new ViewModeToggle(RunningView::grid, [](RunningView) {}));
        marks->addWidget(new ViewModeToggle(RunningView::list, [](RunningView) {}));
        marks->addStretch(1);
        column->addLayout(marks);
        column->addWidget(new StatRow(AppIcon::games, theme.primary, QStringLiteral("Game Đã Chơi"), 42));
        column->addWidget(new BulletCard(AppIcon::info, theme.info, QStringLiteral("Lưu Ý"),
            { QStringLiteral("Game Chạy Trong Cửa Sổ Riêng Vẫn Tiếp Tục"), QStringLiteral("Dữ Liệu Lưu Trong Máy") }));
        auto* backdrop = new Backdrop;
        // Backdrop has neither a layout nor a size hint, so without a fixed height the column
        // could squeeze it to nothing. Its width comes from the column.
        backdrop->setFixedHeight(ipx(80));
        column->addWidget(backdrop);
        column->addStretch(1);
        auto* content = new QWidget;
        content->setLayout(column);
        auto* outer = new QVBoxLayout(this);
        // Without margins the page background reaches the edges of the window, and no strip of the
        // default window colour gets into the image.
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(new PageBackground(content));
        setFixedSize(ipx(480), ipx(560));
    }

private:
    // It only overrides paintEvent() and has no signals or slots, so it can be a plain nested
    // struct without Q_OBJECT.
    struct Backdrop : QWidget {
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(pillPath(rect()), accentGradient(currentTheme().primary, rect()));
            // The clip is set after the pill is filled and holds for everything painted later, so
            // the mountains and the mark cannot spill over the rounded ends.
            painter.setClipPath(pillPath(rect()));
            paintMountainBackdrop(painter, rect());
            // Painted last, the mark lies on top of the mountains. At scale 1 it covers 12 to 52
            // in both directions, inside the 80 high box.
            paintGoogleMark(painter, QRectF(px(12), px(12), px(40), px(40)));
        }
    };
};

// Two themes by two scales give four images. Each round builds its own Gallery, which is destroyed
// at the end of the round, before the next theme is set.
TEST(Gallery, EveryViewInBothThemesAtScalesOneAndTwo)
{
    for (bool dark : { false, true }) {
        for (double scale : { 1.0, 2.0 }) {
            setCurrentTheme(dark ? AppTheme::darkTheme() : AppTheme::light());
            setUiScale(scale);
            Gallery gallery;
            gallery.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&gallery));
            // arg() writes a double in its shortest form, so 2.0 becomes "2" and the names read
            // like gallery_dark_x2. They are the golden file names: changing the pattern orphans
            // the stored images.
            const QString name = QStringLiteral("gallery_%1_x%2").arg(dark ? "dark" : "light").arg(scale);
            SCOPED_TRACE(name.toStdString());
            // A mismatch is reported without leaving this test, so a single run lists every
            // combination that differs.
            zrv::app::testing::compareWithGolden(gallery.grab().toImage(), QStringLiteral("ui"), name);
        }
    }
    // Theme and scale are shared by the whole process, so they go back to light and 1 for the
    // tests that run afterwards.
    setCurrentTheme(AppTheme::light());
    setUiScale(1.0);
}

// The same steps as the test above, for HeaderGallery. Both write into the area "ui", so the
// prefix headers_ is what keeps their files apart.
TEST(Gallery, HeadersMarksAndCardsInBothThemesAtScalesOneAndTwo)
{
    for (bool dark : { false, true }) {
        for (double scale : { 1.0, 2.0 }) {
            setCurrentTheme(dark ? AppTheme::darkTheme() : AppTheme::light());
            setUiScale(scale);
            HeaderGallery gallery;
            gallery.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&gallery));
            const QString name = QStringLiteral("headers_%1_x%2").arg(dark ? "dark" : "light").arg(scale);
            SCOPED_TRACE(name.toStdString());
            zrv::app::testing::compareWithGolden(gallery.grab().toImage(), QStringLiteral("ui"), name);
        }
    }
    setCurrentTheme(AppTheme::light());
    setUiScale(1.0);
}

} // namespace
