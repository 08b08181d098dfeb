// app/core settings store: the app settings of one process, kept in
// "prefs.json" of the data folder, which every process of the app shares.
#pragma once

#include "app/core/enum_texts.h"
#include "app/core/json_file_store.h"

#include <QObject>
#include <QSize>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace zrv::app {

// A computer key bound to a keypad key: k is the keypad key's id, n the
// computer key's display name. JSON {"k": text, "n": text}.
struct KeyMapping {
    QString k;
    QString n;
    bool operator==(const KeyMapping&) const = default;
};

// Keypad key id to its cell, in stored order.
using KeyCells = std::vector<std::pair<QString, QString>>;

// A saved keypad layout. JSON keys "name", "layout", "keySize" (only when
// set), "hiddenKeys" (only when set, sorted).
struct KeypadTemplate {
    QString name;
    KeyCells layout;
    std::optional<KeySize> keySize;
    std::optional<std::set<QString>> hiddenKeys;
    bool operator==(const KeypadTemplate&) const = default;
};

// The settings, field by field, in the order they are written.
struct AppSettings {
    ThemeMode themeMode = ThemeMode::system;
    bool keepScreenOn = false;
    bool showStats = false;
    std::optional<bool> autoSleep;  // unset counts as on
    std::optional<bool> keypadOn;
    std::optional<double> uiZoom;   // clamped to the zoom range when read or set
    std::optional<QSize> screenSize; // clamped to the game screen range when read or set
    std::optional<std::map<qint64, KeyMapping>> keyMap; // toolkit key id to binding
    LibrarySort librarySort = LibrarySort::fixed;
    std::vector<KeypadTemplate> keypadTemplates;
    std::optional<HideAction> hideAction;
    // The keypad defaults for new games: a game-settings object as the game
    // library writes it, kept as read.
    std::optional<Json> keypadDefault;
};

// Range of the UI zoom and of a stored game screen side; a hand-edited file
// never takes a value outside them to the screens or the engine.
inline constexpr double MIN_UI_ZOOM = 1.0;
inline constexpr double MAX_UI_ZOOM = 4.0;
inline constexpr int MIN_SCREEN_SIDE = 96;
inline constexpr int MAX_SCREEN_SIDE = 8192;

double clampUiZoom(double zoom);
QSize clampScreenSize(QSize size);

// Reads a stored game-settings object into its canonical form (every field
// defaulted, clamped and in order); throws for one that does not read. Game
// settings belong to the library, which app/core does not know, so the core
// installs the library's reader; without one the object is kept as read.
using GameSettingsReader = std::function<Json(const Json& object)>;

// Sets every field from a prefs object (a missing key resets its field); a
// value of the wrong type counts as absent, and so does a keypadDefault the
// reader refuses.
void readSettings(AppSettings& settings, const Json& object, const GameSettingsReader& readGameSettings = {});
// The prefs object, keys in the written order.
Json writeSettings(const AppSettings& settings);

// True when both texts are equal after trimming and lower-casing.
bool sameTextIgnoringCase(const QString& a, const QString& b);

enum class StoreSize { no, yes };

// One per process, Qt thread. Every change is applied in memory, announced
// (settingsChanged) and written back whole; changes written by other
// processes come back through the watch.
class SettingsStore : public QObject {
    Q_OBJECT
public:
    explicit SettingsStore(JsonFileStore file, QObject* parent = nullptr);

    const AppSettings& settings() const { return m_settings; }
    const JsonFileStore& file() const { return m_file; }

    // Reads prefs.json (strict). A read that fails is logged; when it was the
    // process's first read, saving stays blocked until a read succeeds, so a
    // file that exists but could not be read is never overwritten with
    // defaults. Listeners are not notified. Never fails.
    QFuture<void> loadSettings();
    // Watches prefs.json; each change reloads and then notifies.
    void watchSettings();
    // The one way of changing settings: apply, notify, save (unless blocked).
    void updateSettings(const std::function<void(AppSettings&)>& change);

    void setThemeMode(ThemeMode mode);
    void setKeepScreenOn(bool on);
    void setShowStats(bool on);
    void setAutoSleep(bool on);
    void setKeypadOn(bool on);
    void setUiZoom(double zoom);
    void setLibrarySort(LibrarySort sort);
    void setKeyMap(std::map<qint64, KeyMapping> keyMap);
    // Stored as the game-settings reader answers it.
    void setKeypadDefault(std::optional<Json> gameSettings);
    // Installed before loadSettings (by the core).
    void setGameSettingsReader(GameSettingsReader reader) { m_readGameSettings = std::move(reader); }

    // Replaces the first template of the same name (sameTextIgnoringCase) in
    // place, or appends; the name is stored trimmed.
    void saveKeypadTemplate(const QString& name, KeyCells layout, std::optional<std::set<QString>> hiddenKeys,
        std::optional<KeySize> keySize);
    void removeKeypadTemplate(const QString& name);
    // The first template whose name matches a game's keyTemplate, or none.
    std::optional<KeypadTemplate> findKeypadTemplate(const std::optional<QString>& keyTemplate) const;

    // This process's game screen size: the stored screenSize at its first use,
    // then whatever setScreenSize made it.
    std::optional<QSize> sessionScreenSize();
    // Sets the session size; with StoreSize::yes and a size unlike the stored
    // one, stores it too (notifies and saves); else notifies when the session
    // size changed.
    void setScreenSize(std::optional<QSize> size, StoreSize store = StoreSize::yes);

    // Kept in memory only; none reads as grid.
    RunningView runningView() const { return m_runningView.value_or(RunningView::grid); }
    void setRunningView(RunningView view);

    // The uiZoom setting, 1.0 when unset.
    double uiZoomFactor() const { return m_settings.uiZoom.value_or(1.0); }

    std::optional<bool> saveBlocked() const { return m_saveBlocked; }

signals:
    void settingsChanged();

private:
    JsonFileStore m_file;
    AppSettings m_settings;
    std::optional<bool> m_saveBlocked;
    std::optional<std::optional<QSize>> m_sessionScreenSize;
    std::optional<RunningView> m_runningView;
    std::unique_ptr<JsonWatch> m_watch;
    GameSettingsReader m_readGameSettings;
};

} // namespace zrv::app
