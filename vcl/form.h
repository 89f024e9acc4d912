#pragma once
// A window whose whole design is read from data when it is created: its own settings, its
// components with theirs, and the binding of their events to the window's handler methods.

#include "vcl/control.h"

#include <QIcon>
#include <functional>

namespace vcl {

enum class TPosition { poDesigned, poScreenCenter };

class TForm : public WidgetControl<QWidget> {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;
    char const* ClassName() const override;

    // Shows the window; the first time, it is placed as its design says.
    void Show();
    // Asks the close-query handler whether the window may close.
    bool CloseQuery();

    QSize ClientSize() const { return m_client_size; }
    int PixelsPerInch() const { return m_pixels_per_inch; }
    int DesignTextHeight() const { return m_text_height; }
    TPosition Position() const { return m_position; }

    void SetDesignProperty(QString const& name, DesignValue const& value) override;
    void Loaded() override;

    // Applies the design-density rule for a screen of `density` pixels per inch.
    void ScaleForDensity(int density);

protected:
    // A member of the window class that holds one component of the design.
    struct Field {
        QString name;
        std::function<bool(TComponent*)> bind;
    };
    template<typename T>
    static Field FieldOf(QString name, T*& member)
    {
        return { std::move(name), [&member](TComponent* component) {
                    member = dynamic_cast<T*>(component);
                    return member != nullptr;
                } };
    }

    // Reads the design of `class_name` (built into the program as ":/design/<class_name>.dfm";
    // $YINBIAO_DESIGN may name a folder of designs to read instead), binds each field, then
    // runs the creation handler. Errors of the design leave this call; errors of the creation
    // handler go to the error box.
    void LoadDesign(QString const& class_name, TMethodTable const& methods, std::vector<Field> const& fields);

    bool AssignEvent(QString const& event, TMethod const& handler) override;
    void ApplyCaption() override;
    void closeEvent(QCloseEvent*) override;

private:
    void create_children(DesignObject const& object, TControl* parent, TMethodTable const& methods,
                         std::vector<TComponent*>& created);
    void read_properties(TComponent&, DesignObject const&, TMethodTable const& methods);
    void place_on_screen();

    QString m_class_name = QStringLiteral("TForm");
    std::string m_class_name_latin1 = "TForm";
    QSize m_client_size;
    int m_pixels_per_inch = 96;
    int m_text_height = 0;
    TPosition m_position = TPosition::poDesigned;
    bool m_single_border = false;
    bool m_minimize_box = true;
    bool m_maximize_box = true;
    QIcon m_icon;
    bool m_placed = false;

    TNotifyEvent m_on_create;
    TCloseQueryEvent m_on_close_query;
};

// The window font's text height at another density, in the design's own measure: the font is
// scaled by density / 96 and measured here, relative to how the design font measures here, so
// that the design font reads as the design's TextHeight whatever fonts this desktop has.
int ScaledTextHeight(TFont const& window_font, int design_text_height, int design_density, int density);

// Rounds a * b / c to the nearest whole number.
int MulDiv(int a, int b, int c);

// Creates a component of a class by its name; EClassNotFound for a class the library lacks.
TComponent* CreateComponent(QString const& class_name, TComponent* owner);

}
