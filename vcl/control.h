#pragma once
// Visible components: each is a widget placed in its parent's client area, with the colour,
// font and cursor of its design and the mouse events the window binds.

#include "vcl/component.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QRect>
#include <QWidget>

namespace vcl {

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

class TControl : public TComponent {
public:
    QWidget& Widget() const { return m_widget; }
    // The control whose client area holds this one; nothing for a window.
    TControl* Parent() const;
    void SetParent(TControl* parent);

    int Left() const { return m_bounds.left(); }
    int Top() const { return m_bounds.top(); }
    int Width() const { return m_bounds.width(); }
    int Height() const { return m_bounds.height(); }
    QRect BoundsRect() const { return m_bounds; }
    virtual void SetBounds(QRect const&);
    TAlign Align() const { return m_align; }

    // Whether the control is shown when its parent is; a window's setting of its own.
    bool Visible() const { return m_visible; }
    void SetVisible(bool);

    // The control's colour and font, its parent's when ParentColor or ParentFont is set.
    TColor Color() const;
    bool ParentColor() const { return m_parent_color; }
    void SetColor(TColor);
    TFont const& Font() const;
    bool ParentFont() const { return m_parent_font; }
    void SetFont(TFont const&);

    TCursor Cursor() const { return m_cursor; }
    void SetCursor(TCursor);

    QString const& Caption() const { return m_caption; }
    void SetCaption(QString const&);

    // Place in the keyboard's tab order among the parent's controls; -1 for controls that take
    // no keyboard focus.
    int TabOrder() const { return m_tab_order; }
    bool TabStop() const { return m_tab_stop; }
    void SetTabStop(bool);

    void SetDesignProperty(QString const& name, DesignValue const& value) override;
    void Loaded() override;
    // Scales the design's place, size and own font by multiplier / divisor, before loading ends.
    virtual void ScaleBy(int multiplier, int divisor);

protected:
    TControl(TComponent* owner, QWidget& widget, int tab_order = -1);

    bool AssignEvent(QString const& event, TMethod const& handler) override;
    // Bring the widget in line with the effective colour, font, caption or focus setting.
    virtual void ApplyColor();
    virtual void ApplyFont();
    virtual void ApplyCaption() { }
    virtual void ApplyTabStop();
    void SetParentColorDefault(bool on) { m_parent_color = on; }

    void MousePressed(QMouseEvent const&);
    void MouseReleased(QMouseEvent const&);
    void MouseMoved(QMouseEvent const&);
    void MouseEntered();
    void MouseLeft();

private:
    std::vector<TControl*> child_controls() const;
    void apply_inherited();

    QWidget& m_widget;
    QRect m_bounds;
    TAlign m_align = TAlign::alNone;
    bool m_visible = true;
    TColor m_color = clBtnFace;
    bool m_parent_color = true;
    TFont m_font;
    bool m_parent_font = true;
    TCursor m_cursor = crDefault;
    QString m_caption;
    int m_tab_order;
    bool m_tab_stop = false;
    bool m_left_down = false;

    TNotifyEvent m_on_click;
    TNotifyEvent m_on_mouse_enter;
    TNotifyEvent m_on_mouse_leave;
    TMouseEvent m_on_mouse_down;
    TMouseEvent m_on_mouse_up;
    TMouseMoveEvent m_on_mouse_move;
};

// Joins a Qt widget class to the control's behaviour: the widget first does what it does with
// a mouse event, then the control raises its events. Mouse events stop at the control, as
// they do in the window library; they never travel on to the parent.
template<typename W>
class WidgetControl : public W, public TControl {
protected:
    explicit WidgetControl(TComponent* owner, int tab_order = -1)
        : W(nullptr)
        , TControl(owner, static_cast<QWidget&>(*this), tab_order)
    {
        this->setMouseTracking(true);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        W::mousePressEvent(event);
        MousePressed(*event);
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        W::mouseReleaseEvent(event);
        MouseReleased(*event);
        event->accept();
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        W::mouseDoubleClickEvent(event);
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        W::mouseMoveEvent(event);
        MouseMoved(*event);
        event->accept();
    }
    void enterEvent(QEnterEvent* event) override
    {
        W::enterEvent(event);
        MouseEntered();
    }
    void leaveEvent(QEvent* event) override
    {
        W::leaveEvent(event);
        MouseLeft();
    }
};

TMouseButton MouseButtonOf(Qt::MouseButton);
TShiftState ShiftStateOf(Qt::KeyboardModifiers, Qt::MouseButtons);

}
