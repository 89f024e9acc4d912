#pragma once
// Our stand-in for the window library the application is written against, over Qt 6: the
// application object, windows read from design data, and the component classes.

#include "vcl/application.h"
#include "vcl/application_events.h"
#include "vcl/component.h"
#include "vcl/control.h"
#include "vcl/design_reader.h"
#include "vcl/exception.h"
#include "vcl/flash_control_data.h"
#include "vcl/form.h"
#include "vcl/graphics.h"
#include "vcl/image.h"
#include "vcl/label.h"
#include "vcl/memo.h"
#include "vcl/message.h"
#include "vcl/ole_control.h"
#include "vcl/panel.h"
#include "vcl/popup_menu.h"
#include "vcl/radio_button.h"
#include "vcl/registry.h"
#include "vcl/shockwave_flash.h"
#include "vcl/timer.h"
#include "vcl/web_browser.h"

namespace vcl {

// Whether a file exists; a folder of that name does not count.
bool FileExists(std::string const& ansi_path);
// The folder part of a path, up to and including its last backslash or colon.
std::string ExtractFilePath(std::string const& ansi_path);

}
