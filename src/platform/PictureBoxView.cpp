/*
 * Shows a PictureBox by copying its image on each repaint, and sizes the widget fixed or growing.
 */
#include "platform/PictureBoxView.h"

#include <QPainter>

PictureBoxView::PictureBoxView(int pixelWidth, int pixelHeight, QWidget *parent, Size size)
    : QWidget(parent), picture_(pixelWidth, pixelHeight), size_(size) {
    if (size_ == Size::Fixed) {
        setFixedSize(pixelWidth, pixelHeight);
    } else {
        setMinimumSize(pixelWidth, pixelHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    // Each change to the picture schedules a repaint.
    picture_.Changed = [this] { update(); };
}

void PictureBoxView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.drawImage(0, 0, picture_.Image());
}

void PictureBoxView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // Only a growing box remakes its picture, and only when the size differs, so a repeated size
    // emits no Resized.
    if (size_ != Size::Grows || size() == picture_.Image().size())
        return;
    picture_.Resize(width(), height());
    emit Resized();
}
