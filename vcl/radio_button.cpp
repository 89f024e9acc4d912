/*
 * Keeps radio buttons exclusive by hand instead of through Qt. group() collects every TRadioButton
 * sharing this one's parent, and check_exclusively clears all of them but one. A press records
 * which button held the check, so that during the release's handler RevertClickCheck can put it
 * back. The release checks the button before MouseReleased runs, and the arrow keys move the check
 * around the enabled, visible buttons of the group.
 */
#include "vcl/radio_button.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>

namespace vcl {

TRadioButton::TRadioButton(TComponent* owner)
    : WidgetControl<QRadioButton>(owner, 0)
{
    // The group is kept here rather than by Qt, so that "none checked" stays possible.
    setAutoExclusive(false);
    // Every check change, by click, key or code, updates the focus policy, so only the checked
    // button stays a tab stop.
    connect(this, &QAbstractButton::toggled, this, [this] { ApplyTabStop(); });
}

void TRadioButton::SetDesignProperty(QString const& name, DesignValue const& value)
{
    if (name == QStringLiteral("Checked"))
        m_design_checked = DesignBool(*this, name, value);
    else
        TControl::SetDesignProperty(name, value);
}

// The Checked value read from the design is applied only once loading is done. It goes through
// SetChecked, so true also unchecks any sibling checked before.
void TRadioButton::Loaded()
{
    TControl::Loaded();
    SetChecked(m_design_checked);
}

// The group is this button's siblings in the parent's child order, this one included. A button
// without a parent is a group of one.
std::vector<TRadioButton*> TRadioButton::group() const
{
    std::vector<TRadioButton*> buttons;
    QWidget const* parent = parentWidget();
    if (!parent)
        return { const_cast<TRadioButton*>(this) };
    for (QObject* child : parent->children())
        if (auto* button = dynamic_cast<TRadioButton*>(child))
            buttons.push_back(button);
    return buttons;
}

// Clears every other button first, then checks the given one. A null argument leaves the whole
// group unchecked.
void TRadioButton::check_exclusively(TRadioButton* checked)
{
    for (TRadioButton* button : group())
        if (button != checked)
            button->setChecked(false);
    if (checked)
        checked->setChecked(true);
}

void TRadioButton::SetChecked(bool on)
{
    if (on)
        check_exclusively(this);
    else
        setChecked(false);
}

void TRadioButton::ApplyTabStop()
{
    // A click still moves the focus to the button, as on Windows.
    setFocusPolicy(isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

// The last checked button found in the group is kept, or null when none is. RevertClickCheck
// restores it.
void TRadioButton::mousePressEvent(QMouseEvent* event)
{
    m_checked_at_press = nullptr;
    for (TRadioButton* button : group())
        if (button->isChecked())
            m_checked_at_press = button;
    WidgetControl<QRadioButton>::mousePressEvent(event);
}

// The platform checks the button when a left click completes on it, before the release's
// own event runs.
void TRadioButton::mouseReleaseEvent(QMouseEvent* event)
{
    bool const was_checked = isChecked();
    // A click needs the left button, a press on this button (isDown) and a release inside it.
    // hitButton counts the whole rect, caption included.
    bool const clicked = event->button() == Qt::LeftButton && isDown() && hitButton(event->position().toPoint());
    setDown(false);
    // Checked before MouseReleased so the release handler already sees the new state.
    if (clicked)
        check_exclusively(this);
    // True only when the click changed the state. Clicking the already checked button gives
    // RevertClickCheck nothing to undo.
    m_click_checked = clicked && !was_checked;
    m_in_release = true;
    // The base class's release is not called, so Qt's own click and toggle never run. The check
    // above is the only one.
    MouseReleased(*event);
    m_in_release = false;
    m_click_checked = false;
    event->accept();
}

void TRadioButton::RevertClickCheck()
{
    // Outside a release, or when the click checked nothing new, this is a no-op.
    if (!m_in_release || !m_click_checked)
        return;
    if (m_checked_at_press && m_checked_at_press != this)
        check_exclusively(m_checked_at_press);
    else
        setChecked(false);
    // Cleared so a second call in the same handler does nothing.
    m_click_checked = false;
}

void TRadioButton::keyPressEvent(QKeyEvent* event)
{
    int step = 0;
    if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Right)
        step = 1;
    else if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Left)
        step = -1;
    if (step == 0) {
        // Space checks this button once per physical press; auto-repeat falls through to the base
        // class.
        if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
            check_exclusively(this);
            event->accept();
            return;
        }
        WidgetControl<QRadioButton>::keyPressEvent(event);
        return;
    }
    auto buttons = group();
    // Hidden or disabled buttons are skipped by the arrows. If this button is among them, the key
    // is left unaccepted.
    std::erase_if(buttons, [](TRadioButton* b) { return !b->isVisible() || !b->isEnabled(); });
    auto const at = std::find(buttons.begin(), buttons.end(), this);
    if (at == buttons.end())
        return;
    auto const count = std::ptrdiff_t(buttons.size());
    // Adding count before the modulo keeps the index non-negative and wraps the check. With three
    // buttons, Up at index 0 gives (0 − 1 + 3) % 3 = 2.
    TRadioButton* next = buttons[std::size_t(((at - buttons.begin()) + step + count) % count)];
    next->check_exclusively(next);
    // Focus follows the check, and the reason marks it as a keyboard move.
    next->setFocus(Qt::TabFocusReason);
    event->accept();
}

}

namespace vcl {

// Drawn as the window system draws its radio buttons: a 13-pixel circle at the left, the
// caption 4 pixels after it, both centred in the control's height.
void TRadioButton::paintEvent(QPaintEvent*)
{
    constexpr int circle = 13;
    constexpr int gap = 4;
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The circle is centred vertically. In a 17-pixel-high button its top is (17 − 13) / 2 = 2.
    option.rect = QRect(0, (height() - circle) / 2, circle, circle);
    style()->drawPrimitive(QStyle::PE_IndicatorRadioButton, &option, &painter, this);
    QRect const text_area(circle + gap, 0, width() - circle - gap, height());
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    QRect drawn;
    painter.drawText(text_area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text(), &drawn);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // The focus frame hugs the text actually drawn, widened one pixel on each side and clipped
        // to the text area.
        focus.rect = drawn.adjusted(-1, 0, 1, 0).intersected(text_area);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

}
