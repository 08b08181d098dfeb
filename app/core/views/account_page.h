// app/core views account page: the frame of every pushed screen (the
// account, cloud and library screens): a top bar with the back button and
// the title, then a centred column that scrolls, and the busy state of its
// form. A screen closes itself with a
// result through its navigator. Continuations of a screen's calls hold a
// QPointer to it, so an answer that comes after the screen closed changes
// nothing. Qt thread only.
#pragma once

#include "app/core/task.h"

#include <QFuture>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace zrv::app::views {

class RefreshList;

// A turning ring of the theme's accent.
class ProgressRing : public QWidget {
    Q_OBJECT
public:
    explicit ProgressRing(double size = 28, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    double m_size;
    int m_angle = 0;
    int m_timer = 0;
};

class AccountPage : public QWidget {
    Q_OBJECT
public:
    // maxWidth: of the centred column; sideMargin: the least space at each
    // side of it (logical pixels).
    AccountPage(const QString& title, double maxWidth = 480, QWidget* parent = nullptr, double sideMargin = 16);

    // The action at the end of the top bar (none: empty).
    void setTopBarAction(QWidget* action);
    // A page whose column width follows its own layout (the login's wide
    // and narrow forms) changes it here.
    void setColumnMaxWidth(double maxWidth);

    void setTitle(const QString& title);

    // The top bar's back button shows only while the page has a page under
    // it (a home page shows the bar without it).
    void setBackButtonVisible(bool visible);

    // The column the screen builds into; emptied by clearContent.
    QVBoxLayout* content() const { return m_content; }
    void clearContent();

    // Lets the user pull the column down to run refresh (a page that lists
    // what the service holds).
    void setRefresh(std::function<QFuture<void>()> refresh);
    RefreshList* scroller() const { return m_scroller; }

    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);

    // Closes this page on its navigator with the result, when it is the top
    // page; nothing otherwise.
    void closeWith(const QVariant& result);

protected:
    // The busy state changed: the screen rebuilds or disables its form.
    virtual void busyChanged() {}

private:
    QWidget* m_barAction;
    RefreshList* m_scroller;
    QWidget* m_column;
    QHBoxLayout* m_bar;
    QWidget* m_back;
    QLabel* m_title;
    QVBoxLayout* m_content;
    bool m_busy = false;
};

// A place in a form whose one widget is replaced on each refresh (buttons
// and banners take their texts and actions when made).
QWidget* makeHolder();
// Empties the holder (the old widget deleted later: this may run inside
// its own signal) and puts content in it; hidden without content.
void fillHolder(QWidget* holder, QWidget* content);

// One log line for a failure that escaped a screen's continuation.
void logContinuationFailure(const char* what);

// Runs fn with the page while it still exists; a late answer for a closed
// page is dropped (a page's continuations run through continuationContext,
// app/core/task.h, as the page may close before its answer comes). A
// failure thrown by fn is logged as one line, never let into the event loop.
// Arg is what the continuation receives (a QFuture to see failures too).
template<typename Arg, typename Page, typename Fn>
auto whileAlive(Page* page, Fn fn)
{
    return [guard = QPointer<Page>(page), fn = std::move(fn)](Arg arg) {
        if (!guard)
            return;
        try {
            fn(guard.data(), std::move(arg));
        } catch (const std::exception& error) {
            logContinuationFailure(error.what());
        } catch (...) {
            logContinuationFailure("unknown failure");
        }
    };
}

} // namespace zrv::app::views
