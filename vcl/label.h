#pragma once
// One line of text on the window.

#include "vcl/control.h"

namespace vcl {

class TLabel : public WidgetControl<QWidget> {
public:
    explicit TLabel(TComponent* owner);
    char const* ClassName() const override { return "TLabel"; }

    bool AutoSize() const { return m_auto_size; }
    bool Transparent() const { return m_transparent; }

    void SetDesignProperty(QString const& name, DesignValue const& value) override;
    void Loaded() override;

protected:
    void ApplyColor() override { update(); }
    void ApplyFont() override;
    void ApplyCaption() override;
    void paintEvent(QPaintEvent*) override;

private:
    // A label that sizes itself takes the size of its text, keeping its left and top.
    void adjust_bounds();

    bool m_auto_size = true;
    bool m_transparent = false;
};

}
