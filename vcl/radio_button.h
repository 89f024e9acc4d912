#pragma once
// A radio button: the buttons that share a parent form one group, in which checking one
// unchecks the others. Only the checked one is a stop of the keyboard's tab order; the arrow
// keys move the check through the group.

#include "vcl/control.h"

#include <QRadioButton>

namespace vcl {

class TRadioButton : public WidgetControl<QRadioButton> {
public:
    explicit TRadioButton(TComponent* owner);
    char const* ClassName() const override { return "TRadioButton"; }

    bool Checked() const { return isChecked(); }
    void SetChecked(bool);
    // While this button's release is being handled: if the click just checked it, puts the
    // check back on the button that had it before the press (or on none).
    void RevertClickCheck();

    void SetDesignProperty(QString const& name, DesignValue const& value) override;
    void Loaded() override;

protected:
    void ApplyCaption() override { setText(Caption()); }
    void ApplyTabStop() override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void paintEvent(QPaintEvent*) override;
    bool hitButton(QPoint const& position) const override { return rect().contains(position); }

private:
    std::vector<TRadioButton*> group() const;
    void check_exclusively(TRadioButton* button);

    bool m_design_checked = false;
    TRadioButton* m_checked_at_press = nullptr;
    bool m_click_checked = false;
    bool m_in_release = false;
};

}
