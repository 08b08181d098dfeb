// app/play size control and status bars: the two fields in which the user
// types the game's screen size, the bar at the bottom of a game window with
// the application's CPU and memory use, and the main window's status strip
// built on it. Qt thread only.
#pragma once

#include "app/core/task.h"
#include "app/play/sound_player.h"
#include "app/core/window_sizing.h"

#include <QLineEdit>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace zrv::app {

class GameSizeControl : public QWidget {
    Q_OBJECT
public:
    using Apply = std::function<void(int width, int height)>;

    // current: the game's explicit size, none for automatic.
    GameSizeControl(std::optional<QSize> current, Apply apply, QWidget* parent = nullptr);

    // A new current size: the fields not being edited show it.
    void setCurrentSize(std::optional<QSize> current);
    const std::optional<QSize>& currentSize() const { return m_current; }
    // The fields differ from the current size (the "OK" button shows).
    bool sizeFieldsDirty() const;
    // "OK" and Return: applies a size of at least 400 × 300 (each side at
    // most 8192) that differs from the current one; anything else is refused
    // with a toast and the fields show the current size again.
    void applySizeFields();

    QLineEdit* widthField() const { return m_width; }
    QLineEdit* heightField() const { return m_height; }
    QWidget* okButton() const { return m_ok; }

    // The fields and the button alone: the labels give way when narrower,
    // so they never hold the row wider than that.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void syncSizeFields();
    void refresh();
    QLineEdit* makeField(const QString& tooltip, const QString& hint);

    std::optional<QSize> m_current;
    Apply m_apply;
    QLineEdit* m_width;
    QLineEdit* m_height;
    QWidget* m_ok;
    QWidget* m_okSpace;
    QList<QWidget*> m_wideOnly; // labels shown only at 300 px and more
};

// The application's use of the machine, from the window channel's
// "processStats": CPU percent since the previous call, memory in bytes.
struct ProcessStats {
    double cpu = 0;
    qint64 ram = 0;
};
QFuture<std::optional<ProcessStats>> processStats();
// "—" without statistics; one decimal below 10 %, none from 10 %; whole MB.
QString cpuText(const std::optional<ProcessStats>& stats);
QString ramText(const std::optional<ProcessStats>& stats);

class WindowStatusBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int REFRESH_MS = 1000;
    static constexpr int HEIGHT = 28;

    // child: shown at the right end (owned by the bar; may be null). It is
    // offered all the room the figures leave, so a size control knows
    // whether its labels fit.
    explicit WindowStatusBar(QWidget* child, QWidget* parent = nullptr, std::shared_ptr<OneShotTimers> timers = {});

    QString cpuValue() const;
    QString ramValue() const;
    QWidget* child() const { return m_child; }
    // Replaces the child (the old one is deleted); null leaves the end empty.
    void setChild(QWidget* child);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshProcessStats();
    void scheduleRefresh();

    std::shared_ptr<OneShotTimers> m_timers;
    std::unique_ptr<OneShotTimer> m_timer;
    std::optional<ProcessStats> m_stats;
    QLabel* m_cpu;
    QLabel* m_ram;
    QHBoxLayout* m_row;
    QPointer<QWidget> m_child;
    QWidget* m_childSpace = nullptr; // holds the end while there is no child
};

// The status strip below every page of the main window: the process's CPU
// and memory, and a game size control — the one the play screen shown in
// the window registered, else one for the session's game screen size, whose
// change stores the size and fits the window to it.
class StatsOverlay : public WindowStatusBar {
    Q_OBJECT
public:
    explicit StatsOverlay(SettingsStore& settings, QWidget* parent = nullptr, std::shared_ptr<OneShotTimers> timers = {});

    // The control shown now (the registered one or the session's).
    GameSizeControl* sizeControl() const;

private:
    void rebuildSizeControl();

    SettingsStore& m_settings;
    bool m_sessionControl = false;
};

} // namespace zrv::app
