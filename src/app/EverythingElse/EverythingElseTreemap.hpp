#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QElapsedTimer>
#include <QPointer>
#include <QQuickPaintedItem>

#include "app/EverythingElse/EverythingElseViewModel.hpp"
#include "app/Shell/ThemeChartColors.hpp"

namespace vorlo {

// The everything-else map's tiles, drawn as one layer: each tile at the point
// of its glide (`progress` 0 to 1 from where it started to where the layout
// puts it), coloured by bucket and toned by rank, with its name and size
// where they fit. Pointer moves only hit-test; clicks and keys pick a tile.
class EverythingElseTreemap : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(vorlo::ThemeChartColors chart READ chart WRITE setChart NOTIFY appearanceChanged)
    Q_PROPERTY(QColor outline READ outline WRITE setOutline NOTIFY appearanceChanged)
    Q_PROPERTY(QColor remainder READ remainder WRITE setRemainder NOTIFY appearanceChanged)
    Q_PROPERTY(QString hovered READ hovered NOTIFY hoveredChanged)
    Q_PROPERTY(QString opened READ opened WRITE setOpened NOTIFY openedChanged)
    Q_PROPERTY(QString focusedTile READ focusedTile NOTIFY focusedTileChanged)
    Q_PROPERTY(QString focusedLabel READ focusedLabel NOTIFY focusedTileChanged)
    Q_PROPERTY(int paintCount READ paintCount NOTIFY painted)

  public:
    explicit EverythingElseTreemap(QQuickItem* parent = nullptr);

    QObject* viewModel() const { return viewModel_; }
    void setViewModel(QObject* viewModel);
    double progress() const { return progress_; }
    void setProgress(double progress);
    ThemeChartColors chart() const { return chart_; }
    void setChart(const ThemeChartColors& chart);
    QColor outline() const { return outline_; }
    void setOutline(const QColor& color);
    QColor remainder() const { return remainder_; }
    void setRemainder(const QColor& color);
    QString hovered() const { return hovered_; }
    QString opened() const { return opened_; }
    void setOpened(const QString& id);
    QString focusedTile() const;
    QString focusedLabel() const;
    int paintCount() const { return paintCount_; }

    void paint(QPainter* painter) override;

    // Moves the keyboard's tile by `step` in drawing order.
    Q_INVOKABLE void moveFocus(int step);

  signals:
    void viewModelChanged();
    void progressChanged();
    void appearanceChanged();
    void hoveredChanged();
    void openedChanged();
    void focusedTileChanged();
    void painted();
    // The pointer moved over the map (its point in the map's coordinates).
    void pointerMoved(double x, double y);
    void tileClicked(const QString& id);
    void tileMenuRequested(const QString& id, double x, double y);

  protected:
    void hoverMoveEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

  private:
    EverythingElseViewModel* model() const;
    QColor chartColor(const QString& name) const;
    void setHovered(const QString& id);

    QPointer<QObject> viewModel_;
    double progress_ = 1;
    ThemeChartColors chart_;
    QColor outline_ = Qt::black;
    QColor remainder_ = Qt::gray;
    QString hovered_;
    QString opened_;
    int focusIndex_ = -1;
    int paintCount_ = 0;
};

}  // namespace vorlo
