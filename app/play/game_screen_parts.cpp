// app/play game screen parts: the plain forms of the parts around the play
// screen.
#include "app/play/game_screen_parts.h"

#include "app/core/views/app_theme.h"
#include "app/core/views/page_navigator.h"
#include "app/play/game_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace zrv::app {

using views::appFont;

QWidget* buildGameToolbar(GameScreen& screen)
{
    if (screen.isStandalone())
        return nullptr;
    auto* bar = new QWidget();
    bar->setObjectName(QStringLiteral("gameToolbar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(views::ipx(8), views::ipx(6), views::ipx(8), views::ipx(6));
    row->addWidget(views::backButton());
    const std::optional<GameRecord> record = screen.record();
    row->addWidget(views::themedLabel(record ? record->name : QString(), appFont(15, 700), views::currentTheme().text));
    row->addStretch(1);
    return bar;
}

QWidget* buildKeypadPanel(GameScreen&)
{
    return nullptr;
}

QWidget* buildScreenOverlay(GameScreen&, const std::shared_ptr<SessionBackend>&)
{
    return nullptr;
}

namespace {

// A black view with one centred white line.
QWidget* blackMessage(const QString& text)
{
    auto* view = new QWidget();
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, Qt::black);
    view->setPalette(palette);
    auto* column = new QVBoxLayout(view);
    column->addWidget(views::themedLabel(text, appFont(17, 700), Qt::white, Qt::AlignCenter));
    return view;
}

} // namespace

QWidget* buildGameEndedView(GameScreen&)
{
    return blackMessage(QStringLiteral("Game Đã Thoát"));
}

QWidget* buildGamePicker(GameScreen&)
{
    return blackMessage(QStringLiteral("Chọn Game"));
}

} // namespace zrv::app
