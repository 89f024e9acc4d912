/*
 * An image control whose picture and flags come from the design. The getters expose what was read.
 * Loaded, ScaleBy and paintEvent decide its size, its transparency and how it is drawn.
 */
#pragma once
// A picture on the window.

#include "vcl/control.h"

#include <QImage>

namespace vcl {

class TImage : public WidgetControl<QWidget> {
public:
    explicit TImage(TComponent* owner);
    char const* ClassName() const override { return "TImage"; }

    QImage const& Picture() const { return m_picture; }
    bool AutoSize() const { return m_auto_size; }
    bool Stretch() const { return m_stretch; }
    bool Center() const { return m_center; }
    bool Proportional() const { return m_proportional; }
    bool Transparent() const { return m_transparent; }

    void SetDesignProperty(QString const& name, DesignValue const& value) override;
    void Loaded() override;
    void ScaleBy(int multiplier, int divisor) override;

protected:
    // The shown paintEvent paints no background, so a colour change needs no action.
    void ApplyColor() override { }
    void paintEvent(QPaintEvent*) override;

private:
    QRect picture_rect() const;

    QImage m_picture;
    bool m_auto_size = false;
    bool m_stretch = false;
    bool m_center = false;
    bool m_proportional = false;
    bool m_transparent = false;
};

}
