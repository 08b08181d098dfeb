// app/core settings store: the prefs.json rules, loads, watch and setters.
#include "app/core/settings_store.h"

#include "app/core/file_ops.h"
#include "app/core/log.h"

#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace zrv::app {

namespace {

// Reads prefs.json into AppSettings, writes it back and tells listeners about changes. Loading
// judges each member by itself, so a value of the wrong type falls back to a default or none
// without spoiling the others. Stored settings are changed through updateSettings, which alters
// memory, clamps, emits settingsChanged and then saves unless a failed load has blocked saving.
// The session's screen size and the running view live beside the stored settings. This helper's
// pointer refers into the given object and is null when the key is absent.
const Json* member(const Json& object, const char* key)
{
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

template<typename E>
std::optional<E> memberEnum(const Json& object, const char* key)
{
    const Json* value = member(object, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return enumFromName<E>(std::string_view(value->get_ref<const std::string&>()));
}

std::optional<bool> memberBool(const Json& object, const char* key)
{
    const Json* value = member(object, key);
    if (!value || !value->is_boolean())
        return std::nullopt;
    return value->get<bool>();
}

std::string text(const QString& value)
{
    return value.toStdString();
}

std::string enumString(auto member)
{
    return enumName(member).toStdString();
}

// A side of a stored size: the fraction dropped, then kept in range (done on
// the real number, so that no huge value overflows the integer).
int screenSide(double value)
{
    return static_cast<int>(std::clamp(std::trunc(value), double(MIN_SCREEN_SIDE), double(MAX_SCREEN_SIDE)));
}

// None means that no key map object was stored, while an object without a usable entry gives an
// empty map. Bad entries are skipped one by one.
std::optional<std::map<qint64, KeyMapping>> readKeyMap(const Json* value)
{
    if (!value || !value->is_object())
        return std::nullopt;
    // toLongLong alone would also accept spaces around the number, so the pattern admits just an
    // optional sign and digits.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    std::map<qint64, KeyMapping> keyMap;
    for (auto it = value->begin(); it != value->end(); ++it) {
        const QString key = QString::fromStdString(it.key());
        bool ok = false;
        // ok stays false when the pattern fails and turns false when the number does not fit 64
        // bits, so both cases are skipped below.
        const qint64 code = decimal.match(key).hasMatch() ? key.toLongLong(&ok) : 0;
        if (!ok || !it->is_object())
            continue;
        const Json* k = member(*it, "k");
        if (!k || !k->is_string())
            continue;
        const Json* n = member(*it, "n");
        // "5" and "+5" both give code 5, and the one met later replaces the earlier. A missing "n"
        // becomes an empty text instead of dropping the mapping.
        keyMap[code] = KeyMapping { jsonString(*k), n ? jsonToText(*n) : QString() };
    }
    return keyMap;
}

std::vector<KeypadTemplate> readTemplates(const Json* value)
{
    std::vector<KeypadTemplate> templates;
    if (!value || !value->is_array())
        return templates;
    for (const Json& element : *value) {
        if (!element.is_object())
            continue;
        // The name is the one required member, because templates are found, replaced and removed
        // by it. A template with a missing or unusable layout is still kept, with no cells.
        const Json* name = member(element, "name");
        if (!name || !name->is_string())
            continue;
        KeypadTemplate entry;
        entry.name = jsonString(*name);
        if (const Json* layout = member(element, "layout"); layout && layout->is_object()) {
            for (auto it = layout->begin(); it != layout->end(); ++it) {
                if (it->is_string())
                    entry.layout.emplace_back(QString::fromStdString(it.key()), jsonString(*it));
            }
        }
        entry.keySize = memberEnum<KeySize>(element, "keySize");
        // An absent list stays none, while an empty array becomes an empty set. writeTemplate
        // keeps the two apart by writing the member only when the set exists.
        if (const Json* hidden = member(element, "hiddenKeys"); hidden && hidden->is_array()) {
            std::set<QString> keys;
            for (const Json& key : *hidden) {
                if (key.is_string())
                    keys.insert(jsonString(key));
            }
            entry.hiddenKeys = std::move(keys);
        }
        templates.push_back(std::move(entry));
    }
    return templates;
}

Json writeTemplate(const KeypadTemplate& entry)
{
    Json object = Json::object();
    object["name"] = text(entry.name);
    Json layout = Json::object();
    // The layout is a list of pairs here but an object in the file, so a key listed twice ends up
    // with its last cell.
    for (const auto& [key, cell] : entry.layout)
        layout[text(key)] = text(cell);
    object["layout"] = std::move(layout);
    if (entry.keySize)
        object["keySize"] = enumString(*entry.keySize);
    if (entry.hiddenKeys) {
        Json hidden = Json::array();
        for (const QString& key : *entry.hiddenKeys) // std::set keeps them sorted
            hidden.push_back(text(key));
        object["hiddenKeys"] = std::move(hidden);
    }
    return object;
}

// Applied after every change made through updateSettings, which is why setters such as setUiZoom
// can assign the raw value.
void clampStored(AppSettings& settings)
{
    if (settings.uiZoom)
        settings.uiZoom = clampUiZoom(*settings.uiZoom);
    if (settings.screenSize)
        settings.screenSize = clampScreenSize(*settings.screenSize);
}

} // namespace

double clampUiZoom(double zoom)
{
    // std::clamp would let a NaN through, as its comparisons are all false. Infinities also give
    // 1.0 here, not the nearest bound.
    if (!std::isfinite(zoom))
        return 1.0;
    return std::clamp(zoom, MIN_UI_ZOOM, MAX_UI_ZOOM);
}

QSize clampScreenSize(QSize size)
{
    return QSize(std::clamp(size.width(), MIN_SCREEN_SIDE, MAX_SCREEN_SIDE), std::clamp(size.height(), MIN_SCREEN_SIDE, MAX_SCREEN_SIDE));
}

std::optional<Json> readKeypadDefault(const Json* stored, const GameSettingsReader& readGameSettings)
{
    if (!stored || !stored->is_object())
        return std::nullopt;
    // Without a reader installed the object is taken as it stands, with no check of its contents.
    if (!readGameSettings)
        return *stored;
    // A reader that throws costs only this default; the rest of the settings still load.
    try {
        return readGameSettings(*stored);
    } catch (const std::exception& error) {
        logLine(QStringLiteral("Bỏ qua bàn phím mặc định lỗi: ") + QString::fromUtf8(error.what()));
        return std::nullopt;
    }
}

void readSettings(AppSettings& settings, const Json& object, const GameSettingsReader& readGameSettings)
{
    // Every field is assigned, also when its key is absent, so a reload drops values that have
    // since been removed from the file. autoSleep, keypadOn and hideAction stay none when absent,
    // leaving the default to whoever reads them.
    settings.themeMode = memberEnum<ThemeMode>(object, "themeMode").value_or(ThemeMode::system);
    settings.keepScreenOn = memberBool(object, "keepScreenOn").value_or(false);
    settings.showStats = memberBool(object, "showStats").value_or(false);
    settings.autoSleep = memberBool(object, "autoSleep");
    settings.keypadOn = memberBool(object, "keypadOn");
    const Json* zoom = member(object, "uiZoom");
    settings.uiZoom = zoom && zoom->is_number() ? std::optional<double>(clampUiZoom(zoom->get<double>())) : std::nullopt;
    const Json* size = member(object, "screenSize");
    // Anything but exactly two numbers means no stored size; [240] and [240, "320"] are both
    // ignored.
    if (size && size->is_array() && size->size() == 2 && (*size)[0].is_number() && (*size)[1].is_number())
        settings.screenSize = QSize(screenSide((*size)[0].get<double>()), screenSide((*size)[1].get<double>()));
    else
        settings.screenSize.reset();
    settings.keyMap = readKeyMap(member(object, "keyMap"));
    settings.librarySort = memberEnum<LibrarySort>(object, "librarySort").value_or(LibrarySort::fixed);
    settings.keypadTemplates = readTemplates(member(object, "keypadTemplates"));
    settings.hideAction = memberEnum<HideAction>(object, "hideAction");
    settings.keypadDefault = readKeypadDefault(member(object, "keypadDefault"), readGameSettings);
}

Json writeSettings(const AppSettings& settings)
{
    Json object = Json::object();
    object["themeMode"] = enumString(settings.themeMode);
    object["keepScreenOn"] = settings.keepScreenOn;
    object["showStats"] = settings.showStats;
    // Unset options are written with their defaults, so none does not survive a save: an unset
    // autoSleep is stored as true and loads back as true.
    object["autoSleep"] = settings.autoSleep.value_or(true);
    object["keypadOn"] = settings.keypadOn.value_or(false);
    object["uiZoom"] = settings.uiZoom.value_or(1.0);
    if (settings.screenSize)
        object["screenSize"] = Json::array({ settings.screenSize->width(), settings.screenSize->height() });
    // An empty map is left out like an absent one, so after a save and a load it comes back as
    // none.
    if (settings.keyMap && !settings.keyMap->empty()) {
        Json keyMap = Json::object();
        for (const auto& [code, mapping] : *settings.keyMap)
            keyMap[std::to_string(code)] = Json { { "k", text(mapping.k) }, { "n", text(mapping.n) } };
        object["keyMap"] = std::move(keyMap);
    }
    object["librarySort"] = enumString(settings.librarySort);
    Json templates = Json::array();
    for (const KeypadTemplate& entry : settings.keypadTemplates)
        templates.push_back(writeTemplate(entry));
    object["keypadTemplates"] = std::move(templates);
    object["hideAction"] = enumString(settings.hideAction.value_or(HideAction::keepRunning));
    if (settings.keypadDefault)
        object["keypadDefault"] = *settings.keypadDefault;
    return object;
}

bool sameTextIgnoringCase(const QString& a, const QString& b)
{
    return a.trimmed().toLower() == b.trimmed().toLower();
}

SettingsStore::SettingsStore(JsonFileStore file, QObject* parent)
    : QObject(parent)
    , m_file(std::move(file))
{
}

QFuture<void> SettingsStore::loadSettings()
{
    // The read finishes later, possibly after the store is gone; the guarded pointer turns null
    // then and the result is dropped.
    QPointer<SettingsStore> self(this);
    return m_file.loadJson(ReadMode::strict).then([self](QFuture<std::optional<Json>> done) {
        if (!self)
            return;
        std::optional<Json> value;
        try {
            QFuture<std::optional<Json>> copy = done;
            // The future has already finished when this runs, so nothing blocks; a failure of the
            // read is rethrown here into the catch.
            copy.waitForFinished();
            value = copy.result();
        } catch (const std::exception& error) {
            logLine(QStringLiteral("Không đọc được cài đặt: ") + QString::fromUtf8(error.what()));
            if (!self->m_saveBlocked)
                self->m_saveBlocked = true;
            return;
        }
        // A successful read lifts the block even when it yields no value or something other than
        // an object. In those cases the settings in memory stay as they were.
        self->m_saveBlocked = false;
        if (value && value->is_object())
            readSettings(self->m_settings, *value, self->m_readGameSettings);
    });
}

void SettingsStore::watchSettings()
{
    // A second watch would reload and notify twice for one change of the file.
    if (m_watch)
        return;
    QPointer<SettingsStore> self(this);
    m_watch = m_file.watchJson([self] {
        if (!self)
            return;
        // loadSettings catches read errors itself, so its future completes normally and listeners
        // are notified after a failed reload as well.
        self->loadSettings().then([self] {
            if (self)
                emit self->settingsChanged();
        });
    });
}

void SettingsStore::updateSettings(const std::function<void(AppSettings&)>& change)
{
    // The order matters: clamping comes before the signal so that listeners never see an
    // out-of-range value. The JSON is built after the signal, so a change that a directly
    // connected listener makes through a setter is part of this save too.
    change(m_settings);
    clampStored(m_settings);
    emit settingsChanged();
    // While blocked, the change lives in memory only, so that a file which could not be read is
    // not overwritten with settings that never included its contents.
    if (m_saveBlocked == true)
        return;
    m_file.saveJson(writeSettings(m_settings)); // bursts coalesce; nobody waits
}

void SettingsStore::setThemeMode(ThemeMode mode)
{
    updateSettings([&](AppSettings& s) { s.themeMode = mode; });
}

void SettingsStore::setKeepScreenOn(bool on)
{
    updateSettings([&](AppSettings& s) { s.keepScreenOn = on; });
}

void SettingsStore::setShowStats(bool on)
{
    updateSettings([&](AppSettings& s) { s.showStats = on; });
}

void SettingsStore::setAutoSleep(bool on)
{
    updateSettings([&](AppSettings& s) { s.autoSleep = on; });
}

void SettingsStore::setKeypadOn(bool on)
{
    updateSettings([&](AppSettings& s) { s.keypadOn = on; });
}

void SettingsStore::setUiZoom(double zoom)
{
    updateSettings([&](AppSettings& s) { s.uiZoom = zoom; });
}

void SettingsStore::setLibrarySort(LibrarySort sort)
{
    updateSettings([&](AppSettings& s) { s.librarySort = sort; });
}

void SettingsStore::setKeyMap(std::map<qint64, KeyMapping> keyMap)
{
    updateSettings([&](AppSettings& s) { s.keyMap = std::move(keyMap); });
}

void SettingsStore::setKeypadDefault(std::optional<Json> gameSettings)
{
    // The value passes the same check as one loaded from the file. If the reader rejects it, the
    // result is none, and the previous default is cleared rather than kept.
    if (gameSettings)
        gameSettings = readKeypadDefault(&*gameSettings, m_readGameSettings);
    updateSettings([&](AppSettings& s) { s.keypadDefault = std::move(gameSettings); });
}

void SettingsStore::saveKeypadTemplate(const QString& name, KeyCells layout, std::optional<std::set<QString>> hiddenKeys,
    std::optional<KeySize> keySize)
{
    KeypadTemplate entry { name.trimmed(), std::move(layout), keySize, std::move(hiddenKeys) };
    // Works on a copy, so that the member changes only inside updateSettings. A match is replaced
    // where it stands and keeps its place in the list: saving " Racing " over "racing" leaves one
    // entry, now named "Racing".
    std::vector<KeypadTemplate> templates = m_settings.keypadTemplates;
    auto same = std::find_if(templates.begin(), templates.end(), [&](const KeypadTemplate& t) { return sameTextIgnoringCase(t.name, entry.name); });
    if (same != templates.end())
        *same = std::move(entry);
    else
        templates.push_back(std::move(entry));
    updateSettings([&](AppSettings& s) { s.keypadTemplates = std::move(templates); });
}

void SettingsStore::removeKeypadTemplate(const QString& name)
{
    std::vector<KeypadTemplate> templates;
    // Every entry with a matching name goes. An unknown name leaves the list equal but still
    // notifies and saves.
    for (const KeypadTemplate& entry : m_settings.keypadTemplates) {
        if (!sameTextIgnoringCase(entry.name, name))
            templates.push_back(entry);
    }
    updateSettings([&](AppSettings& s) { s.keypadTemplates = std::move(templates); });
}

std::optional<KeypadTemplate> SettingsStore::findKeypadTemplate(const std::optional<QString>& keyTemplate) const
{
    if (!keyTemplate)
        return std::nullopt;
    for (const KeypadTemplate& entry : m_settings.keypadTemplates) {
        if (sameTextIgnoringCase(entry.name, *keyTemplate))
            return entry;
    }
    return std::nullopt;
}

std::optional<QSize> SettingsStore::sessionScreenSize()
{
    // The stored size is taken over at the first call, which is why this method is not const.
    // Later reloads of prefs.json do not alter the session's size; setScreenSize does.
    if (!m_sessionScreenSize)
        m_sessionScreenSize = m_settings.screenSize;
    return *m_sessionScreenSize;
}

void SettingsStore::setScreenSize(std::optional<QSize> size, StoreSize store)
{
    if (size)
        size = clampScreenSize(*size);
    // Must be compared before the assignment below, which would make both sides equal.
    const bool changed = sessionScreenSize() != size;
    m_sessionScreenSize = size;
    // Example with sizes in range: stored and session are 240x320. Setting 320x480 without storing
    // changes the session and emits at the end. Setting 320x480 again with storing finds the
    // session unchanged but the stored size different, so it saves. updateSettings has emitted by
    // then, and the return avoids a second signal.
    if (store == StoreSize::yes && m_settings.screenSize != size) {
        updateSettings([&](AppSettings& s) { s.screenSize = size; });
        return;
    }
    if (changed)
        emit settingsChanged();
}

void SettingsStore::setRunningView(RunningView view)
{
    // Kept for this run only, as writeSettings does not include it. The signal goes out even when
    // the view is the same as before.
    m_runningView = view;
    emit settingsChanged();
}

} // namespace zrv::app
