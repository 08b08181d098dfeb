// app/library import views: the overwrite offer shown when a library game
// has the imported file's MIDlet name, and the toast that sums up an import.
// Qt thread only.
#pragma once

#include "app/core/date_time.h"
#include "app/core/enum_texts.h"
#include "app/core/views/confirm_dialog.h"
#include "app/library/game_record.h"
#include "app/library/jar_import.h"

#include <QList>
#include <QStringList>

#include <optional>

class QVBoxLayout;

namespace zrv::app {

namespace views {
class GradientButton;
}

inline constexpr double OVERWRITE_DIALOG_MAX_WIDTH = 340;

// The overwrite offer over candidates in their sorted order. Asks first
// (create new, overwrite the single candidate or pick among several,
// cancel); while picking it lists the candidates and overwrites the one
// tapped. Escape and closing answer none.
class OverwriteDialog : public views::DialogSurface {
    Q_OBJECT
public:
    OverwriteDialog(QList<GameRecord> candidates, DateTime now, QWidget* parent = nullptr);

    const OverwriteChoice& choice() const { return m_choice; }
    bool isPicking() const { return m_picking; }
    QString titleText() const;
    QString messageText() const;
    // The candidate rows while picking, in order.
    const QList<QWidget*>& rows() const { return m_rows; }
    // The button that answers with the selected game while picking.
    views::GradientButton* overwriteButton() const { return m_overwriteButton; }

signals:
    void answered(const OverwriteChoice& choice);

private:
    void rebuild();
    void addQuestionButtons(QVBoxLayout* column);
    void addPickingList(QVBoxLayout* column);
    void setPicking(bool picking);
    void select(int index);
    void answer(OverwriteChoice choice);

    QList<GameRecord> m_candidates;
    DateTime m_now;
    bool m_picking = false;
    std::optional<int> m_selected;
    OverwriteChoice m_choice;
    QWidget* m_body = nullptr;
    QList<QWidget*> m_rows;
    views::GradientButton* m_overwriteButton = nullptr;
};

QFuture<OverwriteChoice> showOverwriteDialog(QWidget* context, const QList<GameRecord>& candidates);

// The toast after importing files: its text and kind, or none when nothing
// happened.
struct ImportToast {
    QString text;
    ToastType type = ToastType::success;
};
std::optional<ImportToast> importResultToast(int added, const QStringList& failures, int replaced);
void showImportResult(QWidget* context, int added, const QStringList& failures, int replaced);

} // namespace zrv::app
