#pragma once
// A box of text lines.

#include "vcl/control.h"

#include <QPlainTextEdit>

namespace vcl {

class TMemo : public WidgetControl<QPlainTextEdit> {
public:
    explicit TMemo(TComponent* owner);
    char const* ClassName() const override { return "TMemo"; }

    QStringList const& Lines() const { return m_lines; }
    // The lines as one text, each followed by CR LF, the last one included.
    QString Text() const;

    void SetDesignProperty(QString const& name, DesignValue const& value) override;

private:
    QStringList m_lines;
};

}
