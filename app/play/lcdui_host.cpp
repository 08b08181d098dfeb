/*
 * Polls a back end for a versioned JSON description and turns it into at most two child layers
 * that fill the overlay. Data runs from the timed poll through showScreen, which remembers the
 * last screen that was not an alert, into rebuild, which picks the layers and the mask. The user's
 * choices go the other way through sendUiAction, which changes no layer itself and only brings a
 * poll forward. A change of back end has to go through start(), because version, screens and image
 * cache belong to one back end.
 */
#include "app/play/lcdui_host.h"

#include "app/play/lcdui_frame.h"
#include "app/play/lcdui_json.h"

#include <QJsonDocument>
#include <QRegion>
#include <QJsonParseError>

namespace zrv::app {

LcduiHost::LcduiHost(SessionBackend* backend, std::shared_ptr<OneShotTimers> timers, QWidget* parent)
    : QWidget(parent)
    , m_backend(backend)
    , m_timers(std::move(timers))
{
    setObjectName(QStringLiteral("LcduiHost"));
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    setFocusPolicy(Qt::NoFocus);
    start();
}

LcduiHost::LcduiHost(std::shared_ptr<SessionBackend> session, std::shared_ptr<OneShotTimers> timers, QWidget* parent)
    : LcduiHost(session.get(), std::move(timers), parent)
{
    // The delegated constructor has already run start() on the raw pointer; until here the
    // parameter kept the session alive.
    m_heldSession = std::move(session);
}

LcduiHost::~LcduiHost()
{
    m_pollTimer.reset();
    m_actionTimer.reset();
}

// Passing the held session again keeps the ownership; another back end releases it, after
// m_backend has stopped pointing at it.
void LcduiHost::setBackend(SessionBackend* backend)
{
    m_backend = backend;
    if (m_heldSession.get() != backend)
        m_heldSession.reset();
    start();
}

void LcduiHost::setInteractive(bool interactive)
{
    m_interactive = interactive;
    rebuild();
}

void LcduiHost::start()
{
    m_pollTimer.reset();
    m_actionTimer.reset();
    m_version = 0;
    m_current.reset();
    m_last.reset();
    m_images.clear();
    rebuild();
    // During construction the widget is not visible yet, so this first answer is discarded and the
    // timer's polls ask again.
    pollHostScreen();
    armPollTimer();
}

// One-shot timers re-armed after each poll make the 50 ms repeat.
void LcduiHost::armPollTimer()
{
    m_pollTimer = m_timers->start(POLL_MS, [this] {
        pollHostScreen();
        armPollTimer();
    });
}

void LcduiHost::pollHostScreen()
{
    if (!m_backend)
        return;
    std::optional<std::pair<uint32_t, QString>> answer;
    try {
        answer = m_backend->uiScreen(m_version);
    } catch (const std::exception&) {
        return;
    }
    // An answer that arrives while hidden is dropped before m_version moves, so the next poll asks
    // with the old version again.
    if (!answer || !isVisible())
        return;
    // Taken before parsing, so text that is not a JSON object clears the overlay once instead of
    // being requested again with the old version.
    m_version = answer->first;
    std::optional<QJsonObject> screen;
    if (!answer->second.isEmpty()) {
        QJsonParseError error {};
        QJsonDocument document = QJsonDocument::fromJson(answer->second.toUtf8(), &error);
        if (error.error == QJsonParseError::NoError && document.isObject())
            screen = document.object();
    }
    showScreen(std::move(screen));
}

void LcduiHost::showScreen(std::optional<QJsonObject> screen)
{
    m_current = std::move(screen);
    if (!m_current)
        m_last.reset();
    else if (lcdui::textOf(*m_current, "kind") != QStringLiteral("alert"))
        m_last = m_current;
    rebuild();
    emit screenChanged();
}

// A failing action is left to whoever made the gesture; only a sent one
// brings the early poll.
void LcduiHost::sendUiAction(int32_t kind, int32_t a, int32_t b, const std::optional<QString>& text)
{
    if (!m_backend)
        return;
    m_backend->uiAction(kind, a, b, text);
    // The new shot replaces the handle of an earlier one: actions at 0, 10 and 15 ms lead to one
    // early poll at 35 ms.
    m_actionTimer = m_timers->start(EARLY_POLL_MS, [this] {
        if (isVisible())
            pollHostScreen();
    });
}

std::optional<QByteArray> LcduiHost::lcduiImage(const QJsonValue& id)
{
    std::optional<int64_t> number = lcdui::integer(id);
    // integer() lets 2147483648 through, one more than int32_t holds, so the upper bound is
    // checked before the cast.
    if (!number || *number < 1 || *number > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    auto key = int32_t(*number);
    auto known = m_images.find(key);
    if (known != m_images.end())
        return known->second;
    std::optional<QByteArray> png = fetchUiImage(key);
    m_images.emplace(key, png);
    return png;
}

std::optional<QByteArray> LcduiHost::fetchUiImage(int32_t id)
{
    try {
        return m_backend ? m_backend->uiImage(id) : std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool LcduiHost::textFieldHasFocus() const
{
    for (J2meTextField* field : findChildren<J2meTextField*>()) {
        if (field->hasEditFocus())
            return true;
    }
    return false;
}

// Deletes at once, not through deleteLater. A choice made inside a layer only starts a timer in
// sendUiAction, so that path does not destroy a widget under its own event handler.
void LcduiHost::clearLayers()
{
    delete m_lower;
    delete m_upper;
    m_lower = nullptr;
    m_upper = nullptr;
}

void LcduiHost::rebuild()
{
    bool shows = m_current.has_value();
    setAttribute(Qt::WA_TransparentForMouseEvents, !shows || !m_interactive);
    if (!shows) {
        clearLayers();
        updateShape();
        return;
    }
    ImageLookup images = [this](const QJsonValue& id) { return lcduiImage(id); };
    UiAction send = [this](int32_t kind, int32_t a, int32_t b, const std::optional<QString>& text) {
        sendUiAction(kind, a, b, text);
    };
    UiAction inert = [](int32_t, int32_t, int32_t, const std::optional<QString>&) {};
    if (lcdui::textOf(*m_current, "kind") == QStringLiteral("alert")) {
        // An alert is built anew each time, with the last ordinary screen under it only if the
        // description says it lies over one.
        clearLayers();
        if (lcdui::textOf(*m_current, "over") == QStringLiteral("screen") && m_last) {
            m_lower = new LcduiScreen(*m_last, images, inert, this);
            m_lower->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        m_upper = new LcduiAlert(*m_current, images, m_interactive ? send : inert, this);
    } else if (auto* screen = dynamic_cast<LcduiScreen*>(m_upper); screen && !m_lower
               && screen->kind() == lcdui::textOf(*m_current, "kind")) {
        screen->setScreen(*m_current);
    } else {
        clearLayers();
        m_upper = new LcduiScreen(*m_current, images, m_interactive ? send : inert, this);
    }
    for (QWidget* layer : { m_lower, m_upper }) {
        if (!layer)
            continue;
        layer->setGeometry(rect());
        if (!m_interactive) {
            layer->setAttribute(Qt::WA_TransparentForMouseEvents);
            for (QWidget* child : layer->findChildren<QWidget*>())
                child->setFocusPolicy(Qt::NoFocus);
        }
        // Children created under a visible parent stay hidden until shown. updateShape comes after
        // this because it reads the laid-out bar height.
        layer->show();
    }
    if (m_upper)
        m_upper->raise();
    updateShape();
}

int LcduiHost::reservedBottom() const
{
    auto* screen = dynamic_cast<LcduiScreen*>(m_upper);
    return screen && screen->kind() == QLatin1String("canvas") ? screen->softKeyBarHeight() : 0;
}

// Over a Canvas the overlay is only its soft keys, so the game's frame
// beside them keeps the pointer; an open menu takes the whole area, where a
// tap beside it closes it.
void LcduiHost::updateShape()
{
    // With a height of 640 and a bar of 40, the mask covers rows 600 to 639.
    int bar = reservedBottom();
    if (bar > 0 && m_current && !lcdui::objectOf(*m_current, "menu"))
        setMask(QRegion(0, height() - bar, width(), bar));
    else
        clearMask();
}

void LcduiHost::resizeEvent(QResizeEvent*)
{
    for (QWidget* layer : { m_lower, m_upper }) {
        if (layer)
            layer->setGeometry(rect());
    }
    updateShape();
}

} // namespace zrv::app
