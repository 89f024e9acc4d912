/*
 * Draws a picture that the design loads. SetDesignProperty stores the flags and reads the image.
 * Loaded applies AutoSize and Transparent once the properties are in. paintEvent draws into the
 * rectangle that picture_rect works out from Stretch, Proportional and Center.
 */
#include "vcl/image.h"

#include "vcl/exception.h"

#include <QPainter>

namespace vcl {

TImage::TImage(TComponent* owner)
    : WidgetControl<QWidget>(owner)
{
}

void TImage::SetDesignProperty(QString const& name, DesignValue const& value)
{
    if (name == QStringLiteral("Picture")) {
        QString const source = DesignString(*this, name, value);
        // QImage::load reads the file or resource that the design string names. On failure the
        // error names this component. Other property names go on to TControl.
        if (!m_picture.load(source))
            throw EInvalidGraphic(QStringLiteral("Error reading %1.Picture: Bitmap image is not valid").arg(Name()));
    } else if (name == QStringLiteral("AutoSize")) {
        m_auto_size = DesignBool(*this, name, value);
    } else if (name == QStringLiteral("Stretch")) {
        m_stretch = DesignBool(*this, name, value);
    } else if (name == QStringLiteral("Center")) {
        m_center = DesignBool(*this, name, value);
    } else if (name == QStringLiteral("Proportional")) {
        m_proportional = DesignBool(*this, name, value);
    } else if (name == QStringLiteral("Transparent")) {
        m_transparent = DesignBool(*this, name, value);
    } else {
        TControl::SetDesignProperty(name, value);
    }
}

// A picture that gives the image its size keeps its pixel size at any density; only its
// place moves.
void TImage::ScaleBy(int multiplier, int divisor)
{
    // The size is taken before the base class scales, so an auto-sized image can get it back and
    // keep only its scaled position.
    QSize const size = BoundsRect().size();
    TControl::ScaleBy(multiplier, divisor);
    if (m_auto_size)
        SetBounds(QRect(BoundsRect().topLeft(), size));
}

void TImage::Loaded()
{
    // This runs after all properties are set, so the order of AutoSize and Picture in the design
    // does not change the result.
    if (m_auto_size && !m_picture.isNull())
        SetBounds(QRect(BoundsRect().topLeft(), m_picture.size()));
    if (m_transparent && !m_picture.isNull()) {
        // The bitmap's bottom-left pixel names its transparent colour.
        QImage masked = m_picture.convertToFormat(QImage::Format_ARGB32);
        // Every pixel equal to the bottom-left one becomes 0, which is fully transparent. A
        // picture of a single colour vanishes completely.
        QRgb const key = masked.pixel(0, masked.height() - 1);
        for (int y = 0; y < masked.height(); ++y)
            for (int x = 0; x < masked.width(); ++x)
                if (masked.pixel(x, y) == key)
                    masked.setPixel(x, y, 0);
        m_picture = masked;
    }
    TControl::Loaded();
}

QRect TImage::picture_rect() const
{
    // Example: a 200x100 picture in a 100x100 control with only Proportional set is scaled to
    // 100x50. With Center it then starts at (0, 25). Proportional alone never enlarges a picture.
    // Stretch without Proportional fills the control.
    QSize size = m_picture.size();
    if (m_stretch) {
        size = m_proportional ? size.scaled(this->size(), Qt::KeepAspectRatio) : this->size();
    } else if (m_proportional && (size.width() > width() || size.height() > height())) {
        size = size.scaled(this->size(), Qt::KeepAspectRatio);
    }
    QPoint origin(0, 0);
    if (m_center)
        origin = QPoint((width() - size.width()) / 2, (height() - size.height()) / 2);
    return QRect(origin, size);
}

void TImage::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    // Smoothing is used only when stretching can resize the picture.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, m_stretch);
    painter.drawImage(picture_rect(), m_picture);
}

}
