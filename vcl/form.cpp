/*
 * Builds a form from its stored design and runs its window behaviour. LoadDesign reads the design
 * text, applies the root's properties and creates the child components recursively, binding On…
 * properties to entries of a method table. It then scales for the screen density and calls Loaded
 * on the form and each created component. After that it lays out aligned controls, chains tab
 * stops, binds named fields and finally runs OnCreate. Show places a poScreenCenter form on its
 * first call. Closing asks OnCloseQuery, and closing the main form ends the application.
 */
#include "vcl/form.h"

#include "vcl/application.h"
#include "vcl/exception.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace vcl {

int MulDiv(int a, int b, int c)
{
    // Rounds half away from zero through a double: MulDiv(-11, 120, 96) is -13.75, giving -14.
    return int(std::lround(double(a) * b / c));
}

int ScaledTextHeight(TFont const& window_font, int design_text_height, int design_density, int density)
{
    auto cell = [](TFont const& font) {
        QFontMetricsF const metrics(FontToQFont(font));
        return metrics.ascent() + metrics.descent();
    };
    TFont scaled = window_font;
    scaled.Height = MulDiv(window_font.Height, density, design_density);
    // The text height grows by the ratio of the font's cell heights (ascent plus descent) at the
    // two sizes, rather than by the density ratio directly, so it follows how the font really
    // renders.
    return int(std::lround(design_text_height * cell(scaled) / cell(window_font)));
}

namespace {

// The screen's density in pixels per inch; $YINBIAO_SCREEN_DPI stands in for it where a
// desktop's own setting cannot be changed (tests).
int screen_density()
{
    bool ok = false;
    int const forced = qEnvironmentVariableIntValue("YINBIAO_SCREEN_DPI", &ok);
    if (ok && forced > 0)
        return forced;
    QScreen const* screen = QGuiApplication::primaryScreen();
    // Logical DPI is rounded to a whole number. Without a primary screen, 96 is used.
    return screen ? int(std::lround(screen->logicalDotsPerInch())) : 96;
}

QString design_text(QString const& class_name)
{
    QString const folder = qEnvironmentVariable("YINBIAO_DESIGN");
    // Without $YINBIAO_DESIGN, the design comes from the Qt resource :/design/<class>.dfm; with
    // it, from <class>.dfm in that folder. Either way, the bytes are decoded as UTF-8.
    QString const path = folder.isEmpty() ? QStringLiteral(":/design/%1.dfm").arg(class_name)
                                          : QDir(folder).filePath(class_name + QStringLiteral(".dfm"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EResNotFound(QStringLiteral("Resource %1 not found").arg(class_name));
    return QString::fromUtf8(file.readAll());
}

// The controls whose parent is `container`, in creation order.
std::vector<TControl*> children_of(QWidget& container)
{
    std::vector<TControl*> children;
    for (QObject* child : container.children())
        if (auto* control = dynamic_cast<TControl*>(child))
            children.push_back(control);
    return children;
}

// Aligned controls take their edge of what remains of the client area: top, bottom, left,
// right, then the rest.
void align_controls(QWidget& container)
{
    // Example: in a 400x300 client, an alTop control 30 high takes y 0 to 29, and rest then starts
    // at 30. An alBottom control 20 high then takes y 280 to 299; QRect's bottom is inclusive,
    // hence the + 1.
    QRect rest = container.rect();
    auto const children = children_of(container);
    // Controls with any other alignment are never matched and keep their bounds. Several alClient
    // controls all receive the same remaining rectangle.
    for (TAlign align : { TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient }) {
        for (TControl* control : children) {
            if (control->Align() != align)
                continue;
            QRect bounds = control->BoundsRect();
            switch (align) {
            case TAlign::alTop:
                bounds = QRect(rest.left(), rest.top(), rest.width(), bounds.height());
                rest.setTop(rest.top() + bounds.height());
                break;
            case TAlign::alBottom:
                bounds = QRect(rest.left(), rest.bottom() + 1 - bounds.height(), rest.width(), bounds.height());
                rest.setBottom(rest.bottom() - bounds.height());
                break;
            case TAlign::alLeft:
                bounds = QRect(rest.left(), rest.top(), bounds.width(), rest.height());
                rest.setLeft(rest.left() + bounds.width());
                break;
            case TAlign::alRight:
                bounds = QRect(rest.right() + 1 - bounds.width(), rest.top(), bounds.width(), rest.height());
                rest.setRight(rest.right() - bounds.width());
                break;
            default:
                bounds = rest;
                break;
            }
            control->SetBounds(bounds);
        }
    }
    // Descends only after every child here is placed, so each child's size is final before its own
    // children are aligned inside it.
    for (TControl* control : children)
        align_controls(control->Widget());
}

// The keyboard's tab order follows each container's TabOrder numbers.
void order_tabs(QWidget& container)
{
    auto children = children_of(container);
    // A negative TabOrder leaves a control out of the chain. stable_sort keeps creation order
    // among equal numbers.
    std::erase_if(children, [](TControl* control) { return control->TabOrder() < 0; });
    std::stable_sort(children.begin(), children.end(),
                     [](TControl* a, TControl* b) { return a->TabOrder() < b->TabOrder(); });
    for (std::size_t i = 1; i < children.size(); ++i)
        QWidget::setTabOrder(&children[i - 1]->Widget(), &children[i]->Widget());
    // Recurses into all children, including those left out above, so their own children are still
    // ordered.
    for (TControl* control : children_of(container))
        order_tabs(control->Widget());
}

void scale_children(QWidget& container, int multiplier, int divisor)
{
    // Each control is scaled before its own children, depth first.
    for (TControl* control : children_of(container)) {
        control->ScaleBy(multiplier, divisor);
        scale_children(control->Widget(), multiplier, divisor);
    }
}

}

TForm::TForm(TComponent* owner)
    : WidgetControl<QWidget>(owner)
{
    SetParentColorDefault(false);
}

TForm::~TForm()
{
    if (Application)
        Application->FormDestroyed(this);
}

char const* TForm::ClassName() const
{
    // Points into a string that LoadDesign sets. It is empty before then and stays valid until the
    // next LoadDesign.
    return m_class_name_latin1.c_str();
}

void TForm::SetDesignProperty(QString const& name, DesignValue const& value)
{
    // Form-level names are handled here; any other name falls through to TControl.
    if (name == QStringLiteral("ClientWidth"))
        m_client_size.setWidth(DesignInt(*this, name, value));
    else if (name == QStringLiteral("ClientHeight"))
        m_client_size.setHeight(DesignInt(*this, name, value));
    else if (name == QStringLiteral("PixelsPerInch"))
        m_pixels_per_inch = DesignInt(*this, name, value);
    else if (name == QStringLiteral("TextHeight"))
        m_text_height = DesignInt(*this, name, value);
    else if (name == QStringLiteral("Position")) {
        QString const position = DesignIdent(*this, name, value);
        if (position == QStringLiteral("poScreenCenter"))
            m_position = TPosition::poScreenCenter;
        else if (position == QStringLiteral("poDesigned"))
            m_position = TPosition::poDesigned;
        else
            InvalidValue(name);
    } else if (name == QStringLiteral("BorderStyle")) {
        QString const style = DesignIdent(*this, name, value);
        // Only bsSingle and bsSizeable are accepted; any other style goes to InvalidValue.
        if (style != QStringLiteral("bsSingle") && style != QStringLiteral("bsSizeable"))
            InvalidValue(name);
        m_single_border = style == QStringLiteral("bsSingle");
    } else if (name == QStringLiteral("BorderIcons")) {
        if (value.kind != DesignValue::Kind::Set)
            InvalidValue(name);
        // Items absent from the set turn their button off, so [] removes both.
        m_minimize_box = value.items.contains(QStringLiteral("biMinimize"));
        m_maximize_box = value.items.contains(QStringLiteral("biMaximize"));
    } else if (name == QStringLiteral("Icon")) {
        // The string goes to QIcon as a file or resource name, and a null icon fails the load.
        m_icon = QIcon(DesignString(*this, name, value));
        if (m_icon.isNull())
            throw EInvalidGraphic(QStringLiteral("Error reading %1.Icon: Icon image is not valid").arg(Name()));
    } else
        TControl::SetDesignProperty(name, value);
}

void TForm::ApplyCaption()
{
    setWindowTitle(Caption());
}

void TForm::Loaded()
{
    // Close, title and system menu are always present. Minimize and maximize come from
    // BorderIcons, and maximize also needs a sizeable border.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                            | Qt::WindowCloseButtonHint;
    if (m_minimize_box)
        flags |= Qt::WindowMinimizeButtonHint;
    if (m_maximize_box && !m_single_border)
        flags |= Qt::WindowMaximizeButtonHint;
    setWindowFlags(flags);
    if (!m_icon.isNull())
        setWindowIcon(m_icon);
    // Uses the client size as ScaleForDensity left it, since LoadDesign scales before calling
    // this.
    SetBounds(QRect(Left(), Top(), m_client_size.width(), m_client_size.height()));
    if (m_single_border)
        setFixedSize(m_client_size);
    ApplyColor();
    ApplyFont();
    ApplyCaption();
}

void TForm::ScaleForDensity(int density)
{
    // Nothing changes at the design density, or when the design has no positive TextHeight to
    // scale by.
    if (density == m_pixels_per_inch || m_text_height <= 0)
        return;
    TFont const design_font = Font();
    TFont font = design_font;
    font.Height = MulDiv(font.Height, density, m_pixels_per_inch);
    SetFont(font);
    int const text_height = ScaledTextHeight(design_font, m_text_height, m_pixels_per_inch, density);
    // Recording the new density makes a second call with the same density do nothing.
    m_pixels_per_inch = density;
    if (text_height == m_text_height)
        return;
    // Example: if TextHeight goes from 13 to 16, ClientWidth 400 becomes MulDiv(400, 16, 13) =
    // 492.
    m_client_size = QSize(MulDiv(m_client_size.width(), text_height, m_text_height),
                          MulDiv(m_client_size.height(), text_height, m_text_height));
    scale_children(*this, text_height, m_text_height);
    m_text_height = text_height;
}

void TForm::read_properties(TComponent& component, DesignObject const& object, TMethodTable const& methods)
{
    for (DesignProperty const& property : object.properties) {
        // Any name starting with On is taken as an event whose value names a handler in the method
        // table. All other names are plain properties.
        if (!property.name.startsWith(QStringLiteral("On"))) {
            component.SetDesignProperty(property.name, property.value);
            continue;
        }
        QString const handler = DesignIdent(component, property.name, property.value);
        auto const method = methods.find(handler);
        if (method == methods.end())
            throw EReadError(QStringLiteral("Error reading %1.%2: method %3 not found in %4")
                                 .arg(component.Name(), property.name, handler, m_class_name));
        component.BindEvent(property.name, handler, method->second);
    }
}

void TForm::create_children(DesignObject const& object, TControl* parent, TMethodTable const& methods,
                            std::vector<TComponent*>& created)
{
    for (DesignObject const& child : object.children) {
        // A name FindComponent already finds fails before a second component is created.
        if (FindComponent(child.name))
            throw EReadError(QStringLiteral("A component named %1 already exists").arg(child.name));
        // The form owns every component. Controls are parented to the enclosing control, and other
        // QObjects to the form.
        TComponent* component = CreateComponent(child.class_name, this);
        component->SetName(child.name);
        auto* control = dynamic_cast<TControl*>(component);
        if (control)
            control->SetParent(parent);
        else if (auto* object_of_qt = dynamic_cast<QObject*>(component))
            object_of_qt->setParent(this);
        // created fills in pre-order: each component before its children, and siblings in design
        // order. Loaded later runs in this order.
        created.push_back(component);
        read_properties(*component, child, methods);
        // Checked after the component's properties are read. For a childless non-control, control
        // is null and the recursive call below has nothing to create.
        if (!child.children.empty() && !control)
            throw EReadError(QStringLiteral("%1 cannot hold other components").arg(child.name));
        create_children(child, control, methods, created);
    }
}

void TForm::LoadDesign(QString const& class_name, TMethodTable const& methods, std::vector<Field> const& fields)
{
    m_class_name = class_name;
    m_class_name_latin1 = class_name.toStdString();
    DesignObject const root = ReadDesign(design_text(class_name));
    // The root object's class must be the one asked for.
    if (root.class_name != class_name)
        throw EReadError(QStringLiteral("The design describes %1, not %2").arg(root.class_name, class_name));
    SetName(root.name);
    read_properties(*this, root, methods);
    std::vector<TComponent*> created;
    create_children(root, this, methods, created);

    // Scaling comes before Loaded, which sizes the form from the scaled client size, and before
    // alignment, which lays out the scaled child bounds.
    ScaleForDensity(screen_density());
    Loaded();
    for (TComponent* component : created)
        component->Loaded();
    align_controls(*this);
    order_tabs(*this);

    // Each field receives FindComponent's result for its name and reports whether it accepts it. A
    // refusal fails the load.
    for (Field const& field : fields)
        if (!field.bind(FindComponent(field.name)))
            throw EReadError(QStringLiteral("%1.%2 has no component of its class in the design").arg(class_name, field.name));

    // Errors before this point leave LoadDesign as exceptions. An error thrown by OnCreate goes to
    // Application->HandleException, and the load still completes.
    if (m_on_create) {
        try {
            m_on_create(this);
        } catch (std::exception const& error) {
            Application->HandleException(error);
        }
    }
}

bool TForm::AssignEvent(QString const& event, TMethod const& handler)
{
    if (event == QStringLiteral("OnCreate"))
        return AssignHandler(m_on_create, handler);
    if (event == QStringLiteral("OnCloseQuery"))
        return AssignHandler(m_on_close_query, handler);
    return TControl::AssignEvent(event, handler);
}

void TForm::place_on_screen()
{
    if (m_placed)
        return;
    // m_placed is set before the checks, so placement is tried only on the first Show, whatever
    // the position.
    m_placed = true;
    if (m_position != TPosition::poScreenCenter)
        return;
    QScreen const* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The outer size of the window against the whole screen; C++ division truncates toward
    // zero, and nothing is clamped, so a window larger than the screen overhangs both sides.
    QSize const outer = frameGeometry().size();
    QRect const full = screen->geometry();
    // Example: a 500-wide frame on a 1920-wide screen starting at x 0 moves to x 710.
    move(full.left() + (full.width() - outer.width()) / 2, full.top() + (full.height() - outer.height()) / 2);
}

void TForm::Show()
{
    place_on_screen();
    show();
}

bool TForm::CloseQuery()
{
    bool can_close = true;
    // Without a handler, the form may always close.
    if (!m_on_close_query)
        return can_close;
    try {
        m_on_close_query(this, can_close);
    } catch (std::exception const& error) {
        Application->HandleException(error);
        // A handler that throws keeps the form open once the error has gone to HandleException.
        return false;
    }
    return can_close;
}

void TForm::closeEvent(QCloseEvent* event)
{
    if (!CloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    // Closing the main form ends the application; other forms just close.
    if (Application && Application->MainForm() == this)
        Application->Terminate();
}

}
