/*
 * A multi-line editor without wrapping whose lines come from the design.
 */
#include "vcl/memo.h"

namespace vcl {

TMemo::TMemo(TComponent* owner)
    : WidgetControl<QPlainTextEdit>(owner, 0)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    SetTabStop(true);
}

QString TMemo::Text() const
{
    QString text;
    for (QString const& line : m_lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

void TMemo::SetDesignProperty(QString const& name, DesignValue const& value)
{
    if (name == QStringLiteral("Lines.Strings")) {
        if (value.kind != DesignValue::Kind::List)
            InvalidValue(name);
        m_lines = value.items;
        // The editor shows the lines joined with LF. Text() is built from m_lines, not from what
        // the editor now holds.
        setPlainText(m_lines.join(QLatin1Char('\n')));
    } else {
        TControl::SetDesignProperty(name, value);
    }
}

}
