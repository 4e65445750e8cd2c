#pragma once
// A window's picture box control: shows a PictureBox, which keeps its drawing between repaints (a repaint
// only shows the picture, it never draws). Of a fixed pixel size, or, for a chart, at least that size and
// growing with its window: the picture is then made anew at each size and `Resized` asks for its drawing.
#include "platform/PictureBox.h"

#include <QWidget>

class PictureBoxView : public QWidget {
    Q_OBJECT
public:
    enum class Size { Fixed, Grows };
    PictureBoxView(int pixelWidth, int pixelHeight, QWidget *parent = nullptr, Size size = Size::Fixed);
    PictureBox &Picture() { return picture_; }

signals:
    void Resized();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    PictureBox picture_;
    Size size_;
};
