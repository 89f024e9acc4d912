/*
 * Holds the shared behaviour of visible components: their bounds, visibility, colour, font,
 * cursor, caption and focus, and the bound mouse events. Design reading only stores these values;
 * Loaded pushes them all into the widget, and later setters apply each change at once. Colour and
 * font can follow the parent's: the getters resolve that on each read, and a setter re-applies the
 * value down through descendants that still follow it. Each mouse handler runs inside Protect, so
 * an error it raises goes to the error box and never leaves the event.
 */
#include "vcl/control.h"

#include "vcl/application.h"
#include "vcl/exception.h"
#include "vcl/form.h"

namespace vcl {

// The widget is the derived object itself (see WidgetControl), so it is referenced, not owned; a
// tab_order of -1 marks a control that takes no focus.
TControl::TControl(TComponent* owner, QWidget& widget, int tab_order)
    : TComponent(owner)
    , m_widget(widget)
    , m_tab_order(tab_order)
{
}

TControl* TControl::Parent() const
{
    // Found through the widget tree: a parent widget that is not also a TControl gives null.
    return dynamic_cast<TControl*>(m_widget.parentWidget());
}

void TControl::SetParent(TControl* parent)
{
    m_widget.setParent(parent ? &parent->Widget() : nullptr);
    // Qt hides a widget whose parent changes, so the stored bounds and visibility are applied
    // again afterwards.
    m_widget.setGeometry(m_bounds);
    m_widget.setVisible(m_visible);
}

void TControl::SetBounds(QRect const& bounds)
{
    m_bounds = bounds;
    m_widget.setGeometry(bounds);
}

void TControl::SetVisible(bool visible)
{
    m_visible = visible;
    m_widget.setVisible(visible);
}

TColor TControl::Color() const
{
    // Resolved on every read, recursively: a chain of ParentColor controls takes the colour of the
    // nearest ancestor with its own, and a control with no parent uses its stored colour.
    if (m_parent_color && Parent())
        return Parent()->Color();
    return m_color;
}

void TControl::SetColor(TColor colour)
{
    m_color = colour;
    m_parent_color = false;
    ApplyColor();
    // This control no longer follows its parent, and descendants that follow it are repainted.
    apply_inherited();
}

TFont const& TControl::Font() const
{
    if (m_parent_font && Parent())
        return Parent()->Font();
    return m_font;
}

void TControl::SetFont(TFont const& font)
{
    m_font = font;
    m_parent_font = false;
    ApplyFont();
    apply_inherited();
}

void TControl::SetCursor(TCursor cursor)
{
    m_cursor = cursor;
    m_widget.setCursor(CursorToShape(cursor));
}

void TControl::SetCaption(QString const& caption)
{
    m_caption = caption;
    ApplyCaption();
}

void TControl::SetTabStop(bool on)
{
    m_tab_stop = on;
    ApplyTabStop();
}

std::vector<TControl*> TControl::child_controls() const
{
    std::vector<TControl*> children;
    // Only direct child widgets that are also controls count, so a control under a plain Qt widget
    // is not reached.
    for (QObject* child : m_widget.children())
        if (auto* control = dynamic_cast<TControl*>(child))
            children.push_back(control);
    return children;
}

void TControl::apply_inherited()
{
    // Goes depth-first through the whole subtree; a child with its own colour or font is not
    // re-applied, but its children are still visited.
    for (TControl* child : child_controls()) {
        if (child->m_parent_color)
            child->ApplyColor();
        if (child->m_parent_font)
            child->ApplyFont();
        child->apply_inherited();
    }
}

void TControl::ApplyColor()
{
    QPalette palette = m_widget.palette();
    // The Window and Button roles both get the colour so that plain and button-like widgets paint
    // alike; a child widget paints its background only with auto-fill on.
    palette.setColor(QPalette::Window, ColorToQColor(Color()));
    palette.setColor(QPalette::Button, ColorToQColor(Color()));
    m_widget.setPalette(palette);
    m_widget.setAutoFillBackground(true);
}

void TControl::ApplyFont()
{
    TFont const& font = Font();
    m_widget.setFont(FontToQFont(font));
    QPalette palette = m_widget.palette();
    // The font colour goes to all three text roles, so labels, buttons and edit text all use it.
    QColor const text = ColorToQColor(font.Color);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Text, text);
    m_widget.setPalette(palette);
}

void TControl::ApplyTabStop()
{
    m_widget.setFocusPolicy(m_tab_order >= 0 && m_tab_stop ? Qt::StrongFocus : Qt::NoFocus);
}

void TControl::Loaded()
{
    // Runs once the whole design is read: each stored value reaches the widget here.
    m_widget.setGeometry(m_bounds);
    m_widget.setVisible(m_visible);
    m_widget.setCursor(CursorToShape(m_cursor));
    ApplyColor();
    ApplyFont();
    ApplyCaption();
    ApplyTabStop();
}

void TControl::ScaleBy(int multiplier, int divisor)
{
    // Position and size are scaled each on their own; for example, Left 100 and Width 80 scaled by
    // 3/2 become 150 and 120.
    m_bounds = QRect(MulDiv(m_bounds.left(), multiplier, divisor), MulDiv(m_bounds.top(), multiplier, divisor),
                     MulDiv(m_bounds.width(), multiplier, divisor), MulDiv(m_bounds.height(), multiplier, divisor));
    // While ParentFont is set, the stored font is not the one shown, so only a font of the
    // control's own is scaled.
    if (!m_parent_font)
        m_font.Height = MulDiv(m_font.Height, multiplier, divisor);
}

namespace {

TFontStyles font_styles(TControl const& control, QString const& property, DesignValue const& value)
{
    // Styles arrive as a set such as [fsBold, fsItalic]; an empty set gives no style, and a
    // case-sensitive mismatch on any item fails the whole property.
    if (value.kind != DesignValue::Kind::Set)
        control.InvalidValue(property);
    TFontStyles styles = 0;
    for (QString const& item : value.items) {
        if (item == QStringLiteral("fsBold"))
            styles |= FontStyle(TFontStyle::fsBold);
        else if (item == QStringLiteral("fsItalic"))
            styles |= FontStyle(TFontStyle::fsItalic);
        else if (item == QStringLiteral("fsUnderline"))
            styles |= FontStyle(TFontStyle::fsUnderline);
        else if (item == QStringLiteral("fsStrikeOut"))
            styles |= FontStyle(TFontStyle::fsStrikeOut);
        else
            control.InvalidValue(property);
    }
    return styles;
}

int charset(TControl const& control, QString const& property, DesignValue const& value)
{
    if (value.kind == DesignValue::Kind::Integer)
        return DesignInt(control, property, value);
    QString const name = DesignIdent(control, property, value);
    if (name == QStringLiteral("ANSI_CHARSET"))
        return ANSI_CHARSET;
    if (name == QStringLiteral("DEFAULT_CHARSET"))
        return DEFAULT_CHARSET;
    if (name == QStringLiteral("GB2312_CHARSET"))
        return GB2312_CHARSET;
    control.InvalidValue(property);
}

TAlign align(TControl const& control, QString const& property, DesignValue const& value)
{
    static std::map<QString, TAlign> const names {
        { QStringLiteral("alNone"), TAlign::alNone },     { QStringLiteral("alTop"), TAlign::alTop },
        { QStringLiteral("alBottom"), TAlign::alBottom }, { QStringLiteral("alLeft"), TAlign::alLeft },
        { QStringLiteral("alRight"), TAlign::alRight },   { QStringLiteral("alClient"), TAlign::alClient },
    };
    auto const found = names.find(DesignIdent(control, property, value));
    if (found == names.end())
        control.InvalidValue(property);
    return found->second;
}

}

void TControl::SetDesignProperty(QString const& name, DesignValue const& value)
{
    // moveLeft and moveTop keep the size, and setWidth and setHeight keep the top-left corner, so
    // the four properties may come in any order.
    if (name == QStringLiteral("Left"))
        m_bounds.moveLeft(DesignInt(*this, name, value));
    else if (name == QStringLiteral("Top"))
        m_bounds.moveTop(DesignInt(*this, name, value));
    else if (name == QStringLiteral("Width"))
        m_bounds.setWidth(DesignInt(*this, name, value));
    else if (name == QStringLiteral("Height"))
        m_bounds.setHeight(DesignInt(*this, name, value));
    else if (name == QStringLiteral("Align"))
        m_align = align(*this, name, value);
    else if (name == QStringLiteral("Visible"))
        m_visible = DesignBool(*this, name, value);
    else if (name == QStringLiteral("Color")) {
        m_color = DesignColor(*this, name, value);
        // An explicit Color turns ParentColor off, and a later ParentColor = True turns it back
        // on, so order in the design matters.
        m_parent_color = false;
    }
    else if (name == QStringLiteral("ParentColor"))
        m_parent_color = DesignBool(*this, name, value);
    else if (name == QStringLiteral("ParentFont"))
        m_parent_font = DesignBool(*this, name, value);
    else if (name == QStringLiteral("Cursor"))
        m_cursor = DesignCursor(*this, name, value);
    else if (name == QStringLiteral("Caption"))
        m_caption = DesignString(*this, name, value);
    else if (name == QStringLiteral("TabOrder") && m_tab_order >= 0)
        m_tab_order = DesignInt(*this, name, value);
    else if (name == QStringLiteral("TabStop") && m_tab_order >= 0)
        m_tab_stop = DesignBool(*this, name, value);
    else if (name.startsWith(QStringLiteral("Font."))) {
        // The first Font.* property copies the parent's effective font as the base, so fields the
        // design leaves out keep the inherited values; later fields edit this copy.
        if (m_parent_font && Parent())
            m_font = Parent()->Font();
        m_parent_font = false;
        // mid(5) drops the "Font." prefix, so "Font.Height" gives "Height"; an unknown field
        // reports the full dotted name.
        QString const field = name.mid(5);
        if (field == QStringLiteral("Name"))
            m_font.Name = DesignString(*this, name, value);
        else if (field == QStringLiteral("Height"))
            m_font.Height = DesignInt(*this, name, value);
        else if (field == QStringLiteral("Style"))
            m_font.Style = font_styles(*this, name, value);
        else if (field == QStringLiteral("Color"))
            m_font.Color = DesignColor(*this, name, value);
        else if (field == QStringLiteral("Charset"))
            m_font.Charset = charset(*this, name, value);
        else
            TComponent::SetDesignProperty(name, value);
    } else
        TComponent::SetDesignProperty(name, value);
}

bool TControl::AssignEvent(QString const& event, TMethod const& handler)
{
    if (event == QStringLiteral("OnClick"))
        return AssignHandler(m_on_click, handler);
    if (event == QStringLiteral("OnMouseDown"))
        return AssignHandler(m_on_mouse_down, handler);
    if (event == QStringLiteral("OnMouseUp"))
        return AssignHandler(m_on_mouse_up, handler);
    if (event == QStringLiteral("OnMouseMove"))
        return AssignHandler(m_on_mouse_move, handler);
    if (event == QStringLiteral("OnMouseEnter"))
        return AssignHandler(m_on_mouse_enter, handler);
    if (event == QStringLiteral("OnMouseLeave"))
        return AssignHandler(m_on_mouse_leave, handler);
    return TComponent::AssignEvent(event, handler);
}

TMouseButton MouseButtonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::RightButton:
        return TMouseButton::mbRight;
    case Qt::MiddleButton:
        return TMouseButton::mbMiddle;
    default:
        // Any button other than right or middle, extra buttons included, is reported as left.
        return TMouseButton::mbLeft;
    }
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    // The button flags come from the buttons held during the event, so a release leaves out the
    // button released; ssDouble is never set here.
    TShiftState shift;
    shift.setFlag(TShiftFlag::ssShift, modifiers & Qt::ShiftModifier);
    shift.setFlag(TShiftFlag::ssAlt, modifiers & Qt::AltModifier);
    shift.setFlag(TShiftFlag::ssCtrl, modifiers & Qt::ControlModifier);
    shift.setFlag(TShiftFlag::ssLeft, buttons & Qt::LeftButton);
    shift.setFlag(TShiftFlag::ssRight, buttons & Qt::RightButton);
    shift.setFlag(TShiftFlag::ssMiddle, buttons & Qt::MiddleButton);
    return shift;
}

void TControl::MousePressed(QMouseEvent const& event)
{
    // Only a left press arms a click, and the flag is set even with no handler bound, because
    // MouseReleased reads it.
    if (event.button() == Qt::LeftButton)
        m_left_down = true;
    if (m_on_mouse_down) {
        QPoint const at = event.position().toPoint();
        Protect([&] { m_on_mouse_down(this, MouseButtonOf(event.button()), ShiftStateOf(event.modifiers(), event.buttons()), at.x(), at.y()); });
    }
}

// A click is a left press and its release both on the control; it is raised before the
// release's own event.
void TControl::MouseReleased(QMouseEvent const& event)
{
    QPoint const at = event.position().toPoint();
    // Read before m_left_down is cleared; a press on the control released outside its own rect
    // gives no click.
    bool const clicked = event.button() == Qt::LeftButton && m_left_down && m_widget.rect().contains(at);
    if (event.button() == Qt::LeftButton)
        m_left_down = false;
    if (clicked && m_on_click)
        Protect([&] { m_on_click(this); });
    // OnMouseUp fires for every button, after any OnClick.
    if (m_on_mouse_up)
        Protect([&] { m_on_mouse_up(this, MouseButtonOf(event.button()), ShiftStateOf(event.modifiers(), event.buttons()), at.x(), at.y()); });
}

void TControl::MouseMoved(QMouseEvent const& event)
{
    // Under WidgetControl, mouse tracking is on, so moves arrive with no button held as well.
    if (!m_on_mouse_move)
        return;
    QPoint const at = event.position().toPoint();
    Protect([&] { m_on_mouse_move(this, ShiftStateOf(event.modifiers(), event.buttons()), at.x(), at.y()); });
}

void TControl::MouseEntered()
{
    if (m_on_mouse_enter)
        Protect([&] { m_on_mouse_enter(this); });
}

void TControl::MouseLeft()
{
    if (m_on_mouse_leave)
        Protect([&] { m_on_mouse_leave(this); });
}

}
