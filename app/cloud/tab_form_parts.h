// app/cloud tab form parts: what the tab screens share: the size input, the
// selectable version row, the version's icon, and the busy and error
// handling of a form that sends one request. Qt thread only.
#pragma once

#include "app/core/views/password_field.h"
#include "app/cloud/game_catalog.h"
#include "app/core/views/account_page.h"

#include "app/core/task.h"

#include <QList>
#include <QStringList>
#include <QVariantAnimation>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>

#include <QLabel>

class QVBoxLayout;

namespace zrv::app {

class AccountService;

namespace views {
class SelectionMark;
}

// One side of a tab's screen: the label above, "Px" at the end, centred
// digits only, at most three. The change action runs on every edit by the
// user, never when the text is set by the screen.
class SizeField : public PasswordField {
    Q_OBJECT
public:
    SizeField(const QString& label, const QString& text, std::function<void()> onEdit, QWidget* parent = nullptr);
};

// A single-line text field of at most 64 characters with the label and hint.
PasswordField* nameField(const QString& label, const QString& hint, const QString& text, QWidget* parent = nullptr);

// A rounded row that can be picked: the leading view, the title (in the
// accent when selected) over the muted subtitle, and the selection mark.
// The selected look (a light accent tint and border) fades in over 200 ms.
class TabChoiceRow : public QWidget {
    Q_OBJECT
public:
    TabChoiceRow(QWidget* leading, bool selected, const QString& title, const QString& subtitle, std::function<void()> onTap,
        QWidget* parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    QString title() const;
    QString subtitle() const;
    void tap();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_selected;
    std::function<void()> m_onTap;
    QLabel* m_title;
    QLabel* m_subtitle;
    views::SelectionMark* m_mark;
    QVariantAnimation m_look; // 0 plain .. 1 selected
};

// A version's icon 34 across: its address, else a game-pad tile.
QWidget* versionIcon(AccountService& account, const std::optional<QString>& iconUrl, const QString& name,
    std::optional<QColor> tint = std::nullopt);

// The frame of a form that sends one request: the error banner at the top
// of its column, the busy state, and closing with the result once the
// service accepted. A late answer for a closed page changes nothing.
class TabFormPage : public views::AccountPage {
    Q_OBJECT
public:
    explicit TabFormPage(const QString& title, QWidget* parent = nullptr);

    std::optional<QString> errorText() const { return m_errorText; }

protected:
    // Rebuilds what follows the state; starts with refreshBanner().
    virtual void refresh() = 0;
    void refreshBanner();
    // The banner's place, for the page to put in its column.
    QWidget* banner() const { return m_bannerHolder; }
    void setErrorText(std::optional<QString> text);

    // Busy from now until the answer: closes with result(value) (result()
    // for a void request) on success, else shows failureText(failure) and
    // is editable again.
    template<typename T, typename Result>
    void sendAndClose(QFuture<T> request, std::function<QString(const std::exception_ptr&)> failureText, Result result);

private:
    std::optional<QString> m_errorText;
    QWidget* m_bannerHolder;
};

// What a page that lists the service's data shows until its first load
// succeeded: a ring while it runs, then the failure's text with "Thử Lại".
void showFirstLoad(QVBoxLayout* column, const std::optional<QString>& error, AppIcon icon, const QString& title,
    std::function<void()> retry);

// The width and height fields side by side with "×" between them.
QWidget* sizeRow(SizeField* width, SizeField* height);

// fieldErrorsText of an AccountException; other failures rethrown.
QString fieldErrorsTextOf(const std::exception_ptr& failure);

// A row of a list screen: the leading view; the bold one-line title with an
// optional badge beside it; the muted detail lines (each cut to
// detailLines lines); widgets below them; the trailing controls at the end.
QWidget* listRow(QWidget* leading, const QString& title, QWidget* titleBadge, const QStringList& details,
    const QList<QWidget*>& below, const QList<QWidget*>& trailing, int detailLines = 1);

// The colours the cloud screens name.
inline const QColor AMBER { 0xF5, 0x9E, 0x0B };
inline const QColor PURPLE { 0x7C, 0x3A, 0xED };
inline const QColor DANGER { 0xDC, 0x26, 0x26 };
inline const QColor SUCCESS { 0x16, 0xA3, 0x4A };

// A muted (or error-coloured) wrapped line of a form.
QLabel* formLine(const QString& text, bool error = false);
// A form's info box: the info icon and the text in a tinted frame.
QWidget* infoBox(const QString& text);

template<typename T, typename Result>
void TabFormPage::sendAndClose(QFuture<T> request, std::function<QString(const std::exception_ptr&)> failureText, Result result)
{
    setBusy(true);
    m_errorText.reset();
    refresh();
    request.then(continuationContext(),
        views::whileAlive<QFuture<T>>(this, [failureText = std::move(failureText), result = std::move(result)](TabFormPage* self, QFuture<T> done) {
            if (const std::exception_ptr failure = taskFailure(done)) {
                self->setBusy(false);
                self->m_errorText = failureText(failure);
                self->refresh();
                return;
            }
            if constexpr (std::is_void_v<T>)
                self->closeWith(QVariant(result()));
            else
                self->closeWith(QVariant(result(done.result())));
        }));
}

} // namespace zrv::app
