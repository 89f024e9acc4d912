/*
 * Maps the class names a design may use to constructors, so the design reader can create a
 * component by name under a given owner.
 */
#include "vcl/application_events.h"
#include "vcl/exception.h"
#include "vcl/form.h"
#include "vcl/image.h"
#include "vcl/label.h"
#include "vcl/memo.h"
#include "vcl/panel.h"
#include "vcl/popup_menu.h"
#include "vcl/radio_button.h"
#include "vcl/shockwave_flash.h"
#include "vcl/timer.h"
#include "vcl/web_browser.h"

#include <map>

namespace vcl {

namespace {

using Factory = TComponent* (*)(TComponent* owner);

// Each instantiation is a plain function that fits the Factory pointer type; the new component
// adds itself to the owner's list in its constructor.
template<typename T>
TComponent* make(TComponent* owner)
{
    return new T(owner);
}

}

// The classes a design may name.
TComponent* CreateComponent(QString const& class_name, TComponent* owner)
{
    // The table is built once, on the first call.
    static std::map<QString, Factory> const classes {
        { QStringLiteral("TApplicationEvents"), &make<TApplicationEvents> },
        { QStringLiteral("TImage"), &make<TImage> },
        { QStringLiteral("TLabel"), &make<TLabel> },
        { QStringLiteral("TMemo"), &make<TMemo> },
        { QStringLiteral("TPanel"), &make<TPanel> },
        { QStringLiteral("TPopupMenu"), &make<TPopupMenu> },
        { QStringLiteral("TRadioButton"), &make<TRadioButton> },
        { QStringLiteral("TShockwaveFlash"), &make<TShockwaveFlash> },
        { QStringLiteral("TTimer"), &make<TTimer> },
        { QStringLiteral("TWebBrowser"), &make<TWebBrowser> },
    };
    // Lookup is exact and case-sensitive, unlike FindComponent; a name not in the table, such as
    // "TButton", raises EClassNotFound.
    auto const found = classes.find(class_name);
    if (found == classes.end())
        throw EClassNotFound(QStringLiteral("Class %1 not found").arg(class_name));
    return found->second(owner);
}

}
