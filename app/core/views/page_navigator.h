// app/core views page navigator: the stack of pages of a window (or of a
// page that has its own, such as the account page): push a page, close the
// top one if it allows it, close everything above the first; the route that
// shows a game's play screen; and the back button. Qt thread only.
#pragma once

#include "app/core/task.h"
#include "app/core/views/buttons.h"

#include <QStackedWidget>
#include <QVariant>

#include <functional>

namespace zrv::app::views {

// One page with how it comes and goes.
struct PageRoute {
    QWidget* page = nullptr; // the navigator owns it once pushed
    int fadeInMs = 0;
    int fadeOutMs = 0;
};

class PageNavigator : public QStackedWidget {
    Q_OBJECT
public:
    // first: the home page, never closed by this navigator.
    explicit PageNavigator(QWidget* first, QWidget* parent = nullptr);

    // Shows the route's page on top; the task completes with the result it
    // is closed with (none when closed by the back button).
    QFuture<QVariant> push(PageRoute route);
    QFuture<QVariant> push(QWidget* page) { return push(PageRoute { page }); }
    // Closes the top page with result when it is not the first and its close
    // guard (if any) allows it; answers whether it closed.
    bool maybePop(const QVariant& result = QVariant());
    // Closes every page above the first, guards not asked.
    void popToFirst();
    // Closes every page above page, guards not asked.
    void popAbove(const QWidget* page);
    // Puts the route in the place of page (which closes with none); the
    // task is the new page's result. A page not on the stack is pushed over.
    QFuture<QVariant> replace(const QWidget* page, PageRoute route);

    bool isFirstRoute(const QWidget* page) const { return page == widget(0); }
    bool isCurrentRoute(const QWidget* page) const { return page == m_pages.last().page; }
    // The page is on the stack (not closed yet).
    bool holds(const QWidget* page) const;
    int pageCount() const { return static_cast<int>(m_pages.size()); }

    // A page that must decide itself whether it may close (for example to
    // ask first) sets a guard: false keeps it open.
    static void setCloseGuard(QWidget* page, std::function<bool()> guard);
    // The nearest navigator at or above context, or null.
    static PageNavigator* of(const QWidget* context);

private:
    struct Entry {
        QWidget* page;
        int fadeOutMs;
        std::shared_ptr<QPromise<QVariant>> result;
    };
    void remove(Entry entry, const QVariant& result);

    QList<Entry> m_pages;
};

// The play screen of a game in the main window, fading in over 140 ms and
// out over 120 ms. The play area installs the factory; until then the page
// is an empty state naming the game id.
PageRoute gameScreenRoute(const QString& gameId);
void setGameScreenFactory(std::function<QWidget*(const QString& gameId)> factory);

// An icon button with a left arrow and the tooltip "Quay Lại" that asks its
// navigator to close the current page.
AppButton* backButton(QWidget* parent = nullptr);

} // namespace zrv::app::views
