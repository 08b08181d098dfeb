// app/core views page navigator: the page stack, its fades and the back
// button.
#include "app/core/views/page_navigator.h"

#include "app/core/views/panels.h"

#include <QGraphicsOpacityEffect>

#include <algorithm>
#include <QPointer>
#include <QPropertyAnimation>

namespace zrv::app::views {

namespace {

// Keeps a list of open pages beside the stacked widget's own list, each entry holding the promise
// that its opener waits on. Pushing adds to both lists; closing takes the entry off first, then
// reveals the page below, completes the promise and disposes of the page, after a fade if the
// route asks for one. The list is never empty, because the first page has no promise and each
// closing path stops above it. Close guards travel as a dynamic property on the page and are asked
// only by maybePop().
constexpr const char* GUARD_PROPERTY = "zrvCloseGuard";
constexpr int GAME_FADE_IN_MS = 140;
constexpr int GAME_FADE_OUT_MS = 120;

using CloseGuard = std::function<bool()>;

// One slot shared by gameScreenRoute() and its setter, created on first use so that it does not
// depend on the initialisation order of other statics.
std::function<QWidget*(const QString&)>& gameScreenFactory()
{
    static std::function<QWidget*(const QString&)> s_factory;
    return s_factory;
}

void fade(QWidget* page, double from, double to, int ms, std::function<void()> done = nullptr)
{
    auto* opacity = new QGraphicsOpacityEffect(page);
    opacity->setOpacity(from);
    page->setGraphicsEffect(opacity);
    auto* animation = new QPropertyAnimation(opacity, "opacity", page);
    animation->setDuration(ms);
    animation->setStartValue(from);
    animation->setEndValue(to);
    QObject::connect(animation, &QPropertyAnimation::finished, page, [page, done = std::move(done)] {
        // Removes and deletes the effect before done runs, so a page that stays open paints
        // directly again.
        page->setGraphicsEffect(nullptr);
        if (done)
            done();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

PageNavigator::PageNavigator(QWidget* first, QWidget* parent)
    : QStackedWidget(parent)
{
    addWidget(first);
    // The null promise means this entry must never reach remove(), which completes the promise
    // unchecked.
    m_pages.append(Entry { first, 0, nullptr });
}

QFuture<QVariant> PageNavigator::push(PageRoute route)
{
    // A QPromise can only be moved; the shared pointer lets entries be copied in and out of the
    // list.
    auto result = std::make_shared<QPromise<QVariant>>();
    result->start();
    addWidget(route.page);
    setCurrentWidget(route.page);
    m_pages.append(Entry { route.page, route.fadeOutMs, result });
    if (route.fadeInMs > 0)
        fade(route.page, 0.0, 1.0, route.fadeInMs);
    return result->future();
}

bool PageNavigator::maybePop(const QVariant& result)
{
    if (m_pages.size() < 2)
        return false;
    const QVariant guard = m_pages.last().page->property(GUARD_PROPERTY);
    if (guard.isValid() && !guard.value<CloseGuard>()())
        return false;
    // The entry must leave the list before remove() runs, since remove() shows whichever page is
    // then last.
    remove(m_pages.takeLast(), result);
    return true;
}

void PageNavigator::popToFirst()
{
    while (m_pages.size() > 1)
        remove(m_pages.takeLast(), QVariant());
}

void PageNavigator::popAbove(const QWidget* page)
{
    // Without this check, a page not on the stack would let the loop close the first page too.
    if (!holds(page))
        return;
    while (m_pages.last().page != page)
        remove(m_pages.takeLast(), QVariant());
}

bool PageNavigator::holds(const QWidget* page) const
{
    return std::any_of(m_pages.begin(), m_pages.end(), [page](const Entry& entry) { return entry.page == page; });
}

QFuture<QVariant> PageNavigator::replace(const QWidget* page, PageRoute route)
{
    const auto at = std::find_if(m_pages.begin(), m_pages.end(), [page](const Entry& entry) { return entry.page == page; });
    if (at == m_pages.end() || at == m_pages.begin())
        return push(route);
    const Entry old = *at;
    auto result = std::make_shared<QPromise<QVariant>>();
    result->start();
    *at = Entry { route.page, route.fadeOutMs, result };
    // The new page takes the old one's index and pushes the old one up by one: with the old page
    // at 2, the new one gets 2 and the old one 3 until it is removed.
    insertWidget(indexOf(old.page), route.page);
    // The entry is already swapped, so this holds only when the replaced page was on top; lower
    // down, the visible page stays.
    if (isCurrentRoute(route.page))
        setCurrentWidget(route.page);
    if (route.fadeInMs > 0)
        fade(route.page, 0.0, 1.0, route.fadeInMs);
    removeWidget(old.page);
    old.result->addResult(QVariant());
    old.result->finish();
    old.page->deleteLater();
    return result->future();
}

void PageNavigator::remove(Entry entry, const QVariant& result)
{
    setCurrentWidget(m_pages.last().page);
    // The opener gets its result when the fade starts, not when it ends.
    entry.result->addResult(result);
    entry.result->finish();
    if (entry.fadeOutMs <= 0) {
        removeWidget(entry.page);
        entry.page->deleteLater();
        return;
    }
    // The page stays above the one below while it fades out.
    QWidget* page = entry.page;
    // Out of the stack, the page no longer counts as one of its pages; as a plain child it has to
    // be sized, shown and raised by hand.
    removeWidget(page);
    page->setParent(this);
    page->setGeometry(rect());
    page->show();
    page->raise();
    // The animation that calls this is a child of the page, so the page has to be deleted later,
    // not from inside the signal.
    fade(page, 1.0, 0.0, entry.fadeOutMs, [page] { page->deleteLater(); });
}

void PageNavigator::setCloseGuard(QWidget* page, std::function<bool()> guard)
{
    // maybePop() reads the property back as CloseGuard, so it must be stored as exactly that type.
    page->setProperty(GUARD_PROPERTY, QVariant::fromValue(CloseGuard(std::move(guard))));
}

PageNavigator* PageNavigator::of(const QWidget* context)
{
    for (QWidget* widget = context ? context->parentWidget() : nullptr; widget; widget = widget->parentWidget()) {
        if (auto* navigator = qobject_cast<PageNavigator*>(widget))
            return navigator;
    }
    return nullptr;
}

PageRoute gameScreenRoute(const QString& gameId)
{
    QWidget* page = gameScreenFactory() ? gameScreenFactory()(gameId) : nullptr;
    if (!page)
        page = new EmptyState(AppIcon::games, gameId, QString());
    return PageRoute { page, GAME_FADE_IN_MS, GAME_FADE_OUT_MS };
}

void setGameScreenFactory(std::function<QWidget*(const QString& gameId)> factory)
{
    gameScreenFactory() = std::move(factory);
}

AppButton* backButton(QWidget* parent)
{
    // The handler is built before the button exists, so it holds a shared slot that is filled in
    // afterwards; the slot reads null once the button is gone.
    auto self = std::make_shared<QPointer<AppButton>>();
    auto* button = new AppButton(AppIcon::arrowBack, QString(), [self] {
        if (PageNavigator* navigator = *self ? PageNavigator::of(*self) : nullptr)
            navigator->maybePop();
    }, ButtonPalette::neutral(), 36, QStringLiteral("Quay Lại"), parent);
    *self = button;
    return button;
}

} // namespace zrv::app::views
