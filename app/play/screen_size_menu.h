// app/play screen size menu: the "Cỡ Màn Game" submenu (automatic, or a size
// typed into its dialog) of the play screen and of the main window's menu
// bar. Qt thread only.
#pragma once

#include "app/core/menu_model.h"

#include <QDialog>
#include <QMenu>
#include <QSize>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace zrv::app {

// explicitSize: none in automatic mode; current: the game's screen now (the
// dialog's first values when there is no explicit size). The menu belongs to
// parent.
QMenu* screenSizeMenu(QWidget* parent, std::function<void(std::optional<QSize>)> apply,
    std::optional<QSize> explicitSize, std::optional<QSize> current);
// The same submenu as a menu description, for the main window's menu bar;
// its dialog opens over context.
SubMenu screenSizeSubMenu(QWidget* context, std::function<void(std::optional<QSize>)> apply,
    std::optional<QSize> explicitSize, std::optional<QSize> current);

// Two digits-only fields; "Áp Dụng" (or Return) closes it with a size of at
// least 400 × 300, each side at most 8192, else shows the red error line.
class ScreenSizeDialog : public QDialog {
    Q_OBJECT
public:
    ScreenSizeDialog(QSize initial, QWidget* parent = nullptr);

    const std::optional<QSize>& chosenSize() const { return m_chosen; }
    QLineEdit* widthField() const { return m_width; }
    QLineEdit* heightField() const { return m_height; }
    QString errorText() const;
    void applyFields();

private:
    QLineEdit* m_width;
    QLineEdit* m_height;
    QLabel* m_error;
    std::optional<QSize> m_chosen;
};

} // namespace zrv::app
