// app/core views brand button: the sign-in buttons of the outside providers
// in the providers' own colours, and the four-colour Google mark. Qt thread
// only.
#pragma once

#include "app/core/enum_texts.h"
#include "app/core/views/buttons.h"

namespace zrv::app::views {

// Paints the four-colour Google "G" into the square box.
void paintGoogleMark(QPainter& painter, const QRectF& box);

// A pill in the provider's colours (Apple: dark in the light theme, light in
// the dark one; Google: white or near-black with a grey border) with the
// provider's mark and the label scaled down to fit, or a spinner while busy.
// Without an action it is at half opacity and takes no clicks; busy, it
// takes none either.
class BrandSignInButton : public QWidget {
    Q_OBJECT
public:
    BrandSignInButton(BrandKind kind, const QString& label, Action action, bool busy = false, QWidget* parent = nullptr);
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    bool isClickable() const { return m_action && !m_busy; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor fill() const;
    QColor foreground() const;

    BrandKind m_kind;
    QString m_label;
    Action m_action;
    bool m_busy = false;
    QVariantAnimation m_spinner;
};

} // namespace zrv::app::views
