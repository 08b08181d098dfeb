// app/play wrap box: children laid out left to right at their size hints,
// wrapping onto new lines, for chips. Qt thread only.
#pragma once

#include <QList>
#include <QWidget>

namespace zrv::app {

class WrapBox : public QWidget {
public:
    // spacing: logical pixels between children and between lines.
    explicit WrapBox(double spacing, QWidget* parent = nullptr);
    // Takes the child.
    void add(QWidget* child);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(width, false); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent*) override { place(width(), true); }

private:
    // The height the children take at width; with apply, places them too.
    int place(int width, bool apply) const;

    int m_spacing;
    QList<QWidget*> m_children;
};

} // namespace zrv::app
