#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <cstddef>

#include "platform/text/text_layer.h"

namespace kurvix {

// The main window's surface as a widget: its background and the text printed on
// it, which stays until Clear(), across any number of repaints. The text itself
// lives in a TextLayer, which a copy of the picture paints the same way.
class SurfaceWidget final : public QWidget {
    Q_OBJECT

public:
    static constexpr std::size_t MaxEntries = TextLayer::MaxEntries;

    explicit SurfaceWidget(QWidget* parent = nullptr);

    void SetBackground(const QColor& colour);
    QColor Background() const { return text_.Background(); }

    // The font and colour that later prints use.
    void SetTextFont(const QFont& font) { text_.SetTextFont(font); }
    const QFont& TextFont() const { return text_.TextFont(); }
    void SetTextColour(const QColor& colour) { text_.SetTextColour(colour); }
    QColor TextColour() const { return text_.TextColour(); }

    // Twips per pixel of this widget, across and down.
    double TwipsPerPixelX() const { return text_.TwipsPerPixelX(); }
    double TwipsPerPixelY() const { return text_.TwipsPerPixelY(); }

    // Text measures in twips in the current font: the advance width, and the
    // height of one line.
    double TextWidth(const QString& text) const { return text_.TextWidth(text); }
    double TextHeight() const { return text_.TextHeight(); }

    // Prints the text with the top-left corner of its line box at the given
    // point, in twips.
    void PrintText(QPointF topLeftTwips, const QString& text);
    // Erases every printed text. The pixels of those not printed again by the end
    // of the event are repainted then; one printed again unchanged never is.
    void Clear();
    void EraseRemovedLater();

    std::size_t EntryCount() const { return text_.EntryCount(); }
    TextLayer& Text() { return text_; }

signals:
    void Resized();
    // After each paint.
    void Painted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    TextLayer text_;
    bool erasePending_ = false;
};

}  // namespace kurvix
