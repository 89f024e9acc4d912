/*
 * Declares the panel control, whose bevel and border fields are filled from the design and drawn
 * by its paintEvent.
 */
#pragma once
// A flat or bevelled area that holds other controls.

#include "vcl/control.h"

namespace vcl {

enum class TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };

class TPanel : public WidgetControl<QWidget> {
public:
    explicit TPanel(TComponent* owner);
    char const* ClassName() const override { return "TPanel"; }

    TPanelBevel BevelOuter() const { return m_bevel_outer; }
    TPanelBevel BevelInner() const { return m_bevel_inner; }
    bool HasBorder() const { return m_border; }

    void SetDesignProperty(QString const& name, DesignValue const& value) override;

protected:
    // The caption is only drawn in paintEvent, so a new caption just needs a repaint.
    void ApplyCaption() override { update(); }
    void paintEvent(QPaintEvent*) override;

private:
    // These defaults hold whenever the design leaves the property out.
    TPanelBevel m_bevel_outer = TPanelBevel::bvRaised;
    TPanelBevel m_bevel_inner = TPanelBevel::bvNone;
    bool m_border = false;
};

}
